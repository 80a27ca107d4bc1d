/*
 * Carries out the display commands by changing view settings, axes and scales in the Session and
 * then asking the host to redraw. The two dialog commands edit local copies and store them once
 * host.Edit reports acceptance, so a return of -1 leaves the session unchanged and causes no
 * redraw. The zoom and gain handlers pass through ScaleCommand, and the input mode handlers share
 * ToggleInputMode.
 */
#include "display/display_commands.h"

#include <algorithm>
#include <string>

#include "core/point_table.h"
#include "display/display_texts.h"

namespace tavrin {
namespace {

namespace t = display_texts;

// The two factors are reciprocal, so one step up and one step down bring a scale back to its
// value, apart from float rounding.
constexpr float kUp = 1.5f;
constexpr float kDown = 0.6666667f;  // 2/3 in single precision

// Asking for the active mode again ends it; asking for another replaces it, so two input modes are
// never on together.
CommandResult ToggleInputMode(Session& s, Host& host, InputMode mode) {
  s.view.inputMode = s.view.inputMode == mode ? InputMode::kNone : mode;
  host.Redraw();
  return CommandResult::kDone;
}

std::string RowLabel(const char* row, const char* column) { return std::string(row) + " " + column; }

}  // namespace

int AxisConfigurationCommand(Session& s, Host& host) {
  const DisplayMode mode = s.view.displayMode;
  const bool dispersion = mode == DisplayMode::kCurves;
  // The range test relies on the model modes being consecutive values from kModel to
  // kInitialModel.
  if (!dispersion && (mode < DisplayMode::kModel || mode > DisplayMode::kInitialModel)) return -1;
  AxisSettings& a = s.axes;
  // Pointers to the live settings in the order minimum, maximum, interval for x and then y. The
  // form below depends on that order through its index 3 * r.
  float* block[6] = {&a.XS, &a.XE, &a.XI, &a.YS, &a.YE, &a.YI};
  if (dispersion) {
    float* d[6] = {&a.DXS, &a.DXE, &a.DXI, &a.DYS, &a.DYE, &a.DYI};
    // Copies the pointers, not the numbers: from here on `block` refers to the dispersion
    // settings.
    std::copy(d, d + 6, block);
  }
  // The dialog edits copies so that Cancel leaves the axes as they were.
  float v[6];
  for (int i = 0; i < 6; ++i) v[i] = *block[i];
  double scale = 0.0;  // shown, never used
  Form form(t::kAxisTitle);
  const char* rows[2] = {t::kXAxis, t::kYAxis};
  const char* rowKeys[2] = {"axes.x.", "axes.y."};
  for (int r = 0; r < 2; ++r)
    form.Number(RowLabel(rows[r], t::kMinimum), v[3 * r])
        .Key(std::string(rowKeys[r]) + "min")
        .Number(RowLabel(rows[r], t::kMaximum), v[3 * r + 1])
        .Key(std::string(rowKeys[r]) + "max")
        .Number(RowLabel(rows[r], t::kInterval), v[3 * r + 2])
        .Key(std::string(rowKeys[r]) + "interval");
  form.Number(t::kScale, scale).Key("axes.scale");
  if (!host.Edit(form)) return -1;
  // Stored before the recount, because the tick counts are worked out from the settings and not
  // from v.
  for (int i = 0; i < 6; ++i) *block[i] = v[i];
  if (dispersion) {
    a.DNX = AxisTickCount(a.DXS, a.DXE, a.DXI);
    a.DNY = AxisTickCount(a.DYS, a.DYE, a.DYI);
  } else {
    a.NX = AxisTickCount(a.XS, a.XE, a.XI);
    a.NY = AxisTickCount(a.YS, a.YE, a.YI);
  }
  host.Redraw();
  return 0;
}

int DispersionCurvesCommand(Session& s, Host& host) {
  ViewState& view = s.view;
  // The radio group works on an int index, which is cast back to the enum after the dialog.
  int style = static_cast<int>(view.curvePlotStyle);
  float shift = view.curveShift;
  int quality = view.plotQuality;
  int logScale = view.logFrequency;
  int observationLine = 0;  // opens cleared and is not stored
  Form form(t::kCurvesTitle);
  // The captions and their keys must keep the order of the CurvePlotStyle values, since the chosen
  // index becomes the style without a lookup.
  form.Radio(t::kPlotCurves, style, {t::kSingle, t::kNextCurves, t::kAllCurves})
      .Key("curves.style", {"curves.style.current", "curves.style.neighbours", "curves.style.all"})
      .Number(t::kShift, shift)
      .Key("curves.shift")
      .Check(t::kPlotQuality, quality)
      .Key("curves.quality")
      .Check(t::kLogScale, logScale)
      .Key("curves.log_frequency")
      .Check(t::kObservationLine, observationLine)
      .Key("curves.observation_line");
  if (!host.Edit(form)) return -1;
  view.curvePlotStyle = static_cast<CurvePlotStyle>(style);
  view.curveShift = shift;
  view.plotQuality = quality;
  view.logFrequency = logScale;
  host.Redraw();
  return 0;
}

// Picks one scale from the command's direction and the plot shown, then multiplies it in place. In
// the waveform display, kTaller turns a wfVScale of 2 into 3.
int ScaleCommand(Session& s, Host& host, int commandId) {
  PlotScales& sc = s.scales;
  const DisplayMode mode = s.view.displayMode;
  const bool vertical = commandId == cmd::kTaller || commandId == cmd::kShorter;
  const bool horizontal = commandId == cmd::kWider || commandId == cmd::kNarrower;
  // The gain is handled first and does not depend on the display mode.
  if (commandId == cmd::kGainUp || commandId == cmd::kGainDown) {
    s.view.waveformGain *= commandId == cmd::kGainUp ? kUp : kDown;
  } else if (vertical || horizontal) {
    const float factor = (commandId == cmd::kTaller || commandId == cmd::kWider) ? kUp : kDown;
    // A reference, so that the multiplication below changes the session; a copy would lose the
    // zoom.
    float& scale = mode == DisplayMode::kWaveforms ? (vertical ? sc.wfVScale : sc.wfHScale)
                   : mode == DisplayMode::kCurves  ? (vertical ? sc.pvVScale : sc.pvHScale)
                                                   : (vertical ? sc.vScale : sc.hScale);
    scale *= factor;
  } else {
    return -1;
  }
  host.Redraw();
  return 0;
}

// These six fix the command id, all of them ids that ScaleCommand accepts, so they return 0.
int ZoomHorizontalInCommand(Session& s, Host& host) { return ScaleCommand(s, host, cmd::kWider); }
int ZoomHorizontalOutCommand(Session& s, Host& host) { return ScaleCommand(s, host, cmd::kNarrower); }
int ZoomVerticalInCommand(Session& s, Host& host) { return ScaleCommand(s, host, cmd::kTaller); }
int ZoomVerticalOutCommand(Session& s, Host& host) { return ScaleCommand(s, host, cmd::kShorter); }
int GainUpCommand(Session& s, Host& host) { return ScaleCommand(s, host, cmd::kGainUp); }
int GainDownCommand(Session& s, Host& host) { return ScaleCommand(s, host, cmd::kGainDown); }

CommandResult ShowNValueCommand(Session& s, Host& host) {
  s.view.showNValue = !s.view.showNValue;
  host.Redraw();
  return CommandResult::kDone;
}

CommandResult ShowPVelocityCommand(Session& s, Host& host) {
  s.view.showPVelocity = !s.view.showPVelocity;
  host.Redraw();
  return CommandResult::kDone;
}

CommandResult ShowPsResultCommand(Session& s, Host& host) {
  // Flips just the flag; the log's rows stay in memory. VpVsCrossPlot tests the same flag and
  // leaves out the PS pairs while it is off.
  s.psLog.loaded = !s.psLog.loaded;
  host.Redraw();
  return CommandResult::kDone;
}

CommandResult ShowAllCurvesCommand(Session& s, Host& host) {
  // Leaving the all-curves style leads to kCurrent, even if another style was active before.
  s.view.curvePlotStyle =
      s.view.curvePlotStyle == CurvePlotStyle::kAll ? CurvePlotStyle::kCurrent : CurvePlotStyle::kAll;
  host.Redraw();
  return CommandResult::kDone;
}

CommandResult ShowAllModelsCommand(Session& s, Host& host) {
  // The earlier mode is not remembered: switching on from the dispersion display and off again
  // ends in kModel.
  s.view.displayMode = s.view.displayMode == DisplayMode::kAllModels ? DisplayMode::kModel : DisplayMode::kAllModels;
  host.Redraw();
  return CommandResult::kDone;
}

CommandResult ShowVelocityModelCommand(Session& s, Host& host) {
  s.view.displayMode = DisplayMode::kModel;
  host.Redraw();
  return CommandResult::kDone;
}

CommandResult ShowDispersionCommand(Session& s, Host& host) {
  // Theory display is a separate flag from the mode, so it has to be cleared here as well.
  s.view.showTheory = 0;
  s.view.displayMode = DisplayMode::kCurves;
  host.Redraw();
  return CommandResult::kDone;
}

CommandResult MovePointsModeCommand(Session& s, Host& host) { return ToggleInputMode(s, host, InputMode::kMovePoints); }
CommandResult MoveLayersModeCommand(Session& s, Host& host) { return ToggleInputMode(s, host, InputMode::kMoveLayers); }
CommandResult MarkPointsModeCommand(Session& s, Host& host) {
  // Runs on each call, so the press that ends marking clears the marks too.
  ClearMarks(s.data);
  return ToggleInputMode(s, host, InputMode::kMarkPoints);
}

}  // namespace tavrin
