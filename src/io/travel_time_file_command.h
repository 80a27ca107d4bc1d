#pragma once

// "Travel time": the model's travel-time file.
#include "core/session.h"
#include "io/travel_time_file.h"
#include "platform/host.h"

namespace tavrin {

// "Calculating traveltime": enabled while a model exists; writes "TravelTime.txt" into the
// session's working folder. Returns the number of lines written, or -1 when the model lies out
// of range or the file could not be saved (the user is told why).
bool TravelTimeEnabled(const Session& s);
int TravelTimeCommand(Session& s, Host& host);

}  // namespace tavrin
