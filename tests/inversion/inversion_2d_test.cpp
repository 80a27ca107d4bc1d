#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/point_table.h"
#include "core/session.h"
#include "forward/theoretical_curve.h"
#include "inversion/initial_model_2d.h"
#include "inversion/initial_model_2d_command.h"
#include "inversion/inversion1d.h"
#include "inversion/inversion_2d.h"
#include "inversion/inversion_2d_command.h"
#include "inversion/least_squares.h"
#include "io/section_file.h"
#include "support/scripted_host.h"
#include "support/section_fixture.h"
#include "support/temp_dir.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::SetCurve;
using test::TempDir;

// Point i of a curve sees layer i alone: T(x) = x, so a damped Gauss-Newton step has a closed form.
int SectionIdentity(std::span<const SolverLayer> layers, std::span<const float>, std::span<float> v) {
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(layers[i].vs);
  return 0;
}
int Identity(std::span<const SolverLayer> layers, std::span<float> v) {
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(layers[i].vs);
  return 0;
}

// Records the "Now calculating!" window besides the scripted answers.
class WindowHost : public ScriptedHost {
 public:
  int opened = 0, closed = 0, range = -1, steps = 0;
  std::string caption;
  void ProgressWindowOpen() override { ++opened; }
  void ProgressWindowText(std::string_view t) override { caption = t; }
  void ProgressWindowRange(int n) override { range = n; }
  void ProgressWindowStep() override { ++steps; }
  void ProgressWindowClose() override { ++closed; }
  // Cancel pressed once the computation has asked `cancelAfter` times (never when negative).
  int cancelAfter = -1, asked = 0;
  bool CancelRequested() override { return cancelAfter >= 0 && ++asked > cancelAfter; }
};

struct Inversion2D : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Session> s = MakeSession();
  WindowHost host;
  SectionModel& sec = s->section;
  InversionOptions& o = s->inversion.options;
  SectionForwardModel forward = SectionIdentity;
  std::vector<double> rms;

  void SetUp() override {
    s->japaneseMessages = 0;
    s->workingFolder = dir.path();
    s->data.dataKind = DataKind::kSection;
    o.optionRegularization = 0.0;
  }
  // Column k: layers of 2 m with the given start velocities (km/s) and a curve whose point i
  // observes targets[i] (km/s).
  void Column(int k, const std::vector<float>& start, const std::vector<float>& targets) {
    std::vector<std::pair<float, float>> points;
    for (size_t i = 0; i < targets.size(); ++i) points.emplace_back(5.0f * (i + 1), targets[i] * 1000.0f);
    SetCurve(sec, k, points);
    sec.curvePosition[k] = 10.0f * k;
    const int n = static_cast<int>(start.size());
    sec.layerNodes = sec.velocityLayerCount = n;
    sec.boundaryColumnCount = sec.velocityColumnCount = sec.curveCount;
    sec.boundaryElevation[k][0] = 0.0f;
    for (int l = 0; l < n; ++l) {
      sec.columnVs[k][l] = start[l];
      sec.boundaryElevation[k][l + 1] = -2.0f * (l + 1);
    }
    sec.columnVs[k][n] = start[n - 1];
  }
  int Run() { return InvertSection(host, sec, s->data, o, 0, &forward, &rms); }
  std::vector<float> Column0() const { return std::vector<float>(sec.columnVs[0], sec.columnVs[0] + 3); }
  bool Drew(const std::string& text) const {
    for (const auto& p : host.progress)
      if (p == text) return true;
    return false;
  }
};

