#pragma once

#include "display/recording_canvas.h"

namespace tavrin {

// Draws recorded operations again on another canvas, with the pens, brushes and fonts they
// were recorded with.
void ReplayOn(const RecordingCanvas& recording, Canvas& target);

}  // namespace tavrin
