// The ensemble band on synthetic curves with known noise: the true profile inside the band at
// about the rate the band claims, a band that shrinks with the noise and widens with depth, and
// runs that repeat exactly whatever the number of threads.
#include "inversion/ensemble.h"
#include "inversion/linearized_band.h"
#include "core/session.h"
#include "display/model_plot.h"
#include "display/paint.h"
#include "display/recording_canvas.h"
#include "interpretation/uncertainty_command.h"
#include "support/scripted_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/conversions.h"
#include "forward/dispersion.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace tavrin {
namespace {

// A site of 0.15 km/s over 0.25 and a 0.40 km/s half-space from 10 m, and its curve from the
// solver: 30 points, 5 to 50 Hz. The starting model: 6 layers to 13 m on the true steps, each 20 % above the truth.
constexpr float kBottoms[] = {0.002f, 0.004f, 0.007f, 0.010f, 0.013f};  // km, on the true steps
float TrueVs(float topKm) { return topKm < 0.004f ? 0.15f : topKm < 0.010f ? 0.25f : 0.40f; }

std::unique_ptr<AnalysisData> Start() {
  auto d = std::make_unique<AnalysisData>();
  auto truth = std::make_unique<AnalysisData>();
  truth->layerCount = 3;
  truth->vs[0] = 0.15f;
  truth->vs[1] = 0.25f;
  truth->vs[2] = 0.40f;
  truth->depth[1] = 0.004f;
  truth->depth[2] = 0.010f;
  ProfileToSolver(*truth);
  d->pointCount = 30;
  for (int i = 0; i < 30; ++i) d->frequency[i] = 5.0f + 45.0f * i / 29.0f;
  EXPECT_EQ(DispersionAtFrequencies(std::span<const SolverLayer>(truth->solverLayers.data(), 3),
                                    std::span<const double>(truth->solverVp.data(), 3),
                                    std::span<const double>(truth->solverDensity.data(), 3),
                                    std::span<const float>(d->frequency.data(), 30),
                                    std::span<float>(d->observedVelocity.data(), 30), 1, 0, {}),
            0);
  d->dataLoaded = 1;
  d->layerCount = 6;
  d->depth[0] = 0.0f;
  for (int j = 0; j < 5; ++j) d->depth[j + 1] = kBottoms[j];
  for (int j = 0; j < 6; ++j) d->vs[j] = 1.2f * TrueVs(d->depth[j]);
  for (int j = 0; j < 30; ++j) d->weight[j] = 1.0f;
  return d;
}

InversionRun Settings() {
  InversionRun run;
  run.layerCount = 6;
  run.iterations = 12;
  run.beta = 1.5;
  run.epsilon = 0.01;
  run.regularization = 0.05;
  return run;
}

double MeanRelativeWidth(const EnsembleResult& e, int from, int to) {
  double sum = 0.0;
  for (int j = from; j < to; ++j) sum += (e.p95[j] - e.p05[j]) / e.median[j];
  return sum / (to - from);
}

TEST(Ensemble, TheBandHoldsTheTruthShrinksWithTheNoiseAndWidensWithDepth) {
  const auto start = Start();
  InversionOptions options;
  EnsembleSettings settings;
  settings.runs = 24;
  int inside = 0, counted = 0;
  double wideNoise = 0.0, narrowNoise = 0.0;
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    settings.seed = seed;
    const double sigma[] = {0.004};  // 4 m/s
    const EnsembleResult e = RunEnsemble(*start, Settings(), options, sigma, settings);
    ASSERT_EQ(e.failed, 0);
    ASSERT_EQ(e.p05.size(), 6u);
    // The layers the curve resolves (down to the half-space's top at 10 m).
    for (int j = 0; j < 4; ++j) {
      const float mid = j + 1 < 6 ? 0.5f * (start->depth[j] + start->depth[j + 1]) : start->depth[j];
      const float truth = TrueVs(mid);
      inside += e.p05[j] <= truth * 1.02f && truth * 0.98f <= e.p95[j];
      ++counted;
    }
    wideNoise += MeanRelativeWidth(e, 0, 6);
    EXPECT_GT(MeanRelativeWidth(e, 3, 6), MeanRelativeWidth(e, 0, 2)) << "seed " << seed;
    const double quiet[] = {0.001};
    narrowNoise += MeanRelativeWidth(RunEnsemble(*start, Settings(), options, quiet, settings), 0, 6);
  }
  // A 5-95 % band: the true velocity of the resolved layers lies in it (within 2 %) for at least
  // three in four layers over the seeds; a quarter of the noise gives a much narrower band.
  EXPECT_GE(inside, counted * 3 / 4) << inside << " of " << counted;
  EXPECT_LT(narrowNoise, 0.5 * wideNoise);
}

