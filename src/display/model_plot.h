#pragma once

#include "core/session.h"
#include "display/painter.h"

namespace tavrin {

struct PaintContext;

// A stepped velocity profile: velocities (km/s) across at `hScale`, layer bottoms (km) down.
// The last layer ends at YE, or at its own bottom when lastToOwnDepth; a bottom below YE is cut
// to YE and ends the profile. With fill, each layer is shaded light grey from the frame's left
// edge to its velocity. The line is black, width 2.
void DrawLayerProfile(Painter& p, const PlotScales& sc, const AxisSettings& ax, const float* velocities,
                      const float* bottoms, int count, float hScale, bool fill, bool lastToOwnDepth);

// Borehole N-values as black dots joined by lines (one N unit is 10 m/s on the velocity axis).
void DrawNValuePoints(Painter& p, const PlotScales& sc, const NValueProfile& profile);

// The model plot of display modes 4 (current model), 5 (all models of a section) and 6 (initial
// model with its depth-converted points), with the P-velocity, PS-logging and N-value overlays.
void DrawModelPlot(Session& s, Painter& p, const PaintContext& ctx);

}  // namespace tavrin
