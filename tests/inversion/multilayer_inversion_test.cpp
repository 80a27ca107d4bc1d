#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/conversions.h"
#include "core/point_table.h"
#include "core/session.h"
#include "forward/dispersion.h"
#include "forward/theoretical_curve.h"
#include "inversion/multilayer_inversion.h"
#include "inversion/multilayer_inversion_command.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::TempDir;

TEST(ConjugateGradients, SolvesTheIdentityInOneStep) {
  DMatrix a(0, 2, 0, 2);
  a[0][0] = a[1][1] = 1.0;
  std::vector<double> b{1.0, 2.0}, norms(10, -1.0);
  const std::vector<double> zero(2, 0.0);
  EXPECT_EQ(cg_solve(a, b, zero, 2, 10, norms), 1);
  EXPECT_DOUBLE_EQ(b[0], 1.0);
  EXPECT_DOUBLE_EQ(b[1], 2.0);
  EXPECT_DOUBLE_EQ(norms[0], std::sqrt(5.0 / 2.0));
  EXPECT_DOUBLE_EQ(norms[1], 0.0);
}

TEST(ConjugateGradients, ReachesTheExactSolutionOfASmallSystem) {
  // [[4 1 0] [1 3 1] [0 1 2]] x = b with x = (1, -2, 3): b = (2, -2, 4).
  DMatrix a(0, 3, 0, 3);
  const double m[3][3] = {{4, 1, 0}, {1, 3, 1}, {0, 1, 2}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = m[i][j];
  std::vector<double> b{2.0, -2.0, 4.0}, norms(10);
  const std::vector<double> zero(3, 0.0);
  // Stopped on convergence, within the three steps exact arithmetic needs.
  const int stopped = cg_solve(a, b, zero, 3, 10, norms);
  EXPECT_GE(stopped, 1);
  EXPECT_LE(stopped, 3);
  EXPECT_NEAR(b[0], 1.0, 1e-9);
  EXPECT_NEAR(b[1], -2.0, 1e-9);
  EXPECT_NEAR(b[2], 3.0, 1e-9);
  // With one step allowed it stops after it, short of the solution.
  std::vector<double> c{2.0, -2.0, 4.0};
  EXPECT_EQ(cg_solve(a, c, zero, 3, 1, norms), 0);
  EXPECT_GT(std::abs(c[1] + 2.0), 0.1);
}

struct Layer {
  double vs, thickness;
};

// Observed velocities of a layered model (Vp and density from the system's relations) at
// 24 frequencies 6 .. 52 Hz.
std::vector<float> CurveOf(const std::vector<Layer>& model, const std::vector<float>& f) {
  AnalysisData d;
  std::vector<SolverLayer> layers;
  std::vector<double> vp, rho;
  for (const auto& l : model) {
    layers.push_back({l.vs, l.thickness});
    const float v = VpFromVs(d, static_cast<float>(l.vs));
    vp.push_back(v);
    rho.push_back(static_cast<float>(DensityFromVp(v)));
  }
  std::vector<float> out(f.size());
  EXPECT_EQ(DispersionAtFrequencies(layers, vp, rho, f, out, 1, 0, {}), 0);
  return out;
}

std::vector<float> Frequencies() {
  std::vector<float> f;
  for (int i = 0; i < 24; ++i) f.push_back(6.0f + 2.0f * i);
  return f;
}

const std::vector<Layer> kSite = {{0.15, 0.003}, {0.30, 0.006}, {0.50, 99.0}};

struct MultiLayer : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  void SetUp() override {
    s->japaneseMessages = 0;
    s->workingFolder = dir.path();
    AnalysisData& d = s->data;
    const auto f = Frequencies();
    const auto v = CurveOf(kSite, f);
    d.pointCount = 24;
    for (int i = 0; i < 24; ++i) d.frequency[i] = f[i], d.observedVelocity[i] = v[i];
    d.dataLoaded = 1;
    // Profile form of the start: velocities 15 % fast, interfaces 20 % shallow.
    d.layerCount = 3;
    d.vs[0] = 0.1725f, d.vs[1] = 0.345f, d.vs[2] = 0.575f;
    d.depth[1] = 0.0024f, d.depth[2] = 0.0072f;
  }
};