TEST(Ensemble, RepeatsExactlyForASeedWhateverTheThreads) {
  const auto start = Start();
  InversionOptions options;
  EnsembleSettings settings;
  settings.runs = 8;
  settings.seed = 42;
  const double sigma[] = {0.003};
#ifdef _OPENMP
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
#endif
  const EnsembleResult one = RunEnsemble(*start, Settings(), options, sigma, settings);
#ifdef _OPENMP
  omp_set_num_threads(4);
#endif
  const EnsembleResult four = RunEnsemble(*start, Settings(), options, sigma, settings);
#ifdef _OPENMP
  omp_set_num_threads(threads);
#endif
  ASSERT_EQ(one.vs.size(), four.vs.size());
  for (size_t k = 0; k < one.vs.size(); ++k) EXPECT_EQ(one.vs[k], four.vs[k]) << k;
  settings.seed = 43;
  const EnsembleResult other = RunEnsemble(*start, Settings(), options, sigma, settings);
  EXPECT_NE(other.vs[0], one.vs[0]);
}

class Quiet : public Reporter {
 public:
  void Message(std::string_view) override {}
  void Progress(int, int, std::string_view) override {}
};

// The linearized band against the spread of the ensemble, two estimates of one thing by
// different means: noise-only runs (no starting perturbation) of the same inversion. For
// Gaussian errors the 5-95 % width is 3.29 standard deviations.
TEST(LinearizedBand, AgreesWithTheNoiseOnlyEnsembleAndResolvesTheShallowLayers) {
  const auto start = Start();
  InversionOptions options;
  EnsembleSettings settings;
  settings.runs = 40;
  settings.startSpread = 0.0;
  const double sigma[] = {0.004};
  const EnsembleResult e = RunEnsemble(*start, Settings(), options, sigma, settings);
  // One noisy curve (the ensemble's first run's noise is not at hand: draw a sign pattern of the
  // same size) and its fit, whose residuals give the band's scale.
  auto d = std::make_unique<AnalysisData>(*start);
  for (int i = 0; i < d->pointCount; ++i) d->observedVelocity[i] += (i % 2 ? 0.004f : -0.004f);
  Quiet quiet;
  std::vector<float> history(12);
  ASSERT_TRUE(InvertCurve(quiet, *d, Settings(), history, options).ok());
  const LinearizedBand band = ComputeLinearizedBand(*d, Settings(), options);
  ASSERT_TRUE(band.ok);
  ASSERT_EQ(band.sdKmS.size(), 6u);
  EXPECT_GT(band.residualSd, 0.002);
  EXPECT_LT(band.residualSd, 0.008);  // the noise over m - n degrees of freedom, and what the 6 layers miss
  for (int j = 0; j < 5; ++j) {
    const double fromEnsemble = (e.p95[j] - e.p05[j]) / 3.29;
    EXPECT_GT(band.sdKmS[j], fromEnsemble / 2.5) << "layer " << j;
    EXPECT_LT(band.sdKmS[j], fromEnsemble * 2.5) << "layer " << j;
  }
  // Shallow layers are fixed by the short wavelengths; the deepest lean on the smoothing.
  EXPECT_GT(band.resolution[0], 0.5);
  EXPECT_GT(band.resolution[0], band.resolution[5]);
  EXPECT_GT(band.sdKmS[4], band.sdKmS[0]);
}