TEST_F(Inversion2D, OneColumnIsTheOneDimensionalInversion) {
  const std::vector<float> targets = {0.30f, 0.31f, 0.32f, 0.33f};
  Column(0, {0.2f, 0.2f, 0.2f, 0.2f}, targets);
  o.optionIterations = 5;
  ASSERT_EQ(Run(), 0);
  EXPECT_DOUBLE_EQ(o.optionRegularization, 1e-7);  // raised from 0 and kept
  ASSERT_EQ(rms.size(), 5u);
  // Constant damping 0.1 and step 0.2: each iteration keeps 1 - 0.2 / 1.1 of the residual.
  const double ratio = 1.0 - 0.2 / 1.1;
  for (int h = 1; h < 5; ++h) EXPECT_NEAR(rms[h] / rms[h - 1], ratio, 2e-3) << h;
  for (int j = 0; j < 4; ++j)
    EXPECT_NEAR(sec.columnVs[0][j], targets[j] - (targets[j] - 0.2) * std::pow(ratio, 5), 1e-4) << j;
  const std::vector<float> joint(sec.columnVs[0], sec.columnVs[0] + 4);

  // The 1D routine with the same perturbation, damping and step gives the same model.
  auto t = MakeSession();
  Column(0, {0.2f, 0.2f, 0.2f, 0.2f}, targets);
  LoadCurve(t->data, sec, 0);
  t->data.dataKind = DataKind::kSection;
  ForwardModel identity = Identity;
  InversionRun run;
  run.layerCount = 4;
  run.epsilon = 0.1;
  run.iterations = 5;
  run.difference = 1e-5;
  run.regularization = 0.0;
  run.forward = &identity;
  std::vector<float> history(5);
  ScriptedHost quiet;
  ASSERT_EQ(InvertCurve(quiet, t->data, run, history, InversionOptions{}), (RoutineResult{0, 5}));
  // Equal up to the float rounding of the difference quotients.
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(joint[j], t->data.vs[j], 1e-4) << j;
}

TEST_F(Inversion2D, HorizontalRowsTieNeighboursMoreFirmlyWithDepth) {
  // Two columns of two layers, one full step (alpha 1): per layer j the normal equations are
  // [[a, -w2], [-w2, a]] with w = (j + 1) h, a = 1 + e + w2, right-hand side the two residuals.
  Column(0, {0.2f, 0.2f}, {0.25f, 0.40f});
  Column(1, {0.3f, 0.3f}, {0.40f, 0.45f});
  o.optionIterations = 1;
  o.optionAlpha = 1.0;
  o.horizontalRegularization = 0.5;
  ASSERT_EQ(Run(), 0);
  const double e = 0.1, r0[] = {0.05, 0.20}, r1[] = {0.10, 0.15};
  for (int j = 0; j < 2; ++j) {
    const double w2 = std::pow((j + 1) * 0.5, 2), a = 1.0 + e + w2, det = a * a - w2 * w2;
    const double dx0 = (a * r0[j] + w2 * r1[j]) / det, dx1 = (a * r1[j] + w2 * r0[j]) / det;
    EXPECT_NEAR(sec.columnVs[0][j], 0.2 + dx0, 5e-4) << j;
    EXPECT_NEAR(sec.columnVs[1][j], 0.3 + dx1, 5e-4) << j;
  }
  // The repeated half-space follows the stored half-space.
  EXPECT_FLOAT_EQ(sec.columnVs[0][2], sec.columnVs[0][1]);
  // Rows allocated: 4 data, one vertical per column, one horizontal per layer.
  EXPECT_TRUE(host.Said("Matrix size : m=8 n=4\u3000"));
}

