// Section counts come from files and from another program's shared block: every editing
// command must stay inside the arrays whatever they say.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editing/curve_smoothing.h"
#include "editing/curve_smoothing_command.h"
#include "editing/frequency_band.h"
#include "editing/frequency_band_command.h"
#include "editing/model_smoothing_command.h"
#include "editing/point_deletion.h"
#include "editing/point_deletion_command.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

// Fills a section with impossible counts and bad values, then runs the editing commands on it.
// Apart from the final checks on the curve count and index, the test passes by finishing without
// an access outside the arrays.
TEST(UntrustedCounts, EditingCommandsStayInsideTheSection) {
  test::TempDir dir;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->workingFolder = dir.path();
  s->data.dataKind = DataKind::kSection;
  s->view.displayMode = DisplayMode::kCurves;
  SectionModel& sec = s->section;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  sec.curveCount = 100000;
  for (int k = 0; k <= sec.allocatedCurves(); ++k) {
    // The counts cycle through far too large, negative and plausible, so neighbouring curves take
    // different paths.
    sec.curvePointCount[k] = (k % 3 == 0) ? 1000000 : (k % 3 == 1 ? -5 : 3);
    for (int i = 0; i <= sec.allocatedPoints(); ++i) {
      // Comparisons with NaN are false, so these points probe the range tests and the search for
      // the lowest and highest frequency.
      sec.curveFrequency[k][i] = (i % 50 == 7) ? nan : 2.0f + (i % 40);
      sec.curveVelocity[k][i] = (i % 13 == 0) ? -1.0f : 200.0f + i;
    }
  }
  sec.boundaryColumnCount = sec.velocityColumnCount = 1 << 20;
  sec.layerNodes = -1;
  s->data.currentCurve = 7777;
  s->data.pointCount = 100000;
  s->data.pointMark.fill(1.0f);

  test::ScriptedHost host;
  SmoothIndividualCurvesCommand(*s, host);
  SmoothMultipleCurvesCommand(*s, host);
  MedianFilterCommand(*s, host);
  StartBandEditorCommand(*s, host);
  // The first Return moves on to the maximum, the second ends the editor and applies the band.
  BandEditorKeyPress(*s, host, BandEditorKey::Return);
  BandEditorKeyPress(*s, host, BandEditorKey::Return);
  DeleteCommand(*s, host);
  // The negative layer count served the curve commands; a large one now gives the grid commands
  // rows to run through.
  sec.layerNodes = 1000;
  HorizontalAveragingCommand(*s, host);
  HorizontalSmoothingCommand(*s, host);
  VerticalSmoothingCommand(*s, host);
  SmoothnessCommand(*s, host);
  EXPECT_LE(sec.curveCount, sec.allocatedCurves());
  EXPECT_GE(s->data.currentCurve, 0);
  EXPECT_LT(s->data.currentCurve, std::max(sec.curveCount, 1));
}

}  // namespace
}  // namespace tavrin
