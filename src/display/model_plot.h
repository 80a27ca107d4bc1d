#pragma once

#include "core/session.h"
#include "display/painter.h"

namespace tavrin {

struct PaintContext;
struct ShownData;

// A stepped velocity profile: velocities (km/s) across at `hScale`, layer bottoms (km) down.
// The last layer ends at YE, or at its own bottom when lastToOwnDepth; a bottom below YE is cut
// to YE and ends the profile. With fill, each layer is shaded light grey from the frame's left
// edge to its velocity. The line is width 2 in `colour` (black for the S-wave profile).
void DrawLayerProfile(Painter& p, const PlotScales& sc, const AxisSettings& ax, const float* velocities,
                      const float* bottoms, int count, float hScale, bool fill, bool lastToOwnDepth,
                      Colour colour = kBlack);

// Borehole N-values as dots joined by lines in the N-value colour (one N unit is 10 m/s on the
// velocity axis).
void DrawNValuePoints(Painter& p, const PlotScales& sc, const NValueProfile& profile);

// The model plot of display modes 4 (current model), 5 (all models of a section) and 6 (initial
// model with its depth-converted points), with the P-velocity, PS-logging and N-value overlays,
// each in its own colour, all cut to the frame; the depth the observed curve resolves (its
// longest wavelength / 3) as a dashed line; a legend right of the frame. The models are loaded
// into the paint's own copy `shown`, as is the N-value overlay of a section's current curve.
void DrawModelPlot(const Session& s, ShownData& shown, Painter& p, const PaintContext& ctx);

// The depth (m) a curve resolves: a third of its longest wavelength (velocity / frequency);
// 0 without a point of positive frequency and velocity.
double ResolvedDepthM(const AnalysisData& d);

inline constexpr Colour kVpColour{150, 0, 150};        // P-wave profile: purple
inline constexpr Colour kResolvedColour{90, 90, 90};   // resolved depth: dark grey
inline constexpr Colour kBandColour{170, 200, 235};    // the linearized band: pale blue
inline constexpr Colour kEnsembleColour{200, 60, 40};  // the ensemble's 5-95 % profiles: brick red

}  // namespace tavrin
