/*
 * Runs the whole one-dimensional inversion on curves whose true layers are known and checks how
 * closely the model comes back. A curve is made with the solver or read from the bundled example,
 * a starting model is built from it, and the inversion refines that model in the session's data.
 * Dialog answers must be scripted on the host before the command that asks for them, and the
 * initial model must exist before the inversion. Other checks demand bit-equal velocities for
 * different thread counts and close agreement between the two kinds of Jacobian. Depths are in km
 * and velocities in km/s throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "core/conversions.h"
#include "core/session.h"
#include "forward/dispersion.h"
#include "forward/theoretical_curve.h"
#include "forward/theoretical_curve_command.h"
#include "inversion/initial_model.h"
#include "inversion/initial_model_command.h"
#include "inversion/inversion1d.h"
#include "inversion/inversion1d_command.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::TempDir;

// A four-layer site: 0.15 km/s over 0.25, 0.40 and a 0.60 km/s half-space from 14 m.
constexpr float kTrueVs[] = {0.15f, 0.25f, 0.40f, 0.60f};
// Bottoms of the first three layers in km, so 0.002f is 2 m; the half-space has none, hence one
// entry fewer than the velocities.
constexpr float kTrueBottom[] = {0.002f, 0.006f, 0.014f};

// The curve of the true model from our own solver: 30 points, 5 to 50 Hz (km/s).
void SyntheticCurve(Session& s) {
  AnalysisData& d = s.data;
  d.layerCount = 4;
  for (int i = 0; i < 4; ++i) d.vs[i] = kTrueVs[i];
  // An entry of depth is the top of its layer, so the bottom of layer i goes to i + 1.
  for (int i = 0; i < 3; ++i) d.depth[i + 1] = kTrueBottom[i];
  // Must come before the solver call below, which reads the solver arrays and not vs and depth.
  ProfileToSolver(d);
  d.pointCount = 30;
  for (int i = 0; i < 30; ++i) d.frequency[i] = 5.0f + 45.0f * i / 29.0f;
  ASSERT_EQ(DispersionAtFrequencies(std::span<const SolverLayer>(d.solverLayers.data(), 4),
                                    std::span<const double>(d.solverVp.data(), 4),
                                    std::span<const double>(d.solverDensity.data(), 4),
                                    std::span<const float>(d.frequency.data(), 30),
                                    std::span<float>(d.observedVelocity.data(), 30), 1, 0, {}),
            0);
  d.dataLoaded = 1;
  // Withdraws the true model by its count, leaving only the curve as input; callers build a
  // starting model before they invert.
  d.layerCount = 0;
  d.firstFrequency = d.frequency[0];
  d.lastFrequency = d.frequency[29];
}

TEST(SyntheticInversion, RecoversAFourLayerSiteFromTheDepthConversionModel) {
  TempDir dir;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->workingFolder = dir.path();
  SyntheticCurve(*s);
  const AnalysisData& d = s->data;
  const double mean = std::accumulate(d.observedVelocity.begin(), d.observedVelocity.begin() + 30, 0.0) / 30.0;

  ScriptedHost host;
  host.Form("Initial model for inversion", {{"Depth =", 20}, {"# of layer =", 10}});
  ASSERT_EQ(InitialModelCommand(*s, host), CommandResult::kDone);
  host.Form("Least Square Method", {{"Iteration = ", 15}, {"Beta = ", 1.5}});
  const int result = InversionCommand(*s, host);
  // The command returns the number of iterations done, so 15 means that the run went to its end;
  // otherwise the host's first message is shown.
  ASSERT_EQ(result, 15) << (host.messages.empty() ? "" : host.messages[0]);
  const auto& rms = s->inversion.lastRmsHistory;
  ASSERT_EQ(rms.size(), 15u);
  // Strict decrease: an iteration that merely equals the misfit before it fails too.
  for (size_t h = 1; h < rms.size(); ++h) EXPECT_LT(rms[h], rms[h - 1]) << h;

  ASSERT_EQ(Compare(*s, host), 0);
  const double final = CurveRmse(d);
  EXPECT_LT(final, 0.01 * mean) << "final RMSE " << final << " km/s, mean " << mean;
  // Travel-time average over the top 6 m (true: 6 / (2/150 + 4/250) = 204.5 m/s) and the layer at
  // 10 m depth (true 400 m/s).
  double time = 0.0, v10 = 0.0;
  // Adds the time spent in the part of each layer above 6 m. A layer from 5 to 7 m counts for 1 m;
  // one from 8 to 10 m gives 6 - 8 = -2, which the max turns into 0. The last layer has no bottom,
  // so 1 km stands in for it.
  for (int i = 0; i < d.layerCount; ++i) {
    const double top = d.depth[i], bottom = i == d.layerCount - 1 ? 1.0 : d.depth[i + 1];
    time += std::max(0.0, std::min(bottom, 0.006) - top) / d.vs[i];
    // The interval is open at the top and closed at the bottom in depth order, so a boundary at
    // exactly 10 m picks the layer beneath it.
    if (top <= 0.010 && 0.010 < bottom) v10 = d.vs[i];
  }
  EXPECT_NEAR(0.006 / time, 0.2045, 0.03 * 0.2045);
  EXPECT_NEAR(v10, 0.40, 0.04);
}

// The README's main job: the bundled example with every dialog at its default.
TEST(SyntheticInversion, BundledExampleWithTheDialogDefaults) {
  TempDir dir;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->workingFolder = dir.path();
  ScriptedHost host;
  const auto curve = std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "synthetic_4layer.pv";
  ASSERT_EQ(OpenObservedCurve(*s, host, curve, 1), 30);
  const AnalysisData& d = s->data;
  const double mean = std::accumulate(d.observedVelocity.begin(), d.observedVelocity.begin() + 30, 0.0) / 30.0;
  // Forms scripted without fields leave the dialogs at their defaults, which give the 10
  // iterations expected below.
  host.Form("Initial model for inversion").Form("Least Square Method");
  ASSERT_EQ(InitialModelCommand(*s, host), CommandResult::kDone);
  ASSERT_EQ(InversionCommand(*s, host), 10);
  const auto& rms = s->inversion.lastRmsHistory;
  for (size_t h = 1; h < rms.size(); ++h) EXPECT_LT(rms[h], rms[h - 1]) << h;
  ASSERT_EQ(Compare(*s, host), 0);
  EXPECT_LT(CurveRmse(d), 0.01 * mean);
  // The top 2 m (true 150 m/s) by travel time.
  double time = 0.0;
  // The loop ends at the first layer starting at 2 m or deeper, so no thickness can go negative
  // and no max is needed here.
  for (int i = 0; i < d.layerCount && d.depth[i] < 0.002f; ++i)
    time += (std::min(d.depth[i + 1], 0.002f) - d.depth[i]) / d.vs[i];
  EXPECT_NEAR(0.002 / time, 0.150, 0.010);
  EXPECT_TRUE(std::filesystem::exists(dir / "initial_model.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "dispersion_out.txt"));
}

#ifdef _OPENMP
// The model after `iterations` steps from the depth-conversion model of `layers` layers, computed
// on each of the given thread counts; every run must give the first run's velocities exactly.
void ExpectSameModelOnEveryThreadCount(int layers, int modeCount, int iterations, std::vector<int> threadCounts) {
  TempDir dir;
  auto start = MakeSession();
  start->japaneseMessages = 0;
  start->workingFolder = dir.path();
  SyntheticCurve(*start);
  ScriptedHost host;
  host.Form("Initial model for inversion", {{"Depth =", 20}, {"# of layer =", layers}});
  ASSERT_EQ(InitialModelCommand(*start, host), CommandResult::kDone);
  // InvertCurve is called directly below, so the solver arrays are filled here from the starting
  // profile.
  ProfileToSolver(start->data);
  start->data.modeCount = modeCount;
  std::vector<double> reference;
  for (int threads : threadCounts) {
    omp_set_num_threads(threads);
    auto s = MakeSession();
    // Each run works on its own copy, so all begin from the same model and start stays untouched.
    s->data = start->data;
    InversionRun run;
    run.layerCount = s->data.layerCount;
    run.iterations = iterations;
    std::vector<float> rms(iterations);
    ASSERT_EQ(InvertCurve(host, s->data, run, rms, InversionOptions{}), (RoutineResult{0, iterations}));
    EXPECT_LT(rms.back(), rms.front());
    if (modeCount > 1) {
      EXPECT_EQ(s->data.modeSets[0].modeCount, modeCount);  // the trial model's modes
    }
    std::vector<double> vs;
    for (int j = 0; j < run.layerCount; ++j) vs.push_back(s->data.solverLayers[j].vs);
    // The first thread count sets the reference; later runs are compared with it as doubles,
    // without tolerance.
    if (reference.empty()) reference = vs;
    EXPECT_EQ(vs, reference) << threads << " threads";
  }
  // The thread setting outlives this function, so it is put to the processor count for the tests
  // that follow.
  omp_set_num_threads(omp_get_num_procs());
}
#endif

TEST(SyntheticInversion, SameModelOnOneThreadAndOnSeveral) {
#ifndef _OPENMP
  GTEST_SKIP() << "built without OpenMP";
#else
  // Of these counts, 5 does not divide the 12 layers and 16 exceeds them.
  ExpectSameModelOnEveryThreadCount(12, 1, 3, {1, 2, 5, 16});
#endif
}

TEST(SyntheticInversion, DominantModeRunsGiveTheSameModelOnAnyThreadCount) {
#ifndef _OPENMP
  GTEST_SKIP() << "built without OpenMP";
#else
  // Two modes also turn on the mode set check in the helper.
  ExpectSameModelOnEveryThreadCount(6, 2, 2, {1, 4});
#endif
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// The analytic Jacobian against the differences: on the synthetic site (15 iterations from the
// depth conversion model) and on the bundled example with the dialog defaults, both choices fit
// the curve as closely and give the same model within a few per cent.
TEST(SyntheticInversion, AnalyticJacobianFitsAsTheDifferencesDo) {
  for (const bool example : {false, true}) {
    std::vector<std::vector<float>> models;
    std::vector<double> misfits;
    // The order matters: index 0 of models and misfits is the difference run, index 1 the analytic
    // one.
    for (const JacobianKind kind : {JacobianKind::kDifference, JacobianKind::kAnalytic}) {
      TempDir dir;
      auto s = MakeSession();
      s->japaneseMessages = 0;
      s->workingFolder = dir.path();
      s->inversion.options.jacobian = kind;
      ScriptedHost host;
      if (example) {
        ASSERT_EQ(OpenObservedCurve(*s, host, std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "synthetic_4layer.pv", 1),
                  30);
        host.Form("Initial model for inversion").Form("Least Square Method");
      } else {
        SyntheticCurve(*s);
        host.Form("Initial model for inversion", {{"Depth =", 20}, {"# of layer =", 10}});
        host.Form("Least Square Method", {{"Iteration = ", 15}, {"Beta = ", 1.5}});
      }
      ASSERT_EQ(InitialModelCommand(*s, host), CommandResult::kDone);
      ASSERT_GT(InversionCommand(*s, host), 0);
      ASSERT_EQ(Compare(*s, host), 0);
      misfits.push_back(CurveRmse(s->data));
      models.emplace_back(s->data.vs.begin(), s->data.vs.begin() + s->data.layerCount);
    }
    ASSERT_EQ(models[0].size(), models[1].size());
    // The fixed 1e-4 km/s keeps the limit usable when the first misfit is nearly zero: 0.0002
    // allows up to 0.00034.
    EXPECT_LT(misfits[1], 1.2 * misfits[0] + 1e-4) << example;
    for (size_t j = 0; j < models[0].size(); ++j) EXPECT_NEAR(models[1][j], models[0][j], 0.03 * models[0][j]) << example << " " << j;
  }
}

}  // namespace
}  // namespace tavrin