TEST_F(MultiLayer, RecoversVelocitiesAndThicknesses) {
  host.Form("Velocity model");
  host.FormWith("Least Square Method", [](Form& f) {
    double v = 0;
    GetFieldValue(*f.Find("Difference =   ×Vs "), v);
    EXPECT_DOUBLE_EQ(v, 1e-4);
    SetFieldValue(*f.Find("Iteration = "), 20);
    SetFieldValue(*f.Find("Alpha = "), 0.5);
    SetFieldValue(*f.Find("Beta = "), 1.2);
  });
  ASSERT_EQ(MultiLayerInversionCommand(*s, host), 1);
  const AnalysisData& d = s->data;
  EXPECT_NEAR(d.solverLayers[0].vs, 0.15, 0.003);
  EXPECT_NEAR(d.solverLayers[1].vs, 0.30, 0.01);
  EXPECT_NEAR(d.solverLayers[2].vs, 0.50, 0.02);
  EXPECT_NEAR(d.solverLayers[0].thickness, 0.003, 0.0002);
  EXPECT_NEAR(d.solverLayers[1].thickness, 0.006, 0.0006);
  EXPECT_FLOAT_EQ(d.vs[1], static_cast<float>(d.solverLayers[1].vs));
  EXPECT_EQ(d.theoryValid, 1);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
  EXPECT_EQ(host.redraws, 1);
  EXPECT_LT(CurveRmse(d), 0.001);
  const std::string trace = TempDir::Read(dir / "matrix.txt");
  EXPECT_EQ(trace.rfind("obs=", 0), 0u);
  EXPECT_NE(trace.find(" m=5 n=24 \n"), std::string::npos);
  EXPECT_NE(trace.find("\nm "), std::string::npos);
  EXPECT_NE(trace.find("\n5 cal="), std::string::npos);
  EXPECT_NE(trace.find("\n20 4 "), std::string::npos);  // the update of the last unknown, iteration 20
  EXPECT_NE(host.progress.back().find(" iter=19 * "), std::string::npos);
}

// The model on show is the fitted one: its layer depths are the fitted thicknesses summed from
// the top, not the start's depths (which the run moves, 2.4 and 7.2 m towards 3 and 9 m).
TEST_F(MultiLayer, TheModelOnShowHasTheFittedDepths) {
  host.Form("Velocity model").Form("Least Square Method", {{"Iteration = ", 10}});
  ASSERT_EQ(MultiLayerInversionCommand(*s, host), 1);
  const AnalysisData& d = s->data;
  const double top = d.solverLayers[0].thickness, next = d.solverLayers[1].thickness;
  ASSERT_GT(std::abs(top - 0.0024), 1e-4);  // the run did move the first interface
  EXPECT_FLOAT_EQ(d.depth[0], 0.0f);
  EXPECT_FLOAT_EQ(d.depth[1], static_cast<float>(top));
  EXPECT_FLOAT_EQ(d.depth[2], static_cast<float>(top + next));
  for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(d.vs[j], static_cast<float>(d.solverLayers[j].vs)) << j;
}

