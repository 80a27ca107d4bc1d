#pragma once

#include "core/session.h"
#include "display/colour_table.h"
#include "display/painter.h"

namespace tavrin {

struct PaintContext;

// Draws the curve held in s.data: observed points sized by weight (marked points as red discs),
// the observed line, the quality line and, when a theoretical curve is shown, the theory, higher
// modes, amplitude lines, dominant-mode circles and the RMSE text. Returns shift + curveShift.
float DrawCurvePlot(Session& s, Painter& p, const PaintContext& ctx, bool axes, float shift,
                    Colour colour);

// The current section curve between its two neighbours (each loaded into s.data to be drawn).
void DrawNeighbourCurves(Session& s, Painter& p, const PaintContext& ctx, const ColourTable& colours);
// Every section curve, shifted by curveShift each, in spectrum colours; s.data is left holding
// the last one.
void DrawAllCurves(Session& s, Painter& p, const PaintContext& ctx, const ColourTable& colours);

// The arrow-key band editor over the dispersion plot: the two bounds and the prompt.
void DrawBandEditor(Session& s, Painter& p, int phase);

// Velocity (km/s) of the mode of largest amplitude, the scan stopping at a mode whose
// amplitude exceeds ten times the one before it; 0 when no mode has a positive amplitude.
float DominantModeVelocity(const ModeSet& m);

// Writes "curve=%d Distance=%fm" near the page top, lower while a guided procedure shows its
// own prompt there.
void DrawCurveDistance(Painter& p, bool procedureActive, int curve, float distanceM);

}  // namespace tavrin
