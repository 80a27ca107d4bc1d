#include <gtest/gtest.h>

#include "cli/cli.h"
#include "platform/form.h"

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

// A dialog written the way the program writes its own: labels as shown (with a typo that may be
// mended one day), keys that stay.
struct KeyedDialog {
  int model = 0;
  double depth = 25.0;
  int increasing = 0;
  Form form{"Initial model for inversion"};
  explicit KeyedDialog(std::string depthConversionLabel = "Based on depth conversion reslt") {
    form.Radio("Initial model", model, {"Linear model", depthConversionLabel})
        .Key("initial.model", {"initial.model.linear", "initial.model.depth"})
        .Number("Depth =", depth)
        .Key("initial.depth")
        .Check("Use assumtion that velocity is increasing with depth", increasing)
        .Key("initial.increasing");
  }
};

// Fields are answered by key whatever their labels say: an option key chooses its option, the
// group's key takes the option's index, a number key its value; a key of no field is left over.
TEST(FormKeys, AnswersFindFieldsByKeyWhateverTheLabel) {
  for (const std::string label : {"Based on depth conversion reslt", "Based on depth conversion result"}) {
    KeyedDialog d(label);
    const std::vector<bool> named = AnswerForm(
        d.form, {{"initial.model.depth", "1"}, {"initial.depth", "12.5"}, {"initial.increasing", "1"}, {"initial.nope", "3"}});
    EXPECT_EQ(named, (std::vector<bool>{true, true, true, false})) << label;
    EXPECT_EQ(d.model, 1) << label;
    EXPECT_DOUBLE_EQ(d.depth, 12.5) << label;
    EXPECT_EQ(d.increasing, 1) << label;
  }
  KeyedDialog byIndex;
  AnswerForm(byIndex.form, {{"initial.model", "1"}});
  EXPECT_EQ(byIndex.model, 1);
}

// An option whose key no dialog of the run has is an error, not a silently dropped answer: for
// the answers of every dialog, and for the answers of one dialog once that dialog was asked.
TEST(FormKeys, TheCliHostReportsAKeyNoDialogItAskedHad) {
  struct Case {
    std::map<std::string, std::string> everyDialog;
    std::map<std::string, std::map<std::string, std::string>> oneDialog;
    std::vector<std::string> unmatched;
  };
  const Case cases[] = {
      {{{"initial.depth", "10"}}, {}, {}},
      {{{"initial.depht", "10"}}, {}, {"initial.depht"}},
      {{}, {{"Initial model for inversion", {{"initial.model.depth", "1"}}}}, {}},
      {{}, {{"Initial model for inversion", {{"initial.model.deep", "1"}}}}, {"initial.model.deep"}},
      // the answers of a dialog the run never asked wait for it
      {{}, {{"Distance", {{"borehole.distance", "5"}}}}, {}},
  };
  for (const Case& c : cases) {
    cli::CliHost host;
    host.quiet = true;
    host.formValues = c.everyDialog;
    host.dialogAnswers = c.oneDialog;
    KeyedDialog d;
    ASSERT_TRUE(host.Edit(d.form));
    EXPECT_EQ(host.UnmatchedAnswers(), c.unmatched);
  }
}

}  // namespace
}  // namespace tavrin
