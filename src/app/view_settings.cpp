/*
 * Carries the view's settings between three places: the text entries of a SettingsStore, a
 * ViewSettings value in plot units, and the fields of a Session. At reading, ReadViewSettings
 * fills ViewSettings and ApplySessionSettings hands it to the session; TakeSessionSettings
 * followed by WriteViewSettings is the way back. Model axes and scales are stored as integers of
 * thousandths, dispersion axes as whole numbers and the fitted coefficients as decimal text. The
 * genetic algorithm's keys and the viewer link pass between store and session directly. The viewer
 * link shares its key with the view's own viewer path, so it has to be written after
 * WriteViewSettings.
 */
#include "app/view_settings.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/session.h"
#include "core/plot_settings.h"
#include "platform/c_locale.h"
#include "platform/text_output.h"
#include "waveform/ga_settings.h"

namespace tavrin {

namespace {

// Reads name the section "general" and writes name it "General", so a store must treat both
// spellings as one section for a written value to come back.
int ReadInt(const SettingsStore& store, const char* key, int def) {
  return ReadSettingInt(store, kSettingsSectionRead, key, def);
}

// The default is in thousandths like the stored number: 500 for "XE" means 0.5.
float ReadScaled(const SettingsStore& store, const char* key, int def) {
  return static_cast<float>(ReadInt(store, key, def) * 0.001);
}

// The current value, printed with six decimals, serves as the default text, so an absent key scans
// back to what value already held, to that precision.
void ReadCoefficient(const SettingsStore& store, const char* key, float& value) {
  const std::string text = ReadSettingText(store, kSettingsSectionRead, key, Printf("%f", value));
  // strtof takes its decimal separator from the locale; under one with a decimal comma "0.314"
  // would stop at the point and scan as 0.
  ScopedCLocale cLocale;
  // Only a whole, finite number replaces the value: a damaged entry ("nan", a number too large
  // for a float, trailing text) keeps the built-in one.
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtof sets errno on a range error but never clears it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  const float scanned = std::strtof(begin, &end);
  // end == begin means that no digits were scanned. "inf" and "nan" do scan without an error,
  // which is why isfinite is asked as well.
  if (end == begin || errno == ERANGE || !std::isfinite(scanned)) return;
  while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end))) ++end;
  // "1.5 " is accepted once the spaces are skipped, while "1.5x" leaves the old value in place.
  if (*end != '\0') return;
  value = scanned;
}

void WriteInt(SettingsStore& store, const char* key, int value) {
  WriteSettingInt(store, kSettingsSectionWritten, key, value);
}

void WriteText(SettingsStore& store, const char* key, const std::string& value) {
  store.Write(kSettingsSectionWritten, key, value);
}

// The axis dialog's count for the range; `count` stays when the interval gives none.
int CountForInterval(float start, float end, float interval, int count) {
  // The test keeps a zero or negative interval away from AxisTickCount.
  return interval > 0.0f ? AxisTickCount(start, end, interval) : count;
}

}  // namespace

int ScaledSetting(float value) {
  // The margin is applied away from zero so that a negative start comes back as it was set.
  const double scaled = std::fabs(static_cast<double>(value)) * 1000.0 + 0.001;
  // 0.7f is really 0.699999988, so scaled is 700.000988 and truncates to 700; without the margin
  // it would give 699.
  const double t = std::trunc(scaled);
  // Converting a double beyond the int range is undefined, so the limit is applied before the
  // cast. Scaled values saturate at 2147483647 on either side of zero.
  if (t > 2147483647.0) return value < 0 ? -2147483647 : 2147483647;
  // The sign goes back on after truncation: -0.5 becomes 500.001, then 500, then -500, which
  // ReadScaled turns into -0.5 again.
  return value < 0 ? -static_cast<int>(t) : static_cast<int>(t);
}

WindowPlacement ReadWindowPlacement(const SettingsStore& store) {
  WindowPlacement w;
  w.x = ReadInt(store, "WindowX", 0);
  w.y = ReadInt(store, "WindowY", 0);
  w.width = ReadInt(store, "WindowW", 810);
  w.height = ReadInt(store, "WindowH", 580);
  return w;
}

// Unlike the other writers of settings here, this one does not flush the store.
void WriteWindowPlacement(SettingsStore& store, const WindowPlacement& w) {
  WriteInt(store, "WindowX", w.x);
  WriteInt(store, "WindowY", w.y);
  WriteInt(store, "WindowW", w.width);
  WriteInt(store, "WindowH", w.height);
}

