/*
 * Simulates button presses and releases on the curve and model plots and checks what they change
 * in the session. A press looks for a point or layer near the pointer, records it in the view
 * state and draws the highlight on the recording canvas; a release turns the pointer position into
 * a velocity and asks the host to redraw. Expected numbers rest on the default axes: 35 units per
 * Hz and 2 units per m/s on curves, 2600 units per km/s and 58 units per metre of depth on models.
 */
#include <gtest/gtest.h>

#include "core/conversions.h"
#include "core/point_table.h"
#include "display/pointer_edit.h"
#include "display/pointer_edit_command.h"
#include "display/recording_canvas.h"
#include "plot_fixtures.h"
#include "support/scripted_host.h"

namespace tavrin {
namespace {

class PointerEdit : public ::testing::Test {
 protected:
  std::unique_ptr<Session> s = MakeSession();
  test::ScriptedHost host;
  RecordingCanvas view;
  void SetUp() override {
    s->view.displayMode = DisplayMode::kCurves;
    // Points at x 750 and 758 (10 and 10.25 Hz), both at 200 m/s (y -600).
    test::SetCurve(*s, {{10.0f, 200}, {10.25f, 200}, {30.0f, 100}});
  }
};

TEST_F(PointerEdit, BetweenTwoNearPointsTheLowerIndexIsHitAndHighlighted) {
  s->view.inputMode = InputMode::kMovePoints;
  // The pointer is 4 units across and 5 down from both points, so the tie is real and the index
  // decides.
  ASSERT_TRUE(PointerLeftDown(*s, {754, -605}, view));
  EXPECT_EQ(s->view.pickedPoint, 1);
  EXPECT_EQ(s->view.pickedPointIndex, 0);
  auto circles = view.Circles();
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0]->Radius(), 10);
  EXPECT_EQ(circles[0]->brush.colour, (Colour{255, 0, 0}));
  EXPECT_EQ(circles[0]->Centre().x, 750);
}

TEST_F(PointerEdit, AClickMoreThanTenUnitsAwayHitsNothing) {
  s->view.inputMode = InputMode::kMovePoints;
  // Both clicks miss by 11 units, one along each axis, from the point at (750, -600).
  EXPECT_FALSE(PointerLeftDown(*s, {750, -611}, view));
  EXPECT_FALSE(PointerLeftDown(*s, {739, -600}, view));
  EXPECT_TRUE(view.ops.empty());
  // With nothing picked by the press, the release has nothing to move and returns false.
  EXPECT_FALSE(PointerLeftUp(*s, {739, -600}, host));
}

TEST_F(PointerEdit, MovedPointTakesTheVelocityUnderThePointerOnButtonUp) {
  s->view.inputMode = InputMode::kMovePoints;
  ASSERT_TRUE(PointerLeftDown(*s, {1450, -800}, view));  // the 30 Hz point
  // Released 100 units higher: (400 - (700 - 200) / 2) m/s = 150 m/s.
  EXPECT_TRUE(PointerLeftUp(*s, {1470, -700}, host));
  // The working curve holds km/s, so 150 m/s is stored as 0.15. The sideways drag of 20 units must
  // not change the frequency.
  EXPECT_FLOAT_EQ(s->data.observedVelocity[2], 0.15f);
  EXPECT_FLOAT_EQ(s->data.frequency[2], 30.0f);
  EXPECT_EQ(s->view.pickedPoint, 0);
  EXPECT_EQ(host.redraws, 1);
}

TEST_F(PointerEdit, MarkModeTogglesTheMarkOfTheHitPoint) {
  s->view.inputMode = InputMode::kMarkPoints;
  // Marking is complete on the press: SetCurve starts the mark at -1, two presses take it to 1 and
  // back, and no point stays picked for a later release.
  PointerLeftDown(*s, {1450, -800}, view);
  EXPECT_FLOAT_EQ(s->data.pointMark[2], 1.0f);
  PointerLeftDown(*s, {1450, -800}, view);
  EXPECT_FLOAT_EQ(s->data.pointMark[2], -1.0f);
  EXPECT_EQ(s->view.pickedPoint, 0);
}

TEST_F(PointerEdit, MovedPointOfASectionIsKeptInItsCurve) {
  test::SetSection(*s, 2);
  s->data.currentCurve = 1;
  // LoadCurve fills the working arrays with curve 1; the press searches those, and the release has
  // to write the result back to the section as well.
  LoadCurve(s->data, s->section, 1);
  s->view.inputMode = InputMode::kMovePoints;
  // Curve 1: 5 Hz at 110 m/s, x 575, y -(200 + 580).
  ASSERT_TRUE(PointerLeftDown(*s, {575, -780}, view));
  PointerLeftUp(*s, {575, -600}, host);
  // Section curves hold m/s, unlike the working curve: y -600 gives 400 - (600 - 200) / 2 = 200.
  EXPECT_FLOAT_EQ(s->section.curveVelocity[1][0], 200.0f);
  EXPECT_FLOAT_EQ(s->section.curveVelocity[0][0], 100.0f);
}