TEST_F(Inversion2D, VerticalRowsReachALayerNoPointSees) {
  // One point observes layer 0 of three; the rows lambda (x0 - x1) and lambda (x1 - x2) pull
  // layer 1 along. Normal equations (lambda^2 = l2, damping e), right-hand side (r, 0, 0):
  Column(0, {0.2f, 0.2f, 0.2f}, {0.3f});
  o.optionIterations = 1;
  o.optionAlpha = 1.0;
  o.optionRegularization = 0.5;
  ASSERT_EQ(Run(), 0);
  const double e = 0.1, l2 = 0.25, r = 0.1;
  double a[3][4] = {{1 + l2 + e, -l2, 0, r}, {-l2, 2 * l2 + e, -l2, 0}, {0, -l2, l2 + e, 0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (j != i) {
        const double f = a[j][i] / a[i][i];
        for (int c = 0; c < 4; ++c) a[j][c] -= f * a[i][c];
      }
  const double dx0 = a[0][3] / a[0][0], dx1 = a[1][3] / a[1][1];
  EXPECT_NEAR(sec.columnVs[0][0], 0.2 + dx0, 5e-4);
  EXPECT_NEAR(sec.columnVs[0][1], 0.2 + dx1, 5e-4);
  EXPECT_GT(sec.columnVs[0][1], 0.21f);
  EXPECT_FLOAT_EQ(sec.columnVs[0][2], sec.columnVs[0][0]);  // the half-space is the fastest layer
  EXPECT_TRUE(host.Said("Matrix size : m=3 n=3\u3000"));
}

TEST_F(Inversion2D, AColumnWhoseCurveFailsGivesNoRowsForThatIteration) {
  Column(0, {0.2f, 0.2f}, {0.3f, 0.35f});
  Column(1, {0.2f, 0.2f}, {0.3f, 0.35f});
  sec.curveFrequency[1][0] = 99.0f;  // marks the curve the stand-in solver cannot compute
  forward = [](std::span<const SolverLayer> layers, std::span<const float> f, std::span<float> v) {
    if (f[0] == 99.0f) return 7;
    return SectionIdentity(layers, f, v);
  };
  o.optionIterations = 2;
  EXPECT_EQ(Run(), 7);  // the failure of the last iteration is reported, not hidden
  EXPECT_TRUE(Drew(" Iteration=0 calculating theoretical data. shot=1 error=0"));
  EXPECT_TRUE(Drew(" Iteration=0. calculating derivative for shot=0. layer=1. error=0"));
  EXPECT_FALSE(Drew(" Iteration=0. calculating derivative for shot=1. layer=0. error=7"));
  EXPECT_TRUE(Drew(" Iteration=1 calculating theoretical data. shot=1 error=0"));
  ASSERT_EQ(rms.size(), 2u);
  EXPECT_LT(rms[1], rms[0]);
  EXPECT_GT(sec.columnVs[0][0], 0.2f);
}

TEST_F(Inversion2D, MisfitIncreaseKeepsTheModelBeforeTheRise) {
  const std::vector<float> targets = {0.30f, 0.31f};
  // Reference: two iterations without the jump store x_2.
  Column(0, {0.2f, 0.2f}, targets);
  o.optionIterations = 2;
  ASSERT_EQ(Run(), 0);
  const std::vector<float> x2(sec.columnVs[0], sec.columnVs[0] + 3);

  // Layer 0 passing 0.24 km/s makes its point jump away; x_0 .. x_3 = 0.2, 0.2182, 0.2331, 0.2452:
  // the misfit rises at x_3 and the run goes back to x_2.
  Column(0, {0.2f, 0.2f}, targets);
  forward = [](std::span<const SolverLayer> layers, std::span<const float> f, std::span<float> v) {
    SectionIdentity(layers, f, v);
    if (layers[0].vs > 0.24) v[0] += 1.0f;
    return 0;
  };
  o.optionIterations = 10;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(rms.size(), 4u);
  EXPECT_TRUE(Drew("RMSE has increased! inversion is interrupted"));
  EXPECT_EQ(std::vector<float>(sec.columnVs[0], sec.columnVs[0] + 3), x2);
}

TEST_F(Inversion2D, ConstraintClipsAndMarksTheIterationLine) {
  Column(0, {0.2f, 0.2f}, {0.30f, 0.40f});
  o.optionIterations = 1;
  o.optionAlpha = 1.0;
  o.optionEpsilon = 1e-9;
  o.optionConstraint = 1;
  o.optionMinVelocity = 0.1f;
  o.optionMaxVelocity = 0.35f;
  ASSERT_EQ(Run(), 0);
  EXPECT_NEAR(sec.columnVs[0][0], 0.30f, 1e-3);
  EXPECT_FLOAT_EQ(sec.columnVs[0][1], 0.35f);
  bool marked = false;
  for (const auto& p : host.progress) marked = marked || (p.rfind(" iter=0 RMS=", 0) == 0 && p.ends_with(" * "));
  EXPECT_TRUE(marked);
}

TEST_F(Inversion2D, SectionWithoutModelIsRefused) {
  SetCurve(sec, 0, {{5.0f, 200.0f}, {10.0f, 180.0f}});
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Inversion2D, AFrequencyTheSolverSkipsGivesAnEmptyRow) {
  // The stand-in leaves point 1 of every computation unwritten, as the solver does for a
  // frequency without a root: only point 0 steers, and nothing turns into NaN.
  Column(0, {0.2f, 0.2f}, {0.3f, 0.9f});
  forward = [](std::span<const SolverLayer> layers, std::span<const float>, std::span<float> v) {
    v[0] = static_cast<float>(layers[0].vs);
    return 0;
  };
  o.optionIterations = 2;
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(rms.size(), 2u);
  EXPECT_NEAR(rms[0], 0.1, 1e-6);  // over the one point with a value
  EXPECT_TRUE(std::isfinite(sec.columnVs[0][1]));
  EXPECT_GT(sec.columnVs[0][0], 0.2f);
  EXPECT_LT(sec.columnVs[0][0], 0.3f);
}

TEST_F(Inversion2D, PerCurveMisfitOfTheColumns) {
  Column(0, {0.2f, 0.3f}, {0.23f, 0.34f});  // residuals 0.03 and 0.04: RMSE 0.03536
  Column(1, {0.2f, 0.3f}, {0.2f, 0.3f});
  SetCurve(sec, 2, {});
  std::vector<double> rmse;
  ASSERT_EQ(SectionCurveRmse(s->data, sec, rmse, &forward), 3);
  EXPECT_NEAR(rmse[0], std::sqrt((0.03 * 0.03 + 0.04 * 0.04) / 2), 1e-6);
  EXPECT_NEAR(rmse[1], 0.0, 1e-7);
  EXPECT_EQ(rmse[2], -1.0);  // no points, no misfit
}

TEST(SparseNormalEquations, EqualTheDenseProductsBitForBit) {
  const int n = 12, m = 40;
  DMatrix jac = dmatrix(0, n, 0, m), dense = dmatrix(0, n, 0, n), sparse = dmatrix(0, n, 0, n);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> r(m);
  for (auto& x : r) x = u(rng);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < m; ++k)
      if ((i * 7 + k * 3) % 5 == 0) jac[i][k] = u(rng);
  jac[3][4] = -0.0;
  std::vector<double> yDense(n), ySparse(n);
  normal_matrix(jac, dense, n, m);
  normal_rhs(jac, r, yDense, n, m);
  SparseNormalEquations(jac, r, sparse, ySparse, n, m);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(ySparse[i], yDense[i]) << i;
    for (int j = 0; j < n; ++j) EXPECT_EQ(sparse[i][j], dense[i][j]) << i << "," << j;
  }
}

