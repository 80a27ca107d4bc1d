#pragma once

namespace tavrin {

// The arrow-key editor of the analysed frequency band: which bound the keys move and by how much.
struct FrequencyBandEditor {
  int phase = 0;      // 0 the minimum is moved, 1 the maximum
  float step = 1.0f;  // Hz per key press
};

}  // namespace tavrin
