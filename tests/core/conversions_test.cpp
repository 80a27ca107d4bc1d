/*
 * Checks a new session's start-up values and the conversions between two forms of a layered model.
 * The profile form holds layer-top depths, the solver form a thickness per layer with 99 for the
 * half-space. ProfileToSolver fills the second from the first; SolverToProfile and
 * DepthsFromSolver lead back after an inversion step. Lengths are in km and velocities in km/s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/conversions.h"
#include "core/session.h"

namespace tavrin {
namespace {

TEST(FreshSession, HoldsTheStartUpDefaults) {
  auto s = MakeSession();
  EXPECT_EQ(s->data.pointCount, 0);
  EXPECT_EQ(s->data.layerCount, 0);
  EXPECT_EQ(s->data.dataKind, DataKind::kOneCurve);
  EXPECT_EQ(s->data.modeCount, 1);
  EXPECT_FLOAT_EQ(s->data.vpSlope, 1.11f);
  EXPECT_FLOAT_EQ(s->data.vpIntercept, 1.29f);
  EXPECT_FALSE(s->psLog.loaded);
  EXPECT_FALSE(s->view.showNValue);
  EXPECT_EQ(s->view.nValueOverlay.capacity, 200);
  EXPECT_EQ(s->japaneseMessages, 1);
  // Full capacity from construction: index 201 of the curves and node 50 exist.
  EXPECT_EQ(s->section.curveFrequency.rows(), 202);
  EXPECT_EQ(s->section.columnVs.cols(), 51);
  EXPECT_EQ(s->section.nProfiles.size(), 50u);
  EXPECT_EQ(s->data.weight[499], 1.0f);
  EXPECT_EQ(s->data.pointMark[0], -1.0f);
}

TEST(EmpiricalRules, GiveThePublishedValues) {
  AnalysisData d;
  // 1.11 * 0.1 + 1.29 = 1.401, the linear rule with the default slope and intercept.
  EXPECT_NEAR(VpFromVs(d, 0.1f), 1.401f, 1e-6);
  EXPECT_NEAR(VpFromVs(d, 1.0f), 2.4f, 1e-6);
  EXPECT_NEAR(VpFromVs(d, 2.0f), 3.6f, 1e-6);  // 1.8 Vs wins above about 1.87 km/s
  EXPECT_NEAR(DensityFromVp(1.5f), 1.7878, 1e-9);
  EXPECT_NEAR(VsFromN(10.0f, d.nvExponent, d.nvFactor), 0.1999, 1e-4);
  const float floorN = static_cast<float>(97.0 * std::pow(0.1, 0.314) * 0.001);
  // N of 0 and of -1 both act as 0.1, so the velocity stays positive where the bare power would
  // give 0 or NaN.
  EXPECT_NEAR(VsFromN(0.0f, d.nvExponent, d.nvFactor), floorN, 1e-7);
  EXPECT_NEAR(VsFromN(-1.0f, d.nvExponent, d.nvFactor), floorN, 1e-7);
  EXPECT_NEAR(floorN, 0.0471, 1e-4);
}

TEST(ProfileSolverForms, ConvertBothWays) {
  AnalysisData d;
  d.layerCount = 3;
  d.depth[0] = 0.0f;
  d.depth[1] = 0.002f;
  d.depth[2] = 0.005f;
  d.vs[0] = 0.1f;
  d.vs[1] = 0.2f;
  d.vs[2] = 0.4f;
  ProfileToSolver(d);
  EXPECT_NEAR(d.solverLayers[0].thickness, 0.002, 1e-9);
  EXPECT_NEAR(d.solverLayers[1].thickness, 0.003, 1e-9);
  EXPECT_EQ(d.solverLayers[2].thickness, 99.0);
  EXPECT_NEAR(d.solverVp[0], 1.401, 1e-6);
  // The solver's density passes through float, so the expected value takes the same route to be
  // exactly equal.
  EXPECT_EQ(d.solverDensity[0], static_cast<double>(static_cast<float>(DensityFromVp(1.401f))));

  // One inversion step later: new velocities and thicknesses come back; the half-space adds nothing.
  d.solverLayers[0] = {0.15, 0.004};
  d.solverLayers[1] = {0.25, 0.006};
  SolverToProfile(d);
  EXPECT_FLOAT_EQ(d.vs[0], 0.15f);
  EXPECT_FLOAT_EQ(d.depth[1], 0.004f);
  EXPECT_FLOAT_EQ(d.depth[2], 0.010f);
  // Unlike SolverToProfile, this also adds the half-space's 99 as a last depth: 0.010 + 99 =
  // 99.010. For section data it returns 0.
  EXPECT_EQ(DepthsFromSolver(d), 3);
  EXPECT_FLOAT_EQ(d.depth[3], 99.010f);
  d.dataKind = DataKind::kSection;
  EXPECT_EQ(DepthsFromSolver(d), 0);
}

TEST(ProfileSolverForms, OneLayerTakesTheFirstDepthAsItsThickness) {
  AnalysisData d;
  d.layerCount = 1;
  // A single layer has no next top to subtract from, so depth[1] is taken instead of the
  // half-space's 99.
  d.depth[1] = 0.01f;
  d.vs[0] = 0.3f;
  ProfileToSolver(d);
  EXPECT_NEAR(d.solverLayers[0].thickness, 0.01, 1e-9);
}

TEST(ResetRelationDefaults, RestoresRelationsAndPointTags) {
  AnalysisData d;
  d.vpSlope = 2.0f;
  d.nvFactor = 50.0f;
  d.modeCount = 5;
  d.appendCounter = 7;
  d.weight[3] = 0.2f;
  d.groupNo[3] = 4;
  ResetRelationDefaults(d);
  EXPECT_FLOAT_EQ(d.vpSlope, 1.11f);
  EXPECT_FLOAT_EQ(d.nvFactor, 97.0f);
  EXPECT_EQ(d.modeCount, 1);
  EXPECT_EQ(d.appendCounter, 0);
  EXPECT_EQ(d.weight[3], 1.0f);
  EXPECT_EQ(d.groupNo[3], 0);
}

TEST(BuildSyntheticModel, MakesTenSlowLayersAndARegularGrid) {
  AnalysisData d;
  BuildSyntheticModel(d, 25.0f, 4.5f, 30.0f, 52);
  EXPECT_EQ(d.pointCount, 52);
  // 52 points have 51 steps: (30 - 4.5) / 51 = 0.5.
  EXPECT_FLOAT_EQ(d.frequencyStep, 0.5f);
  EXPECT_FLOAT_EQ(d.frequency[51], 30.0f);
  EXPECT_EQ(d.layerCount, 10);
  // g = 25/10 * 0.0005 = 0.00125 km; first thickness g + 0.000125.
  EXPECT_NEAR(d.depth[1], 0.001375, 1e-7);
  // Layer i, counted from 0, is g + i * 0.00025 thick, except the first, which gets half a step.
  EXPECT_NEAR(d.depth[2] - d.depth[1], 0.00125 + 0.00025, 1e-7);
  EXPECT_NEAR(d.depth[10] - d.depth[9], 0.00125 + 9 * 0.00025, 1e-7);
  EXPECT_EQ(d.solverLayers[9].thickness, 99.0);
  EXPECT_EQ(d.theoryValid, 1);
  EXPECT_EQ(d.initialModelState, InitialModelState::k1D);
  EXPECT_EQ(d.theoryPointCount, 52);
}

}  // namespace
}  // namespace tavrin