// A short line of real-solver columns; each run starts from the same section.
void RealSection(SectionModel& sec) {
  sec.curveCount = 0;
  for (int k = 0; k < 4; ++k) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 8; ++i) {
      const float f = 5.0f + 3.0f * i;
      pts.emplace_back(f, 260.0f - 8.0f * i + 5.0f * k);
    }
    SetCurve(sec, k, pts);
    sec.curvePosition[k] = 5.0f * k;
  }
  sec.layerNodes = sec.velocityLayerCount = 4;
  sec.boundaryColumnCount = sec.velocityColumnCount = 4;
  const float vs[] = {0.18f, 0.22f, 0.26f, 0.30f, 0.30f};
  for (int k = 0; k < 4; ++k)
    for (int l = 0; l <= 4; ++l) {
      sec.columnVs[k][l] = vs[l];
      sec.boundaryElevation[k][l] = -3.0f * l;
    }
}

// The joint inversion of RealSection: its result, the columns' velocities and the misfits.
struct RealRun {
  int result = 0;
  std::vector<float> model;
  std::vector<double> rms;
};
RealRun RunRealSection(InversionOptions o, const JointRunControl* control = nullptr) {
  auto s = MakeSession();
  s->data.dataKind = DataKind::kSection;
  RealSection(s->section);
  ScriptedHost host;
  RealRun run;
  run.result = InvertSection(host, s->section, s->data, o, 0, nullptr, &run.rms, control);
  for (int k = 0; k < 4; ++k) run.model.insert(run.model.end(), s->section.columnVs[k], s->section.columnVs[k] + 5);
  return run;
}

TEST(Inversion2DThreads, ResultDoesNotDependOnTheThreadCount) {
#ifdef _OPENMP
  std::vector<std::vector<float>> results;
  std::vector<std::vector<double>> misfits;
  for (int threads : {1, 4}) {
    omp_set_num_threads(threads);
    InversionOptions o;
    o.optionIterations = 3;
    const RealRun run = RunRealSection(o);
    EXPECT_EQ(run.result, 0);
    results.push_back(run.model);
    misfits.push_back(run.rms);
  }
  omp_set_num_threads(omp_get_num_procs());
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(misfits[0], misfits[1]);
  ASSERT_GE(misfits[0].size(), 2u);
  EXPECT_LT(misfits[0].back(), misfits[0].front());
#else
  GTEST_SKIP() << "built without OpenMP";
#endif
}