TEST_F(PointerEdit, MovedPointOfASingleCurveLeavesAnOldSectionAlone) {
  // The section tables stay filled while the data kind says one curve, so a write-back that looked
  // only at the tables would change curve 0.
  test::SetSection(*s, 2);
  s->data.dataKind = DataKind::kOneCurve;
  test::SetCurve(*s, {{10.0f, 200}});
  s->view.inputMode = InputMode::kMovePoints;
  ASSERT_TRUE(PointerLeftDown(*s, {750, -600}, view));
  PointerLeftUp(*s, {750, -500}, host);
  EXPECT_FLOAT_EQ(s->data.observedVelocity[0], 0.25f);
  EXPECT_EQ(s->section.curvePointCount[0], 3);
  EXPECT_FLOAT_EQ(s->section.curveVelocity[0][0], 100.0f);
}

// Two layers: 0.1 km/s down to 5 m (x 660, y 200..490) over a 0.2 km/s half-space (x 920).
void SetTwoLayers(Session& s) {
  // Velocities and depth are set before the two conversions, which take their input from them.
  AnalysisData& d = s.data;
  d.layerCount = 2;
  d.vs[0] = 0.1f;
  d.vs[1] = 0.2f;
  d.depth[1] = 0.005f;
  ProfileToSolver(d);
  DepthsFromSolver(d);
}

TEST_F(PointerEdit, LayerSegmentsAreHitStrictlyBetweenTheirEnds) {
  SetTwoLayers(*s);
  s->view.inputMode = InputMode::kMoveLayers;
  s->view.displayMode = DisplayMode::kModel;
  EXPECT_FALSE(PointerLeftDown(*s, {660, -200}, view));  // the top end itself
  EXPECT_FALSE(PointerLeftDown(*s, {660, -490}, view));  // the bottom end
  // 8 units to the right of the segment at x 660 is still a hit. The misses above drew nothing, so
  // the canvas holds one line.
  ASSERT_TRUE(PointerLeftDown(*s, {668, -300}, view));
  EXPECT_EQ(s->view.pickedLayerIndex, 0);
  auto lines = view.OfKind(RecordingCanvas::Kind::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->pen.colour, (Colour{255, 0, 0}));
  EXPECT_EQ(lines[0]->pen.width, 5);
  // A single-curve model's segment is measured with the solver thickness (0.005 km held in
  // double precision as 0.00499999989): 289 units, one short of the drawn step.
  EXPECT_EQ(lines[0]->points[1].y, -489);
  // The half-space reaches the frame bottom (YE = 20 m, y -1360).
  ASSERT_TRUE(PointerLeftDown(*s, {920, -1300}, view));
  EXPECT_EQ(s->view.pickedLayerIndex, 1);
}

TEST_F(PointerEdit, MovedLayerTakesTheVelocityUnderThePointer) {
  SetTwoLayers(*s);
  // Set beforehand so that the test can see the move clear it: a theoretical curve no longer
  // matches a changed model.
  s->data.theoryValid = 1;
  s->view.inputMode = InputMode::kMoveLayers;
  s->view.displayMode = DisplayMode::kInitialModel;
  ASSERT_TRUE(PointerLeftDown(*s, {660, -300}, view));
  EXPECT_TRUE(PointerLeftUp(*s, {790, -320}, host));
  // (790 - 400) / 2600 = 0.15 km/s; the small vertical movement plays no part.
  EXPECT_FLOAT_EQ(s->data.vs[0], 0.15f);
  EXPECT_EQ(s->data.theoryValid, 0);
  EXPECT_EQ(s->view.pickedLayer, 0);
}

TEST_F(PointerEdit, AllModelsHaveNoSegmentsToHit) {
  SetTwoLayers(*s);
  s->view.inputMode = InputMode::kMoveLayers;
  s->view.displayMode = DisplayMode::kAllModels;
  // The same press picks layer 0 when the initial model is shown.
  EXPECT_FALSE(PointerLeftDown(*s, {660, -300}, view));
}

TEST_F(PointerEdit, RightButtonOnlyRedraws) {
  PointerRightDown(host);
  EXPECT_EQ(host.redraws, 1);
}

}  // namespace
}  // namespace tavrin
