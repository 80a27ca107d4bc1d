#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/session.h"
#include "inversion/inversion1d.h"
#include "support/scripted_host.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace tavrin {
namespace {

using test::ScriptedHost;

// The forward model T(x) = x (each point sees one layer): the damped Gauss-Newton update then
// has the closed form r_{h+1} = r_h (1 - s_h / (1 + e_h)), which the tests compare with.
int Identity(std::span<const SolverLayer> layers, std::span<float> v) {
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(layers[i].vs);
  return 0;
}

struct Inversion1D : ::testing::Test {
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  ForwardModel forward = Identity;
  InversionRun run;
  std::vector<float> rms = std::vector<float>(20, -1.0f);
  int evaluated = 0;

  void SetUp() override {
    AnalysisData& d = s->data;
    d.pointCount = 4;
    d.layerCount = 4;
    d.dataLoaded = 1;
    for (int i = 0; i < 4; ++i) {
      d.frequency[i] = 5.0f * (i + 1);
      d.observedVelocity[i] = 0.30f + 0.01f * i;
      d.vs[i] = 0.2f;
      d.depth[i + 1] = 0.002f * (i + 1);
    }
    run.layerCount = 4;
    run.difference = 1e-3;  // large enough for float outputs to give a clean derivative
    run.regularization = 0.0;
    run.forward = &forward;
  }
  RoutineResult Run() { return InvertCurve(host, s->data, run, rms, InversionOptions{}, 0, &evaluated); }
  RoutineResult Run(const InversionOptions& o) { return InvertCurve(host, s->data, run, rms, o, 0, &evaluated); }
  bool Drew(const std::string& text) const {
    for (const auto& p : host.progress)
      if (p == text) return true;
    return false;
  }
};

TEST_F(Inversion1D, TenIterationsKeepTheEleventhModel) {
  ASSERT_EQ(Run(), (RoutineResult{0, 10}));
  EXPECT_EQ(evaluated, 10);
  const double ratio = 1.0 - 0.2 / 1.01;
  for (int h = 1; h < 10; ++h) EXPECT_NEAR(rms[h] / rms[h - 1], ratio, 2e-4) << h;
  // x_10 = t - (t - x_0) ratio^10, written back to both model forms.
  for (int j = 0; j < 4; ++j) {
    const double t = 0.30 + 0.01 * j;
    EXPECT_NEAR(s->data.solverLayers[j].vs, t - (t - 0.2) * std::pow(ratio, 10), 1e-4) << j;
    EXPECT_FLOAT_EQ(s->data.vs[j], static_cast<float>(s->data.solverLayers[j].vs));
  }
  // Vp follows the model evaluated in the last iteration (x_9), without the 1.8 Vs floor.
  const double x9 = 0.30 - 0.1 * std::pow(ratio, 9);
  EXPECT_NEAR(s->data.solverVp[0], 1.11 * x9 + 1.29, 1e-4);
  EXPECT_TRUE(Drew(" iter=9 RMS=" + std::to_string(rms[9]).substr(0, 8) + " e=0.010000   "));
}

TEST_F(Inversion1D, BetaScheduleGrowsTheStepAndShrinksTheDamping) {
  run.beta = 2.0;
  run.iterations = 5;
  ASSERT_EQ(Run(), (RoutineResult{0, 5}));
  const double step[] = {0.2, 0.4, 0.8, 1.0, 1.0};
  const double damping[] = {0.01, 0.005, 0.0025, 0.00125, 0.000625};
  for (int h = 1; h < 4; ++h)
    EXPECT_NEAR(rms[h] / rms[h - 1], 1.0 - step[h - 1] / (1.0 + damping[h - 1]), 1e-3) << h;
  EXPECT_TRUE(Drew(" iter=2 RMS=" + std::to_string(rms[2]).substr(0, 8) + " e=0.002500   "));
}

TEST_F(Inversion1D, MisfitIncreaseStopsWithTheModelBeforeTheRise) {
  // Layer 0 passing 0.24 km/s makes its point jump away: x_0 is 0.2, 0.2198, 0.2355, 0.2480
  // at iterations 0..3, so the misfit rises at iteration 3 and x_2 is kept, with the Vp it was
  // evaluated with (that of x_1).
  forward = [](std::span<const SolverLayer> layers, std::span<float> v) {
    Identity(layers, v);
    if (layers[0].vs > 0.24) v[0] += 1.0f;
    return 0;
  };
  run.difference = 1e-4;
  ASSERT_EQ(Run(), (RoutineResult{0, 2}));
  EXPECT_EQ(evaluated, 4);
  EXPECT_GT(rms[3], rms[2]);
  EXPECT_TRUE(Drew("RMSE has increased! inversion is interrupted"));
  const double ratio = 1.0 - 0.2 / 1.01;
  EXPECT_NEAR(s->data.solverLayers[0].vs, 0.3 - 0.1 * std::pow(ratio, 2), 2e-4);
  EXPECT_NEAR(s->data.solverVp[0], 1.11 * (0.3 - 0.1 * ratio) + 1.29, 2e-4);
}

TEST_F(Inversion1D, ConstraintClipsAndMarksTheIterationLine) {
  run.alpha = 1.0;
  run.epsilon = 1e-9;
  run.iterations = 1;
  run.minVelocity = 0.1f;
  run.maxVelocity = 0.305f;
  s->data.constraintEnabled = 1;
  ASSERT_EQ(Run(), (RoutineResult{0, 1}));
  EXPECT_NEAR(s->data.solverLayers[0].vs, 0.30, 1e-4);
  for (int j = 1; j < 4; ++j) EXPECT_FLOAT_EQ(static_cast<float>(s->data.solverLayers[j].vs), 0.305f) << j;
  EXPECT_TRUE(Drew(" iter=0 RMS=" + std::to_string(rms[0]).substr(0, 8) + " e=0.000000 * "));
}

TEST_F(Inversion1D, HalfSpaceEndsAtLeastAsFastAsEveryLayer) {
  // Targets slow down with depth; the half-space is lifted to the fastest layer after each step.
  for (int i = 0; i < 4; ++i) s->data.observedVelocity[i] = 0.40f - 0.05f * i;
  run.iterations = 3;
  ASSERT_EQ(Run(), (RoutineResult{0, 3}));
  for (int j = 0; j < 3; ++j) EXPECT_GE(s->data.solverLayers[3].vs, s->data.solverLayers[j].vs);
  EXPECT_DOUBLE_EQ(s->data.solverLayers[3].vs, s->data.solverLayers[0].vs);
}

TEST_F(Inversion1D, SmoothingRowsMakeAnUnseenLayerSolvable) {
  // No point sees the half-space: without smoothing rows or damping the normal matrix is
  // singular; the rows tie it to the layer above.
  forward = [](std::span<const SolverLayer> layers, std::span<float> v) {
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(layers[std::min<std::size_t>(i, 2)].vs);
    return 0;
  };
  run.epsilon = 0.0;
  run.iterations = 2;
  EXPECT_EQ(Run().status, 1);  // the Gauss status, not one iteration
  EXPECT_TRUE(host.Said("Fatal error in Gauss Elimination"));
  EXPECT_FLOAT_EQ(static_cast<float>(s->data.solverLayers[0].vs), 0.2f);  // history[0] kept
  host.messages.clear();
  s->data.theoryValid = 0;
  run.regularization = 0.2;
  EXPECT_EQ(Run(), (RoutineResult{0, 2}));
  EXPECT_FALSE(host.Said("Fatal error"));
  EXPECT_GT(s->data.solverLayers[3].vs, 0.2);
}

TEST_F(Inversion1D, RobustAndQualityWeightsSilencePoints) {
  // Point 0 is 50 % off: beyond 10 pi % it gets weight 0, and so no pull on layer 0 (only
  // the half-space rule could move it, and layer 0 is not the half-space).
  s->data.observedVelocity[0] = 0.40f;
  run.iterations = 1;
  InversionOptions robust;
  robust.robust = 1;
  ASSERT_EQ(Run(robust), (RoutineResult{0, 1}));
  EXPECT_FLOAT_EQ(static_cast<float>(s->data.solverLayers[0].vs), 0.2f);
  EXPECT_GT(s->data.solverLayers[1].vs, 0.2);
  // A quality weight of 0 does the same for point 2, and it applies once, not per iteration.
  s->data.theoryValid = 0;
  s->data.observedVelocity[0] = 0.30f;
  for (int j = 0; j < 4; ++j) s->data.vs[j] = 0.2f;
  s->data.weight[2] = 0.0f;
  s->data.weight[1] = 0.5f;
  InversionOptions quality;
  quality.weightByQuality = 1;
  run.iterations = 3;
  ASSERT_EQ(Run(quality), (RoutineResult{0, 3}));
  EXPECT_FLOAT_EQ(static_cast<float>(s->data.solverLayers[2].vs), 0.2f);
  // Layer 1 with weight 0.5: normal equation 0.5 dx = 0.5 r - 0.01 dx each iteration.
  const double ratio = 1.0 - 0.2 * 0.5 / 0.51;
  EXPECT_NEAR(s->data.solverLayers[1].vs, 0.31 - 0.11 * std::pow(ratio, 3), 2e-4);
}

TEST_F(Inversion1D, AFailedComputationLeavesTheModelAndIsNegative) {
  // A perturbed model without a root at the last frequency (code 2) fails the run.
  forward = [](std::span<const SolverLayer> layers, std::span<float> v) {
    Identity(layers, v);
    return layers[2].vs > 0.2005 ? 2 : 0;
  };
  s->data.vs[0] = 0.25f;
  EXPECT_EQ(Run().status, -2);
  EXPECT_FLOAT_EQ(s->data.vs[0], 0.25f);
  EXPECT_EQ(evaluated, 0);
}

TEST_F(Inversion1D, ResultDoesNotDependOnTheThreadCount) {
  run.regularization = 0.2;
  run.iterations = 4;
  std::vector<double> first;
  for (int threads : {1, 3, 8}) {
#ifdef _OPENMP
    omp_set_num_threads(threads);
#endif
    s->data.theoryValid = 0;
    for (int j = 0; j < 4; ++j) s->data.vs[j] = 0.2f;
    ASSERT_EQ(Run(), (RoutineResult{0, 4}));
    std::vector<double> vs;
    for (int j = 0; j < 4; ++j) vs.push_back(s->data.solverLayers[j].vs);
    if (first.empty()) first = vs;
    EXPECT_EQ(vs, first) << threads << " threads";
  }
}

}  // namespace
}  // namespace tavrin