TEST_F(Inversion2D, CommandAsksBothDialogsAndReports) {
  Column(0, {0.2f, 0.2f}, {0.25f, 0.30f});
  Column(1, {0.2f, 0.2f}, {0.26f, 0.31f});
  host.FormWith("Least Square Method", [](Form& f) {
    double v = 0;
    ASSERT_TRUE(GetFieldValue(*f.Find("Min. vel.="), v));
    EXPECT_NEAR(v, 0.25, 1e-6);
    ASSERT_TRUE(GetFieldValue(*f.Find("Max. vel.="), v));
    EXPECT_NEAR(v, 0.31, 1e-6);
    ASSERT_TRUE(GetFieldValue(*f.Find("ε = "), v));
    EXPECT_NEAR(v, 0.1, 1e-12);
    SetFieldValue(*f.Find("Iteration = "), 3);
  });
  host.Form("Horizontal regularization", {{"Regularization = ", 0.3}});
  ASSERT_EQ(JointInversionCommand(*s, host, &forward), 0);
  EXPECT_EQ(o.optionIterations, 3);
  EXPECT_DOUBLE_EQ(o.horizontalRegularization, 0.3);
  EXPECT_FLOAT_EQ(o.optionMaxVelocity, 0.31f);
  EXPECT_TRUE(host.Said("Matrix size : m=8 n=4\u3000"));
  EXPECT_EQ(host.messages.back(), "Inversion has been completed ! error = 0");
  EXPECT_EQ(host.opened, 1);
  EXPECT_EQ(host.closed, 1);
  EXPECT_EQ(host.range, 4);
  EXPECT_EQ(host.steps, 3);
  EXPECT_EQ(host.caption, "Calculating S-velocity model");
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  EXPECT_EQ(s->data.theoryValid, 1);
  EXPECT_EQ(host.redraws, 1);
  EXPECT_NEAR(s->data.vs[0], sec.columnVs[0][0], 1e-7);  // the current column is on show
}

// After an inversion the curve marked as computed is the final model's at the current curve's
// points, not whatever an earlier computation left there.
TEST_F(Inversion2D, TheCurveOnShowIsTheFinalModels) {
  for (int command = 0; command < 2; ++command) {
    s = MakeSession();
    s->japaneseMessages = 0;
    s->workingFolder = dir.path();
    s->data.dataKind = DataKind::kSection;
    SectionModel& line = s->section;
    auto put = [&](int k, float target) {
      SetCurve(line, k, {{5.0f, target * 1000.0f}, {10.0f, target * 1100.0f}});
      line.curvePosition[k] = 10.0f * k;
      line.layerNodes = line.velocityLayerCount = 2;
      line.boundaryColumnCount = line.velocityColumnCount = line.curveCount;
      line.boundaryElevation[k][0] = 0.0f;
      for (int l = 0; l < 2; ++l) line.columnVs[k][l] = 0.2f, line.boundaryElevation[k][l + 1] = -2.0f * (l + 1);
      line.columnVs[k][2] = 0.2f;
    };
    put(0, 0.25f);
    put(1, 0.26f);
    s->data.currentCurve = 1;
    s->data.calculatedVelocity.fill(7.0f);  // what an earlier computation left
    host.Form("Least Square Method", {{"Iteration = ", 2}});
    if (command == 0) {
      host.Form("Horizontal regularization");
      JointInversionCommand(*s, host, &forward);
    } else {
      host.Form("MASW inversion");
      ForwardModel curveForward = Identity;
      PerCurveInversionCommand(*s, host, &curveForward);
    }
    const AnalysisData& d = s->data;
    ASSERT_EQ(d.theoryValid, 1) << command;
    ASSERT_EQ(d.pointCount, 2) << command;
    EXPECT_FLOAT_EQ(d.frequency[1], 10.0f) << command;
    // The same model computed afresh.
    auto fresh = std::make_unique<AnalysisData>(d);
    fresh->calculatedVelocity.fill(0.0f);
    ASSERT_EQ(TheoryOfModel(*fresh), 0);
    for (int i = 0; i < 2; ++i) {
      EXPECT_GT(d.calculatedVelocity[i], 0.05f) << command << " " << i;
      EXPECT_FLOAT_EQ(d.calculatedVelocity[i], fresh->calculatedVelocity[i]) << command << " " << i;
    }
    EXPECT_NEAR(d.vs[0], line.columnVs[1][0], 1e-7) << command;
  }
}

TEST_F(Inversion2D, CommandInJapanese) {
  s->japaneseMessages = 1;
  Column(0, {0.2f, 0.2f}, {0.25f, 0.30f});
  host.Form("Least Square Method", {{"Iteration = ", 1}});
  host.Form("Horizontal regularization");
  JointInversionCommand(*s, host, &forward);
  EXPECT_EQ(host.caption, "S波速度構造の計算中");
  EXPECT_EQ(host.messages.back(), "インバージョンは終了しました ! error = 0");
}

