// The band of a 2D section on a synthetic line with known noise: the true model inside the band
// of each cell at about the rate it claims, bands that widen with depth and shrink with the
// noise, and runs that repeat exactly whatever the number of threads.
#include "inversion/section_ensemble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/conversions.h"
#include "core/session.h"
#include "forward/dispersion.h"
#include "interpretation/uncertainty_command.h"
#include "support/scripted_host.h"
#include "support/section_fixture.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace tavrin {
namespace {

// Three columns 5 m apart over one site: 0.15 km/s to 4 m, 0.25 km/s to 10 m, a 0.40 km/s
// half-space (each column's first layer 10 m/s faster than its left neighbour's); their curves
// from the solver, 20 points from 5 to 50 Hz. The starting model: 6 layers to 13 m on the true
// steps, each 20 % above the truth.
constexpr int kColumns = 3, kLayers = 6;
constexpr float kBottomsM[] = {2, 4, 7, 10, 13};
float TrueVs(int k, double topM) { return topM < 4.0 ? 0.15f + 0.01f * k : topM < 10.0 ? 0.25f : 0.40f; }
double TopM(int l) { return l == 0 ? 0.0 : kBottomsM[l - 1]; }
double MidM(int l) { return l + 1 < kLayers ? 0.5 * (TopM(l) + TopM(l + 1)) : TopM(l) + 1.0; }

void Line(SectionModel& sec) {
  sec.curveCount = 0;
  for (int k = 0; k < kColumns; ++k) {
    auto truth = std::make_unique<AnalysisData>();
    truth->layerCount = 3;
    truth->vs[0] = TrueVs(k, 0.0);
    truth->vs[1] = 0.25f;
    truth->vs[2] = 0.40f;
    truth->depth[1] = 0.004f;
    truth->depth[2] = 0.010f;
    ProfileToSolver(*truth);
    std::vector<float> f(20), v(20);
    for (int i = 0; i < 20; ++i) f[i] = 5.0f + 45.0f * i / 19.0f;
    ASSERT_EQ(DispersionAtFrequencies(std::span<const SolverLayer>(truth->solverLayers.data(), 3),
                                      std::span<const double>(truth->solverVp.data(), 3),
                                      std::span<const double>(truth->solverDensity.data(), 3), f, v, 1, 0, {}),
              0);
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 20; ++i) points.emplace_back(f[i], v[i] * 1000.0f);
    test::SetCurve(sec, k, points);
    sec.curvePosition[k] = 5.0f * k;
    for (int l = 0; l < kLayers; ++l) {
      sec.columnVs[k][l] = 1.2f * TrueVs(k, TopM(l));
      sec.boundaryElevation[k][l] = static_cast<float>(-TopM(l));
    }
    sec.columnVs[k][kLayers] = sec.columnVs[k][kLayers - 1];
    sec.boundaryElevation[k][kLayers] = -16.0f;
  }
  sec.layerNodes = sec.velocityLayerCount = kLayers;
  sec.boundaryColumnCount = sec.velocityColumnCount = kColumns;
}

InversionOptions JointOptions() {
  InversionOptions o;
  o.optionIterations = 10;
  o.optionAlpha = 0.5;
  o.optionBeta = 1.5;
  o.optionEpsilon = 0.01;
  o.optionRegularization = 0.05;
  o.horizontalRegularization = 0.05;
  o.jacobian = JacobianKind::kAnalytic;
  return o;
}

InversionRun PerCurveRun() {
  InversionRun run;
  run.iterations = 12;
  run.beta = 1.5;
  run.epsilon = 0.01;
  run.regularization = 0.05;
  return run;
}

double MeanWidth(const SectionEnsembleResult& e, int from, int to) {
  double sum = 0.0;
  for (int k = 0; k < e.columns; ++k)
    for (int l = from; l < to; ++l) sum += e.RelativeWidth(k, l);
  return sum / (e.columns * (to - from));
}

struct Form {
  const char* name;
  bool joint;
};