// The listing of the run is written as it grows; when it cannot be, the user is told once the
// run is over, and the run's result is the same as with a listing.
TEST_F(MultiLayer, AListingThatCannotBeWrittenIsToldAndTheRunStands) {
  host.Form("Velocity model").Form("Least Square Method", {{"Iteration = ", 2}});
  ASSERT_EQ(MultiLayerInversionCommand(*s, host), 1);
  const double written = s->data.solverLayers[1].vs;
  EXPECT_TRUE(host.messages.empty());

  SetUp();
  s->workingFolder = dir / "missing";
  host.Form("Velocity model").Form("Least Square Method", {{"Iteration = ", 2}});
  ASSERT_EQ(MultiLayerInversionCommand(*s, host), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  const std::string file = (dir / "missing" / "matrix.txt").string();
  EXPECT_EQ(host.messages[0].rfind("Cannot write " + file + ": ", 0), 0u) << host.messages[0];
  EXPECT_EQ(s->data.solverLayers[1].vs, written);
}

// The curve on show is the final model's, not the one evaluated before the last update (after
// one iteration that is the start model's).
TEST_F(MultiLayer, TheCurveOnShowIsTheFinalModels) {
  host.Form("Velocity model").Form("Least Square Method", {{"Iteration = ", 1}});
  ASSERT_EQ(MultiLayerInversionCommand(*s, host), 1);
  const AnalysisData& d = s->data;
  ASSERT_EQ(d.theoryValid, 1);
  auto fresh = std::make_unique<AnalysisData>(d);
  fresh->calculatedVelocity.fill(0.0f);
  ASSERT_EQ(TheoryOfModel(*fresh), 0);
  for (int i = 0; i < 24; ++i) EXPECT_FLOAT_EQ(d.calculatedVelocity[i], fresh->calculatedVelocity[i]) << i;
}

// The dialog starts from the free-layer perturbation; what is typed stays for the next run,
// but the perturbation the other inversions use is not taken over.
TEST_F(MultiLayer, KeepsTheTypedOptionsButNotItsOwnPerturbation) {
  s->inversion.options.optionDifference = 2e-5;
  host.Form("Velocity model");
  host.Form("Least Square Method", {{"Iteration = ", 3}, {"Alpha = ", 0.4}});
  ASSERT_EQ(MultiLayerInversionCommand(*s, host), 1);
  EXPECT_EQ(s->inversion.options.optionIterations, 3);
  EXPECT_DOUBLE_EQ(s->inversion.options.optionAlpha, 0.4);
  EXPECT_DOUBLE_EQ(s->inversion.options.optionDifference, 2e-5);
}

TEST_F(MultiLayer, VelocitiesAndThicknessesStayInTheirRanges) {
  for (int i = 0; i < 24; ++i) s->data.observedVelocity[i] = 0.02f;
  host.Form("Velocity model");
  host.Form("Least Square Method", {{"Iteration = ", 6}, {"Alpha = ", 1.0}});
  ASSERT_EQ(MultiLayerInversionCommand(*s, host), 1);
  const AnalysisData& d = s->data;
  const LayerBounds b;
  for (int j = 0; j < 3; ++j) {
    EXPECT_GE(d.solverLayers[j].vs, b.minVs[j]);
    EXPECT_LE(d.solverLayers[j].vs, b.maxVs[j]);
  }
  for (int j = 0; j < 2; ++j) {
    EXPECT_GE(d.solverLayers[j].thickness, b.minThickness[j]);
    EXPECT_LE(d.solverLayers[j].thickness, b.maxThickness[j]);
  }
  EXPECT_DOUBLE_EQ(d.solverLayers[0].vs, 0.05);
}

TEST_F(MultiLayer, FixedVpAndDensityKeepTheDialogValues) {
  host.Form("Velocity model", {{"Fixed Vp and density", 1}, {"Vp 1", 0.9}, {"Density 2", 1.65}});
  host.Form("Least Square Method", {{"Iteration = ", 3}});
  MultiLayerInversionCommand(*s, host);
  EXPECT_DOUBLE_EQ(s->data.solverVp[0], 0.9);
  EXPECT_DOUBLE_EQ(s->data.solverDensity[1], 1.65);
}

TEST_F(MultiLayer, LayerCountsOutsideOneToSevenDoNotRun) {
  EXPECT_TRUE(MultiLayerInversionEnabled(*s));
  EXPECT_FALSE(MultiCurveInversionEnabled(*s));
  s->data.dataKind = DataKind::kSection;
  EXPECT_TRUE(MultiCurveInversionEnabled(*s));
  s->data.dataKind = DataKind::kOneCurve;
  s->data.layerCount = 8;
  EXPECT_EQ(MultiLayerInversionCommand(*s, host), 0);
  EXPECT_EQ(host.messages, std::vector<std::string>{"Number of layer must be smaller than 7"});
  s->data.layerCount = 0;
  EXPECT_FALSE(MultiLayerInversionEnabled(*s));
  EXPECT_EQ(MultiLayerInversionCommand(*s, host), 0);
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(s->data.theoryValid, 0);
  EXPECT_EQ(host.redraws, 0);
  s->data.layerCount = 3;
  host.CancelForm("Velocity model");
  EXPECT_EQ(MultiLayerInversionCommand(*s, host), 0);
}

// The free-layer dialog refuses what the solver cannot take: no layers, more than seven, or a
// used layer with a value at or below 0 (the half-space's thickness is not used).
TEST_F(MultiLayer, RefusesAModelWithoutLayersOrWithZeroValues) {
  struct Case {
    const char* field;
    double value;
    const char* said;
  };
  const Case cases[] = {{"# of layers =", 0, "The number of layers must lie between 1 and 7."},
                        {"# of layers =", 8, "The number of layers must lie between 1 and 7."},
                        {"Vs 3", 0.0, "Layer 3:"},
                        {"Vp 2", 0.0, "Layer 2:"},
                        {"Thickness 1", -0.001, "Layer 1:"}};
  for (const Case& c : cases) {
    host.messages.clear();
    host.Form("Velocity model", {{c.field, c.value}});
    EXPECT_EQ(MultiLayerInversionCommand(*s, host), 0) << c.field;
    EXPECT_TRUE(host.Said(c.said)) << c.field;
    EXPECT_EQ(s->data.layerCount, 3) << c.field;
    EXPECT_EQ(s->data.theoryValid, 0) << c.field;
  }
  host.messages.clear();
  host.Form("Velocity model", {{"Thickness 3", 0.0}});
  host.Form("Least Square Method", {{"Iteration = ", 1}});
  EXPECT_EQ(MultiLayerInversionCommand(*s, host), 1);
}

TEST_F(MultiLayer, OneLayerHasOneUnknown) {
  host.Form("Velocity model", {{"# of layers =", 1}});
  host.Form("Least Square Method", {{"Iteration = ", 2}});
  EXPECT_EQ(MultiLayerInversionCommand(*s, host), 1);
  EXPECT_NE(TempDir::Read(dir / "matrix.txt").find(" m=1 n=24 \n"), std::string::npos);
  EXPECT_GE(s->data.solverLayers[0].vs, 0.05);
  EXPECT_LE(s->data.solverLayers[0].vs, 1.5);
}

// Three curves over one velocity profile whose interfaces deepen along the line.
constexpr double kH1[3] = {0.003, 0.004, 0.005};
constexpr double kH2[3] = {0.006, 0.007, 0.008};

void BuildLine(Session& s) {
  SectionModel& m = s.section;
  m.curveCount = 3;
  m.layerNodes = 3;
  const auto f = Frequencies();
  for (int k = 0; k < 3; ++k) {
    m.curvePosition[k] = 10.0f * k;
    const auto v = CurveOf({{0.15, kH1[k]}, {0.30, kH2[k]}, {0.50, 99.0}}, f);
    m.curvePointCount[k] = 24;
    for (int i = 0; i < 24; ++i) m.curveFrequency[k][i] = f[i], m.curveVelocity[k][i] = v[i] * 1000.0f, m.curveWeight[k][i] = 1;
    // Start: velocities off by column (their mean is 10 % fast), interfaces 20 % shallow.
    const float scale = 1.05f + 0.05f * k;
    m.columnVs[k][0] = 0.15f * scale, m.columnVs[k][1] = 0.30f * scale, m.columnVs[k][2] = 0.50f * scale;
    m.columnVs[k][3] = m.columnVs[k][2];
    m.boundaryElevation[k][0] = 0.0f;
    m.boundaryElevation[k][1] = static_cast<float>(-1000.0 * 0.8 * kH1[k]);
    m.boundaryElevation[k][2] = static_cast<float>(-1000.0 * 0.8 * (kH1[k] + kH2[k]));
    m.boundaryElevation[k][3] = m.boundaryElevation[k][2] - 10.0f;
  }
  s.data.dataKind = DataKind::kSection;
  s.japaneseMessages = 0;
}

struct MultiCurve : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  void SetUp() override {
    BuildLine(*s);
    s->workingFolder = dir.path();
  }
  void Script(int iterations) {
    host.Form("Velocity model");
    host.Form("Least Square Method", {{"Iteration = ", iterations}, {"Alpha = ", 0.5}, {"Beta = ", 1.2}});
  }
};

