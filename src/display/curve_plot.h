#pragma once

#include "core/session.h"
#include "display/colour_table.h"
#include "display/painter.h"

namespace tavrin {

struct PaintContext;
struct ShownData;

// The plots draw from `shown`, the paint's own copy of the analysis data and view settings (see
// ShownData): a section curve is loaded into it to be drawn, never into the session.

// Draws the curve held in shown.data (the current section curve is loaded first): observed points sized
// by weight (marked points as red discs), the observed line, the quality line and, when a
// theoretical curve is shown, the theory, higher modes, amplitude lines, dominant-mode circles
// and the RMSE text. Returns shift + curveShift.
float DrawCurvePlot(const Session& s, ShownData& shown, Painter& p, const PaintContext& ctx, bool axes, float shift,
                    Colour colour);

// The current section curve between its two neighbours (each loaded into shown.data to be drawn,
// which is left holding the current one).
void DrawNeighbourCurves(const Session& s, ShownData& shown, Painter& p, const PaintContext& ctx,
                         const ColourTable& colours);
// Every section curve, shifted by curveShift each, in spectrum colours; shown.data is left
// holding the last one.
void DrawAllCurves(const Session& s, ShownData& shown, Painter& p, const PaintContext& ctx, const ColourTable& colours);

// The arrow-key band editor over the dispersion plot: the two bounds and the prompt.
void DrawBandEditor(const Session& s, const ShownData& shown, Painter& p, int phase);

// Velocity (km/s) of the mode of largest amplitude, the scan stopping at a mode whose
// amplitude exceeds ten times the one before it; 0 when no mode has a positive amplitude.
float DominantModeVelocity(const ModeSet& m);

// Writes "curve=%d Distance=%fm" near the page top, lower while a guided procedure shows its
// own prompt there.
void DrawCurveDistance(Painter& p, bool procedureActive, int curve, float distanceM);

}  // namespace tavrin
