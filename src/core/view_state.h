#pragma once

#include "core/capacities.h"
#include "core/nvalue_profile.h"

namespace tavrin {

// What the single view shows and how pointer and keys act on it.
struct ViewState {
  ViewState() : nValueOverlay(kOverlayPairs) {}

  int displayMode = 0;  // 0 waveforms, 3 curves, 4 model, 5 all models, 6 initial model
  int curvePlotStyle = 0;  // 0 current curve, 1 with neighbours, 2 all curves
  float curveShift = 0.0f;  // Hz
  int drawObservedLine = 1;
  int plotQuality = 1;
  int logFrequency = 0;
  int showNValue = -1;
  int showPVelocity = -1;
  int showTheory = 0;
  int inputMode = 0;  // 0 none, 1 move points, 2 move layers, 3 mark, 4 band editor
  NValueProfile nValueOverlay;
  float waveformGain = 105.0f;  // page units of a normalised trace
  int pickedPoint = 0;  // flag of a pending point edit
  int pickedPointIndex = 0;
  int pickedLayer = 0;  // flag of a pending layer edit
  int pickedLayerIndex = 0;
};

}  // namespace tavrin
