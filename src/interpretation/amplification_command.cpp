/*
 * Runs the two amplification commands on the session's current model and reports how many points
 * were computed. Both go through PrepareStack first, which refreshes the model, writes it to disk
 * and returns the response stack; an empty stack ends the command there. The results are then
 * computed, saved and finally plotted, so a failed save ends the command before the plot while
 * files already written stay in the folder.
 */
#include "interpretation/amplification_command.h"

#include "core/conversions.h"
#include "core/point_table.h"
#include "editing/viewer_link.h"
#include "editing/viewer_link_command.h"
#include "interpretation/amplification.h"
#include "interpretation/eight_header_file.h"
#include "interpretation/interpretation_texts.h"
#include "interpretation/inverse_fft.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

// The current model, extended for the amplification, as a response stack; "model.txt" is
// written on the way. Empty when there is no model or the file cannot be written.
std::vector<ResponseLayer> PrepareStack(Session& s, Host& host, bool& failed) {
  AnalysisData& d = s.data;
  failed = false;
  // For a section the selected curve is loaded first, and the layer count is tested only
  // afterwards, so that the test applies to that curve's model.
  if (d.dataKind == DataKind::kSection && d.currentCurve >= 0 && d.currentCurve < s.section.curveCount)
    LoadCurve(d, s.section, d.currentCurve);
  if (d.layerCount <= 0) return {};
  // BuildAmplificationModel reads the solver layers, so they have to be derived from the profile
  // before it runs; otherwise it would extend whatever layers were left there.
  ProfileToSolver(d);
  const std::vector<AmplificationLayer> model = BuildAmplificationModel(d);
  const auto file = s.workingFolder / "model.txt";
  if (!SaveOrReport(host, file, FormatAmplificationModel(model), interpretation_texts::kAmplificationFileFailed,
                    s.japaneseMessages)) {
    // An empty stack alone would look like a missing model; this flag lets the caller return
    // kFailed instead of kCancelled.
    failed = true;
    return {};
  }
  return ResponseStack(model);
}

bool Save(Session& s, Host& host, const char* name, const std::string& content) {
  return SaveOrReport(host, s.workingFolder / name, content, interpretation_texts::kAmplificationFileFailed,
                      s.japaneseMessages);
}

}  // namespace

bool AmplificationEnabled(const Session& s) { return s.data.layerCount > 0; }

CountedResult AmplificationCommand(Session& s, Host& host) {
  bool failed = false;
  const std::vector<ResponseLayer> stack = PrepareStack(s, host, failed);
  if (stack.empty()) return {failed ? CommandResult::kFailed : CommandResult::kCancelled, 0};
  const AmplificationCurve c = ComputeAmplification(stack);
  if (!Save(s, host, "Frequency.dat", FormatFrequencyFile(c.frequency, c.motion))) return {CommandResult::kFailed, 0};
  SendPlot(s.viewers.view, host, s.workingFolder, static_cast<int>(c.frequency.size()), c.frequency.data(),
                          c.amplification.data(), "Frequency", "Amplification", 1, s.japaneseMessages);
  return {CommandResult::kDone, static_cast<int>(c.frequency.size())};
}

CountedResult AmplificationWaveformCommand(Session& s, Host& host) {
  bool failed = false;
  const std::vector<ResponseLayer> stack = PrepareStack(s, host, failed);
  if (stack.empty()) return {failed ? CommandResult::kFailed : CommandResult::kCancelled, 0};

  const TimeResponse r = ComputeTimeResponse(stack);
  if (!Save(s, host, "Frequency.dat", FormatFrequencyFile(r.frequency, r.motion))) return {CommandResult::kFailed, 0};
  if (!Save(s, host, "TimeDomain.dat", FormatTimeDomainFile(r.fullSpectrum, r.series))) return {CommandResult::kFailed, 0};

  EightHeaderTrace trace;
  // The header field is in microseconds: 10 ms x 1000 = 10000.
  trace.sampleIntervalUs = static_cast<float>(kWaveformSampleMs * 1000.0);
  trace.samples.assign(r.series.begin(), r.series.end());
  // The encoder takes a span of traces, so the single trace is passed as a span of length one; its
  // other header fields keep their defaults.
  if (!Save(s, host, "TimeDomain.8hd", EncodeEightHeaderTraces({&trace, 1}))) return {CommandResult::kFailed, 0};

  // The viewer's axis says milliseconds, so the times go to it in milliseconds.
  SendPlot(s.viewers.view, host, s.workingFolder, static_cast<int>(r.series.size()), r.timeMs.data(),
                          r.amplitude.data(), "Time(msec)", "Amplitude", 1, s.japaneseMessages);
  return {CommandResult::kDone, static_cast<int>(r.series.size())};
}

}  // namespace tavrin
