/*
 * Runs two dialog-driven commands on the session. One builds a synthetic layered model and
 * refreshes its solver form; the other puts that solver form on a finite-difference grid, steps
 * the waves through it and leaves the surface traces in the session's waveform table. The second
 * has a fixed order: the grid size sets the time step, the time step limits the recording time,
 * and both are needed to test stability before the wavelet is sampled and the run starts. The
 * table is changed only after the run has succeeded.
 */
#include "waveform/fd_command.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/conversions.h"
#include "io/diagnostic_file.h"
#include "interpretation/eight_header_file.h"
#include "platform/form.h"
#include "platform/text_output.h"
#include "waveform/fd_kernel.h"
#include "waveform/waveform_texts.h"
#include "waveform/wavelet.h"

namespace tavrin {

CommandResult Modeling1DCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  auto text = [&](const Text& t) { return std::string(Pick(t, s.japaneseMessages)); };
  float depth = d.modelDepth, f1 = d.modelMinFrequency, f2 = d.modelMaxFrequency;
  int count = 60;
  Form form(text(waveform_texts::kModelDialog));
  form.Number(text(waveform_texts::kModelDepth), depth, 0.0)
      .Key("fd_model.depth")
      .Number(text(waveform_texts::kModelFrequencyFrom), f1, 0.0)
      .Key("fd_model.frequency_from")
      .Number(text(waveform_texts::kModelFrequencyTo), f2, 0.0)
      .Key("fd_model.frequency_to")
      .ReadOnly("Hz")
      .Integer(text(waveform_texts::kModelFrequencyCount), count, 1, kMaxPoints)
      .Key("fd_model.frequency_count");
  // The dialog edits local copies, so a cancelled one leaves the model settings and the solver
  // arrays as they were.
  const bool ok = host.Edit(form);
  if (ok) {
    d.modelDepth = depth;
    d.modelMinFrequency = f1;
    d.modelMaxFrequency = f2;
    // The clamp repeats the field's range, so the model builder gets a count from 1 to kMaxPoints
    // whatever the host left there.
    BuildSyntheticModel(d, depth, f1, f2, std::clamp(count, 1, kMaxPoints));
    ProfileToSolver(d);
  }
  s.view.displayMode = DisplayMode::kModel;
  host.Redraw();
  return ok ? CommandResult::kDone : CommandResult::kCancelled;
}

int FdStepCount(double timeMs, double dt) {
  // The small addend keeps rounding from losing a step: 200 msec at dt = 0.0001 s may divide to
  // just under 2000, which the cast would cut to 1999.
  const double steps = timeMs * 0.001 / dt + 0.0000001;
  // A zero dt gives infinity or NaN and ends here as -1, which the caller reports like a run that
  // is too long.
  if (!std::isfinite(steps) || steps < 0.0) return -1;
  // Casting a double beyond the int range is undefined, so huge counts stop at the largest int.
  return steps >= 2147483647.0 ? 2147483647 : static_cast<int>(steps);
}

TraceHeader FdTraceHeader(const FdRun& run, int r, int sampleCount) {
  TraceHeader h;
  h.traceNumber = r + 1;
  // Receivers stand two columns apart, which is 200 dx in cm: with dx = 0.5 m, r = 3 gives 300.
  h.offsetCm = static_cast<std::int32_t>(r * run.dx * 200.0);
  h.recordNumber = 1;
  // Seconds to microseconds times the ten steps between samples: dt = 0.0001 s gives 1000. The
  // factor has to follow kFdRecordEvery.
  h.sampleIntervalUs = static_cast<float>(run.dt * 10000000.0);
  h.sampleCount = sampleCount;
  return h;
}

std::string EncodeWaveformTable(const WaveformTable& table) {
  // The clamp keeps k inside the table's headers and traces; a negative count gives an empty list.
  std::vector<EightHeaderTrace> traces(static_cast<std::size_t>(std::clamp(table.traceCount, 0, kMaxWaveformTraces)));
  for (std::size_t k = 0; k < traces.size(); ++k) {
    const TraceHeader& h = table.headers[k];
    EightHeaderTrace& t = traces[k];
    // Assigns only the header part of t; the samples are filled separately below.
    static_cast<EightHeaderFields&>(t) = h;
    const int n = std::clamp(table.sampleCount, 0, kMaxWaveformSamples);
    const float* trace = table.Trace(static_cast<int>(k));
    t.samples.assign(trace, trace + n);
  }
  return EncodeEightHeaderTraces(traces);
}

int FiniteDifferenceCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  auto text = [&](const Text& t) { return std::string(Pick(t, s.japaneseMessages)); };

  double dx = kFdDefaultGridSize;
  Form gridding(text(waveform_texts::kGriddingDialog));
  // The lower limit keeps dx positive, as BuildFdGrid requires and the divisions by dx need.
  gridding.Number(text(waveform_texts::kGridSize), dx, 1e-6).Key("fd.grid");
  if (!host.Edit(gridding)) return 0;

  // BuildFdGrid reads the solver arrays and not the profile, so in this case they are filled
  // first.
  if (d.dataKind == DataKind::kOneCurve && d.theoryValid == 0) {
    ProfileToSolver(d);
    d.theoryPointCount = d.pointCount;
  }
  FdRun run;
  const int grid = BuildFdGrid(d, dx, run);
  // A positive result is the 1-based number of the offending layer and goes into the message; a
  // negative one means there is nothing to put on the grid.
  if (grid != 0) {
    host.Message(grid < 0 || d.layerCount < 1 ? text(waveform_texts::kFdNoModel)
                                              : Printf(text(waveform_texts::kFdBadModel).c_str(), grid));
    return -1;
  }
  WriteDiagnosticFile(s, host, "model.txt", FormatFdModelFile(run));

  // The traces must fit in the waveform table.
  const int maxSteps = (kMaxWaveformSamples - 1) * kFdRecordEvery + kFdRecordEvery - 1;
  double timeMs = kFdDefaultTimeMs;
  double maxFrequency = FdMaximumFrequency(run);
  int waveType = std::clamp(s.waveform.waveType, 0, 1);
  int waveletType = run.waveletType;
  Form calc(text(waveform_texts::kFdDialog));
  // The upper limit is maxSteps turned back into msec. A table of 100 samples would allow 999
  // steps, or 99.9 msec at dt = 0.0001 s, because steps 991 to 999 add no further sample.
  calc.Number(text(waveform_texts::kFdTime), timeMs, 0.0, maxSteps * run.dt * 1000.0)
      .Key("fd.time")
      .Number(text(waveform_texts::kFdSourceFrequency), run.sourceFrequency, 1e-6)
      .Key("fd.source_frequency");
  // This field points at maxFrequency, which must therefore outlive the dialog. The value is for
  // information: the source frequency is not held to it.
  FormField maxField;
  maxField.kind = FormField::Kind::ReadOnly;
  maxField.label = text(waveform_texts::kFdMaximumFrequency);
  maxField.target = &maxFrequency;
  calc.fields.push_back(std::move(maxField));
  calc.Radio(text(waveform_texts::kFdWaveType), waveType, {text(waveform_texts::kFdPsv), text(waveform_texts::kFdSh)})
      .Key("fd.wave", {"fd.wave.psv", "fd.wave.sh"})
      .Radio(text(waveform_texts::kFdWaveletType), waveletType,
             {text(waveform_texts::kFdRicker), text(waveform_texts::kFdThreeRicker), text(waveform_texts::kFdWindowed)})
      .Key("fd.wavelet", {"fd.wavelet.ricker", "fd.wavelet.3ricker", "fd.wavelet.windowed"});
  if (!host.Edit(calc)) return 0;
  // The wave type is kept in the session for the next dialog, even if the run is refused below;
  // the wavelet type lives only in this run.
  s.waveform.waveType = std::clamp(waveType, 0, 1);
  run.waveType = s.waveform.waveType;
  run.waveletType = waveletType;

  run.nt = FdStepCount(timeMs, run.dt);
  if (run.nt < 0 || run.nt > maxSteps) {
    host.Message(Printf(text(waveform_texts::kFdTooLong).c_str(), maxSteps));
    return -1;
  }
  // The time step is fixed by the grid size; a model too fast for it would grow without bound.
  // SH waves travel at Vs only: their runs are limited by the fastest S-wave velocity.
  const bool sh = run.waveType == 1;
  const double cMax = sh ? FdLargestVs(run) : FdLargestVp(run);
  // FdTimeStep makes dt / dx 0.0002 for every grid size, so the limit is a velocity of about 3030
  // m/s and a finer grid does not raise it.
  if (cMax * run.dt / run.dx > kFdCourantLimit) {
    host.Message(Printf(text(sh ? waveform_texts::kFdUnstableSh : waveform_texts::kFdUnstable).c_str(), cMax, cMax * run.dt / run.dx,
                        kFdCourantLimit));
    return -1;
  }
  host.Message(Printf(text(waveform_texts::kFdGridSize).c_str(), run.nx, run.nz, run.nt));

  // The source acts for the first min(nt + 1, capacity) steps; every wavelet has died out long
  // before that capacity.
  const int n = std::min(run.nt + 1, kMaxWaveletSamples);
  std::vector<double> wavelet(static_cast<std::size_t>(n));
  const int made = MakeWavelet(run.waveletType, run.sourceFrequency, run.dt, wavelet);
  if (made != 0) {
    host.Message(made == -1 ? Printf(text(waveform_texts::kWaveletUnknown).c_str(), run.waveletType)
                            : Printf(text(waveform_texts::kFdBadFrequency).c_str(), run.sourceFrequency));
    return -1;
  }

  // Each receiver gets a full-capacity row, the stride passed to RunFd; the product is formed in
  // size_t.
  std::vector<float> traces(static_cast<std::size_t>(run.receiverCount) * kMaxWaveformSamples);
  const std::string stepFormat = text(waveform_texts::kFdStep);
  const int samples = RunFd(run, wavelet, traces.data(), kMaxWaveformSamples, kMaxWaveformSamples,
                            [&](int step) { host.Progress(0, 0, Printf(stepFormat.c_str(), step, run.nt, n)); });
  if (samples < 0) return -1;

  WaveformTable& table = s.waveform.table;
  table.traceCount = run.receiverCount;
  table.sampleCount = samples;
  for (int r = 0; r < run.receiverCount; ++r) {
    table.headers[r] = FdTraceHeader(run, r, samples);
    // Only the computed samples are copied. The rest of each table row keeps its old content, so
    // readers must stop at sampleCount.
    std::copy_n(traces.data() + static_cast<std::size_t>(r) * kMaxWaveformSamples, samples, table.Trace(r));
  }
  const bool saved = WriteDiagnosticFile(s, host, "waveform_data.8hd", EncodeWaveformTable(table));
  if (saved) host.Message(text(waveform_texts::kFdSaved));

  s.view.displayMode = DisplayMode::kWaveforms;
  host.Redraw();
  // The new traces stay in the table and on display even when saving fails; only the return value
  // tells the difference.
  return saved ? samples : -1;
}

}  // namespace tavrin