// The defaults stand in stored units, so they must agree with the initial values of ViewSettings
// after scaling: 2600000 for "HSCALE" is 2600.
void ReadViewSettings(const SettingsStore& store, ViewSettings& v) {
  v.XS = ReadScaled(store, "XS", 0);
  v.XE = ReadScaled(store, "XE", 500);
  v.XI = ReadScaled(store, "XI", 100);
  v.NX = ReadInt(store, "NX", 6);
  v.YS = ReadScaled(store, "YS", 0);
  v.YE = ReadScaled(store, "YE", 20);
  v.YI = ReadScaled(store, "YI", 2);
  v.NY = ReadInt(store, "NY", 11);
  v.DXS = static_cast<float>(ReadInt(store, "DXS", 0));
  // The dispersion keys are not scaled: 40 here means 40, where 500 for "XE" means 0.5.
  v.DXE = static_cast<float>(ReadInt(store, "DXE", 40));
  v.DXI = static_cast<float>(ReadInt(store, "DXI", 5));
  v.DNX = ReadInt(store, "DNX", 9);
  v.DYS = static_cast<float>(ReadInt(store, "DYS", 0));
  v.DYE = static_cast<float>(ReadInt(store, "DYE", 400));
  v.DYI = static_cast<float>(ReadInt(store, "DYI", 50));
  v.DNY = ReadInt(store, "DNY", 9);
  // The dispersion frame's intervals are stored in whole Hz and m/s: an interval of 2.5 comes
  // back as 2, and the count the dialog gave for 2.5 would end the grid short of the frame's
  // end. The count is taken again from the stored range as the dialog takes it.
  v.DNX = CountForInterval(v.DXS, v.DXE, v.DXI, v.DNX);
  // With 0 to 400 by 50 the ticks are 0, 50 and so on to 400, nine in all, which matches the
  // default of "DNY".
  v.DNY = CountForInterval(v.DYS, v.DYE, v.DYI, v.DNY);
  v.hScale = ReadScaled(store, "HSCALE", 2600000);
  v.vScale = ReadScaled(store, "VSCALE", 58000000);
  v.pvHScale = ReadScaled(store, "PV_HSCALE", 35000);
  v.pvVScale = ReadScaled(store, "PV_VSCALE", 2000);
  v.wfHScale = ReadScaled(store, "WF_HSCALE", 1500);
  v.wfVScale = ReadScaled(store, "WF_VSCALE", 15000);
  v.sectionPlotterPath =
      ReadSettingText(store, kSettingsSectionRead, "StravelString", v.sectionPlotterPath);
  ReadCoefficient(store, "DISP_VP_A", v.vpSlope);
  ReadCoefficient(store, "DISP_VP_B", v.vpIntercept);
  v.japaneseMessages = ReadInt(store, "Japanese", v.japaneseMessages);
  v.plotQuality = ReadInt(store, "PlotQuality", 1);
  v.logFrequency = ReadInt(store, "LogFrequency", 0);
  v.viewerPath = ReadSettingText(store, kSettingsSectionRead, "OmbrascopeString", v.viewerPath);
  v.builtInPlots = ReadInt(store, "BuiltInPlots", 0);
  v.fitAxesOnOpen = ReadInt(store, "FitAxesOnOpen", 1);
  v.analyticJacobian = ReadInt(store, "AnalyticJacobian", 0);
  ReadCoefficient(store, "N_a", v.nvExponent);
  ReadCoefficient(store, "N_b", v.nvFactor);
}

// Keys and units must mirror ReadViewSettings; a key scaled on one side only would come back wrong
// by a factor of 1000.
void WriteViewSettings(SettingsStore& store, const ViewSettings& v) {
  WriteInt(store, "XS", ScaledSetting(v.XS));
  WriteInt(store, "XE", ScaledSetting(v.XE));
  WriteInt(store, "XI", ScaledSetting(v.XI));
  WriteInt(store, "NX", v.NX);
  WriteInt(store, "YS", ScaledSetting(v.YS));
  WriteInt(store, "YE", ScaledSetting(v.YE));
  WriteInt(store, "YI", ScaledSetting(v.YI));
  WriteInt(store, "NY", v.NY);
  // Hz and m/s are stored whole: fractions are dropped.
  WriteInt(store, "DXS", static_cast<int>(v.DXS));
  WriteInt(store, "DXE", static_cast<int>(v.DXE));
  WriteInt(store, "DXI", static_cast<int>(v.DXI));
  // The count is stored as the view holds it, but ReadViewSettings replaces it whenever the
  // whole-number interval is above zero.
  WriteInt(store, "DNX", v.DNX);
  WriteInt(store, "DYS", static_cast<int>(v.DYS));
  WriteInt(store, "DYE", static_cast<int>(v.DYE));
  WriteInt(store, "DYI", static_cast<int>(v.DYI));
  WriteInt(store, "DNY", v.DNY);
  WriteInt(store, "HSCALE", ScaledSetting(v.hScale));
  WriteInt(store, "VSCALE", ScaledSetting(v.vScale));
  WriteInt(store, "PV_HSCALE", ScaledSetting(v.pvHScale));
  WriteInt(store, "PV_VSCALE", ScaledSetting(v.pvVScale));
  WriteInt(store, "WF_HSCALE", ScaledSetting(v.wfHScale));
  WriteInt(store, "WF_VSCALE", ScaledSetting(v.wfVScale));
  WriteText(store, "StravelString", v.sectionPlotterPath);
  WriteText(store, "DISP_VP_A", Printf("%f", v.vpSlope));
  WriteText(store, "DISP_VP_B", Printf("%f", v.vpIntercept));
  WriteText(store, "N_a", Printf("%f", v.nvExponent));
  WriteText(store, "N_b", Printf("%f", v.nvFactor));
  WriteInt(store, "PlotQuality", v.plotQuality);
  WriteInt(store, "LogFrequency", v.logFrequency);
  WriteText(store, "OmbrascopeString", v.viewerPath);
  WriteInt(store, "BuiltInPlots", v.builtInPlots);
  WriteInt(store, "FitAxesOnOpen", v.fitAxesOnOpen);
  WriteInt(store, "AnalyticJacobian", v.analyticJacobian);
  WriteInt(store, "Japanese", v.japaneseMessages);
  store.Flush();
}

