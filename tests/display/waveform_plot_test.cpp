#include <gtest/gtest.h>

#include <vector>

#include "display/paint.h"
#include "display/recording_canvas.h"

namespace tavrin {
namespace {

TEST(WaveformDisplay, TracesAreNormalisedToTheGainAndStackedDownwards) {
  auto s = MakeSession();
  s->view.displayMode = DisplayMode::kWaveforms;
  // Two traces of three samples, stored with a stride of 4.
  const std::vector<float> samples = {0.0f, 2.0f, -4.0f, 99.0f, 0.5f, 0.0f, 0.0f, 99.0f};
  PaintContext ctx;
  ctx.waveforms.first = {samples.data(), 2, 3, 4};
  RecordingCanvas rc;
  Paint(*s, rc, ctx);
  auto lines = rc.OfKind(RecordingCanvas::Kind::Polyline);
  ASSERT_EQ(lines.size(), 2u);
  // Trace 0: x = trunc(j x 1.5) + 100; y = -(200 + trunc(105 x sample / 4)).
  EXPECT_EQ(lines[0]->points[1].x, 101);
  EXPECT_EQ(lines[0]->points[1].y, -(200 + 52));
  EXPECT_EQ(lines[0]->points[2].y, -(200 - 105));
  // Trace 1 lies 15 units lower; its maximum is its own.
  EXPECT_EQ(lines[1]->points[0].y, -(15 + 200 + 105));

  ctx.waveforms.second = {samples.data(), 1, 3, 4};
  ctx.waveforms.secondSuppressed = false;
  RecordingCanvas both;
  Paint(*s, both, ctx);
  auto all = both.OfKind(RecordingCanvas::Kind::Polyline);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2]->points[0].y, -250);
}

TEST(WaveformDisplay, ASilentTraceIsFlat) {
  auto s = MakeSession();
  s->view.displayMode = DisplayMode::kWaveforms;
  const std::vector<float> silent(5, 0.0f);
  PaintContext ctx;
  ctx.waveforms.first = {silent.data(), 1, 5, 0};
  RecordingCanvas rc;
  Paint(*s, rc, ctx);
  for (const auto& p : rc.OfKind(RecordingCanvas::Kind::Polyline).at(0)->points) EXPECT_EQ(p.y, -200);
}

}  // namespace
}  // namespace tavrin
