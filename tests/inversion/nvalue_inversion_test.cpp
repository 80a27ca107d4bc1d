/*
 * Fits the constants of Vs = b * N^a to dispersion curves and checks that the pair which produced
 * those curves is found again. Two builders compute the observed velocities with the forward
 * solver from a known pair, one for a single curve and one for a section of three, while the fits
 * start from 0.314 and 97. Dialog answers are queued in the scripted host before a command runs;
 * afterwards the session, the messages and the redraw count are read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/conversions.h"
#include "core/point_table.h"
#include "core/session.h"
#include "forward/dispersion.h"
#include "inversion/nvalue_inversion.h"
#include "inversion/nvalue_inversion_command.h"
#include "platform/text_output.h"
#include "support/scripted_host.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace tavrin {
namespace {

using test::ScriptedHost;

// A five-layer borehole site: N-values and layer thicknesses (km); Vp and density fixed.
constexpr float kN[] = {2, 5, 10, 20, 40};
// The interfaces lie at 2, 5, 9 and 14 m; the last value belongs to the half-space, and
// BuildBoreholeLine leaves it out of its sum.
constexpr double kThickness[] = {0.002, 0.003, 0.004, 0.005, 99.0};
constexpr double kVp[] = {1.4, 1.5, 1.6, 1.8, 2.0};
constexpr double kDensity[] = {1.7, 1.8, 1.8, 1.9, 2.0};
// Differs from the starting pair, so a fit that does not move fails. The two pairs differ more at
// low N: for N = 5 they give about 143 and 161 m/s, for N = 40 about 302 and 309.
constexpr double kTrueExponent = 0.36, kTrueFactor = 80.0;

// Observed velocities of the site under the relation (a, b), 24 frequencies 6 .. 52 Hz.
void BoreholeSite(AnalysisData& d, double a, double b) {
  d.layerCount = 5;
  for (int i = 0; i < 5; ++i) {
    d.nValue[i] = kN[i];
    d.solverLayers[i] = {VsFromNValue(kN[i], a, b), kThickness[i]};
    d.solverVp[i] = kVp[i];
    d.solverDensity[i] = kDensity[i];
  }
  d.pointCount = 24;
  for (int i = 0; i < 24; ++i) d.frequency[i] = 6.0f + 2.0f * i;
  // A fatal assertion needs a void function and returns from this helper alone: the calling test
  // would go on, without the flags below having been set.
  ASSERT_EQ(DispersionAtFrequencies(std::span<const SolverLayer>(d.solverLayers.data(), 5),
                                    std::span<const double>(d.solverVp.data(), 5),
                                    std::span<const double>(d.solverDensity.data(), 5),
                                    std::span<const float>(d.frequency.data(), 24),
                                    std::span<float>(d.observedVelocity.data(), 24), 1, 0, {}),
            0);
  d.dataLoaded = 1;
  d.theoryValid = 1;  // the solver form above is the model
  d.vpFixed = 1;
  d.initialModelState = InitialModelState::kNValue;
}

TEST(NValueRelation, LayerVelocitiesFollowTheRelation) {
  // 97 x 4^0.314 and 97 x 16^0.314 m/s; N = 0 counts as 0.1.
  EXPECT_NEAR(VsFromNValue(4, 0.314, 97.0), 0.1499, 0.0001);
  EXPECT_NEAR(VsFromNValue(16, 0.314, 97.0), 0.2317, 0.0001);
  // Both 0 and -1 are evaluated as N = 0.1, about 0.047 km/s. In pow a negative base with a
  // fractional exponent would give NaN.
  EXPECT_DOUBLE_EQ(VsFromNValue(0, 0.314, 97.0), VsFromNValue(0.1, 0.314, 97.0));
  EXPECT_DOUBLE_EQ(VsFromNValue(-1, 0.314, 97.0), 97.0 * std::pow(0.1, 0.314) * 0.001);
}

struct NValueInversion1D : ::testing::Test {
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  void SetUp() override {
    s->japaneseMessages = 0;
    BoreholeSite(s->data, kTrueExponent, kTrueFactor);
  }
};

TEST_F(NValueInversion1D, RecoversTheRelationOfItsOwnCurve) {
  host.Form("Least Square Method", {{"Iteration = ", 30}, {"Alpha = ", 0.5}, {"Beta = ", 1.0}, {"ε = ", 1e-6}});
  // Positive after a fit, 0 without iterations, negative after an error or a cancelled dialog, as
  // the tests below show.
  const int result = NValueInversionCommand(*s, host);
  ASSERT_GT(result, 0) << (host.messages.empty() ? "" : host.messages[0]);
  const AnalysisData& d = s->data;
  EXPECT_NEAR(d.nvExponent, kTrueExponent, 0.01);
  EXPECT_NEAR(d.nvFactor, kTrueFactor, 2.0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(d.vs[i], VsFromNValue(kN[i], kTrueExponent, kTrueFactor), 0.003) << i;
    // Tight, unlike the check against the true pair: the solver velocities must belong to the very
    // a and b that are reported, not to those of a neighbouring iteration.
    EXPECT_NEAR(d.solverLayers[i].vs, VsFromNValue(kN[i], d.nvExponent, d.nvFactor), 1e-6) << i;
  }
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back(), Printf("a=%f b=%f", d.nvExponent, d.nvFactor));
  EXPECT_EQ(host.progress.front(), " Non-linear least square method with N-value!");
  EXPECT_EQ(d.theoryValid, 1);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  EXPECT_EQ(host.redraws, 1);
}

TEST_F(NValueInversion1D, NoIterationsShowTheStartingRelation) {
  host.Form("Least Square Method", {{"Iteration = ", 0}});
  EXPECT_EQ(NValueInversionCommand(*s, host), 0);
  EXPECT_EQ(host.messages, std::vector<std::string>{"a=0.314000 b=97.000000"});
  // The session keeps the pair in float, and 0.314f widened to double is not 0.314, so double
  // literals would miss this comparison.
  EXPECT_DOUBLE_EQ(s->data.solverLayers[3].vs, VsFromNValue(20, 0.314f, 97.0f));
}

// One iteration moves the relation by s dx; s = min(2 Alpha, 1).
TEST_F(NValueInversion1D, TheFirstStepIsTwiceAlphaAndAtMostOne) {
  // Alpha 0.1 and 0.2 give s = 0.2 and 0.4, so the second move is twice the first. 0.5 gives 1,
  // and 0.6 would give 1.2 but is cut to 1, so these two agree. A new session per call keeps the
  // starting pair the same.
  auto firstStep = [&](double alpha) {
    auto run = MakeSession();
    run->japaneseMessages = 0;
    BoreholeSite(run->data, kTrueExponent, kTrueFactor);
    InversionOptions o = run->inversion.options;
    o.optionIterations = 1;
    o.optionAlpha = alpha;
    ScriptedHost h;
    EXPECT_EQ(InvertNValueRelation(h, run->data, o), 1);
    return std::pair<double, double>{run->data.nvExponent - 0.314, run->data.nvFactor - 97.0};
  };
  const auto a01 = firstStep(0.1), a02 = firstStep(0.2), a05 = firstStep(0.5), a06 = firstStep(0.6);
  EXPECT_NEAR(a02.first, 2.0 * a01.first, 1e-6);
  EXPECT_NEAR(a02.second, 2.0 * a01.second, 1e-3);
  EXPECT_NEAR(a05.first, a06.first, 1e-7);
  EXPECT_NEAR(a05.second, a06.second, 1e-4);
  // Without this, steps of zero length would satisfy the four comparisons above.
  EXPECT_NE(a01.first, 0.0);
}

TEST_F(NValueInversion1D, AFailedComputationChangesNothing) {
  // Set after the observed curve was built, so the failure arises in the fit and not in the
  // fixture.
  s->data.solverDensity[2] = -1.0;  // no physical model
  s->data.vs[0] = 0.123f;
  host.Form("Least Square Method");
  const int result = NValueInversionCommand(*s, host);
  EXPECT_LT(result, 0);
  EXPECT_TRUE(host.Said(Printf("Inversion error! error=%d", result)));
  EXPECT_FALSE(host.Said("a="));
  EXPECT_FLOAT_EQ(s->data.nvExponent, 0.314f);
  EXPECT_FLOAT_EQ(s->data.vs[0], 0.123f);
  EXPECT_EQ(host.redraws, 0);
}

TEST_F(NValueInversion1D, EnabledOnlyAfterAnNValueModelAndCancelChangesNothing) {
  EXPECT_TRUE(NValueInversionEnabled(*s));
  EXPECT_FALSE(NValueInversion2DEnabled(*s));
  s->data.dataKind = DataKind::kSection;
  EXPECT_TRUE(NValueInversion2DEnabled(*s));
  s->data.initialModelState = InitialModelState::k1D;
  EXPECT_FALSE(NValueInversionEnabled(*s));
  EXPECT_FALSE(NValueInversion2DEnabled(*s));
  s->data.dataKind = DataKind::kOneCurve;
  host.CancelForm("Least Square Method");
  EXPECT_EQ(NValueInversionCommand(*s, host), -1);
  EXPECT_FLOAT_EQ(s->data.nvFactor, 97.0f);
  EXPECT_EQ(host.redraws, 0);
}

// Three section curves at 0, 50 and 100 m; boreholes at 0 and 100 m pair with curves 0 and 2.
void BuildBoreholeLine(Session& s) {
  s.japaneseMessages = 0;
  SectionModel& m = s.section;
  AnalysisData& d = s.data;
  m.curveCount = 3;
  m.layerNodes = 5;
  m.nValuesAttached = 1;
  for (int k = 0; k < 3; ++k) {
    m.curvePosition[k] = 50.0f * k;
    m.boundaryElevation[k][0] = 0.0f;
    double depth = 0.0;
    for (int i = 0; i < 5; ++i) {
      // Column 2 is a little stiffer at depth.
      m.columnNValue[k][i] = kN[i] * (k == 2 && i >= 3 ? 1.5f : 1.0f);
      // The half-space adds no depth, so the last boundary repeats the one before. Elevations are
      // in metres, negative downwards: 0, -2, -5, -9, -14, -14.
      if (i < 4) depth += kThickness[i];
      m.boundaryElevation[k][i + 1] = static_cast<float>(-1000.0 * depth);
      m.columnVs[k][i] = static_cast<float>(VsFromNValue(m.columnNValue[k][i], kTrueExponent, kTrueFactor));
    }
    // The columns carry one entry more than there are layers; the sixth repeats the half-space.
    m.columnVs[k][5] = m.columnVs[k][4];
    m.columnNValue[k][5] = m.columnNValue[k][4];
    // The observed curve of the column under the true relation.
    for (int i = 0; i < 20; ++i) d.frequency[i] = 6.0f + 2.5f * i;
    m.curvePointCount[k] = 20;
    for (int i = 0; i < 20; ++i) m.curveFrequency[k][i] = d.frequency[i], m.curveWeight[k][i] = 1.0f;
    // d serves as working storage: LoadCurve brings column k in and ProfileToSolver turns it into
    // solver layers, so the column's velocities, elevations and point count must be set before
    // this.
    LoadCurve(d, m, k);
    ProfileToSolver(d);
    std::vector<float> v(20);
    ASSERT_EQ(DispersionAtFrequencies(std::span<const SolverLayer>(d.solverLayers.data(), 5),
                                      std::span<const double>(d.solverVp.data(), 5),
                                      std::span<const double>(d.solverDensity.data(), 5),
                                      std::span<const float>(d.frequency.data(), 20), v, 1, 0, {}),
              0);
    // The solver gives km/s, the section curves hold m/s. The column may go back to the starting
    // pair only after this, since the observed curve has to come from the true one.
    for (int i = 0; i < 20; ++i) m.curveVelocity[k][i] = v[i] * 1000.0f;
    // Start from the default relation.
    for (int i = 0; i <= 5; ++i) m.columnVs[k][i] = static_cast<float>(VsFromNValue(m.columnNValue[k][i], 0.314, 97.0));
  }
  // The profiles stand at 0 and 100 m, exactly on curves 0 and 2; curve 1 at 50 m has none and
  // stays outside the fit.
  m.nProfileCount = 2;
  for (int p = 0; p < 2; ++p) {
    m.nProfiles[p].Reallocate(1);
    m.nProfiles[p].pointCount = 1;
    m.nProfiles[p].position = 100.0f * p;
    m.nProfiles[p].points[0] = {1.0f, 2.0f};
  }
  d.dataKind = DataKind::kSection;
  d.initialModelState = InitialModelState::kNValue;
}

struct NValueInversion2D : ::testing::Test {
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  void SetUp() override {
    BuildBoreholeLine(*s);
    // Snapshot of the unpaired column, five layers plus the repeated last value, against which a
    // fit is later shown to have left it alone.
    column1 = std::vector<float>(s->section.columnVs[1], s->section.columnVs[1] + 6);
  }
  std::vector<float> column1;
};

TEST_F(NValueInversion2D, FitsThePairedCurvesAndLeavesTheOthers) {
  host.Form("Least Square Method", {{"Iteration = ", 20}, {"Alpha = ", 0.5}, {"ε = ", 1e-6}});
  host.Ok(false);  // no interpolation
  const int result = NValueInversion2DCommand(*s, host);
  ASSERT_GT(result, 0) << (host.messages.empty() ? "" : host.messages[0]);
  const AnalysisData& d = s->data;
  const SectionModel& m = s->section;
  EXPECT_NEAR(d.nvExponent, kTrueExponent, 0.02);
  EXPECT_NEAR(d.nvFactor, kTrueFactor, 4.0);
  // Paired columns carry the velocities of the last evaluated relation; column 1 is untouched.
  for (int k : {0, 2})
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(m.columnVs[k][i], VsFromNValue(m.columnNValue[k][i], kTrueExponent, kTrueFactor), 0.004);
  EXPECT_EQ(std::vector<float>(m.columnVs[1], m.columnVs[1] + 6), column1);
  EXPECT_TRUE(host.Said("Interporate velocity model ?"));
  EXPECT_EQ(host.messages.back(), "Interporate velocity model ?");
  // The question follows the result, so the fitted pair is the message before last.
  EXPECT_EQ(host.messages[host.messages.size() - 2], Printf("a=%f b=%f", d.nvExponent, d.nvFactor));
  // The data range of the section became the constraint range.
  EXPECT_GT(d.constraintMinVelocity, 0.05f);
  EXPECT_FLOAT_EQ(d.constraintMaxVelocity, s->inversion.options.optionMaxVelocity);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  // The curve on show is the fitted model's: it meets the curve the true relation gave.
  ASSERT_EQ(d.theoryValid, 1);
  ASSERT_EQ(d.pointCount, 20);
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(d.calculatedVelocity[i], d.observedVelocity[i], 0.01) << i;
}

TEST_F(NValueInversion2D, OkRunsTheInterpolationAndRedrawsOnSuccess) {
  host.Form("Least Square Method", {{"Iteration = ", 1}});
  host.Ok(true);
  int calls = 0;
  // The function passed in takes the place of the interpolation; its return value of 1 counts as
  // success and brings a second redraw after the fit's own.
  NValueInversion2DCommandWith(*s, host, [&](Session&, Host&) { return ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(host.redraws, 2);
}

TEST_F(NValueInversion2D, ResultDoesNotDependOnTheThreadCount) {
#ifndef _OPENMP
  GTEST_SKIP() << "built without OpenMP";
#else
  // The OpenMP thread count outlives the test, so it is put back at the end; the checks in between
  // are EXPECT, which do not leave the function early.
  const int before = omp_get_max_threads();
  std::vector<float> first;
  for (int threads : {1, 5}) {
    auto run = MakeSession();
    BuildBoreholeLine(*run);
    omp_set_num_threads(threads);
    ScriptedHost h;
    InversionOptions o;
    o.optionIterations = 3;
    InvertNValueRelation2D(h, run->section, run->data, o);
    std::vector<float> result{run->data.nvExponent, run->data.nvFactor};
    for (int i = 0; i < 5; ++i) result.push_back(run->section.columnVs[2][i]);
    if (first.empty()) first = result;
    // The comparison is exact, so a sum whose order changed with the number of threads could show
    // up here. The first pass compares the result with itself.
    EXPECT_EQ(result, first) << threads << " threads";
  }
  omp_set_num_threads(before);
#endif
}

TEST_F(NValueInversion2D, TheOneCurveCommandFitsTheCurrentCurveAndStoresItsColumn) {
  // In a section the one-curve command works on the current curve, here the column with the raised
  // deep N-values.
  s->data.currentCurve = 2;
  const std::vector<float> column0(s->section.columnVs[0], s->section.columnVs[0] + 6);
  host.Form("Least Square Method", {{"Iteration = ", 10}, {"Alpha = ", 0.5}, {"ε = ", 1e-6}});
  ASSERT_GT(NValueInversionCommand(*s, host), 0);
  EXPECT_EQ(host.progress.at(1), "curve=2");
  const SectionModel& m = s->section;
  // Checked against the fitted pair, not the true one: the stored column must hold the velocities
  // of the final a and b, to within 1e-5 because it is kept in float.
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(m.columnVs[2][i], VsFromNValue(m.columnNValue[2][i], s->data.nvExponent, s->data.nvFactor), 1e-5) << i;
  EXPECT_EQ(std::vector<float>(m.columnVs[0], m.columnVs[0] + 6), column0);
  EXPECT_NEAR(s->data.nvExponent, kTrueExponent, 0.02);
}

TEST_F(NValueInversion2D, WithoutBoreholesNothingIsFitted) {
  // With no profile no curve is paired, so the run returns 0 and still reports the starting pair.
  s->section.nProfileCount = 0;
  InversionOptions o;
  EXPECT_EQ(InvertNValueRelation2D(host, s->section, s->data, o), 0);
  EXPECT_EQ(host.messages, std::vector<std::string>{"a=0.314000 b=97.000000"});
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// With the analytic Jacobian (the chain rule through the relation) both forms recover the
// relation of their own curves as the differences do.
TEST_F(NValueInversion1D, AnalyticJacobianRecoversTheRelation) {
  // The tolerances are those of the difference-based run above, so both Jacobians must reach the
  // same accuracy.
  s->inversion.options.jacobian = JacobianKind::kAnalytic;
  host.Form("Least Square Method", {{"Iteration = ", 30}, {"Alpha = ", 0.5}, {"Beta = ", 1.0}, {"ε = ", 1e-6}});
  ASSERT_GT(NValueInversionCommand(*s, host), 0) << (host.messages.empty() ? "" : host.messages[0]);
  EXPECT_NEAR(s->data.nvExponent, kTrueExponent, 0.01);
  EXPECT_NEAR(s->data.nvFactor, kTrueFactor, 2.0);
}

TEST_F(NValueInversion2D, AnalyticJacobianFitsThePairedCurves) {
  s->inversion.options.jacobian = JacobianKind::kAnalytic;
  host.Form("Least Square Method", {{"Iteration = ", 20}, {"Alpha = ", 0.5}, {"ε = ", 1e-6}});
  host.Ok(false);
  ASSERT_GT(NValueInversion2DCommand(*s, host), 0) << (host.messages.empty() ? "" : host.messages[0]);
  EXPECT_NEAR(s->data.nvExponent, kTrueExponent, 0.02);
  EXPECT_NEAR(s->data.nvFactor, kTrueFactor, 4.0);
  EXPECT_EQ(std::vector<float>(s->section.columnVs[1], s->section.columnVs[1] + 6), column1);
}

}  // namespace
}  // namespace tavrin
