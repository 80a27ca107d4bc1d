#pragma once

// "L.S.M. inversion (multi-layer)" and "L.S.M. inversion (multi-layers, multi-curves)": the
// two dialogs, the free-layer least squares, the dispersion display.
#include "core/session.h"
#include "inversion/multilayer_inversion.h"
#include "platform/host.h"

namespace tavrin {

// The single-curve command needs a model; the multi-curve command a model and a section.
bool MultiLayerInversionEnabled(const Session& s);
bool MultiCurveInversionEnabled(const Session& s);
// Return 1 when the inversion ran, 0 when a dialog was cancelled, the layer count is outside
// 1 .. 7 or (multi-curve, after the message "This line needs about ...") the workspace cannot
// be had (the section unchanged).
int MultiLayerInversionCommand(Session& s, Host& host);
int MultiCurveInversionCommand(Session& s, Host& host);
int MultiCurveInversionCommand(Session& s, Host& host, const MultiCurveControl* control);

}  // namespace tavrin
