#pragma once

#include "core/session.h"
#include "platform/canvas.h"

namespace tavrin {

// Pointer editing on the plots, called by the view with the click converted to page units
// (0.1 mm, y up), in the input modes that move observed points, move layer velocities or mark
// points.

// Left button down: finds the observed point (kMovePoints or kMarkPoints; the first in index
// order within 10 units both ways) or the layer segment (kMoveLayers, in the kModel and
// kInitialModel displays) under the pointer and highlights it on `view` at once. The two moving
// modes remember it for the button up; kMarkPoints toggles the point's mark. Returns true when
// something was hit.
bool PointerLeftDown(Session& s, PagePoint at, Canvas& view);

// What a release of the left button did: a value changed, the view needs a redraw.
struct PointerRelease {
  bool changed = false;
  bool redraw = false;
};
// The left button up on the plot: a picked point takes the phase velocity under the pointer, a
// picked layer the S velocity under it (theoryValid is cleared); a section keeps the edit in its
// curve or column. The pick is cleared.
PointerRelease ReleasePick(Session& s, PagePoint at);

}  // namespace tavrin