TEST_F(MultiCurve, RecoversTheCommonProfileAndEachCurvesInterfaces) {
  host.FormWith("Velocity model", [](Form& f) {
    // The start is the mean of the columns.
    double v = 0;
    GetFieldValue(*f.Find("Vs 2"), v);
    EXPECT_NEAR(v, 0.33, 1e-6);
  });
  host.Form("Least Square Method", {{"Iteration = ", 15}, {"Alpha = ", 0.5}, {"Beta = ", 1.2}});
  ASSERT_EQ(MultiCurveInversionCommand(*s, host), 1);
  // n = 3 velocities + 3 curves x 2 thicknesses, m = 3 x 24 points; the texts end with a
  // full-width space.
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages[0], "Matrix size : m=9 n=72\u3000");
  const SectionModel& m = s->section;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(m.columnVs[k][0], 0.15, 0.005) << k;
    EXPECT_NEAR(m.columnVs[k][1], 0.30, 0.015) << k;
    EXPECT_FLOAT_EQ(m.columnVs[k][2], m.columnVs[0][2]);
    EXPECT_NEAR(-0.001 * m.boundaryElevation[k][1], kH1[k], 0.0004) << k;
  }
  // Deeper interfaces along the line survive the common profile.
  EXPECT_LT(m.boundaryElevation[2][1], m.boundaryElevation[0][1]);
  const std::string rms = TempDir::Read(dir / "rms_error.txt");
  std::istringstream lines(rms);
  std::string line;
  std::vector<double> values;
  while (std::getline(lines, line)) {
    ASSERT_EQ(line.rfind("iter=", 0), 0u) << line;
    values.push_back(std::stod(line.substr(line.find("RMS=") + 4)));
  }
  ASSERT_EQ(values.size(), 15u);
  EXPECT_LT(values.back(), 0.1 * values.front());
  EXPECT_NE(TempDir::Read(dir / "matrix.txt").find(" f-matrix: m=9 m=9 ee="), std::string::npos);
  EXPECT_EQ(s->data.theoryValid, 1);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
}

