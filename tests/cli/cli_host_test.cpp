#include <gtest/gtest.h>

#include "cli/cli.h"

namespace tavrin {
namespace {

// A question the CLI meets has nobody to answer it: it takes the choice the program
// preselected, whichever of the two that is, and still shows the question.
TEST(CliHost, TwoWayQuestionTakesThePreselectedChoice) {
  struct Case {
    int selected;
    int answer;
  };
  for (const Case c : {Case{1, 1}, Case{2, 2}}) {
    cli::CliHost host;
    host.quiet = true;
    TwoWayQuestion q;
    q.text = "Smooth the curves?";
    q.first = "Smooth";
    q.second = "Do not smooth";
    q.selected = c.selected;
    EXPECT_EQ(host.AskTwoWay(q), c.answer) << "selected " << c.selected;
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Smooth the curves?");
  }
}

}  // namespace
}  // namespace tavrin
