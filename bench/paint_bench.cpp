// Repainting the dispersion plot of a full section (201 curves of 201 points, all curves shown)
// and writing it as SVG: what one view repaint or one CLI picture costs.
#include <benchmark/benchmark.h>

#include <cmath>

#include "display/paint.h"
#include "display/recording_canvas.h"
#include "display/svg_canvas.h"

namespace tavrin {
namespace {

std::unique_ptr<Session> FullSectionOnView() {
  auto s = MakeSession();
  s->data.dataKind = 2;
  s->view.displayMode = 3;
  s->view.curvePlotStyle = 2;
  s->view.curveShift = 0.5f;
  SectionModel& sec = s->section;
  sec.curveCount = kMaxCurves;
  for (int k = 0; k < kMaxCurves; ++k) {
    sec.curvePointCount[k] = kMaxCurvePoints;
    for (int i = 0; i < kMaxCurvePoints; ++i) {
      sec.curveFrequency[k][i] = 3.0f + 0.25f * i;
      sec.curveVelocity[k][i] = 150.0f + 2.0f * i + 20.0f * std::sin(0.1f * k + 0.3f * i);
      sec.curveWeight[k][i] = 1.0f;
    }
  }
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
