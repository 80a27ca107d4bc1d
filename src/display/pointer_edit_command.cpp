/*
 * Connects mouse buttons to edits and redraws: ReleasePick makes the edit, the host repaints.
 */
#include "display/pointer_edit_command.h"

namespace tavrin {

bool PointerLeftUp(Session& s, PagePoint at, Host& host) {
  const PointerRelease r = ReleasePick(s, at);
  if (r.redraw) host.Redraw();
  return r.changed;
}

void PointerRightDown(Host& host) { host.Redraw(); }

}  // namespace tavrin
