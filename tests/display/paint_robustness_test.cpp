/*
 * Fills a session with seeded damaged counts and values, then paints it in five display modes and
 * three curve styles and sends pointer presses and releases to it. Painting must put no nan or inf
 * into the page text outside the RMSE line, and editing must leave the point and layer counts as
 * they were. One session serves all modes of a seed, so edits made in one mode carry over into the
 * next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "display/paint.h"
#include "display/pointer_edit.h"
#include "display/pointer_edit_command.h"
#include "display/recording_canvas.h"
#include "support/scripted_host.h"

namespace tavrin {
namespace {

// Counts, indices and values as a damaged file or settings store might leave them: every mode
// and style must paint and edit without reading or writing outside the tables.
class Hostile {
 public:
  // The same seed repeats the same sequence, so a failing seed can be replayed. Each draw advances
  // the state, so adding or moving a call changes every value drawn after it.
  explicit Hostile(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next() { return state_ = state_ * 1664525u + 1013904223u; }
  // The picks straddle both ends of a table. With a capacity of 50 they are -7, 0, 1, 49, 50, 51
  // and 1073741824; 50 is valid as a count but one past the end as an index.
  int Count(int capacity) {
    const int picks[] = {-7, 0, 1, capacity - 1, capacity, capacity + 1, 1 << 30};
    return picks[Next() % 7];
  }
  // Zero and 1.0e-30 strain divisions, 1.0e30 overflows page coordinates, and NaN fails every
  // ordered comparison, so a range check written as a rejection lets it through.
  float Value() {
    const float picks[] = {0.0f, -1.0f, 0.2f, 1.0e30f, -1.0e30f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(), 1.0e-30f};
    return picks[Next() % 8];
  }

 private:
  std::uint32_t state_;
};

TEST(PaintRobustness, DamagedStateNeverLeavesTheTables) {
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    Hostile h(seed);
    auto s = MakeSession();
    AnalysisData& d = s->data;
    d.pointCount = h.Count(kMaxPoints);
    d.layerCount = h.Count(kMaxProfileLayers);
    d.modeCount = h.Count(kMaxModes);
    d.showHigherModes = 1;
    d.theoryValid = 1;
    d.dataLoaded = static_cast<int>(h.Next() % 2);
    // The kind stays at 1 or 2; the damage goes into the counts, indices and values.
    d.dataKind = static_cast<DataKind>(1 + static_cast<int>(h.Next() % 2));
    d.currentCurve = h.Count(kMaxCurves);
    d.initialModelState = InitialModelState::k1D;
    // The loop runs to the capacity, not to the damaged pointCount, so the test itself stays
    // inside the arrays and entries beyond a small count are damaged too.
    for (int i = 0; i < kMaxPoints; ++i) {
      d.frequency[i] = h.Value();
      d.observedVelocity[i] = h.Value();
      d.calculatedVelocity[i] = h.Value();
      d.weight[i] = h.Value();
      d.pseudoDepth[i] = h.Value();
      d.modeSets[i].modeCount = h.Count(kMaxModes);
      for (int m = 0; m < kMaxModes; ++m) {
        d.modeSets[i].velocity[m] = h.Value();
        d.modeSets[i].amplitude[m] = h.Value();
      }
    }
    for (int i = 0; i < kMaxProfileLayers; ++i) {
      d.vs[i] = h.Value();
      // The table of depths has one entry more than the layers: layer i ends at depth[i + 1], and
      // depth[0] is left as the session made it.
      d.depth[i + 1] = h.Value();
      d.solverLayers[i].thickness = h.Value();
    }
    s->section.curveCount = h.Count(kMaxCurves);
    s->section.nProfileCount = h.Count(kMaxNProfiles);
    s->psLog.rowCount = h.Count(kMaxPsRows);
    s->psLog.loaded = true;
    s->view.nValueOverlay.pointCount = h.Count(kOverlayPairs);
    s->view.showNValue = true;
    s->view.showPVelocity = true;
    s->view.showTheory = 1;
    s->view.inputMode = InputMode::kBandEditor;
    s->axes.NX = h.Count(50);
    s->axes.DNY = h.Count(50);
    s->scales.hScale = h.Value();
    s->view.curveShift = h.Value();
    for (int mode : {0, 3, 4, 5, 6}) {
      for (int style : {0, 1, 2}) {
        s->view.displayMode = static_cast<DisplayMode>(mode);
        s->view.curvePlotStyle = static_cast<CurvePlotStyle>(style);
        RecordingCanvas rc;
        Paint(*s, rc);
        // What cannot be drawn is left out: no damaged value reaches the page as text (the
        // misfit of damaged points is reported as what it is).
        for (const auto* op : rc.Texts())
          if (op->text.find("RMSE") == std::string::npos)
            EXPECT_TRUE(op->text.find("nan") == std::string::npos && op->text.find("inf") == std::string::npos)
              << "mode " << mode << " style " << style << ": " << op->text;
      }
      test::ScriptedHost host;
      RecordingCanvas view;
      // Copied before the edits, because d refers to the live session data.
      const int points = d.pointCount, layers = d.layerCount;
      for (int input : {1, 2, 3}) {
        s->view.inputMode = static_cast<InputMode>(input);
        // The picks are set before the press, so the handlers may meet an index outside the table
        // as if left by an earlier pick.
        s->view.pickedPointIndex = h.Count(kMaxPoints);
        s->view.pickedLayerIndex = h.Count(kMaxProfileLayers);
        s->view.pickedPoint = 1;
        PointerLeftDown(*s, {660, -300}, view);
        PointerLeftUp(*s, {700, -400}, host);
      }
      // An edit moves values; it never changes how many there are.
      EXPECT_EQ(d.pointCount, points);
      EXPECT_EQ(d.layerCount, layers);
      host.redraws = 0;
    }
  }
}

}  // namespace
}  // namespace tavrin
