// A guided procedure on the real window: started as a sibling program starts it, led by Return.
#include <gtest/gtest.h>

#include <QTest>

#include "app_fixture.h"
#include "io/command_line.h"
#include "procedure/procedure_command.h"

namespace tavrin {
namespace {

TEST(GuidedProcedure, OneDimensionalStepsFollowTheReturnKey) {
  test::AppWindow w;
  Session& s = w.s();
  s.japaneseMessages = 0;
  w.frame->show();
  test::AcceptEverything user;
  ASSERT_EQ(ParseCommandLine(s, "x -MASW1D-3-5-250-1-10-200-1-20-170-1"), kProcedure1D);
  StartProcedure(s, w.view().host(), kProcedure1D);
  ASSERT_EQ(s.procedure.active, 1);
  ASSERT_FALSE(user.seen.empty());
  EXPECT_TRUE(user.seen.back().contains("Welcome to 1D surface wave analysis by Tavrin!"));

  w.view().viewport()->grab();  // the first paint takes the curve over
  ASSERT_EQ(s.data.pointCount, 3);
  EXPECT_EQ(s.view.displayMode, DisplayMode::kCurves);

  QWidget* target = &w.view();
  QTest::keyPress(target, Qt::Key_Shift);
  EXPECT_EQ(s.procedure.shiftHeld, 1);  // the Shift prompt
  QTest::keyRelease(target, Qt::Key_Shift);
  EXPECT_EQ(s.procedure.shiftHeld, 0);

  QTest::keyClick(target, Qt::Key_Return);  // step 1: the initial model
  EXPECT_GT(s.data.layerCount, 0);
  const size_t asked = user.seen.size();
  QTest::keyClick(target, Qt::Key_Return);  // step 2, after "Do you proceed to next step?"
  ASSERT_GT(user.seen.size(), asked);
  EXPECT_TRUE(user.seen[asked].contains("Do you proceed to next step?"));
  EXPECT_EQ(s.data.theoryValid, 1);  // the inversion ran
}

}  // namespace
}  // namespace tavrin
