#pragma once

// The commands of the store of best four-layer solutions and the model display.
#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// "Read and plot best solutions": reads a file only while the store is empty, then shows all
// models (display mode 5). Returns the number of solutions held, -1 when cancelled or unreadable.
int ReadBestSolutionsCommand(Session& s, Host& host);
// "Save best solutions". Returns the number written, -1 when cancelled or unwritable.
int SaveBestSolutionsCommand(Session& s, Host& host);
// "Select model": one stored solution becomes the four-layer solver model. Returns the index,
// or -1 when cancelled or the index holds no solution.
int SelectModelCommand(Session& s, Host& host);
// "Plot velocity structure": the current model display (mode 4), as "Show velocity model".
int PlotVelocityStructureCommand(Session& s, Host& host);

}  // namespace tavrin
