#pragma once

#include <optional>

#include "core/capacities.h"
#include "core/nvalue_profile.h"

namespace tavrin {

// What the single view shows. The values are the program's display-mode numbers (the CLI's
// --mode); 1 and 2 are not used.
enum class DisplayMode : int { kWaveforms = 0, kCurves = 3, kModel = 4, kAllModels = 5, kInitialModel = 6 };
// The display mode of number `n`; nullopt for a number that names none.
inline std::optional<DisplayMode> DisplayModeFromNumber(int n) {
  if (n == 0 || (n >= 3 && n <= 6)) return static_cast<DisplayMode>(n);
  return std::nullopt;
}
// Which curves of a section the dispersion display draws.
enum class CurvePlotStyle : int { kCurrent = 0, kWithNeighbours = 1, kAll = 2 };
// What the pointer and the arrow keys do on the view.
enum class InputMode : int { kNone = 0, kMovePoints = 1, kMoveLayers = 2, kMarkPoints = 3, kBandEditor = 4 };

// What the single view shows and how pointer and keys act on it.
struct ViewState {
  ViewState() : nValueOverlay(kOverlayPairs) {}

  DisplayMode displayMode = DisplayMode::kWaveforms;
  CurvePlotStyle curvePlotStyle = CurvePlotStyle::kCurrent;
  float curveShift = 0.0f;  // Hz
  int drawObservedLine = 1;
  int plotQuality = 1;
  int logFrequency = 0;
  bool showNValue = false;     // the N-value overlay of the model plots
  bool showPVelocity = false;  // the P-velocity column of the model plots
  int showTheory = 0;
  InputMode inputMode = InputMode::kNone;
  NValueProfile nValueOverlay;
  float waveformGain = 105.0f;  // page units of a normalised trace
  int pickedPoint = 0;  // flag of a pending point edit
  int pickedPointIndex = 0;
  int pickedLayer = 0;  // flag of a pending layer edit
  int pickedLayerIndex = 0;
};

}  // namespace tavrin