class SectionEnsembleForms : public ::testing::TestWithParam<Form> {
 protected:
  std::unique_ptr<SectionModel> start = std::make_unique<SectionModel>();
  std::unique_ptr<AnalysisData> d = std::make_unique<AnalysisData>();
  void SetUp() override {
    Line(*start);
    d->dataKind = DataKind::kSection;
  }
  SectionEnsembleResult Run(double sigmaKmS, const EnsembleSettings& settings) const {
    const double sigma[] = {sigmaKmS};
    if (GetParam().joint) return RunJointEnsemble(*start, *d, JointOptions(), sigma, settings);
    InversionOptions analytic;
    analytic.jacobian = JacobianKind::kAnalytic;
    return RunPerCurveEnsemble(*start, *d, PerCurveRun(), analytic, sigma, settings);
  }
};

TEST_P(SectionEnsembleForms, TheBandHoldsTheTruthShrinksWithTheNoiseAndWidensWithDepth) {
  EnsembleSettings settings;
  settings.runs = 10;
  int inside = 0, counted = 0;
  double wide = 0.0, narrow = 0.0;
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    settings.seed = seed;
    const SectionEnsembleResult e = Run(0.004, settings);  // 4 m/s
    ASSERT_EQ(e.columns, kColumns);
    ASSERT_EQ(e.layers, kLayers);
    ASSERT_EQ(e.failed, 0);
    // The cells above the half-space's top at 10 m, which the curves resolve.
    for (int k = 0; k < kColumns; ++k)
      for (int l = 0; l < 4; ++l) {
        const float truth = TrueVs(k, MidM(l));
        const std::size_t c = e.Cell(k, l);
        EXPECT_LE(e.p05[c], e.median[c]);
        EXPECT_LE(e.median[c], e.p95[c]);
        inside += e.p05[c] <= truth && truth <= e.p95[c];
        ++counted;
      }
    EXPECT_GT(MeanWidth(e, 3, kLayers), MeanWidth(e, 0, 2)) << "seed " << seed;
    EXPECT_LT(MeanWidth(e, 0, 2), 0.3) << "seed " << seed;  // a band, not the whole range
    // The noise's share of the band, the starting models held fixed.
    EnsembleSettings noiseOnly = settings;
    noiseOnly.startSpread = 0.0;
    wide += MeanWidth(Run(0.004, noiseOnly), 0, kLayers);
    narrow += MeanWidth(Run(0.001, noiseOnly), 0, kLayers);
  }
  // A 5-95 % band holds the true velocity in at least three cells of four over the seeds; a
  // quarter of the noise gives about a quarter of the noise's band.
  EXPECT_GE(inside, counted * 3 / 4) << inside << " of " << counted;
  EXPECT_LT(narrow, 0.45 * wide);
}

TEST_P(SectionEnsembleForms, RepeatsExactlyForASeedWhateverTheThreads) {
  EnsembleSettings settings;
  settings.runs = 4;
  settings.seed = 42;
#ifdef _OPENMP
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
#endif
  const SectionEnsembleResult one = Run(0.003, settings);
#ifdef _OPENMP
  omp_set_num_threads(4);
#endif
  const SectionEnsembleResult four = Run(0.003, settings);
#ifdef _OPENMP
  omp_set_num_threads(threads);
#endif
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(one.p05, four.p05);
  EXPECT_EQ(one.median, four.median);
  EXPECT_EQ(one.p95, four.p95);
  settings.seed = 43;
  EXPECT_NE(Run(0.003, settings).p95, one.p95);
}