TEST_F(Inversion2D, CancelInEitherDialogRunsNothing) {
  Column(0, {0.2f, 0.2f}, {0.25f, 0.30f});
  host.Form("Least Square Method");
  host.CancelForm("Horizontal regularization");
  EXPECT_EQ(JointInversionCommand(*s, host, &forward), -1);
  host.CancelForm("Least Square Method");
  EXPECT_EQ(JointInversionCommand(*s, host, &forward), -1);
  EXPECT_FLOAT_EQ(sec.columnVs[0][0], 0.2f);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.redraws, 0);
}

// Curve by curve.
struct PerCurve2D : Inversion2D {
  ForwardModel curveForward = Identity;
  int RunCommand(int iterations, int previous) {
    host.Form("Least Square Method", {{"Iteration = ", iterations}});
    host.Form("MASW inversion", {{"Use previous result", previous}});
    return PerCurveInversionCommand(*s, host, &curveForward);
  }
  // Number of misfit values on the line of curve k of "conversion.txt".
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::string all = TempDir::Read(dir / "conversion.txt"), line;
    for (char c : all) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    return lines;
  }
  static int Values(const std::string& line) {
    int count = 0;
    for (size_t p = line.find('.'); p != std::string::npos; p = line.find('.', p + 1)) ++count;
    return count;
  }
};

TEST_F(PerCurve2D, PreviousResultHalvesTheIterationsOfLaterCurves) {
  for (int k = 0; k < 3; ++k) Column(k, {0.2f, 0.2f}, {0.25f + 0.01f * k, 0.30f});
  EXPECT_EQ(RunCommand(10, 1), 0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind(" 0 ", 0), 0u);
  EXPECT_EQ(Values(lines[0]), 10);
  EXPECT_EQ(Values(lines[1]), 5);
  EXPECT_EQ(Values(lines[2]), 5);
  EXPECT_EQ(host.messages.back(), "Inversion is comleted ! \n");
  EXPECT_EQ(s->data.usePreviousResult, 1);
  // Defaults restored at every start.
  EXPECT_FLOAT_EQ(s->inversion.lsmEpsilon, 0.01f);
  EXPECT_FLOAT_EQ(s->inversion.lsmRegularization, 0.1f);
  EXPECT_GT(sec.columnVs[2][0], 0.2f);
}

TEST_F(PerCurve2D, OneIterationLeavesLaterCurvesUnstored) {
  for (int k = 0; k < 3; ++k) Column(k, {0.2f, 0.2f}, {0.25f, 0.30f});
  EXPECT_EQ(RunCommand(1, 1), 0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], " 1  ");
  EXPECT_GT(sec.columnVs[0][0], 0.2f);
  EXPECT_FLOAT_EQ(sec.columnVs[1][0], 0.2f);
  EXPECT_FLOAT_EQ(sec.columnVs[2][0], 0.2f);
}

