/*
 * Drives two least-squares fitting commands through a scripted host and checks the model,
 * messages, trace and view they leave in the session. One command refines a four-layer model
 * against the curve already in the session; the other first reads a curve from a file and then
 * fits two layers. The known curves come from the program's own solver, so a fit can be compared
 * with the model that made the curve. Answers must be queued before the command runs, in the order
 * it asks: the file if there is one, then the velocity model, then the least-squares settings. A
 * finished command returns its iteration count, a stopped one -1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/session.h"
#include "forward/dispersion.h"
#include "inversion/few_layer_command.h"
#include "inversion/few_layer_inversion.h"
#include "forward/theoretical_curve.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::TempDir;

// Thickness is in km and velocities in km/s, from the top down. The last entry is the half-space,
// and its thickness of 99 merely fills the field.
struct Layer {
  double thickness, vs, vp, density;
};

// A four-layer site with Vp on the linear relation the tool applies (1.11 Vs + 1.29).
const std::vector<Layer> kFourLayerSite = {{0.002, 0.15, 1.11 * 0.15 + 1.29, 1.8},
                                           {0.004, 0.25, 1.11 * 0.25 + 1.29, 1.9},
                                           {0.008, 0.40, 1.11 * 0.40 + 1.29, 2.0},
                                           {99.0, 0.60, 1.11 * 0.60 + 1.29, 2.1}};

void SetSolverModel(AnalysisData& d, const std::vector<Layer>& model) {
  d.layerCount = static_cast<int>(model.size());
  for (size_t i = 0; i < model.size(); ++i) {
    d.solverLayers[i] = {model[i].vs, model[i].thickness};
    d.solverVp[i] = model[i].vp;
    d.solverDensity[i] = model[i].density;
  }
}

// Observed velocities of `model` from our own solver on the grid 5 + k 1.5 Hz, 31 points.
void GridCurveOf(AnalysisData& d, const std::vector<Layer>& model) {
  // The model that made the curve stays in d afterwards; a test that wants another starting model
  // has to set it after this call.
  SetSolverModel(d, model);
  d.pointCount = d.theoryPointCount = 31;
  // These fields must agree with the literals passed to the solver below: 5 + 30 x 1.5 = 50 Hz for
  // the last of the 31 points.
  d.firstFrequency = 5.0f;
  d.frequencyStep = 1.5f;
  d.lastFrequency = 50.0f;
  const int n = d.layerCount;
  // A failed ASSERT leaves only this helper, not the calling test, and theoryValid is then not
  // set.
  ASSERT_EQ(DispersionOnGrid(std::span<const SolverLayer>(d.solverLayers.data(), n),
                             std::span<const double>(d.solverVp.data(), n),
                             std::span<const double>(d.solverDensity.data(), n), 1.5, 5.0, 50.0, 31,
                             std::span<float>(d.frequency.data(), 31), std::span<float>(d.observedVelocity.data(), 31)),
            0);
  // The four-layer command returns -1 without this flag, before it opens a dialog.
  d.theoryValid = 1;
}

struct FourLayerTool : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  void SetUp() override {
    s->japaneseMessages = 0;
    s->workingFolder = dir.path();
    // The curve has to come first, because computing it puts the true site into the session; the
    // detuned start then replaces that model and leaves the observed velocities alone.
    GridCurveOf(s->data, kFourLayerSite);
    // Start 20 % off in every parameter.
    std::vector<Layer> start = kFourLayerSite;
    // Vs becomes 0.18, 0.30, 0.48 and 0.72 km/s and the three thicknesses 1.6, 3.2 and 6.4 m. Vp
    // and density keep the values of the true site.
    for (auto& l : start) l.vs *= 1.2;
    for (int i = 0; i < 3; ++i) start[i].thickness *= 0.8;
    SetSolverModel(s->data, start);
  }
};

TEST_F(FourLayerTool, RecoversTheSiteFromItsOwnCurve) {
  // A form queued without entries accepts what the dialog offers, here the detuned model from
  // SetUp.
  host.Form("Velocity model");
  host.Form("Least Square Method", {{"Iteration = ", 25}, {"Alpha = ", 0.5}});
  EXPECT_EQ(LsmInversionCommand(*s, host), 25);
  const AnalysisData& d = s->data;
  // The two upper layers and the half-space are fitted closely; the deepest interface is felt
  // only by the longest wavelengths.
  EXPECT_NEAR(d.solverLayers[0].vs, 0.15, 0.003);
  EXPECT_NEAR(d.solverLayers[1].vs, 0.25, 0.01);
  EXPECT_NEAR(d.solverLayers[3].vs, 0.60, 0.03);
  EXPECT_NEAR(d.solverLayers[0].thickness, 0.002, 0.0002);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(d.vs[i], static_cast<float>(d.solverLayers[i].vs));
  // The model on show has the fitted depths: the thicknesses summed from the top.
  double bottom = 0.0;
  // The sum grows inside the macro, which evaluates its arguments once. It is kept in double and
  // rounded to float only for the comparison, layer by layer.
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(d.depth[i + 1], static_cast<float>(bottom += d.solverLayers[i].thickness)) << i;
  EXPECT_LT(CurveRmse(d), 0.002);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
  EXPECT_EQ(host.redraws, 1);
  EXPECT_EQ(s->inversion.lsmIterations, 25);

  // The iteration lines carry the evaluated model and a falling misfit.
  std::vector<double> rms;
  // Other progress lines are skipped: a line counts when it starts with " iter=" and holds "RMS=".
  // The number begins four characters after that match, and stod stops at the first character that
  // is not part of it.
  for (const auto& p : host.progress) {
    const auto at = p.find("RMS=");
    if (p.rfind(" iter=", 0) == 0 && at != std::string::npos) rms.push_back(std::stod(p.substr(at + 4)));
  }
  ASSERT_EQ(rms.size(), 25u);
  EXPECT_LT(rms.back(), 0.1 * rms.front());
}

TEST_F(FourLayerTool, WritesItsTraceIntoMatrixTxt) {
  host.Form("Velocity model");
  host.Form("Least Square Method", {{"Iteration = ", 1}});
  LsmInversionCommand(*s, host);
  const std::string trace = TempDir::Read(dir / "matrix.txt");
  // rfind with position 0 can match only at the start of the string, so this asks whether the file
  // begins with "obs=".
  EXPECT_EQ(trace.rfind("obs=", 0), 0u) << trace.substr(0, 80);
  EXPECT_NE(trace.find("\n1 cal="), std::string::npos);
  // Parameters 4 to 7 end their derivative lines without the blank.
  const auto four = trace.find("\n4 cal=");
  ASSERT_NE(four, std::string::npos);
  // The match at four begins with its own newline, so the search for the end of the line starts
  // one character later.
  const auto end = trace.find('\n', four + 1);
  EXPECT_NE(trace[end - 1], ' ');
  // Seven parameters, four Vs and three thicknesses, against 31 curve points.
  EXPECT_NE(trace.find(" m=7 n=31 \n"), std::string::npos);
  // Iteration 0 shows the starting model before any step: 1.2 x 0.15 = 0.18 km/s and 0.8 x 0.002 =
  // 0.0016 km.
  EXPECT_NE(trace.find(" iter=0 * 0.180000 0.300000 0.480000 0.720000 * 0.001600 0.003200 0.006400 RMS="),
            std::string::npos);
  EXPECT_NE(trace.find("ns=1 \n iter=1 * "), std::string::npos);
}

TEST_F(FourLayerTool, ZeroIterationsOnlyCopyTheModelBack) {
  host.Form("Velocity model");
  host.Form("Least Square Method", {{"Iteration = ", 0}});
  EXPECT_EQ(LsmInversionCommand(*s, host), 0);
  // Still the start value, 1.2 x 0.40. The return value 0 is a completed run and differs from the
  // -1 of a stopped one, so the view still changes and is redrawn.
  EXPECT_DOUBLE_EQ(s->data.solverLayers[2].vs, 0.48);
  EXPECT_FLOAT_EQ(s->data.vs[2], 0.48f);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
  EXPECT_EQ(host.redraws, 1);
}

TEST_F(FourLayerTool, FixedVpKeepsTheDialogValues) {
  // Dialog labels count layers from 1 and the arrays from 0, so "Vp 2" ends up in solverVp[1].
  host.Form("Velocity model", {{"Fixed Vp and density", 1}, {"Vp 2", 1.7}});
  host.Form("Least Square Method", {{"Iteration = ", 3}});
  LsmInversionCommand(*s, host);
  EXPECT_EQ(s->data.vpFixed, 1);
  EXPECT_DOUBLE_EQ(s->data.solverVp[1], 1.7);
  // Layer 1 starts at Vs 0.18, where the linear relation would give 1.11 x 0.18 + 1.29 = 1.4898.
  // The site's 1.4565 survives only if Vp is not recomputed from Vs.
  EXPECT_DOUBLE_EQ(s->data.solverVp[0], kFourLayerSite[0].vp);
}

TEST_F(FourLayerTool, ParametersStayInsideTheirRanges) {
  // A curve far slower than any layer may be pulls the top layer down to its floor.
  for (int i = 0; i < s->data.pointCount; ++i) s->data.observedVelocity[i] = 0.02f;
  host.Form("Velocity model");
  host.Form("Least Square Method", {{"Iteration = ", 8}, {"Alpha = ", 1.0}});
  LsmInversionCommand(*s, host);
  const AnalysisData& d = s->data;
  // Bounds alternate Vs and thickness from the top: even k is the Vs of layer k / 2, odd k its
  // thickness. So k = 5 is the third thickness, 0.005 to 4 km, and k = 6 the half-space Vs.
  const double lo[] = {0.05, 0.0005, 0.1, 0.002, 0.2, 0.005, 0.3};
  const double hi[] = {1.5, 1.0, 2.5, 2.0, 3.0, 4.0, 4.0};
  for (int k = 0; k < 7; ++k) {
    const double v = k % 2 == 0 ? d.solverLayers[k / 2].vs : d.solverLayers[k / 2].thickness;
    EXPECT_GE(v, lo[k]) << k;
    EXPECT_LE(v, hi[k]) << k;
  }
  // Exact equality, since a clamped parameter takes the bound itself; the observed 0.02 km/s lies
  // below it.
  EXPECT_DOUBLE_EQ(d.solverLayers[0].vs, 0.05);
}

TEST_F(FourLayerTool, TheSelectedBestSolutionTakesTheResult) {
  // With the flag set, slot 3 must receive a float copy of the fitted model.
  s->data.best.bestSelected = 1;
  s->data.best.selectedBest = 3;
  host.Form("Velocity model");
  host.Form("Least Square Method", {{"Iteration = ", 2}});
  LsmInversionCommand(*s, host);
  const AnalysisData& d = s->data;
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(d.best.bestVs[3][i], static_cast<float>(d.solverLayers[i].vs));
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(d.best.bestThickness[3][i], static_cast<float>(d.solverLayers[i].thickness));
}

TEST_F(FourLayerTool, NeedsATheoreticalCurveAndStopsOnCancel) {
  s->data.theoryValid = 0;
  // No form is queued yet, so the refusal has to come before the first dialog.
  EXPECT_EQ(LsmInversionCommand(*s, host), -1);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kWaveforms);
  s->data.theoryValid = 1;
  host.Form("Velocity model");
  host.FormWith("Least Square Method", [](Form& f) {
    const std::pair<const char*, double> defaults[] = {
        {"Iteration = ", 10}, {"Alpha = ", 0.2}, {"Beta = ", 1.1}, {"ε = ", 0.01}, {"Difference =   ×Vs ", 1e-4}};
    for (const auto& [label, value] : defaults) {
      double v = 0;
      GetFieldValue(*f.Find(label), v);
      EXPECT_DOUBLE_EQ(v, value) << label;
    }
  });
  LsmInversionCommand(*s, host);
  // Input format 2 lowers the offered difference step from 1e-4 to 1e-5.
  s->data.inputFileFormat = 2;
  host.Form("Velocity model");
  host.FormWith("Least Square Method", [](Form& f) {
    double v = 0;
    GetFieldValue(*f.Find("Difference =   ×Vs "), v);
    EXPECT_DOUBLE_EQ(v, 1e-5);
  });
  LsmInversionCommand(*s, host);
  host.CancelForm("Velocity model");
  EXPECT_EQ(LsmInversionCommand(*s, host), -1);
  // The two completed runs redraw once each; the refused and the cancelled call add nothing.
  EXPECT_EQ(host.redraws, 2);
}

TEST_F(FourLayerTool, ResultDoesNotDependOnTheThreadCount) {
#ifndef _OPENMP
  GTEST_SKIP() << "built without OpenMP";
#else
  const int before = omp_get_max_threads();
  std::vector<double> first;
  for (int threads : {1, 3, 8}) {
    // A new session for each thread count, because the command overwrites the model it starts
    // from; s->data itself is never fitted here.
    auto run = MakeSession();
    run->workingFolder = dir.path();
    run->data = s->data;
    ScriptedHost h;
    h.Form("Velocity model");
    h.Form("Least Square Method", {{"Iteration = ", 3}});
    omp_set_num_threads(threads);
    LsmInversionCommand(*run, h);
    std::vector<double> x;
    for (int i = 0; i < 4; ++i) x.push_back(run->data.solverLayers[i].vs), x.push_back(run->data.solverLayers[i].thickness);
    if (first.empty()) first = x;
    // Compared bit for bit, without tolerance. The single-threaded run becomes the reference and
    // the runs with 3 and 8 threads must equal it.
    EXPECT_EQ(x, first) << threads << " threads";
  }
  // The thread count is global to the process and would carry over into later tests.
  omp_set_num_threads(before);
#endif
}

// A layer count outside the dialog's range, or a used layer with a value at or below 0, never
// reaches the solver: both tools say why and leave the model and the curve as they were. The
// half-space's thickness is not used and may be 0.
TEST_F(FourLayerTool, RefusesAModelWithoutLayersOrWithZeroValues) {
  struct Case {
    const char* field;
    double value;
    const char* said;
  };
  const Case cases[] = {{"# of layers =", 0, "The number of layers must lie between 1 and 6."},
                        {"# of layers =", 7, "The number of layers must lie between 1 and 6."},
                        {"Vs 2", 0.0, "Layer 2:"},
                        {"Vp 1", -0.5, "Layer 1:"},
                        {"Density 4", 0.0, "Layer 4:"},
                        {"Thickness 3", 0.0, "Layer 3:"}};
  const AnalysisData before = s->data;
  for (const Case& c : cases) {
    host.messages.clear();
    // Only the first dialog is answered: a refused model must end the command before the
    // least-squares settings are asked for.
    host.Form("Velocity model", {{c.field, c.value}});
    EXPECT_EQ(LsmInversionCommand(*s, host), -1) << c.field;
    EXPECT_TRUE(host.Said(c.said)) << c.field;
    EXPECT_EQ(s->data.layerCount, before.layerCount) << c.field;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(s->data.solverLayers[i].vs, before.solverLayers[i].vs) << c.field;
      EXPECT_EQ(s->data.solverVp[i], before.solverVp[i]) << c.field;
    }
    EXPECT_EQ(s->data.calculatedVelocity, before.calculatedVelocity) << c.field;
  }
  EXPECT_EQ(host.redraws, 0);
  host.messages.clear();
  host.Form("Velocity model", {{"Thickness 4", 0.0}});
  host.Form("Least Square Method", {{"Iteration = ", 0}});
  EXPECT_EQ(LsmInversionCommand(*s, host), 0);
  EXPECT_TRUE(host.messages.empty());
}

TEST(TwoLayerTool, RefusesAModelWithoutLayersOrWithZeroVelocities) {
  TempDir dir;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  ScriptedHost host;
  const auto obs = dir.Write("obs.txt", "5 900\n10 850\n15 800\n");
  host.Open(obs).Form("Velocity model", {{"# of layers =", 0}});
  EXPECT_EQ(TwoLayerAnalysisCommand(*s, host), -1);
  EXPECT_TRUE(host.Said("The number of layers must lie between 1 and 6."));
  // Nothing ran: the observed data are read again.
  EXPECT_EQ(s->data.theoryValid, 0);
  // The file has to be queued again, since each call starts by asking for it.
  host.Open(obs).Form("Velocity model", {{"Vs 1", 0.0}});
  EXPECT_EQ(TwoLayerAnalysisCommand(*s, host), -1);
  EXPECT_TRUE(host.Said("Layer 1:"));
  EXPECT_DOUBLE_EQ(s->data.solverLayers[0].vs, 1.0);
  EXPECT_EQ(host.redraws, 0);
}

// Two layers written as a frequency / velocity (m/s) list.
TEST(TwoLayerTool, RecoversTwoLayersReadFromAFile) {
  TempDir dir;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  AnalysisData truth;
  GridCurveOf(truth, {{0.025, 0.8, 2.0, 2.0}, {99.0, 1.5, 3.0, 2.8}});
  std::string file;
  // The file carries m/s while the session holds km/s, hence the factor 1000.
  for (int i = 0; i < truth.pointCount; ++i) file += std::to_string(truth.frequency[i]) + " " +
                                                     std::to_string(truth.observedVelocity[i] * 1000.0) + "\n";
  ScriptedHost host;
  host.Open(dir.Write("obs.txt", file));
  host.Form("Velocity model");
  host.Form("Least Square Method", {{"Iteration = ", 20}, {"Alpha = ", 0.5}});
  EXPECT_EQ(TwoLayerAnalysisCommand(*s, host), 20);
  EXPECT_EQ(host.fileChoices.at(0).filterLabel, "Observation data(*.*)");
  const AnalysisData& d = s->data;
  EXPECT_EQ(d.pointCount, 31);
  EXPECT_FLOAT_EQ(d.frequencyStep, 1.5f);
  // The fit starts from the command's default model, 1.0 km/s and 20 m over 1.73 km/s, and has to
  // travel to 0.8 km/s and 25 m over 1.5 km/s.
  EXPECT_NEAR(d.solverLayers[0].vs, 0.8, 0.01);
  EXPECT_NEAR(d.solverLayers[1].vs, 1.5, 0.03);
  EXPECT_NEAR(d.solverLayers[0].thickness, 0.025, 0.001);
  // Two-layer runs leave Vp alone.
  EXPECT_DOUBLE_EQ(d.solverVp[0], 2.0);
  EXPECT_EQ(d.theoryValid, 1);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
  // Iterations are numbered from 0, so the last of 20 is 19.
  EXPECT_EQ(host.progress.back().rfind(" iter=19 * ", 0), 0u) << host.progress.back();
  EXPECT_FALSE(std::filesystem::exists(dir / "matrix.txt"));
}

TEST(TwoLayerTool, ZeroIterationsKeepTheDefaultModel) {
  TempDir dir;
  auto s = MakeSession();
  ScriptedHost host;
  host.Open(dir.Write("obs.txt", "5 900\n10 850\n15 800\n"));
  host.Form("Velocity model");
  host.Form("Least Square Method", {{"Iteration = ", 0}});
  EXPECT_EQ(TwoLayerAnalysisCommand(*s, host), 0);
  const AnalysisData& d = s->data;
  EXPECT_EQ(d.layerCount, 2);
  EXPECT_DOUBLE_EQ(d.solverLayers[0].vs, 1.0);
  EXPECT_DOUBLE_EQ(d.solverLayers[0].thickness, 0.02);
  EXPECT_DOUBLE_EQ(d.solverLayers[1].vs, 1.73);
  // Entry 3 lies beyond the two layers in use and is still expected to hold a default.
  EXPECT_DOUBLE_EQ(d.solverDensity[3], 2.8);
  EXPECT_FLOAT_EQ(d.observedVelocity[2], 0.8f);
  // The step is taken from the file's frequencies 5, 10 and 15 Hz, and 800 m/s is stored as 0.8
  // km/s.
  EXPECT_FLOAT_EQ(d.frequencyStep, 5.0f);
  EXPECT_EQ(host.redraws, 1);
  EXPECT_EQ(d.theoryValid, 1);
}

TEST(TwoLayerTool, AnUnreadableFileEndsTheCommand) {
  TempDir dir;
  auto s = MakeSession();
  ScriptedHost host;
  host.Open(dir / "missing.txt");
  EXPECT_EQ(TwoLayerAnalysisCommand(*s, host), -1);
  // The message is Japanese because this test leaves japaneseMessages at the session's default.
  EXPECT_EQ(host.messages, std::vector<std::string>{"ﾌｧｲﾙを開けませんでした"});
  host.CancelOpen();
  EXPECT_EQ(TwoLayerAnalysisCommand(*s, host), -1);
  EXPECT_EQ(host.redraws, 0);
}

}  // namespace
}  // namespace tavrin
