#pragma once

// The pointer on the plots as the view reports it: button up and right button.
#include "core/session.h"
#include "display/pointer_edit.h"
#include "platform/host.h"

namespace tavrin {

// Left button up: a picked point takes the phase velocity under the pointer, a picked layer the
// S velocity under it (theoryValid is cleared); a section keeps the edit in its curve or column.
// The pick is cleared and the view redrawn. Returns true when a value changed.
bool PointerLeftUp(Session& s, PagePoint at, Host& host);

// Right button down: a redraw, which removes the highlights.
void PointerRightDown(Host& host);

}  // namespace tavrin
