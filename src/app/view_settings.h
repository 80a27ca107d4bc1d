#pragma once

#include <string>

#include "core/plot_settings.h"
#include "platform/settings_store.h"

namespace tavrin {

struct Session;

inline constexpr const char* kSettingsSectionRead = "general";
inline constexpr const char* kSettingsSectionWritten = "General";

// Left, top, width and height of the main window, screen pixels.
struct WindowPlacement {
  int x = 0;
  int y = 0;
  int width = 810;
  int height = 580;
};

// Everything the view keeps between runs, in the units of the plots: the axes (the model axes
// in km/s and km, the dispersion axes in Hz and m/s) and the scales in page units per data unit.
struct ViewSettings : AxisSettings {
  float hScale = 2600.0f, vScale = 58000.0f;
  float pvHScale = 35.0f, pvVScale = 2.0f;
  float wfHScale = 1.5f, wfVScale = 15.0f;
  std::string sectionPlotterPath;
  float vpSlope = 1.11f, vpIntercept = 1.29f;
  int japaneseMessages = 1;
  int plotQuality = 1;
  int logFrequency = 0;
  std::string viewerPath;
  float nvExponent = 0.314f, nvFactor = 97.0f;
  int builtInPlots = 0;   // 1: plots for the data viewer go to the program's own window
  int fitAxesOnOpen = 1;  // 1: a file whose data lie outside the axes gets fitted axes
  int analyticJacobian = 0;  // 1: the inversions take analytic derivatives, not differences
};

WindowPlacement ReadWindowPlacement(const SettingsStore& store);
void WriteWindowPlacement(SettingsStore& store, const WindowPlacement& w);

// Fills v from the store. Keys whose default is "the current value" (paths, relations, the
// message language) keep what v holds when they are absent or do not scan as numbers.
void ReadViewSettings(const SettingsStore& store, ViewSettings& v);
void WriteViewSettings(SettingsStore& store, const ViewSettings& v);

// A fractional quantity as stored: x 1000, truncated after a small margin so that 0.7f is 700.
int ScaledSetting(float value);

// The genetic algorithm's own keys of the same section: read into the session, and written
// back once a run asked for it.
void ReadGaSettings(const SettingsStore& store, Session& s);
// The view's data-viewer link: its path from "OmbrascopeString" when the view is created, and
// back when it is destroyed, after the view's own settings. A path the link did not change
// leaves the one written by the view (a program located through the other link is kept).
void ReadViewerLinkSetting(const SettingsStore& store, Session& s);
void WriteViewerLinkSetting(SettingsStore& store, const Session& s);
void WritePendingGaSettings(SettingsStore& store, Session& s);

// The session's part of the settings: axes, scales, paths, relations, language, plot flags.
void TakeSessionSettings(const Session& s, ViewSettings& v);
void ApplySessionSettings(const ViewSettings& v, Session& s);

}  // namespace tavrin