TEST_F(MultiCurve, ResultDoesNotDependOnTheThreadCount) {
#ifndef _OPENMP
  GTEST_SKIP() << "built without OpenMP";
#else
  const int before = omp_get_max_threads();
  std::vector<float> first;
  for (int threads : {1, 4}) {
    auto run = MakeSession();
    run->workingFolder = dir.path();
    BuildLine(*run);
    ScriptedHost h;
    h.Form("Velocity model");
    h.Form("Least Square Method", {{"Iteration = ", 2}});
    omp_set_num_threads(threads);
    ASSERT_EQ(MultiCurveInversionCommand(*run, h), 1);
    std::vector<float> result;
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j) result.push_back(run->section.columnVs[k][j]), result.push_back(run->section.boundaryElevation[k][j]);
    if (first.empty()) first = result;
    EXPECT_EQ(result, first) << threads << " threads";
  }
  omp_set_num_threads(before);
#endif
}

// The curve blocks and the dense Jacobian of every unknown and row give the same run: the same
// columns (to 1e-9 relative), the same misfits and the same listings.
TEST_F(MultiCurve, CurveBlocksAgreeWithTheDenseSystem) {
  struct Run {
    std::vector<double> values;
    std::string matrix, rms;
  };
  auto run = [&](bool dense) {
    TempDir folder;
    auto session = MakeSession();
    session->workingFolder = folder.path();
    BuildLine(*session);
    // Uneven curves: the last one shorter, so that the blocks do not all have one size.
    session->section.curvePointCount[2] = 17;
    ScriptedHost h;
    h.Form("Velocity model");
    h.Form("Least Square Method", {{"Iteration = ", 4}, {"Alpha = ", 0.5}, {"Beta = ", 1.2}});
    MultiCurveControl control;
    control.denseReference = dense;
    EXPECT_EQ(MultiCurveInversionCommand(*session, h, &control), 1);
    Run r;
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j) {
        r.values.push_back(session->section.columnVs[k][j]);
        r.values.push_back(session->section.boundaryElevation[k][j]);
      }
    r.matrix = TempDir::Read(folder.path() / "matrix.txt");
    r.rms = TempDir::Read(folder.path() / "rms_error.txt");
    return r;
  };
  const Run banded = run(false), dense = run(true);
  ASSERT_EQ(banded.values.size(), dense.values.size());
  for (std::size_t i = 0; i < banded.values.size(); ++i)
    EXPECT_NEAR(banded.values[i], dense.values[i], 1e-9 * std::fabs(dense.values[i])) << i;
  EXPECT_EQ(banded.rms, dense.rms);
  EXPECT_EQ(banded.matrix, dense.matrix);
  EXPECT_NE(banded.matrix.find(" f-matrix: m=9 m=9 ee="), std::string::npos);
}

