/*
 * Checks how starting velocity columns for a 2D section are built from dispersion curves, from
 * borehole N values or from a plain rule, and how empty columns are then completed. The fixture
 * places curves and boreholes in the session's section and answers one dialog, which picks the
 * rule, depth, layer count and thickness scheme. The command writes one column per curve into
 * columnVs, boundaryX and boundaryElevation; interpolation is a second command that reads those
 * arrays and fills the columns left at zero. Curves go in as m/s and columns come out as km/s,
 * with elevations in metres, negative downwards. The last test hands both commands and the joint
 * inversion counts far beyond the arrays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/session.h"
#include "inversion/initial_model_2d.h"
#include "inversion/initial_model_2d_command.h"
#include "inversion/inversion_2d.h"
#include "support/scripted_host.h"
#include "support/section_fixture.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::SetCurve;
using test::TempDir;

constexpr const char* kDialog = "Initial model for inversion";

struct InitialModel2D : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  // Members are initialised in the order they are declared, so s must stay above this reference
  // into its session.
  SectionModel& sec = s->section;

  void SetUp() override {
    s->japaneseMessages = 0;
    s->workingFolder = dir.path();
    s->data.dataKind = DataKind::kSection;
  }
  // Curve k starting at x with a spread of 10 m (midpoint x + 5).
  void Curve(int k, float x, const std::vector<std::pair<float, float>>& points) {
    SetCurve(sec, k, points);
    sec.curvePosition[k] = x;
    sec.curveSpread[k] = 10.0f;
  }
  // Appends a borehole at a position along the line. Each pair is a depth in metres and the N
  // value there. Reallocate comes before the points are written, so that the table has room for
  // them.
  void AddProfile(float position, const std::vector<std::pair<float, float>>& pairs) {
    NValueProfile& p = sec.nProfiles[sec.nProfileCount++];
    p.Reallocate(static_cast<int>(pairs.size()));
    p.pointCount = static_cast<int>(pairs.size());
    p.position = position;
    for (size_t i = 0; i < pairs.size(); ++i) p.points[i] = {pairs[i].first, pairs[i].second};
  }
  // A column of n layers has n + 1 nodes, which is why tests with four layers ask for five values.
  std::vector<float> Column(int k, int nodes) const {
    return std::vector<float>(sec.columnVs[k], sec.columnVs[k] + nodes);
  }
};

// Curves of constant velocity (m/s) over 5..20 Hz.
std::vector<std::pair<float, float>> Flat(float v) { return {{5.0f, v}, {10.0f, v}, {20.0f, v}}; }

// The tolerance of 2e-6 km/s is far below the 0.0001 km/s by which the half-space is raised, so a
// missing raise is noticed.
void ExpectColumn(const std::vector<float>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t l = 0; l < want.size(); ++l) EXPECT_NEAR(got[l], want[l], 2e-6) << "node " << l;
}

TEST_F(InitialModel2D, DialogOffersTheRangeOfAllCurvesTenLayersAndTheFill) {
  Curve(0, 0.0f, Flat(150.0f));
  Curve(1, 10.0f, Flat(420.0f));
  // The dialog must offer 10 layers even though the current model has 4.
  s->data.layerCount = 4;
  host.FormWith(kDialog, [](Form& f) {
    double v = 0;
    ASSERT_TRUE(GetFieldValue(*f.Find("Min. vel. ="), v));
    EXPECT_NEAR(v, 0.15, 1e-6);
    ASSERT_TRUE(GetFieldValue(*f.Find("Max. vel. ="), v));
    EXPECT_NEAR(v, 0.42, 1e-6);
    ASSERT_TRUE(GetFieldValue(*f.Find("# of layer ="), v));
    EXPECT_EQ(v, 10);
    ASSERT_TRUE(GetFieldValue(*f.Find("Apply horizontal interporation"), v));
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(GetFieldValue(*f.Find("Use assumtion that velocity is increasing with depth"), v));
    EXPECT_EQ(v, 0);
  });
  ASSERT_EQ(InitialModel2DCommand(*s, host), CommandResult::kDone);
  // The range in the session comes from the slowest and fastest point over both curves, 150 and
  // 420 m/s, converted to km/s.
  EXPECT_FLOAT_EQ(s->data.constraintMinVelocity, 0.15f);
  EXPECT_FLOAT_EQ(s->data.constraintMaxVelocity, 0.42f);
  EXPECT_EQ(sec.boundaryColumnCount, 2);
  EXPECT_EQ(sec.velocityColumnCount, 2);
  EXPECT_EQ(sec.layerNodes, 10);
  EXPECT_EQ(sec.velocityLayerCount, 10);
  EXPECT_EQ(sec.modelKind, 8);
  EXPECT_EQ(s->data.initialModelState, InitialModelState::k2D);
  EXPECT_EQ(s->data.theoryValid, 0);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kInitialModel);
  EXPECT_EQ(host.redraws, 1);
}

TEST_F(InitialModel2D, BoreholesPresetTheNValueRuleAndDepth) {
  Curve(0, 0.0f, Flat(150.0f));
  Curve(1, 10.0f, Flat(200.0f));
  // The last depths are 8 and 12 m; the deeper one sets the offered depth, 1.5 x 12 = 18 m.
  AddProfile(0.0f, {{1.0f, 2.0f}, {8.0f, 5.0f}});
  AddProfile(10.0f, {{1.0f, 2.0f}, {12.0f, 9.0f}});
  host.FormWith(kDialog, [](Form& f) {
    double v = 0;
    ASSERT_TRUE(GetFieldValue(*f.Find("Use N-value"), v));
    EXPECT_EQ(v, 3);
    ASSERT_TRUE(GetFieldValue(*f.Find("Depth ="), v));
    EXPECT_NEAR(v, 18.0, 1e-5);  // 1.5 x the deepest last depth
  });
  ASSERT_EQ(InitialModel2DCommand(*s, host), CommandResult::kDone);
  EXPECT_EQ(s->data.initialModelState, InitialModelState::kNValue);
  EXPECT_EQ(sec.nValuesAttached, 1);
}

TEST_F(InitialModel2D, CancelChangesOnlyTheRange) {
  Curve(0, 0.0f, Flat(150.0f));
  Curve(1, 10.0f, Flat(420.0f));
  // A marker value: it must still be there after the cancel, which shows that no column was
  // written.
  sec.columnVs[0][0] = 0.5f;
  host.CancelForm(kDialog);
  EXPECT_EQ(InitialModel2DCommand(*s, host), CommandResult::kCancelled);
  // The range is stored before the dialog is answered, so it stays changed after a cancel.
  EXPECT_FLOAT_EQ(s->data.constraintMaxVelocity, 0.42f);
  EXPECT_EQ(sec.boundaryColumnCount, 0);
  EXPECT_FLOAT_EQ(sec.columnVs[0][0], 0.5f);
  EXPECT_EQ(host.redraws, 0);
}

TEST_F(InitialModel2D, LinearModelShallowerThan30mWithTheFillIsHomogeneous) {
  for (int k = 0; k < 3; ++k) Curve(k, 10.0f * k, Flat(200.0f));
  // Naming an option such as "Linear model" or "Identical" selects it; the 0 beside it does not
  // switch it off.
  host.Form(kDialog, {{"Linear model", 0}, {"Depth =", 20}, {"# of layer =", 4}, {"Identical", 0},
                      {"Min. vel. =", 0.1}, {"Max. vel. =", 0.5}});
  ASSERT_EQ(InitialModel2DCommand(*s, host), CommandResult::kDone);
  for (int k = 0; k < 3; ++k) {
    // Although 0.1 to 0.5 km/s is asked for, every node ends at the minimum. The 40 m case below
    // uses the same range and keeps its steps.
    ExpectColumn(Column(k, 5), {0.1, 0.1, 0.1, 0.1, 0.1});
    // The column stands at the midpoint of the spread, 5, 15 and 25 m, with the same x at the top
    // and bottom nodes.
    EXPECT_FLOAT_EQ(sec.boundaryX[k][0], 10.0f * k + 5.0f);
    EXPECT_FLOAT_EQ(sec.boundaryX[k][4], 10.0f * k + 5.0f);
    const float elevations[] = {0.0f, -5.0f, -10.0f, -15.0f, -20.0f};
    for (int l = 0; l <= 4; ++l) EXPECT_NEAR(sec.boundaryElevation[k][l], elevations[l], 1e-4) << l;
  }
}

TEST_F(InitialModel2D, LinearModelOf40mKeepsTheIncreaseAndLiftsTheHalfSpace) {
  for (int k = 0; k < 3; ++k) Curve(k, 10.0f * k, Flat(200.0f));
  host.Form(kDialog, {{"Linear model", 0}, {"Depth =", 40}, {"# of layer =", 4}, {"Identical", 0},
                      {"Min. vel. =", 0.1}, {"Max. vel. =", 0.5}});
  ASSERT_EQ(InitialModel2DCommand(*s, host), CommandResult::kDone);
  // Four steps from 0.1 to 0.5 give 0.1, 0.2 and 0.3 at the first three nodes. The half-space at
  // node 3 is not 0.4 but the layer above plus 0.0001, and node 4 repeats it, so the maximum of
  // 0.5 is never reached. Equal neighbours make the smoothing invisible.
  for (int k = 0; k < 3; ++k) ExpectColumn(Column(k, 5), {0.1, 0.2, 0.3, 0.3001, 0.3001});
  EXPECT_NEAR(sec.boundaryElevation[0][4], -40.0f, 1e-4);
}

TEST_F(InitialModel2D, VariableThicknessAndNValueThicknessBothGrowWithDepth) {
  // 20 m in 4 layers by the growing rule: bottoms 2.75, 5.75, 16.25, 20.25 m.
  for (const char* mode : {"Variable", "Based on N-value"}) {
    // A host of its own for each mode, so no answer or message carries over.
    ScriptedHost h;
    Curve(0, 0.0f, Flat(200.0f));
    Curve(1, 10.0f, Flat(200.0f));
    h.Form(kDialog, {{"Homogeneous model", 0}, {"Depth =", 20}, {"# of layer =", 4}, {mode, 0}});
    ASSERT_EQ(InitialModel2DCommand(*s, h), CommandResult::kDone) << mode;
    // The rounded thicknesses add up to 20.25 m, slightly more than the 20 m asked for.
    const float elevations[] = {0.0f, -2.75f, -5.75f, -16.25f, -20.25f};
    for (int l = 0; l <= 4; ++l) EXPECT_NEAR(sec.boundaryElevation[1][l], elevations[l], 1e-4) << mode << l;
  }
}

TEST_F(InitialModel2D, NeighbouringColumnsAreSmoothedOnce) {
  // Constant curves give constant columns of 0.2 and 0.3 km/s; below 30 m the half-space is the
  // layer above plus 0.1 m/s, then one 2-1 / 1-2 pass across the two columns.
  Curve(0, 0.0f, Flat(200.0f));
  Curve(1, 10.0f, Flat(300.0f));
  host.Form(kDialog, {{"Based on depth conversion reslt", 0}, {"Depth =", 40}, {"# of layer =", 4},
                      {"Identical", 0}});
  ASSERT_EQ(InitialModel2DCommand(*s, host), CommandResult::kDone);
  // ha and hb are the half-space values before smoothing, 0.1 m/s above the layer over them.
  // Column 0 then gets (2 x 0.2 + 0.3) / 3 = 0.2333 in its layers and 0.2334 in nodes 3 and 4.
  const double a = 0.2, b = 0.3, ha = 0.2001, hb = 0.3001;
  ExpectColumn(Column(0, 5), {(2 * a + b) / 3, (2 * a + b) / 3, (2 * a + b) / 3, (2 * ha + hb) / 3, (2 * ha + hb) / 3});
  ExpectColumn(Column(1, 5), {(a + 2 * b) / 3, (a + 2 * b) / 3, (a + 2 * b) / 3, (ha + 2 * hb) / 3, (ha + 2 * hb) / 3});
}

TEST_F(InitialModel2D, FillTakesEmptyLayersFromTheColumnTowardsTheMiddle) {
  // Layers of 5 m. Conversion depths v / f / 3: curves 0 and 2 at 18, 8 and 3 m (nothing in
  // 10..15 m), curve 1 at 24, 13, 7 and 3.5 m (nothing in 15..20 m).
  const std::vector<std::pair<float, float>> outer = {{5.0f, 270.0f}, {10.0f, 240.0f}, {20.0f, 180.0f}};
  Curve(0, 0.0f, outer);
  // 360 / 5 / 3 = 24 m lies below the 20 m model, so that point's 0.36 km/s appears in no node,
  // and layer 15 to 20 m stays empty for this curve.
  Curve(1, 10.0f, {{5.0f, 360.0f}, {10.0f, 390.0f}, {12.0f, 252.0f}, {20.0f, 210.0f}});
  Curve(2, 20.0f, outer);
  // Selects the curve, and with it the column, that the command copies into the single-site data
  // checked at the end.
  s->data.currentCurve = 1;
  host.Form(kDialog, {{"Based on depth conversion reslt", 0}, {"Depth =", 20}, {"# of layer =", 4},
                      {"Identical", 0}});
  ASSERT_EQ(InitialModel2DCommand(*s, host), CommandResult::kDone);
  // Before smoothing: columns 0 and 2 = 0.18 0.24 [0.39 from column 1] 0.27 0.27,
  //                   column 1 = 0.21 0.252 0.39 [0.27 from column 0] 0.27.
  ExpectColumn(Column(0, 5), {(0.36 + 0.21) / 3, (0.48 + 0.252) / 3, 0.39, 0.27, 0.27});
  // The middle column is weighted 1-2-1. With equal neighbours this is a plain mean: (0.18 + 2 x
  // 0.21 + 0.18) / 4 = 0.195. The outer columns use 2-1 instead, (2 x 0.18 + 0.21) / 3 = 0.19.
  ExpectColumn(Column(1, 5), {(0.18 + 0.21) / 2, (0.24 + 0.252) / 2, 0.39, 0.27, 0.27});
  EXPECT_EQ(Column(2, 5), Column(0, 5));
  EXPECT_EQ(s->data.initialModelState, InitialModelState::k2D);
  // The point table holds the current curve and the model its new column.
  EXPECT_EQ(s->data.pointCount, 4);
  EXPECT_EQ(s->data.layerCount, 4);
  // Column 1 after smoothing, not the curve's own 0.21 km/s.
  EXPECT_NEAR(s->data.vs[0], 0.195f, 2e-6);
}

TEST_F(InitialModel2D, IncreasingOptionOfTheFillRaisesSlowerNodes) {
  const std::vector<std::pair<float, float>> outer = {{5.0f, 270.0f}, {10.0f, 240.0f}, {20.0f, 180.0f}};
  Curve(0, 0.0f, outer);
  Curve(1, 10.0f, {{5.0f, 360.0f}, {10.0f, 390.0f}, {12.0f, 252.0f}, {20.0f, 210.0f}});
  Curve(2, 20.0f, outer);
  host.Form(kDialog, {{"Based on depth conversion reslt", 0}, {"Depth =", 20}, {"# of layer =", 4},
                      {"Identical", 0}, {"Use assumtion that velocity is increasing with depth", 1}});
  ASSERT_EQ(InitialModel2DCommand(*s, host), CommandResult::kDone);
  // Nodes 3 and 4 would be 0.27, slower than the 0.39 above them, and are raised to 0.39. The
  // upper nodes already increase and match the test without the option.
  ExpectColumn(Column(0, 5), {(0.36 + 0.21) / 3, (0.48 + 0.252) / 3, 0.39, 0.39, 0.39});
  ExpectColumn(Column(1, 5), {(0.18 + 0.21) / 2, (0.24 + 0.252) / 2, 0.39, 0.39, 0.39});
}

TEST_F(InitialModel2D, CurveWithoutPointsIsCompletedByTheFill) {
  // Column 1 borrows 0.2 from column 0 in every node, then 1-2-1 with column 2 at 0.3.
  Curve(0, 0.0f, Flat(200.0f));
  Curve(1, 10.0f, {});
  Curve(2, 20.0f, Flat(300.0f));
  host.Form(kDialog, {{"Based on depth conversion reslt", 0}, {"Depth =", 20}, {"# of layer =", 4},
                      {"Identical", 0}});
  ASSERT_EQ(InitialModel2DCommand(*s, host), CommandResult::kDone);
  // (0.2 + 2 x 0.2 + 0.3) / 4 = 0.225. Had the column borrowed from the right, it would be 0.275.
  ExpectColumn(Column(1, 5), {0.225, 0.225, 0.225, 0.225, 0.225});
}

TEST(HorizontalFill, SearchesOneWayTowardsTheMiddleAndOtherwiseCopiesDown) {
  // Five columns, two layers; only column 3 saw a point at node 1.
  Table2<float> vs(5, 3);
  Table2<int> counts(5, 3);
  for (int k = 0; k < 5; ++k) {
    // Node 0 differs from column to column, so a value copied down can be told from a borrowed
    // one. The 0.9 below it has a count of 0 and must be overwritten everywhere.
    vs[k][0] = 0.1f * (k + 1);
    vs[k][1] = 0.9f;
    vs[k][2] = 0.9f;
  }
  vs[3][1] = 0.7f;
  counts[3][1] = 1;
  HorizontalFill(vs, 5, 2, counts, false);
  // Columns 0 and 1 look right and find column 3; columns 2..4 look left, so column 2 misses
  // its neighbour 3 and copies its node 0 down, while column 4 finds it.
  const float want1[] = {0.7f, 0.7f, 0.3f, 0.7f, 0.7f};
  for (int k = 0; k < 5; ++k) {
    EXPECT_FLOAT_EQ(vs[k][1], want1[k]) << k;
    EXPECT_FLOAT_EQ(vs[k][2], vs[k][1]) << k;
  }
}

TEST_F(InitialModel2D, BoreholeBesideOneCurveThenInterpolation) {
  // Three curves starting at 0, 10 and 20 m; one borehole at 10 m belongs to curve 1 alone.
  for (int k = 0; k < 3; ++k) {
    Curve(k, 10.0f * k, Flat(200.0f));
    // Without a spread the midpoint is the start itself, which puts curve 1 exactly on the
    // borehole at 10 m.
    sec.curveSpread[k] = 0.0f;
  }
  AddProfile(10.0f, {{1.0f, 2.0f}, {2.0f, 10.0f}, {3.5f, 30.0f}});
  // Layers of 1.5 m put the readings at 1.0, 2.0 and 3.5 m into one layer each.
  host.Form(kDialog, {{"Use N-value", 0}, {"Depth =", 4.5}, {"# of layer =", 3}, {"Identical", 0}});
  ASSERT_EQ(InitialModel2DCommand(*s, host), CommandResult::kDone);
  // Vs = 97 N^0.314 in m/s, scaled to km/s: about 0.121 for N = 2 and 0.200 for N = 10.
  const double v2 = 97.0 * std::pow(2.0, 0.314) * 0.001, v10 = 97.0 * std::pow(10.0, 0.314) * 0.001;
  // N-value layers 2 and 10; the half-space becomes the layer above plus 0.1 m/s.
  EXPECT_NEAR(sec.columnVs[1][0], v2, 1e-6);
  EXPECT_NEAR(sec.columnVs[1][1], v10, 1e-6);
  EXPECT_NEAR(sec.columnVs[1][2], v10 + 0.0001, 1e-6);
  EXPECT_FLOAT_EQ(sec.columnNValue[1][1], 10.0f);
  // The N value of the half-space is kept as read, although its velocity comes from the layer
  // above and not from N = 30.
  EXPECT_FLOAT_EQ(sec.columnNValue[1][2], 30.0f);
  EXPECT_NEAR(sec.boundaryElevation[1][3], -4.5f, 1e-4);
  for (int k : {0, 2}) {
    // Columns without a borehole stay at zero, and this is the state the interpolation treats as
    // empty.
    EXPECT_FLOAT_EQ(sec.columnVs[k][0], 0.0f);
    for (int l = 0; l <= 3; ++l) EXPECT_FLOAT_EQ(sec.boundaryElevation[k][l], 0.0f) << k << l;
  }
  EXPECT_EQ(s->data.initialModelState, InitialModelState::kNValue);

  ASSERT_TRUE(InterpolationEnabled(*s));
  // The return value is the number of known columns. With only one, it carries the whole weight,
  // so the empty columns become copies of it.
  ASSERT_EQ(InterpolationCommand(*s, host), 1);
  for (int k : {0, 2})
    for (int l = 0; l <= 3; ++l) {
      EXPECT_FLOAT_EQ(sec.columnVs[k][l], sec.columnVs[1][l]) << k << l;
      EXPECT_FLOAT_EQ(sec.boundaryElevation[k][l], sec.boundaryElevation[1][l]) << k << l;
    }
  EXPECT_EQ(host.redraws, 2);
}

TEST_F(InitialModel2D, NValueModelOverAnEarlierSectionClearsTheUnpairedColumns) {
  // A linear section first gives every column velocities; the N-value model that follows models
  // column 1 only, and the interpolation must fill columns 0 and 2 from it, not keep the old ones.
  for (int k = 0; k < 3; ++k) {
    Curve(k, 10.0f * k, Flat(200.0f));
    sec.curveSpread[k] = 0.0f;
  }
  host.Form(kDialog, {{"Linear model", 0}, {"Depth =", 40}, {"# of layer =", 3}, {"Identical", 0}});
  ASSERT_EQ(InitialModel2DCommand(*s, host), CommandResult::kDone);
  // Makes sure the earlier model really left velocities behind; otherwise the zero check below
  // would prove nothing.
  ASSERT_GT(sec.columnVs[0][0], 0.1f);
  AddProfile(10.0f, {{1.0f, 2.0f}, {2.0f, 10.0f}, {3.5f, 30.0f}});
  host.Form(kDialog, {{"Use N-value", 0}, {"Depth =", 4.5}, {"# of layer =", 3}, {"Identical", 0}});
  ASSERT_EQ(InitialModel2DCommand(*s, host), CommandResult::kDone);
  for (int k : {0, 2}) EXPECT_FLOAT_EQ(sec.columnVs[k][0], 0.0f) << k;
  ASSERT_EQ(InterpolationCommand(*s, host), 1);  // one known column
  for (int k : {0, 2})
    for (int l = 0; l <= 3; ++l) {
      EXPECT_FLOAT_EQ(sec.columnVs[k][l], sec.columnVs[1][l]) << k << l;
      EXPECT_FLOAT_EQ(sec.boundaryElevation[k][l], sec.boundaryElevation[1][l]) << k << l;
    }
}

TEST_F(InitialModel2D, NValueRuleWithoutBoreholesSaysSoForEveryCurve) {
  for (int k = 0; k < 3; ++k) Curve(k, 10.0f * k, Flat(200.0f));
  host.Form(kDialog, {{"Use N-value", 0}, {"Depth =", 10}, {"# of layer =", 3}, {"Identical", 0}});
  ASSERT_EQ(InitialModel2DCommand(*s, host), CommandResult::kDone);
  // One message per curve, and the command still completes with empty columns.
  EXPECT_EQ(host.messages, std::vector<std::string>(3, "No N-value data"));
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(sec.boundaryElevation[k][3], 0.0f);
  EXPECT_EQ(InterpolationCommand(*s, host), -1);
  EXPECT_EQ(host.messages.back(), "Error !");
  // One line per column with its index and midpoint, written even though the command fails. The "
  // !!!! " that follows a known column is absent, because none is known.
  EXPECT_EQ(TempDir::Read(dir / "interporation.txt"), "0 5.000000 \n1 15.000000 \n2 25.000000 \n");
}

TEST_F(InitialModel2D, InverseDistanceWeightsAndTheirLog) {
  // Known columns at 0 m and 30 m, an empty one at 10 m: weights 2/3 and 1/3.
  sec.boundaryColumnCount = 3;
  // One layer, hence nodes 0 and 1 in each column.
  sec.layerNodes = 1;
  const float x[] = {0.0f, 10.0f, 30.0f};
  for (int k = 0; k < 3; ++k) sec.boundaryX[k][0] = sec.boundaryX[k][1] = x[k];
  sec.columnVs[0][0] = sec.columnVs[0][1] = 0.3f;
  sec.columnVs[2][0] = sec.columnVs[2][1] = 0.6f;
  sec.boundaryElevation[0][1] = -7.0f;
  sec.boundaryElevation[2][1] = -9.0f;
  ASSERT_EQ(InterpolationCommand(*s, host), 2);
  // 0.3 x 2/3 + 0.6 x 1/3 = 0.4: the nearer column, 10 m away, weighs twice as much as the one at
  // 20 m.
  EXPECT_NEAR(sec.columnVs[1][0], 0.3 * 2 / 3 + 0.6 / 3, 1e-6);
  EXPECT_NEAR(sec.columnVs[1][1], 0.4, 1e-6);
  // Elevations are copied and not weighted; the weights would have given about -7.67 m.
  EXPECT_FLOAT_EQ(sec.boundaryElevation[1][1], -7.0f);  // from the first known column
  EXPECT_FLOAT_EQ(sec.boundaryColumnX[2], 30.0f);
  // After the column list, the first pair of lines gives the empty column, the running number of
  // the known one, both positions, their distance and the running sum of inverse distances: 1/10 =
  // 0.1, then 0.1 + 1/20 = 0.15. The last pair divides by that sum: 0.1 / 0.15 and 0.05 / 0.15.
  // The second number counts known columns, so the column with index 2 appears as 1.
  EXPECT_EQ(TempDir::Read(dir / "interporation.txt"),
            "0 0.000000 \n !!!! 1 10.000000 \n2 30.000000 \n !!!! n=2 \n"
            "1 0 10.000000 0.000000 10.000000 0.100000 \n"
            "1 1 10.000000 30.000000 20.000000 0.150000 \n"
            "1 0 10.000000 0.666667 \n"
            "1 1 20.000000 0.333333 \n");
}

TEST_F(InitialModel2D, EmptyColumnOnAKnownOneTakesItsModel) {
  sec.boundaryColumnCount = 3;
  sec.layerNodes = 1;
  // Columns 1 and 2 share a position, so the distance is 0 and its inverse would not be finite.
  const float x[] = {0.0f, 10.0f, 10.0f};
  for (int k = 0; k < 3; ++k) sec.boundaryX[k][0] = x[k];
  sec.columnVs[0][0] = 0.3f;
  sec.columnVs[1][0] = 0.5f;
  ASSERT_EQ(InterpolationCommand(*s, host), 2);
  // The coinciding column alone decides; the 0.3 at 10 m distance must not be mixed in.
  EXPECT_FLOAT_EQ(sec.columnVs[2][0], 0.5f);
  EXPECT_TRUE(std::isfinite(sec.columnVs[2][1]));
}

TEST_F(InitialModel2D, InterpolationNeedsColumns) {
  EXPECT_FALSE(InterpolationEnabled(*s));
  EXPECT_EQ(InterpolationCommand(*s, host), -1);
  // With no columns at all the command fails silently, unlike the case where columns exist but
  // none is known, which says "Error !".
  EXPECT_TRUE(host.messages.empty());
}

// No form is queued: the failure comes before the dialog and is reported as kFailed, not as a
// cancel.
TEST_F(InitialModel2D, NoCurvesNoDialog) { EXPECT_EQ(InitialModel2DCommand(*s, host), CommandResult::kFailed); }

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// Counts read from a file or handed over by another program are cut to the section's arrays.
TEST(Section2DUntrustedCounts, CommandsStayInsideTheArrays) {
  auto s = MakeSession();
  s->japaneseMessages = 0;
  TempDir dir;
  s->workingFolder = dir.path();
  SectionModel& sec = s->section;
  for (int k = 0; k < 3; ++k) test::SetCurve(sec, k, {{5.0f, 200.0f}, {10.0f, 180.0f}});
  // The section really holds three curves of two points each; from here on the counts claim far
  // more than the arrays have.
  sec.curveCount = 100000;
  sec.curvePointCount[1] = 100000;
  sec.boundaryColumnCount = 100000;
  sec.layerNodes = 100000;
  // One known column, so the interpolation has something to spread and must return at least 1.
  sec.columnVs[0][0] = 0.2f;
  s->data.dataKind = DataKind::kSection;
  s->data.currentCurve = 100000;
  ScriptedHost host;
  EXPECT_GE(InterpolationCommand(*s, host), 1);
  host.Form("Initial model for inversion", {{"# of layer =", 100000}});
  EXPECT_EQ(InitialModel2DCommand(*s, host), CommandResult::kDone);
  // The layer count typed into the dialog is cut as well, not just the counts already in the
  // section.
  EXPECT_LE(sec.layerNodes, sec.allocatedNodes());
  EXPECT_LE(sec.boundaryColumnCount, sec.allocatedCurves());
  sec.curveCount = 100000;
  sec.layerNodes = 3;  // a small joint problem over every column the arrays hold
  InversionOptions o;
  o.optionIterations = 1;
  EXPECT_NE(InvertSection(host, sec, s->data, o), 0);  // curves without points cannot be computed
  sec.layerNodes = 100000;
  // With the node count itself past the arrays, the return value must be exactly -1; the call
  // above only has to return something other than 0.
  EXPECT_EQ(InvertSection(host, sec, s->data, o), -1);
}

}  // namespace
}  // namespace tavrin