TEST_F(PerCurve2D, AFailedCurveIsReportedAndKeepsItsColumn) {
  for (int k = 0; k < 3; ++k) Column(k, {0.2f, 0.2f}, {0.25f, 0.30f});
  sec.columnVs[1][0] = 0.111f;  // the stand-in solver fails on this model
  curveForward = [](std::span<const SolverLayer> layers, std::span<float> v) {
    if (layers[0].vs == static_cast<double>(0.111f)) return 3;
    return Identity(layers, v);
  };
  EXPECT_EQ(RunCommand(4, 0), 1);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], " 1 inversion error ");
  EXPECT_EQ(host.messages.back(), "Inversion is comleted ! \ninversion error : curve = 1 \n");
  EXPECT_FLOAT_EQ(sec.columnVs[1][0], 0.111f);
  EXPECT_GT(sec.columnVs[2][0], 0.2f);
  EXPECT_TRUE(Drew(" MASW:2D inversion. curve=2"));
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// The Garner Valley line (lake-bed alluvium to 18-25 m over decomposed granite), every 20th
// curve: the joint inversion lowers the misfit at every iteration and keeps a slow top over a
// faster base in every column.
TEST(Inversion2DField, GarnerValleyLineFitsAndKeepsSlowAlluviumOverGranite) {
  const std::filesystem::path file = std::filesystem::path(TAVRIN_SHARED_DATA_DIR) / "GVDA_das_line1.pvs";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no field data at " << file;
  TempDir dir;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->workingFolder = dir.path();
  ASSERT_EQ(ReadSection(s->section, file), 0);
  SectionModel& sec = s->section;
  int kept = 0;
  for (int k = 0; k < sec.curveCount; k += 20, ++kept) {
    sec.curvePosition[kept] = sec.curvePosition[k];
    sec.curveSpread[kept] = sec.curveSpread[k];
    sec.curvePointCount[kept] = sec.curvePointCount[k];
    for (int i = 0; i < sec.curvePointCount[k]; ++i) {
      sec.curveFrequency[kept][i] = sec.curveFrequency[k][i];
      sec.curveVelocity[kept][i] = sec.curveVelocity[k][i];
      sec.curveWeight[kept][i] = sec.curveWeight[k][i];
    }
  }
  sec.curveCount = kept;
  ASSERT_EQ(kept, 6);
  s->data.dataKind = DataKind::kSection;
  ScriptedHost host;
  host.Form("Initial model for inversion", {{"Based on depth conversion reslt", 0}, {"Depth =", 80},
                                            {"# of layer =", 10}, {"Identical", 0}});
  ASSERT_EQ(InitialModel2DCommand(*s, host), CommandResult::kDone);
  std::vector<double> before, after, rms;
  SectionCurveRmse(s->data, sec, before);
  InversionOptions o;
  o.optionIterations = 4;
  EXPECT_EQ(InvertSection(host, sec, s->data, o, 0, nullptr, &rms), 0);
  SectionCurveRmse(s->data, sec, after);
  ASSERT_EQ(rms.size(), 4u);
  for (size_t h = 1; h < rms.size(); ++h) EXPECT_LT(rms[h], rms[h - 1]) << h;
  for (int k = 0; k < kept; ++k) {
    EXPECT_LT(after[k], before[k]) << k;
    EXPECT_LT(after[k], 0.030) << k;                   // km/s
    EXPECT_LT(sec.columnVs[k][0], 0.250f) << k;        // alluvium at the surface
    EXPECT_GT(sec.columnVs[k][9], 0.300f) << k;        // granite below 70 m
    EXPECT_GT(sec.columnVs[k][9], sec.columnVs[k][0] + 0.1f) << k;
  }
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// The band of the joint normal equations against the dense Jacobian of every unknown: the same
// models, on the real solver and with vertical, horizontal rows and the constraint in play.
TEST(Inversion2DBand, ModelEqualsTheDenseReference) {
  struct Case {
    double vertical, horizontal;
    int constraint;
  };
  for (const Case c : {Case{0.1, 0.1, 0}, Case{0.0, 0.5, 0}, Case{0.3, 0.0, 1}}) {
    std::vector<std::vector<float>> models;
    std::vector<std::vector<double>> misfits;
    for (bool dense : {false, true}) {
      InversionOptions o;
      o.optionIterations = 3;
      o.optionRegularization = c.vertical;
      o.horizontalRegularization = c.horizontal;
      o.optionConstraint = c.constraint;
      o.optionMinVelocity = 0.15f;
      o.optionMaxVelocity = 0.27f;
      JointRunControl control;
      control.denseReference = dense;
      const RealRun run = RunRealSection(o, &control);
      ASSERT_EQ(run.result, 0);
      models.push_back(run.model);
      misfits.push_back(run.rms);
    }
    ASSERT_EQ(models[0].size(), models[1].size());
    for (size_t i = 0; i < models[0].size(); ++i)
      EXPECT_NEAR(models[0][i], models[1][i], 1e-9 * std::fabs(models[1][i])) << c.vertical << " " << i;
    EXPECT_EQ(misfits[0], misfits[1]);
  }
}

TEST_F(Inversion2D, BandAndDenseAgreeOnASingularSystem) {
  // No damping and a layer no point sees (no vertical rows, one column): both say Gauss failed.
  Column(0, {0.2f, 0.2f, 0.2f}, {0.3f, 0.35f});
  o.optionIterations = 1;
  o.optionEpsilon = 0.0;
  for (bool dense : {false, true}) {
    JointRunControl control;
    control.denseReference = dense;
    host.messages.clear();
    EXPECT_EQ(InvertSection(host, sec, s->data, o, 0, &forward, &rms, &control), 1) << dense;
    EXPECT_EQ(host.messages.back(), "Fatal error in Gauss Elimination") << dense;
    EXPECT_FLOAT_EQ(sec.columnVs[0][0], 0.2f);
  }
}

TEST_F(Inversion2D, ALineTooLargeForTheMemorySaysSoAndChangesNothing) {
  Column(0, {0.2f, 0.2f}, {0.25f, 0.30f});
  Column(1, {0.2f, 0.2f}, {0.26f, 0.31f});
  const std::size_t needed = JointWorkspaceBytes(2, 2, 4);
  JointRunControl control;
  control.memoryLimit = needed - 1;
  EXPECT_EQ(InvertSection(host, sec, s->data, o, 0, &forward, &rms, &control), kJointNoMemory);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind("This line needs about 1 MB; ", 0), 0u) << host.messages[0];
  EXPECT_EQ(host.opened, 0);
  EXPECT_FLOAT_EQ(sec.columnVs[0][0], 0.2f);
  control.memoryLimit = needed;
  EXPECT_EQ(InvertSection(host, sec, s->data, o, 0, &forward, &rms, &control), 0);
  EXPECT_GT(sec.columnVs[0][0], 0.2f);
}

