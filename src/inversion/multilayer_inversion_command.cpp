#include "inversion/multilayer_inversion_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/conversions.h"
#include "core/point_table.h"
#include "forward/velocity_model_form.h"
#include "inversion/inversion1d.h"
#include "inversion/inversion_texts.h"
#include "inversion/multilayer_inversion.h"
#include "inversion/nvalue_inversion.h"
#include "inversion/nvalue_inversion_command.h"
#include "io/io_texts.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

constexpr Text kTooManyLayers{"Number of layer must be smaller than 7", ""};
// The free-layer runs perturb by 0.1 m or 0.1 m/s, whatever the other inversions use.
constexpr double kFreeLayerDifference = 1e-4;

// The "Velocity model" dialog over all seven rows; false on Cancel and, with the reason said,
// for a model the solver cannot take (the model then stays as it was).
bool EditSevenLayerModel(AnalysisData& d, Host& host, int japaneseMessages) {
  VelocityModelRows rows = RowsFromSolver(d, kMaxFreeLayers);
  rows.vpFixed = d.vpFixed;
  Form form = VelocityModelForm(rows, kMaxFreeLayers);
  if (!host.Edit(form)) return false;
  if (const int refused = RefusedVelocityModel(rows, kMaxFreeLayers); refused != 0) {
    host.Message(VelocityModelRefusal(refused, kMaxFreeLayers, japaneseMessages));
    return false;
  }
  RowsToSolver(rows, d, kMaxFreeLayers);
  d.vpFixed = rows.vpFixed;
  return true;
}

// The opening both commands share: the layer count, the two dialogs, the title line. The run's
// options go to `options`; the session keeps what was typed, except the perturbation, which
// is the free-layer runs' own. Returns the layer count N the dialog left, or 0 when the run
// does not take place.
int OpenFreeLayerRun(Session& s, Host& host, InversionOptions& options) {
  AnalysisData& d = s.data;
  if (d.layerCount > kMaxFreeLayers) {
    host.Message(Pick(kTooManyLayers, s.japaneseMessages));
    return 0;
  }
  if (d.layerCount < 1) return 0;
  if (!EditSevenLayerModel(d, host, s.japaneseMessages)) return 0;
  const int n = std::clamp(d.layerCount, 1, kMaxFreeLayers);
  d.layerCount = n;
  options = s.inversion.options;
  options.optionDifference = kFreeLayerDifference;
  if (!EditInversionOptions(options, host)) return 0;
  const double kept = s.inversion.options.optionDifference;
  s.inversion.options = options;
  s.inversion.options.optionDifference = kept;
  host.Progress(50, 0, Pick(inversion_texts::kLsmStart, s.japaneseMessages));
  return n;
}

// A diagnostic log written while it grows, so that the listings of a large section never have
// to fit in memory at once: the text gathers in `text`, goes to the file whenever it passes a
// megabyte, and the finished log replaces the target as any save does. A log that cannot be
// written is reported and does not stop the run.
class TraceFile : public TraceSink {
 public:
  TraceFile(const std::filesystem::path& target, Reporter& reporter, int japaneseMessages)
      : target_(target), file_(target), reporter_(reporter), japaneseMessages_(japaneseMessages) {}
  ~TraceFile() override {
    file_.Append(text);
    std::string why;
    if (!file_.Commit(&why))
      reporter_.Message(Printf(Pick(io_texts::kCannotWriteFile, japaneseMessages_).data(), target_.c_str(), why.c_str()));
  }
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  void Spill() override {
    if (text.size() < (1u << 20)) return;
    file_.Append(text);
    text.clear();
  }

 private:
  std::filesystem::path target_;
  AtomicFileWriter file_;
  Reporter& reporter_;
  int japaneseMessages_;
};

int FinishFreeLayerCommand(Session& s, Host& host, int result) {
  if (result == 1) {
    // The curve on show is the final model's, at the points now loaded.
    s.data.theoryPointCount = s.data.pointCount;
    TheoryOfFinalModel(s.data);
    s.view.displayMode = DisplayMode::kCurves;
    host.Redraw();
  }
  return result;
}

}  // namespace

bool MultiLayerInversionEnabled(const Session& s) { return s.data.layerCount > 0; }
bool MultiCurveInversionEnabled(const Session& s) {
  return s.data.dataKind == DataKind::kSection && s.data.layerCount > 0;
}

int MultiLayerInversionCommand(Session& s, Host& host) {
  ProfileToSolver(s.data);
  s.data.theoryPointCount = s.data.pointCount;
  // The listing is started (and an old one replaced) before the dialogs, as the run begins.
  TraceFile log(s.workingFolder / "matrix.txt", host, s.japaneseMessages);
  InversionOptions options;
  if (OpenFreeLayerRun(s, host, options) == 0) return 0;
  MultiLayerInversion(s.data, options, LayerBounds{}, host, log, s.japaneseMessages, &s.inversion.lastRmsHistory);
  return FinishFreeLayerCommand(s, host, 1);
}

int MultiCurveInversionCommand(Session& s, Host& host) { return MultiCurveInversionCommand(s, host, nullptr); }

int MultiCurveInversionCommand(Session& s, Host& host, const MultiCurveControl* control) {
  AnalysisData& d = s.data;
  SectionModel& section = s.section;
  TraceFile log(s.workingFolder / "matrix.txt", host, s.japaneseMessages),
      rmsLog(s.workingFolder / "rms_error.txt", host, s.japaneseMessages);
  const int curves = std::clamp(section.curveCount, 0, section.allocatedCurves());
  if (curves < 1) return 0;
  LoadCurve(d, section, 0);
  if (d.layerCount > kMaxFreeLayers) {
    host.Message(Pick(kTooManyLayers, s.japaneseMessages));
    return 0;
  }
  // Every column has the section's layer count; the dialog does not change it.
  const int layers = d.layerCount;
  if (layers < 1) return 0;
  // The start is the mean of the columns.
  std::vector<double> common(layers, 0.0);
  for (int k = 0; k < curves; ++k) {
    LoadCurve(d, section, k);
    for (int j = 0; j < layers; ++j) common[j] += d.vs[j];
  }
  for (double& v : common) v /= curves;
  LoadCurve(d, section, 0);
  ProfileToSolver(d);
  for (int j = 0; j < layers; ++j) d.solverLayers[j].vs = common[j];
  InversionOptions options;
  if (OpenFreeLayerRun(s, host, options) == 0) return 0;
  const RoutineResult r = MultiCurveInversion(d, section, options, LayerBounds{}, layers, host, log, rmsLog,
                                              s.japaneseMessages, &s.inversion.lastRmsHistory, control);
  if (r.status == kMultiCurveNoMemory) return 0;  // said so; the section is as it was
  return FinishFreeLayerCommand(s, host, 1);
}

}  // namespace tavrin
