#pragma once

#include "core/plot_settings.h"
#include "display/painter.h"

namespace tavrin {

// Frame of the velocity-model plot (velocity across the top, depth downwards) from the model
// block of `a`, in blue grid lines with labels in m/s and m. A row flag counts only when it is 1:
// P-velocity row (pvFactor x the S ticks) and N-value row (one tenth of the velocity in m/s).
void DrawModelAxes(Painter& p, const AxisSettings& a, int originX, int originY, float vScale, float hScale,
                   bool nValueRow, bool pVelocityRow, float pvFactor);

// Frame of the dispersion plot (frequency across the top, phase velocity upwards) from the
// dispersion block of `a`.
void DrawDispersionAxes(Painter& p, const AxisSettings& a, int originX, int originY, float vScale,
                        float hScale);

// The font of the vertical axis titles: the device font at height 40, fixed-pitch roman, turned
// to read upwards on every device (screen, printer, file).
Font TitleFont(const Font& base);

}  // namespace tavrin
