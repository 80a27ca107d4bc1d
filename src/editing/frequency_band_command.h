#pragma once

// The frequency band commands: the band dialog and the arrow-key band editor.
#include "core/results.h"
#include "core/session.h"
#include "editing/frequency_band.h"
#include "platform/host.h"

namespace tavrin {

// "Set min. and max. frequency": the band dialog, then the band is applied.
CountedResult SetFrequencyBandCommand(Session& s, Host& host);
// "Set min. and max. frequency (by arrow key)": the minimum is moved first; a section starts
// from its full frequency extent and shows all curves.
CommandResult StartBandEditorCommand(Session& s, Host& host);
enum class BandEditorKey { Left, Right, Return };
// A key while the band editor is active: Left/Right move the bound being edited by the step,
// Return moves on to the maximum and then applies the band and ends the editor. Returns false,
// doing nothing, when the editor is not active (the key keeps its usual meaning).
bool BandEditorKeyPress(Session& s, Host& host, BandEditorKey key);

}  // namespace tavrin
