#pragma once

// "Save results as KORLASP".
#include "core/session.h"
#include "io/korlasp_file.h"
#include "platform/host.h"

namespace tavrin {

// "Save results as KORLASP": enabled while a model exists. Returns the number of layers
// written, 0 when cancelled, -1 when the file could not be saved.
bool SaveKorlaspEnabled(const Session& s);
int SaveKorlaspCommand(Session& s, Host& host);

}  // namespace tavrin
