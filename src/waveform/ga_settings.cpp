/*
 * Converts four genetic-algorithm settings to key and text pairs and takes them back one at a
 * time. Input that fails a check leaves the current value unchanged.
 */
#include "waveform/ga_settings.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/c_locale.h"
#include "platform/text_output.h"

namespace tavrin {

std::vector<std::pair<std::string, std::string>> GaSettingEntries(const GaSettings& g, int iterations) {
  return {{std::string(kGaPopulationKey), Printf("%d", g.population)},
          {std::string(kGaIterationsKey), Printf("%d", iterations)},
          {std::string(kGaAreaKey), Printf("%f", g.searchArea)},
          {std::string(kGaReverseKey), Printf("%f", g.velocityReverse)}};
}

void ApplyGaSetting(GaSettings& g, int& iterations, std::string_view key, std::string_view text) {
  // strtol and strtod need a terminated string, which a string_view does not guarantee.
  const std::string value(text);
  char* end = nullptr;
  if (key == kGaPopulationKey || key == kGaIterationsKey) {
    const long v = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || v < 1 || v > 1000000) return;
    (key == kGaPopulationKey ? g.population : iterations) = static_cast<int>(v);
    return;
  }
  if (key == kGaAreaKey || key == kGaReverseKey) {
    // The decimal separator must be a point whatever the user's locale, or "0.25" could be read as
    // 0.
    ScopedCLocale c;
    const double v = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || !std::isfinite(v) || v < 0.0 || v > 1.0) return;
    (key == kGaAreaKey ? g.searchArea : g.velocityReverse) = static_cast<float>(v);
  }
}

}  // namespace tavrin
