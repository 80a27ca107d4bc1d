// New data replacing old: what was worked out from the old points is not shown over the new.
#include "core/new_data.h"

#include <gtest/gtest.h>

#include "core/session.h"
#include "display/paint.h"
#include "display/recording_canvas.h"
#include "inversion/initial_model.h"
#include "inversion/initial_model_command.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"
#include "io/result_file.h"
#include "io/result_file_command.h"
#include "io/section_file.h"
#include "io/section_file_command.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

// Paints the session onto a recording canvas and searches its texts, so the tests judge what is
// drawn and not a flag.
bool ShowsRmse(Session& s) {
  RecordingCanvas c;
  Paint(s, c);
  for (const auto* op : c.Texts())
    if (op->text.find("RMSE") != std::string::npos) return true;
  return false;
}

// The velocity range the initial model's dialog opens with (km/s).
std::pair<double, double> OfferedRange(Session& s) {
  // The pair stays 0, 0 unless the form opens and both fields can be read; a failed ASSERT in the
  // callback leaves only the callback.
  std::pair<double, double> range;
  test::ScriptedHost host;
  host.FormWith("Initial model for inversion", [&](Form& f) {
    ASSERT_TRUE(GetFieldValue(*f.Find("Min. vel. ="), range.first));
    ASSERT_TRUE(GetFieldValue(*f.Find("Max. vel. ="), range.second));
  });
  // The command opens the form, which runs the callback above. It also leaves an initial model in
  // the session, as the first test checks through layerCount.
  InitialModelCommand(s, host);
  return range;
}

// Each test starts from a three-point curve for which the dialog was already opened and a
// comparison with theory is drawn.
struct NewData : testing::Test {
  test::TempDir dir;
  std::unique_ptr<Session> s = MakeSession();
  NewData() {
    // The tests look forms and fields up by their English titles.
    s->japaneseMessages = 0;
    s->workingFolder = dir.path();
    test::ScriptedHost host;
    // GoogleTest's ASSERT macros cannot be used in a constructor, so failures here are reported
    // with EXPECT.
    EXPECT_EQ(OpenObservedCurve(*s, host, dir.Write("old.pv", "5 444 1\n10 300 1\n20 210 1\n"), 1), 3);
    // The result is dropped. The call opens the dialog once for the old curve, so a range kept
    // from it would show up in the tests.
    OfferedRange(*s);
    // A comparison was shown for the old curve.
    for (int i = 0; i < 3; ++i) s->data.calculatedVelocity[i] = s->data.observedVelocity[i] + 0.01f;
    s->data.theoryValid = 1;
    s->view.showTheory = 1;
    s->view.displayMode = DisplayMode::kCurves;
    // Proves that the RMSE is drawn before new data come; without this the later checks for its
    // absence could pass for nothing.
    EXPECT_TRUE(ShowsRmse(*s));
  }
};

TEST_F(NewData, ANewCurveShowsNoOldTheoryAndOffersItsOwnVelocityRange) {
  test::ScriptedHost host;
  host.Form("Append data", {{"New data", 0}});
  // 3 is the new curve's count alone; appending would give 6.
  EXPECT_EQ(OpenObservedCurve(*s, host, dir.Write("new.pv", "6 173 1\n12 150 1\n24 120 1\n"), 1), 3);
  EXPECT_EQ(s->data.theoryValid, 0);
  EXPECT_FALSE(ShowsRmse(*s));
  const auto [low, high] = OfferedRange(*s);
  EXPECT_FLOAT_EQ(static_cast<float>(high), 0.173f);  // not the old curve's 0.444
  EXPECT_FLOAT_EQ(static_cast<float>(low), 0.120f);
  EXPECT_GT(s->data.layerCount, 0);  // the model itself may stay
}

TEST_F(NewData, AResultReadAsNewDataOffersItsOwnVelocityRange) {
  test::ScriptedHost host;
  host.Form("Append data", {{"New data", 0}});
  const auto rst = dir.Write("site.rst",
                             " 2 \n"
                             " 173.000000 170.000000 5.000000 1.000000\n"
                             " 120.000000 125.000000 10.000000 1.000000\n"
                             " 2 \n"
                             " 1 0.150000 0.005000 0.600000 1.800000\n"
                             " 2 0.200000 99.000000 0.800000 1.900000\n"
                             " 0 \n"
                             " 0 \n");
  EXPECT_EQ(ReadAnalysisResult(*s, host, rst), 2);
  const auto [low, high] = OfferedRange(*s);
  // The range follows the first column of the points, 173 and 120 m/s, not the 170 and 125 of the
  // second nor the layers' 150 and 200.
  EXPECT_FLOAT_EQ(static_cast<float>(high), 0.173f);
  EXPECT_FLOAT_EQ(static_cast<float>(low), 0.120f);
}

