#pragma once

// Opening and saving sections (".pvs") from the menus and taking a read section over.
#include <functional>

#include "core/session.h"
#include "io/section_file.h"
#include "platform/host.h"

namespace tavrin {

// Runs the theoretical curve of the current curve once a multi-curve section is taken over
// (the comparison command). Without one the current curve is only loaded into the point table.
using CompareStep = std::function<void(Session&, Host&)>;
// After a section has been read: N-value display on when profiles came with it; with more than
// one curve the multi-curve mode (dataKind 2, no initial model, curve display) and the compare
// step for the current curve.
void TakeOverSection(Session& s, Host& host, const CompareStep& compare);
// "Open phase velocity curves as a Kelvotar file". Returns ReadSection's result (0 when the
// dialog was cancelled).
int OpenSectionCommand(Session& s, Host& host, const CompareStep& compare = {});
// "Save phase velocity curves as a Kelvotar file" (data type 20). Returns 1 when saved, 0 when
// cancelled, -1 when the file could not be written.
int SaveSectionCommand(Session& s, Host& host);

}  // namespace tavrin
