#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/paint.h"
#include "display/svg_canvas.h"
#include "io/result_file.h"
#include "plot_fixtures.h"

namespace tavrin {
namespace {

// The session as a result file holds it, with every table a paint used to fill.
std::string State(const Session& s) {
  const AnalysisData& d = s.data;
  std::string out = FormatAnalysisResult(d, s.view.nValueOverlay, s.psLog);
  auto add = [&](const auto& table) {
    for (float v : table) out += std::to_string(v) + " ";
    out += "\n";
  };
  add(d.frequency), add(d.observedVelocity), add(d.weight), add(d.pseudoDepth), add(d.depth), add(d.vs), add(d.vp);
  add(std::vector<float>{static_cast<float>(d.pointCount), static_cast<float>(d.layerCount),
                         static_cast<float>(d.theoryValid), static_cast<float>(d.dataLoaded), d.firstFrequency,
                         d.lastFrequency, d.frequencyStep, static_cast<float>(s.view.nValueOverlay.pointCount),
                         s.view.nValueOverlay.position});
  return out;
}

std::string Picture(const Session& s) {
  SvgCanvas svg;
  Paint(s, svg);
  return svg.Document();
}

struct Case {
  const char* name;
  bool section;
  DisplayMode mode;
  CurvePlotStyle style;
  bool vp;
  bool nValue;
};

// Every plot that used to load data while painting: the section curve of each style, the
// models of modes 4 to 6, the P velocities and the borehole of the current curve.
TEST(PaintState, PaintingTwiceDrawsTheSamePictureAndLeavesTheSessionAsItWas) {
  const Case cases[] = {
      {"single curve", false, DisplayMode::kCurves, CurvePlotStyle::kCurrent, false, false},
      {"section curve", true, DisplayMode::kCurves, CurvePlotStyle::kCurrent, false, false},
      {"neighbours", true, DisplayMode::kCurves, CurvePlotStyle::kWithNeighbours, false, false},
      {"all curves", true, DisplayMode::kCurves, CurvePlotStyle::kAll, false, false},
      {"model", false, DisplayMode::kModel, CurvePlotStyle::kCurrent, true, false},
      {"section model", true, DisplayMode::kModel, CurvePlotStyle::kCurrent, true, true},
      {"all models", true, DisplayMode::kAllModels, CurvePlotStyle::kCurrent, true, true},
      {"initial model", true, DisplayMode::kInitialModel, CurvePlotStyle::kCurrent, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = MakeSession();
    if (c.section) {
      test::SetSection(*s, 3);
      s->data.currentCurve = 1;
      NValueProfile borehole(3);
      borehole.pointCount = 1;
      borehole.position = 10.0f;
      borehole.points[0] = {2.0f, 4.0f};
      s->section.nProfiles[0].CopyFrom(borehole);
      s->section.nProfileCount = 1;
    } else {
      test::SetCurve(*s, {{5.0f, 180.0f}, {10.0f, 150.0f}, {20.0f, 120.0f}});
      s->data.layerCount = 2;
      s->data.solverLayers[0] = {0.12, 0.004};
      s->data.solverLayers[1] = {0.25, 0.0};
    }
    // Stale values where a paint would load or compute its own.
    s->data.pointCount = 1;
    s->data.theoryValid = 1;
    s->data.depth[1] = 0.5f;
    s->view.displayMode = c.mode;
    s->view.curvePlotStyle = c.style;
    s->view.showPVelocity = c.vp;
    s->view.showNValue = c.nValue;

    const std::string before = State(*s);

    const Session& shown = *s;
    const std::string first = Picture(shown);
    const std::string second = Picture(shown);
    EXPECT_EQ(first, second);
    EXPECT_EQ(State(*s), before);

    // What the view keeps in the session changes nothing on the page.
    KeepShownData(*s);
    EXPECT_EQ(Picture(shown), first);
  }
}

// The view keeps the curve on the page in the session: the current section curve, not the
// stale one, is what a pointer edit or the next command finds.
TEST(PaintState, TheViewKeepsTheCurveOnThePage) {
  auto s = MakeSession();
  test::SetSection(*s, 3);
  s->data.currentCurve = 2;
  s->data.pointCount = 1;
  s->view.displayMode = DisplayMode::kCurves;
  s->view.curvePlotStyle = CurvePlotStyle::kCurrent;
  KeepShownData(*s);
  EXPECT_EQ(s->data.pointCount, 3);
  EXPECT_FLOAT_EQ(s->data.observedVelocity[0], 0.12f);  // 120 m/s of curve 2
  s->view.displayMode = DisplayMode::kModel;
  s->data.currentCurve = 1;
  KeepShownData(*s);
  EXPECT_FLOAT_EQ(s->data.depth[1], 0.005f);  // curve 1's column: 5 m
  EXPECT_FLOAT_EQ(s->data.observedVelocity[0], 0.11f);
}

}  // namespace
}  // namespace tavrin