TEST(LinearizedBand, ScalesWithTheMisfit) {
  const auto start = Start();
  InversionOptions options;
  auto fit = [&](float noise) {
    auto d = std::make_unique<AnalysisData>(*start);
    for (int i = 0; i < d->pointCount; ++i) d->observedVelocity[i] += (i % 3 == 0 ? noise : -0.5f * noise);
    Quiet quiet;
    std::vector<float> history(12);
    EXPECT_TRUE(InvertCurve(quiet, *d, Settings(), history, options).ok());
    return ComputeLinearizedBand(*d, Settings(), options);
  };
  const LinearizedBand small = fit(0.001f), large = fit(0.004f);
  ASSERT_TRUE(small.ok && large.ok);
  for (int j = 0; j < 6; ++j) {
    EXPECT_NEAR(large.sdKmS[j] / small.sdKmS[j], 4.0, 1.2) << j;
    EXPECT_NEAR(large.resolution[j], small.resolution[j], 0.1) << j;
  }
}

TEST(UncertaintyCommand, AsksRunsSeedAndNoiseKeepsTheBandWithItsModelAndDrawsIt) {
  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->data = *Start();
  ProfileToSolver(s->data);
  test::ScriptedHost host;
  host.Form("Uncertainty", {{"Number of runs =", 6}, {"Seed =", 3}, {"Noise (m/s) =", 4}});
  EXPECT_EQ(UncertaintyCommand(*s, host), 6);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind("Uncertainty: 6 runs of the inversion (0 failed).\nVs30 ", 0), 0u) << host.messages[0];
  const InversionSettings& set = s->inversion;
  ASSERT_EQ(set.lastEnsembleP05.size(), 6u);
  for (int j = 0; j < 6; ++j) EXPECT_LE(set.lastEnsembleP05[j], set.lastEnsembleP95[j]);
  // The model view shows the two 5-95 % profiles, dashed, while the model is the one they belong to.
  auto dashed = [&] {
    RecordingCanvas rc;
    Paint(*s, rc);
    int n = 0;
    for (const auto* op : rc.OfKind(RecordingCanvas::Kind::Polyline))
      n += op->pen.colour == kEnsembleColour && op->pen.style == Pen::Style::Dash;
    return n;
  };
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  EXPECT_EQ(dashed(), 2);
  s->data.solverLayers[2].vs += 0.01;
  EXPECT_EQ(dashed(), 0);
  // Without a curve there is nothing to run.
  auto empty = MakeSession();
  empty->japaneseMessages = 0;
  test::ScriptedHost quiet;
  EXPECT_EQ(UncertaintyCommand(*empty, quiet), 0);
  ASSERT_EQ(quiet.messages.size(), 1u);
  EXPECT_NE(quiet.messages[0].find("needs an observed curve"), std::string::npos);
}

TEST(Ensemble, PercentilesInterpolateBetweenOrderStatistics) {
  // Sorted 1..5: the 5th percentile lies 0.2 of the way from 1 to 2, the 95th from 4 to 5.
  EXPECT_DOUBLE_EQ(Percentile({5, 1, 4, 2, 3}, 5), 1.2);
  EXPECT_DOUBLE_EQ(Percentile({5, 1, 4, 2, 3}, 95), 4.8);
  EXPECT_DOUBLE_EQ(Percentile({5, 1, 4, 2, 3}, 50), 3.0);
  EXPECT_DOUBLE_EQ(Percentile({7}, 95), 7.0);
  EXPECT_TRUE(std::isnan(Percentile({}, 50)));
}

}  // namespace
}  // namespace tavrin
