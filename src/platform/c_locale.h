#pragma once

#include <locale.h>

namespace tavrin {

// Switches the calling thread to the "C" locale for as long as it lives, so that the
// scanf/printf conversions of the file formats never see a comma-decimal user locale.
class ScopedCLocale {
 public:
  ScopedCLocale();
  ~ScopedCLocale();
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t previous_ = nullptr;
};

}  // namespace tavrin