INSTANTIATE_TEST_SUITE_P(Forms, SectionEnsembleForms,
                         ::testing::Values(Form{"Joint", true}, Form{"PerCurve", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SectionEnsemble, StopsWhenTheProgressSaysSoAndReportsEachBatch) {
  auto start = std::make_unique<SectionModel>();
  Line(*start);
  AnalysisData d;
  EnsembleSettings settings;
  settings.runs = 3;
  std::vector<int> done;
  const double sigma[] = {0.002};
  const SectionEnsembleResult stopped = RunJointEnsemble(*start, d, JointOptions(), sigma, settings, [&](int n) {
    done.push_back(n);
    return false;
  });
  EXPECT_TRUE(stopped.empty());
  ASSERT_EQ(done.size(), 1u);
  EXPECT_GE(done[0], 1);
  // A section without a model gives no band.
  auto bare = std::make_unique<SectionModel>();
  EXPECT_TRUE(RunJointEnsemble(*bare, d, JointOptions(), sigma, settings).empty());
}

// The 2D menu's command: a step of the "Now calculating!" window per run, the band kept with the
// section it belongs to and the section window asked for; Cancel stops it with nothing kept.
class CalculatingHost : public test::ScriptedHost {
 public:
  int opened = 0, closed = 0, steps = 0, cancelAfter = -1, asked = 0;
  std::string caption;
  void ProgressWindowOpen() override { ++opened; }
  void ProgressWindowText(std::string_view t) override { caption = t; }
  void ProgressWindowStep() override { ++steps; }
  void ProgressWindowClose() override { ++closed; }
  bool CancelRequested() override { return cancelAfter >= 0 && ++asked > cancelAfter; }
};

TEST(Uncertainty2DCommand, StepsPerRunKeepsTheBandWithItsSectionAndStopsOnCancel) {
  auto s = MakeSession();
  s->japaneseMessages = 0;
  Line(s->section);
  s->data.dataKind = DataKind::kSection;
  s->inversion.options = JointOptions();
  CalculatingHost host;
  host.Form("Uncertainty", {{"Number of runs =", 4}, {"Seed =", 2}});
  EXPECT_EQ(Uncertainty2DCommand(*s, host), 4);
  EXPECT_EQ(host.opened, 1);
  EXPECT_EQ(host.closed, 1);
  EXPECT_EQ(host.steps, 4);
  EXPECT_EQ(host.caption, "Uncertainty (2D)");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind("Uncertainty: 4 runs of the 2D inversion (0 failed).\n5-95 % band width / median: ", 0), 0u)
      << host.messages[0];
  EXPECT_EQ(s->showSectionWindow, 1);
  const InversionSettings& set = s->inversion;
  EXPECT_EQ(set.lastSectionColumns, kColumns);
  EXPECT_EQ(set.lastSectionLayers, kLayers);
  ASSERT_EQ(set.lastSectionP05.size(), static_cast<std::size_t>(kColumns * kLayers));
  for (int k = 0; k < kColumns; ++k)
    for (int l = 0; l < kLayers; ++l) EXPECT_EQ(set.lastSectionVs[k * kLayers + l], s->section.columnVs[k][l]);

  // Cancel after the first batch: no message, no new band, the window closed.
  auto other = MakeSession();
  other->japaneseMessages = 0;
  Line(other->section);
  other->data.dataKind = DataKind::kSection;
  other->inversion.options = JointOptions();
  CalculatingHost cancelling;
  cancelling.cancelAfter = 0;
  cancelling.Form("Uncertainty", {{"Number of runs =", 64}});
  EXPECT_EQ(Uncertainty2DCommand(*other, cancelling), 0);
  EXPECT_TRUE(cancelling.messages.empty());
  EXPECT_LT(cancelling.steps, 64);
  EXPECT_EQ(cancelling.closed, 1);
  EXPECT_TRUE(other->inversion.lastSectionP05.empty());
  EXPECT_EQ(other->showSectionWindow, 0);

  // Without a section there is nothing to run.
  auto empty = MakeSession();
  empty->japaneseMessages = 0;
  test::ScriptedHost quiet;
  EXPECT_EQ(Uncertainty2DCommand(*empty, quiet), 0);
  ASSERT_EQ(quiet.messages.size(), 1u);
  EXPECT_NE(quiet.messages[0].find("needs a line of curves"), std::string::npos);
}

}  // namespace
}  // namespace tavrin