// A line whose workspace the machine cannot give ends with the message and leaves the section
// as it was; the estimate grows with the curves and iterations.
TEST_F(MultiCurve, ALineTooLargeForTheMemorySaysSoAndChangesNothing) {
  EXPECT_LT(MultiCurveWorkspaceBytes(3, 3, 72, 10), MultiCurveWorkspaceBytes(201, 7, 201 * 201, 10));
  EXPECT_LT(MultiCurveWorkspaceBytes(201, 7, 201 * 201, 10), 100u << 20);  // the dense Jacobian alone: 392 MB
  EXPECT_GT(MultiCurveWorkspaceBytes(201, 7, 201 * 201, 10), std::size_t{201 * 201} * 13 * 8);
  std::vector<float> before;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 4; ++j) before.push_back(s->section.columnVs[k][j]), before.push_back(s->section.boundaryElevation[k][j]);
  Script(3);
  MultiCurveControl control;
  control.memoryLimit = 1000;
  EXPECT_EQ(MultiCurveInversionCommand(*s, host, &control), 0);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().rfind("This line needs about 1 MB; this machine can give it about 0 MB now.", 0), 0u)
      << host.messages.back();
  std::vector<float> after;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 4; ++j) after.push_back(s->section.columnVs[k][j]), after.push_back(s->section.boundaryElevation[k][j]);
  EXPECT_EQ(after, before);
  EXPECT_EQ(host.redraws, 0);
}

// The layers' velocities are held to their ranges, the half-space's is not: a start above the
// range of its row stays above it after a short step.
TEST_F(MultiCurve, TheHalfSpaceVelocityIsLeftFree) {
  const LayerBounds bounds;
  for (int k = 0; k < 3; ++k) s->section.columnVs[k][2] = s->section.columnVs[k][3] = 3.5f;
  host.Form("Velocity model");
  host.Form("Least Square Method", {{"Iteration = ", 1}, {"Alpha = ", 0.01}});
  ASSERT_EQ(MultiCurveInversionCommand(*s, host), 1);
  for (int k = 0; k < 3; ++k) {
    EXPECT_GT(s->section.columnVs[k][2], bounds.maxVs[2] + 0.1) << k;
    EXPECT_LE(s->section.columnVs[k][1], bounds.maxVs[1]) << k;
  }
}

TEST_F(MultiCurve, FixedVpHoldsForEveryCurve) {
  host.Form("Velocity model", {{"Fixed Vp and density", 1}, {"Vp 1", 0.8}});
  host.Form("Least Square Method", {{"Iteration = ", 2}});
  ASSERT_EQ(MultiCurveInversionCommand(*s, host), 1);
  EXPECT_DOUBLE_EQ(s->data.solverVp[0], 0.8);
}

TEST_F(MultiCurve, OneLayerLeavesOnlyTheCommonVelocity) {
  s->section.layerNodes = 1;
  Script(2);
  ASSERT_EQ(MultiCurveInversionCommand(*s, host), 1);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages[0], "Matrix size : m=1 n=72\u3000");
}

TEST_F(MultiCurve, ACurveWithoutPointsTakesNoRows) {
  s->section.curvePointCount[1] = 0;
  Script(3);
  ASSERT_EQ(MultiCurveInversionCommand(*s, host), 1);
  EXPECT_EQ(host.messages[0], "Matrix size : m=9 n=48\u3000");
  EXPECT_NEAR(s->section.columnVs[0][0], 0.15, 0.02);
}

TEST_F(MultiCurve, AnEmptySectionOrTooManyLayersDoNotRun) {
  s->section.layerNodes = 8;
  EXPECT_EQ(MultiCurveInversionCommand(*s, host), 0);
  EXPECT_EQ(host.messages, std::vector<std::string>{"Number of layer must be smaller than 7"});
  s->section.curveCount = 0;
  EXPECT_EQ(MultiCurveInversionCommand(*s, host), 0);
  EXPECT_EQ(host.redraws, 0);
}

}  // namespace
}  // namespace tavrin
