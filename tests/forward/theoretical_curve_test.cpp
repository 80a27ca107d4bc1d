/*
 * Checks the step from a layered ground model to its theoretical dispersion curve: the solve
 * itself, its error against observed velocities, stepping through the curves of a section, and the
 * commands that read observation files and typed models. Each fixture test fills a Session
 * directly or through a ScriptedHost, whose prepared answers stand in for the dialogs, runs one or
 * more commands, then inspects the session data, the recorded messages and the files in a
 * temporary folder. Observation files and section curves hold velocities in m/s, while the
 * session's data and the solver work in km/s, so many expected values differ from the input by a
 * factor of 1000.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/session.h"
#include "forward/theoretical_curve.h"
#include "forward/theoretical_curve_command.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::TempDir;

// Two layers of 5 m and 10 m over a half-space; published fundamental-mode velocities:
// 0.5248 km/s at 5 Hz, 0.4206 at 10 Hz, 0.2227 at 20 Hz, 0.1902 at 40 Hz.
void SetReferenceModel(AnalysisData& d) {
  d.layerCount = 3;
  // Each row is thickness, Vs, Vp, density, in km, km/s and g/cm3. The solver layer takes Vs
  // before thickness, hence the swapped indices below. The last row is the half-space and counts
  // in layerCount.
  const double rows[3][4] = {{0.005, 0.2, 0.5, 1.8}, {0.010, 0.35, 1.2, 1.9}, {99.0, 0.6, 1.8, 2.0}};
  for (int i = 0; i < 3; ++i) {
    d.solverLayers[i] = {rows[i][1], rows[i][0]};
    d.solverVp[i] = rows[i][2];
    d.solverDensity[i] = rows[i][3];
  }
}

// Every test gets a new session, host and folder. The folder is declared first, so it is destroyed
// last and outlives the session that points to it.
struct TheoreticalCurve : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  void SetUp() override {
    // The message checks below compare mostly English text, so the language flag is cleared before
    // any command runs.
    s->japaneseMessages = 0;
    s->workingFolder = dir.path();
  }
  // Loads four observed points in Hz and km/s. They lie near the reference curve but not on it, so
  // observed and calculated values can be told apart. With dataLoaded at 1 Compare solves at these
  // frequencies; at 0 it lays its own grid over them.
  void SetReferencePoints() {
    AnalysisData& d = s->data;
    const float f[] = {5, 10, 20, 40};
    const float v[] = {0.5f, 0.4f, 0.25f, 0.2f};
    d.pointCount = d.theoryPointCount = 4;
    for (int i = 0; i < 4; ++i) d.frequency[i] = f[i], d.observedVelocity[i] = v[i];
    d.dataLoaded = 1;
  }
};

TEST(CurveRmse, DefinitionOverThePoints) {
  const float obs[] = {0.2f, 0.3f, 0.4f};
  const float same[] = {0.2f, 0.3f, 0.4f};
  const float off[] = {0.21f, 0.28f, 0.4f};
  EXPECT_EQ(CurveRmse(obs, same), 0.0);
  // The errors are 0.01, 0.02 and 0, so the result is sqrt(0.0005 / 3), about 0.0129. The
  // tolerance leaves room for float inputs such as 0.21f, which are not exact decimals.
  EXPECT_NEAR(CurveRmse(obs, off), std::sqrt((0.0001 + 0.0004) / 3.0), 1e-7);
  // No points give 0, not the NaN of a division 0 / 0.
  EXPECT_EQ(CurveRmse(std::span<const float>(), std::span<const float>()), 0.0);
}

TEST_F(TheoreticalCurve, CompareMatchesPublishedVelocitiesAndWritesTheResultCopy) {
  SetReferencePoints();
  SetReferenceModel(s->data);
  s->data.theoryValid = 1;  // the solver form is used as it is
  ASSERT_EQ(Compare(*s, host), 0);
  const float expected[] = {0.5248f, 0.4206f, 0.2227f, 0.1902f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(s->data.calculatedVelocity[i], expected[i], 1e-4) << i;
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
  EXPECT_EQ(host.redraws, 1);
  EXPECT_TRUE(host.messages.empty());
  const std::string copy = TempDir::Read(dir / "dispersion_out.txt");
  // rfind at position 0 is a prefix test. After the point count, the first row has the observed
  // 0.5 km/s as 500 m/s, then the calculated 0.5248 km/s as 524.8; the prefix ends at the decimal
  // point, so later digits may vary.
  EXPECT_EQ(copy.rfind(" 4 \n 500.000000 524.", 0), 0u) << copy;
}

TEST_F(TheoreticalCurve, CompareWithoutAModelOnlyShowsTheCurves) {
  SetReferencePoints();
  // theoryValid is still 0 and no model is set, so Compare succeeds without solving: no result
  // file and no progress, only the switch to the curve display.
  ASSERT_EQ(Compare(*s, host), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "dispersion_out.txt"));
  EXPECT_EQ(s->data.theoryValid, 0);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
  EXPECT_TRUE(host.progress.empty());
}

TEST_F(TheoreticalCurve, CompareReportsASolverFailureOnceAndStillValidates) {
  SetReferencePoints();
  SetReferenceModel(s->data);
  s->data.solverLayers[1].vs = -0.1;  // no physical model
  s->data.theoryValid = 1;
  EXPECT_NE(Compare(*s, host), 0);
  int reports = 0;
  // The solver's code follows this prefix, so only the prefix is matched. Other messages may
  // accompany the report, but it must appear exactly once, not once per frequency.
  for (const auto& m : host.messages) reports += m.rfind("Calculation error! error=", 0) == 0;
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(s->data.theoryValid, 1);
}

TEST_F(TheoreticalCurve, CurveGridWithoutObservedDataOverwritesFrequencies) {
  AnalysisData& d = s->data;
  SetReferenceModel(d);
  d.theoryValid = 1;
  d.dataLoaded = 0;
  d.pointCount = d.theoryPointCount = 4;
  // Without loaded data the frequencies come from the first value and the step: point 3 is 10 + 3
  // * 10 = 40 Hz. The grid thus ends on two frequencies with published velocities, 10 and 40 Hz.
  d.firstFrequency = 10.0f, d.lastFrequency = 40.0f, d.frequencyStep = 10.0f;
  ASSERT_EQ(Compare(*s, host), 0);
  EXPECT_FLOAT_EQ(d.frequency[3], 40.0f);
  EXPECT_NEAR(d.calculatedVelocity[0], 0.4206f, 1e-4);
  EXPECT_NEAR(d.calculatedVelocity[3], 0.1902f, 1e-4);
}

TEST_F(TheoreticalCurve, SteppingBetweenCurvesStopsAtTheEnds) {
  s->section.curveCount = 3;
  s->data.currentCurve = 2;
  s->data.pointMark[7] = 1.0f;
  // Curve 2 is the last of three, counted from 0, so the index stays. The call still resets the
  // point marks to -1 and redraws.
  NextCurve(*s, host);
  EXPECT_EQ(s->data.currentCurve, 2);
  EXPECT_EQ(s->data.pointMark[7], -1.0f);
  PreviousCurve(*s, host);
  PreviousCurve(*s, host);
  // The index goes 2, 1, 0, and this third call leaves it at 0. It redraws all the same, which
  // makes four redraws with the NextCurve above.
  PreviousCurve(*s, host);
  EXPECT_EQ(s->data.currentCurve, 0);
  EXPECT_EQ(host.redraws, 4);
  // An empty section keeps curve 0 rather than stepping to -1.
  s->section.curveCount = 0;
  NextCurve(*s, host);
  EXPECT_EQ(s->data.currentCurve, 0);
}

TEST_F(TheoreticalCurve, SectionRmsPoolsEveryCurve) {
  SectionModel& sec = s->section;
  sec.curveCount = 2;
  sec.layerNodes = 3;
  for (int k = 0; k < 2; ++k) {
    sec.curvePointCount[k] = 2;
    sec.curveFrequency[k][0] = 10.0f, sec.curveFrequency[k][1] = 20.0f;
    // Section velocities are in m/s. Only the second point of curve 1 is shifted, to 232.7, so its
    // table row below can be told from that of curve 0.
    sec.curveVelocity[k][0] = 420.6f, sec.curveVelocity[k][1] = 222.7f + 10.0f * k;
    sec.curveWeight[k][0] = sec.curveWeight[k][1] = 1.0f;
    const float vs[] = {0.2f, 0.35f, 0.6f, 0.6f};
    for (int i = 0; i <= 3; ++i) sec.columnVs[k][i] = vs[i];
    // Boundaries are elevations in metres, falling from the surface at 0, one more than there are
    // layers. Their differences give the 5 m and 10 m layers of the reference model.
    const float bottoms[] = {0.0f, -5.0f, -15.0f, -100.0f};
    for (int i = 0; i <= 3; ++i) sec.boundaryElevation[k][i] = bottoms[i];
  }
  s->data.dataKind = DataKind::kSection;
  // The return value is the number of points pooled over both curves, 2 * 2, and the table has one
  // line for each.
  EXPECT_EQ(SectionRms(*s, host), 4);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind("RMSE=", 0), 0u);
  const std::string table = TempDir::Read(dir / "rmse.txt");
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 4);
  EXPECT_EQ(table.rfind(" 0 0 0.420600 ", 0), 0u) << table;
  // A row starts with the curve index, the point index and the observed velocity in km/s. The
  // leading newline ties the match to the start of a row.
  EXPECT_NE(table.find("\n 1 1 0.232700 "), std::string::npos) << table;
}

// A column the solver cannot take still counts (with no velocity), and the user is told.
TEST_F(TheoreticalCurve, SectionRmsReportsACurveTheSolverRefuses) {
  SectionModel& sec = s->section;
  sec.curveCount = 1;
  sec.layerNodes = 1;
  sec.curvePointCount[0] = 2;
  sec.curveFrequency[0][0] = 10.0f, sec.curveFrequency[0][1] = 20.0f;
  sec.curveVelocity[0][0] = 300.0f, sec.curveVelocity[0][1] = 400.0f;
  sec.curveWeight[0][0] = sec.curveWeight[0][1] = 1.0f;
  sec.columnVs[0][0] = sec.columnVs[0][1] = 0.3f;
  sec.boundaryElevation[0][0] = 0.0f, sec.boundaryElevation[0][1] = -5.0f;
  s->data.dataKind = DataKind::kSection;
  EXPECT_EQ(SectionRms(*s, host), 2);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], "Calculation error! error=-1");
  // The refused curve counts with a calculated velocity of 0, so the errors are the observed 0.3
  // and 0.4 km/s themselves: sqrt((0.09 + 0.16) / 2) = 0.353553.
  EXPECT_EQ(host.messages[1], "RMSE=" + std::string("0.353553"));
}

TEST_F(TheoreticalCurve, TypedModelAgainstAStandardFile) {
  const auto p = dir.Write("obs.pv", "10 420\n20 222\n30 200\n40 190\n");
  host.Open(p).Form("Input file", {{"Standard format", 0}});
  // The callback sees the form as the command filled it, so it first checks the default model,
  // then types the reference model over it.
  host.FormWith("Velocity model", [](Form& f) {
    double v = 0;
    GetFieldValue(*f.Find("# of layers ="), v);
    EXPECT_EQ(v, 4);
    GetFieldValue(*f.Find("Thickness 2"), v);
    EXPECT_DOUBLE_EQ(v, 0.85);
    // The columns here are Vp, Vs, density, thickness, in the order of the field calls below,
    // unlike the rows of SetReferenceModel.
    const double rows[3][4] = {{0.5, 0.2, 1.8, 0.005}, {1.2, 0.35, 1.9, 0.010}, {1.8, 0.6, 2.0, 99.0}};
    SetFieldValue(*f.Find("# of layers ="), 3);
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i + 1);
      SetFieldValue(*f.Find("Vp " + n), rows[i][0]);
      SetFieldValue(*f.Find("Vs " + n), rows[i][1]);
      SetFieldValue(*f.Find("Density " + n), rows[i][2]);
      SetFieldValue(*f.Find("Thickness " + n), rows[i][3]);
    }
  });
  ASSERT_EQ(TheoreticalCurveCommand(*s, host), 0);
  const AnalysisData& d = s->data;
  EXPECT_EQ(d.pointCount, 4);
  EXPECT_EQ(d.inputFileFormat, 0);
  // The step follows from the points: (40 - 10) / 3 intervals.
  EXPECT_FLOAT_EQ(d.frequencyStep, 10.0f);
  EXPECT_FLOAT_EQ(d.observedVelocity[1], 0.222f);
  EXPECT_FLOAT_EQ(d.frequency[2], 30.0f);
  EXPECT_NEAR(d.calculatedVelocity[0], 0.4206f, 1e-4);
  EXPECT_NEAR(d.calculatedVelocity[3], 0.1902f, 1e-4);
  EXPECT_FLOAT_EQ(d.vs[1], 0.35f);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
}

// A typed model the solver cannot take (one layer, no half-space below it) is reported with
// the solver's own words, and the picture keeps no curve of the model typed before.
TEST_F(TheoreticalCurve, ATypedModelTheSolverRefusesIsReported) {
  const auto p = dir.Write("obs.pv", "10 420\n20 222\n30 200\n40 190\n");
  host.Open(p).Form("Input file", {{"Standard format", 0}}).Form("Velocity model");
  TheoreticalCurveCommand(*s, host);
  // The first run accepts the default model and must leave a real curve; otherwise the zeros
  // checked at the end would prove nothing.
  ASSERT_GT(s->data.calculatedVelocity[0], 0.1f);
  ASSERT_TRUE(host.messages.empty());
  // Only the model form is scripted this time, since the observations of the first run are still
  // loaded.
  host.Form("Velocity model", {{"# of layers =", 1}});
  TheoreticalCurveCommand(*s, host);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].rfind("n=1 df=10.000000 ", 0), 0u) << host.messages[0];
  EXPECT_EQ(host.messages[1], "Calculation error! error=-1");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s->data.calculatedVelocity[i], 0.0f) << i;
}

// A typed layer with a value at or below 0 never reaches the solver: the command says which
// layer and changes nothing. The half-space's thickness is not used and may be 0.
TEST_F(TheoreticalCurve, ATypedLayerAtOrBelowZeroIsRefused) {
  const auto p = dir.Write("obs.pv", "10 420\n20 222\n30 200\n40 190\n");
  host.Open(p).Form("Input file", {{"Standard format", 0}}).Form("Velocity model");
  ASSERT_EQ(TheoreticalCurveCommand(*s, host), 0);
  const float before = s->data.calculatedVelocity[0];
  ASSERT_GT(before, 0.1f);
  struct Case {
    const char* field;
    double value;
  };
  // One case for each kind of field. The half-space, layer 4 of the default model, still needs a
  // positive density; its thickness is the one exception, tried after the loop.
  for (const Case& c : {Case{"Vs 2", 0.0}, Case{"Vp 1", -1.0}, Case{"Density 4", 0.0}, Case{"Thickness 3", 0.0}}) {
    host.messages.clear();
    host.Form("Velocity model", {{c.field, c.value}});
    EXPECT_EQ(TheoreticalCurveCommand(*s, host), -1) << c.field;
    // The layer number is the last character of the field name, which holds for single-digit
    // layers only.
    const std::string layer = std::string(c.field).substr(std::string(c.field).size() - 1);
    EXPECT_TRUE(host.Said("Layer " + layer + ":")) << c.field;
    EXPECT_EQ(s->data.calculatedVelocity[0], before) << c.field;
    // 0.9 is the default Vs of layer 2. It must survive the "Vs 2" case too, so a refused form is
    // not stored even in part.
    EXPECT_EQ(s->data.solverLayers[1].vs, 0.9) << c.field;
  }
  host.messages.clear();
  host.Form("Velocity model", {{"Thickness 4", 0.0}});
  EXPECT_EQ(TheoreticalCurveCommand(*s, host), 0);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(TheoreticalCurve, FirstBreakFormatAndTheSelectedBestSolution) {
  // Three columns, the third ignored; the default model of the first-break format is kept.
  const auto p = dir.Write("obs.txt", "10 420 7\n20 222 7\n30 200 7\n");
  s->data.best.bestSelected = 1;
  s->data.best.selectedBest = 3;
  host.Open(p).Form("Input file", {{"Tesmarkin firstbreak file", 1}}).Form("Velocity model");
  ASSERT_EQ(TheoreticalCurveCommand(*s, host), 0);
  const AnalysisData& d = s->data;
  EXPECT_EQ(d.pointCount, 3);
  EXPECT_FLOAT_EQ(d.observedVelocity[2], 0.2f);
  EXPECT_DOUBLE_EQ(d.solverLayers[0].thickness, 0.25);
  // With a best solution selected, the command stores the error of the new curve in that
  // solution's slot, here 3, and it must equal CurveRmse over the session's data.
  EXPECT_GT(d.best.bestRms[3], 0.0f);
  EXPECT_FLOAT_EQ(d.best.bestRms[3], static_cast<float>(CurveRmse(d)));
}

TEST_F(TheoreticalCurve, AnalysisResultFormatCarriesItsModel) {
  // The point count comes first, then a line per point with the velocity in m/s first and the
  // frequency last. The model follows as a row of Vs, one of thickness and one of Vp; thickness
  // has one value fewer because the half-space needs none.
  const auto p = dir.Write("obs.txt",
                           "2\n420 0 10\n222 0 20\n"
                           "0.21 0.36 0.61 0.9\n0.004 0.011 0.02\n0.6 1.3 1.9 2.1\n");
  host.Open(p).Form("Input file", {{"Analysis result", 2}}).CancelForm("Velocity model");
  // Cancelling the model form returns -1, but the points and model read from the file are already
  // in the session, which lets the test look at them unsolved.
  EXPECT_EQ(TheoreticalCurveCommand(*s, host), -1);
  const AnalysisData& d = s->data;
  EXPECT_EQ(d.pointCount, 2);
  EXPECT_FLOAT_EQ(d.firstFrequency, 10.0f);
  EXPECT_FLOAT_EQ(d.lastFrequency, 20.0f);
  // The file's values pass through float, and 0.36f widened to double is not 0.36, so the expected
  // value must be widened the same way.
  EXPECT_DOUBLE_EQ(d.solverLayers[1].vs, static_cast<double>(0.36f));
  EXPECT_DOUBLE_EQ(d.solverLayers[2].thickness, static_cast<double>(0.02f));
  EXPECT_DOUBLE_EQ(d.solverVp[3], static_cast<double>(2.1f));
  EXPECT_DOUBLE_EQ(d.solverDensity[0], 1.5);  // densities absent: the default model's
  EXPECT_DOUBLE_EQ(d.solverLayers[4].thickness, 99.0);
}

// Values that cannot be measurements never reach the solver: such a point is left out (the
// grid runs between the good first and last frequencies), a model value keeps the default
// model's, and each is told once.
TEST_F(TheoreticalCurve, InvalidPointsAndModelValuesAreRefused) {
  const auto p = dir.Write("bad.pv", "10 420\n20 nan\n30 inf\n-5 200\n0 300\n40 190\n");
  host.Open(p).Form("Input file", {{"Standard format", 0}}).CancelForm("Velocity model");
  EXPECT_EQ(TheoreticalCurveCommand(*s, host), -1);
  const AnalysisData& d = s->data;
  EXPECT_EQ(d.pointCount, 2);
  EXPECT_FLOAT_EQ(d.observedVelocity[0], 0.42f);
  EXPECT_FLOAT_EQ(d.observedVelocity[1], 0.19f);
  EXPECT_FLOAT_EQ(d.firstFrequency, 10.0f);
  EXPECT_FLOAT_EQ(d.lastFrequency, 40.0f);
  // Only 10 and 40 Hz remain of six points, so the step is the single interval between them, 30
  // Hz.
  EXPECT_FLOAT_EQ(d.frequencyStep, 30.0f);
  EXPECT_TRUE(host.Said("4 points")) << (host.messages.empty() ? "" : host.messages[0]);

  // A second session keeps values of the first file from passing for defaults. SetUp did not touch
  // it, so its language flag is cleared here.
  auto s2 = MakeSession();
  s2->japaneseMessages = 0;
  ScriptedHost host2;
  // One bad point and three bad model values, one in each model row. Each is replaced on its own:
  // layer 2 keeps its Vs of 0.36 from the file though its thickness falls back to the default.
  const auto q = dir.Write("bad.txt",
                           "3\n420 0 10\nnan 0 15\n222 0 20\n"
                           "nan 0.36 0.61 0.9\n0.004 -1 0.02\n0.6 1.3 inf 2.1\n");
  host2.Open(q).Form("Input file", {{"Analysis result", 2}}).CancelForm("Velocity model");
  EXPECT_EQ(TheoreticalCurveCommand(*s2, host2), -1);
  const AnalysisData& e = s2->data;
  EXPECT_EQ(e.pointCount, 2);
  EXPECT_FLOAT_EQ(e.lastFrequency, 20.0f);
  EXPECT_DOUBLE_EQ(e.solverLayers[0].vs, 0.12);        // the default model's
  EXPECT_DOUBLE_EQ(e.solverLayers[1].vs, static_cast<double>(0.36f));
  EXPECT_DOUBLE_EQ(e.solverLayers[1].thickness, 0.002);  // the default model's
  EXPECT_DOUBLE_EQ(e.solverVp[2], 2.0);                  // the default model's
  EXPECT_DOUBLE_EQ(e.solverVp[3], static_cast<double>(2.1f));
  // Six entries go beyond the four layers in the file, so the defaults behind them are checked as
  // well.
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(std::isfinite(e.solverLayers[i].vs) && e.solverLayers[i].vs > 0) << i;
    EXPECT_TRUE(std::isfinite(e.solverLayers[i].thickness) && e.solverLayers[i].thickness > 0) << i;
    EXPECT_TRUE(std::isfinite(e.solverVp[i]) && e.solverVp[i] > 0) << i;
  }
  EXPECT_TRUE(host2.Said("1 points")) << (host2.messages.empty() ? "" : host2.messages[0]);
  EXPECT_TRUE(host2.Said("3 model values")) << (host2.messages.empty() ? "" : host2.messages.back());
}

TEST_F(TheoreticalCurve, UnreadableObservationFile) {
  host.Open(dir / "missing.pv");
  EXPECT_EQ(TheoreticalCurveCommand(*s, host), -1);
  // The expected text is Japanese even with japaneseMessages at 0, so this check depends on the
  // exact Japanese wording.
  EXPECT_TRUE(host.Said("ﾌｧｲﾙを開けませんでした"));
  ASSERT_EQ(host.fileChoices.size(), 1u);
  EXPECT_EQ(host.fileChoices[0].filterLabel, "Observation data(*.pv)");
}

TEST_F(TheoreticalCurve, ExampleModelOnTheLowFrequencyGrid) {
  // No file or form is scripted: the command brings its own model and frequencies and solves at
  // once.
  ASSERT_EQ(ExampleCommand(*s, host), 0);
  const AnalysisData& d = s->data;
  EXPECT_EQ(d.pointCount, 200);
  EXPECT_EQ(d.layerCount, 4);
  EXPECT_NEAR(d.frequency[199], 2.0f, 1e-5);
  // Long waves see the 3 km/s half-space, short ones the 0.6 km/s top layer.
  EXPECT_GT(d.calculatedVelocity[0], 2.0f);
  // A Rayleigh wave is slower than the S wave of its material, so the short-wave end must lie
  // strictly below the top layer's velocity.
  EXPECT_LT(d.calculatedVelocity[199], 0.6f);
  EXPECT_TRUE(host.Said(" Completed ! "));
}

}  // namespace
}  // namespace tavrin