TEST_F(NewData, AppendedPointsKeepTheRangeButNotTheTheory) {
  test::ScriptedHost host;
  host.Form("Append data", {{"Append to present data", 1}});
  EXPECT_EQ(OpenObservedCurve(*s, host, dir.Write("more.pv", "30 180 1\n"), 1), 4);
  EXPECT_FALSE(ShowsRmse(*s));
  const auto [low, high] = OfferedRange(*s);
  // The maximum still comes from the old 444 m/s, while the minimum drops from 210 to the appended
  // 180.
  EXPECT_FLOAT_EQ(static_cast<float>(high), 0.444f);
  EXPECT_FLOAT_EQ(static_cast<float>(low), 0.180f);
}

TEST_F(NewData, ANewLineLeavesThePreviousLinesPsLogUndrawn) {
  s->psLog.rowCount = 2;
  s->psLog.loaded = true;
  test::ScriptedHost host;
  host.Open(dir.Write("line.pvs", "3 2 5.0\n0 2 24\n5 250 0 0\n10 200 0 0\n"
                                  "46 2 24\n5 260 0 0\n12 190 0 0\n"));
  ASSERT_EQ(OpenSectionCommand(*s, host), 0);
  EXPECT_FALSE(s->psLog.loaded);
  EXPECT_EQ(s->psLog.rowCount, 2);  // still loaded, shown again on request
  // The line's first curve peaks at 250 m/s and its second at 260, so the maximum tells which of
  // them is current.
  const auto [low, high] = OfferedRange(*s);
  EXPECT_FLOAT_EQ(static_cast<float>(high), 0.250f);  // the current curve of the new line
}

TEST(RereadLine, NValueProfilesStayWhenTheFileHasNone) {
  test::TempDir dir;
  auto s = MakeSession();
  SectionModel& m = s->section;
  // Two boreholes loaded earlier (from their own files, say).
  m.nProfileCount = 2;
  m.nProfiles[0].Reallocate(1);
  m.nProfiles[0].position = 12.0f;
  m.nProfiles[0].points[0] = DepthN{1.0f, 4.0f};
  m.nProfiles[0].pointCount = 1;
  m.nProfiles[1].position = 30.0f;
  const std::string curves = "3 2 5.0\n0 2 24\n5 250 0 0\n10 200 0 0\n46 2 24\n5 260 0 0\n12 190 0 0\n";
  // The file ends after its curves: no profiles.
  ASSERT_EQ(ReadSection(m, dir.Write("line.pvs", curves)), 0);
  EXPECT_EQ(m.curveCount, 2);
  // A file that ends right after its curves still reads as a success, and the earlier profiles
  // keep their values as well as their count.
  ASSERT_EQ(m.nProfileCount, 2);
  EXPECT_FLOAT_EQ(m.nProfiles[0].position, 12.0f);
  EXPECT_FLOAT_EQ(m.nProfiles[0].points[0].n, 4.0f);
  // A file with a profile count of 0 says the same.
  ASSERT_EQ(ReadSection(m, dir.Write("zero.pvs", curves + "0 0\n 0 \n 0 0\n 0 \n 0 \n 0 \n")), 0);
  EXPECT_EQ(m.nProfileCount, 2);
  // A file with profiles replaces them.
  ASSERT_EQ(ReadSection(m, dir.Write("own.pvs", curves + "0 0\n 0 \n 0 0\n 0 \n 0 0\n 0 \n 1 \n 1 20.0 \n 2.0 7.0 \n")),
            0);
  // The count falls from 2 to 1: profiles in the file take the place of the earlier ones and are
  // not added to them.
  ASSERT_EQ(m.nProfileCount, 1);
  EXPECT_FLOAT_EQ(m.nProfiles[0].position, 20.0f);
  EXPECT_FLOAT_EQ(m.nProfiles[0].points[0].n, 7.0f);
}

}  // namespace
}  // namespace tavrin
