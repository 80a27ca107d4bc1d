// Repainting the dispersion plot of a full section (201 curves of 201 points, all curves shown)
// and writing it as SVG: what one view repaint or one CLI picture costs.
#include <benchmark/benchmark.h>

#include <cmath>

#include "display/paint.h"
#include "display/recording_canvas.h"
#include "display/svg_canvas.h"

namespace tavrin {
namespace {

// Curve k: a normally dispersive curve, 2 to 42 Hz, slower towards the end of the line.
void FillCurve(SectionModel& sec, int k) {
  sec.curvePointCount[k] = kMaxCurvePoints;
  sec.curvePosition[k] = 2.0f * k;
  sec.curveSpread[k] = 24.0f;
  const float slowdown = 1.0f - 0.001f * k;
  for (int i = 0; i < kMaxCurvePoints; ++i) {
    const float hz = 2.0f + 0.2f * i;
    sec.curveFrequency[k][i] = hz;
    sec.curveVelocity[k][i] = slowdown * (120.0f + 380.0f * std::exp(-hz / 6.0f));
    sec.curveWeight[k][i] = 0.5f + 0.5f * std::cos(0.05f * i) * std::cos(0.05f * i);
  }
}

std::unique_ptr<Session> FullSectionOnView() {
  auto s = MakeSession();
  s->data.dataKind = DataKind::kSection;
  s->view.displayMode = DisplayMode::kCurves;
  s->view.curvePlotStyle = CurvePlotStyle::kAll;
  s->view.curveShift = 0.5f;
  s->section.curveCount = kMaxCurves;
  for (int k = 0; k < kMaxCurves; ++k) FillCurve(s->section, k);
  return s;
}

void BM_PaintAllCurvesRecorded(benchmark::State& state) {
  auto s = FullSectionOnView();
  for (auto _ : state) {
    RecordingCanvas rc;
    Paint(*s, rc);
    benchmark::DoNotOptimize(rc.ops.size());
  }
}
BENCHMARK(BM_PaintAllCurvesRecorded)->Unit(benchmark::kMillisecond);

void BM_PaintAllCurvesSvg(benchmark::State& state) {
  auto s = FullSectionOnView();
  for (auto _ : state) {
    SvgCanvas svg;
    Paint(*s, svg);
    benchmark::DoNotOptimize(svg.Document().size());
  }
}
BENCHMARK(BM_PaintAllCurvesSvg)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrin
