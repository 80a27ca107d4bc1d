#pragma once

// "Initial model" of the 1D menu and its dialog, which the 2D menu's command shares.
#include "core/session.h"
#include "core/results.h"
#include "inversion/initial_model.h"
#include "platform/host.h"

namespace tavrin {

// Shows the dialog with layer counts 1..maxLayers. False when cancelled (choice unchanged).
bool AskInitialModel(Host& host, InitialModelChoice& choice, int maxLayers);

// "Initial model": dialog, velocity rule, clipping, the increasing option, the half-space rule,
// the section column in multi-curve mode. Returns 0, or -1 when cancelled.
CommandResult InitialModelCommand(Session& s, Host& host);

}  // namespace tavrin