TEST(JointWorkspace, FullCapacityLineFitsInAFewTensOfMegabytes) {
  // 201 curves of 201 points, 50 layers: the dense Jacobian alone would be 10050 x 60250 doubles
  // (4.8 GB); the blocks, the band and the theoretical values stay far below.
  const std::size_t bytes = JointWorkspaceBytes(201, 50, 201LL * 201);
  const std::size_t blocks = 201ull * 201 * 50 * 8, band = 10050ull * 151 * 8;
  EXPECT_GE(bytes, blocks + band);
  EXPECT_LT(bytes, 64ull << 20);
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// The joint inversion of a short real-solver line with either Jacobian: the same misfits within
// a few per cent and the same columns within 1 %.
TEST(Inversion2DJacobian, AnalyticFollowsTheDifferences) {
  InversionOptions o;
  o.optionIterations = 4;
  const RealRun difference = RunRealSection(o);
  o.jacobian = JacobianKind::kAnalytic;
  const RealRun analytic = RunRealSection(o);
  ASSERT_EQ(difference.result, 0);
  ASSERT_EQ(analytic.result, 0);
  ASSERT_EQ(analytic.rms.size(), difference.rms.size());
  for (size_t h = 0; h < analytic.rms.size(); ++h) EXPECT_NEAR(analytic.rms[h], difference.rms[h], 0.03 * difference.rms[h]) << h;
  for (size_t i = 0; i < analytic.model.size(); ++i)
    EXPECT_NEAR(analytic.model[i], difference.model[i], 0.01 * difference.model[i]) << i;
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// Cancel during the first iteration, and after two iterations have rewritten the columns: the
// section is as before the run, and the command says nothing of a completion.
TEST_F(Inversion2D, CancelLeavesTheSectionAsBeforeTheRun) {
  for (int askedBefore : {1, 5}) {
    Column(0, {0.2f, 0.2f}, {0.25f, 0.30f});
    Column(1, {0.2f, 0.2f}, {0.26f, 0.31f});
    const std::vector<float> start0 = Column0(), start1(sec.columnVs[1], sec.columnVs[1] + 3);
    host.messages.clear();
    host.cancelAfter = askedBefore;
    host.asked = 0;
    host.Form("Least Square Method", {{"Iteration = ", 5}});
    host.Form("Horizontal regularization");
    EXPECT_EQ(JointInversionCommand(*s, host, &forward), kJointCancelled) << askedBefore;
    EXPECT_EQ(Column0(), start0) << askedBefore;
    EXPECT_EQ(std::vector<float>(sec.columnVs[1], sec.columnVs[1] + 3), start1);
    EXPECT_FALSE(host.Said("Inversion has been completed")) << askedBefore;
    EXPECT_EQ(host.opened, host.closed);
  }
}

TEST_F(PerCurve2D, CancelLeavesEveryColumnAsBeforeTheRun) {
  for (int k = 0; k < 3; ++k) Column(k, {0.2f, 0.2f}, {0.25f + 0.01f * k, 0.30f});
  host.cancelAfter = 9;  // two questions per iteration: into the second curve
  EXPECT_EQ(RunCommand(4, 0), kRunCancelled);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(sec.columnVs[k][0], 0.2f) << k;
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "conversion.txt"));
}

}  // namespace
}  // namespace tavrin
