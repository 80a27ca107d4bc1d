#pragma once

// The persisted genetic-algorithm settings.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/waveform_state.h"

namespace tavrin {

// The four persisted settings as stored: key and text (integers in decimal, fractions "%f").
std::vector<std::pair<std::string, std::string>> GaSettingEntries(const GaSettings& g, int iterations);
// Takes one stored value; unknown keys and malformed or out-of-range values are ignored.
void ApplyGaSetting(GaSettings& g, int& iterations, std::string_view key, std::string_view text);

}  // namespace tavrin
