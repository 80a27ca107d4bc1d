#pragma once

// The initial layered model from which the 1D inversion starts: layer bottoms from a total
// depth, velocities from the observed curve, a homogeneous or linear profile, or N-values.
#include <span>
#include <string>

#include "core/analysis_data.h"
#include "core/nvalue_profile.h"
#include "core/section_model.h"

namespace tavrin {

enum ThicknessMode { kThicknessIdentical = 0, kThicknessVariable = 1, kThicknessFromNValues = 2 };
enum InitialModelType { kModelLinear = 0, kModelHomogeneous = 1, kModelDepthConversion = 2, kModelNValue = 3 };

// Conversion depth (km) of a point: a third of its wavelength, a quarter from 1 km on.
float ConversionDepth(float frequencyHz, float velocityKmS);

// Fills depth[1..N] (km, depth[j+1] = bottom of layer j) for total depth depthM (m) under the
// thickness mode, and returns N. Mode 2 takes N and the spacing from the section's N-value
// profiles (capped at maxLayers); without profiles of usable spacing it falls back to identical
// layers of the given count. N is at most maxLayers and depth must hold N + 1 values.
int LayerBottoms(float depthM, int layerCount, int thicknessMode, const SectionModel& section,
                 int maxLayers, std::span<float> depth);

// Layer velocities (km/s) from the depth-converted points. bottoms[j] is the bottom of layer j
// (km); vsOut must hold layerCount + 1 values (one past the last layer is set too) and
// countOut layerCount. Appends the diagnostic lines to *log when given.
void DepthConversionVelocities(std::span<const float> frequency, std::span<const float> velocity,
                               int layerCount, std::span<const float> bottoms, std::span<float> vsOut,
                               std::span<int> countOut, std::string* log = nullptr);

// Mean N-value of each layer of d's model and its velocity by the N-Vs relation; the half-space
// becomes the fastest layer. Appends the diagnostic lines to *log when given.
void NValueVelocities(const NValueProfile& profile, AnalysisData& d, std::string* log = nullptr);

// Answers of the "Initial model for inversion" dialog, shared by the 1D and 2D commands.
struct InitialModelChoice {
  int type = kModelDepthConversion;  // InitialModelType
  float depthM = 15.0f;              // total depth, m
  int layers = 15;
  float minVelocity = 0.0f;  // km/s
  float maxVelocity = 0.0f;
  float offset = 0.0f;  // "Offset (2D) =", used by no rule
  int thickness = kThicknessVariable;
  int increasing = 0;  // velocity non-decreasing with depth
  int horizontal = 0;  // horizontal fill of the 2D model
  std::string depthNote;  // read-only line under "Depth =" (DepthNote), empty: none
};
// Low frequencies sample depths of about a third of their wavelength: the line that tells the
// dialog's user how deep the curves reach, from their longest wavelength (m), in the language of
// the messages (the dialog's front end cannot translate a line with numbers); empty for 0.
std::string DepthNote(double longestWavelengthM, int japaneseMessages);
// The longest wavelength (m, velocity / frequency) of the observed curve (km/s inside).
double LongestWavelengthM(const AnalysisData& d);

// Before the "Initial model for inversion" dialog: the scan of the observed curve (conversion
// depths, the constraint range widened to the data), the dialog's values and the largest layer
// count the data kind allows.
struct InitialModelStart {
  InitialModelChoice choice;
  int maxLayers = 0;
  float meanVelocity = 0.0f;  // km/s, the homogeneous model
};
InitialModelStart StartInitialModel(AnalysisData& d, const NValueProfile& nv, const SectionModel& section,
                                    int japaneseMessages);

struct InitialModelResult {
  bool hasTrace = false;  // the depth conversion and the N-value rule leave "initial_model.txt"
  std::string trace;
  bool noNValueData = false;  // the N-value rule without N-values
  int noNValueColumns = 0;    // 2D: the columns built by the N-value rule without N-values
};
// The model of the dialog's answers: velocity rule, clipping, the increasing option, the
// half-space rule, the section column in multi-curve mode.
InitialModelResult BuildInitialModel(AnalysisData& d, SectionModel& section, const NValueProfile& nv,
                                     const InitialModelStart& start, const InitialModelChoice& choice);

}  // namespace tavrin