// A key the store does not hold is skipped, so the session keeps its present value for it.
void ReadGaSettings(const SettingsStore& store, Session& s) {
  for (std::string_view key : {kGaPopulationKey, kGaIterationsKey, kGaAreaKey, kGaReverseKey}) {
    if (const auto text = store.Read(kSettingsSectionRead, key))
      ApplyGaSetting(s.waveform.ga, s.inversion.lsmIterations, key, *text);
  }
}

// The path is also remembered as it was at the start, because WriteViewerLinkSetting compares
// against it to tell whether the link changed.
void ReadViewerLinkSetting(const SettingsStore& store, Session& s) {
  ViewerLink& link = s.viewers.view;
  link.path = ReadSettingText(store, kSettingsSectionRead, "OmbrascopeString", link.path);
  s.viewers.viewPathAtStart = link.path;
}

void WriteViewerLinkSetting(SettingsStore& store, const Session& s) {
  if (s.viewers.view.path == s.viewers.viewPathAtStart) return;
  // This replaces the entry WriteViewSettings made from v.viewerPath under the same key.
  WriteText(store, "OmbrascopeString", s.viewers.view.path);
  store.Flush();
}

void WritePendingGaSettings(SettingsStore& store, Session& s) {
  if (s.waveform.ga.storePending == 0) return;
  for (const auto& [key, text] : GaSettingEntries(s.waveform.ga, s.inversion.lsmIterations))
    store.Write(kSettingsSectionWritten, key, text);
  store.Flush();
  // Cleared after the entries are written and flushed, so one request is stored once.
  s.waveform.ga.storePending = 0;
}

void TakeSessionSettings(const Session& s, ViewSettings& v) {
  // Assigns the AxisSettings base alone; the remaining fields of v are filled one by one below.
  static_cast<AxisSettings&>(v) = s.axes;
  v.hScale = s.scales.hScale, v.vScale = s.scales.vScale;
  v.pvHScale = s.scales.pvHScale, v.pvVScale = s.scales.pvVScale;
  v.wfHScale = s.scales.wfHScale, v.wfVScale = s.scales.wfVScale;
  v.sectionPlotterPath = s.data.sectionPlotterPath;
  v.viewerPath = s.data.viewerPath;
  // The session's value 2 (own window instead of the viewer) is stored as 1 and other values as 0;
  // ApplySessionSettings maps 1 back to 2 and the rest to 1.
  v.builtInPlots = s.viewers.view.builtIn == 2 ? 1 : 0;
  v.fitAxesOnOpen = s.fitAxesOnOpen;
  v.analyticJacobian = s.inversion.options.jacobian == JacobianKind::kAnalytic ? 1 : 0;
  v.vpSlope = s.data.vpSlope;
  v.vpIntercept = s.data.vpIntercept;
  v.nvExponent = s.data.nvExponent;
  v.nvFactor = s.data.nvFactor;
  v.japaneseMessages = s.japaneseMessages;
  v.plotQuality = s.view.plotQuality;
  v.logFrequency = s.view.logFrequency;
}

void ApplySessionSettings(const ViewSettings& v, Session& s) {
  // Copies just the AxisSettings part of v.
  s.axes = v;
  s.scales.hScale = v.hScale, s.scales.vScale = v.vScale;
  s.scales.pvHScale = v.pvHScale, s.scales.pvVScale = v.pvVScale;
  s.scales.wfHScale = v.wfHScale, s.scales.wfVScale = v.wfVScale;
  s.data.sectionPlotterPath = v.sectionPlotterPath;
  s.data.viewerPath = v.viewerPath;
  // The desktop program always has its own plot window: offered, or used instead of the viewer.
  s.viewers.SetBuiltIn(v.builtInPlots == 1 ? 2 : 1);
  s.fitAxesOnOpen = v.fitAxesOnOpen;
  // A stored number other than 1 selects differences, and TakeSessionSettings later turns it into
  // 0.
  s.inversion.options.jacobian = v.analyticJacobian == 1 ? JacobianKind::kAnalytic : JacobianKind::kDifference;
  s.data.vpSlope = v.vpSlope;
  s.data.vpIntercept = v.vpIntercept;
  s.data.nvExponent = v.nvExponent;
  s.data.nvFactor = v.nvFactor;
  s.japaneseMessages = v.japaneseMessages;
  s.view.plotQuality = v.plotQuality;
  s.view.logFrequency = v.logFrequency;
}

}  // namespace tavrin
