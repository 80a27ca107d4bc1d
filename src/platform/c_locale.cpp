/*
 * Shares one "C" locale between all guards; if it cannot be created, a guard leaves the thread's
 * locale alone.
 */
#include "platform/c_locale.h"

namespace tavrin {

namespace {
locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}
}  // namespace

ScopedCLocale::ScopedCLocale() {
  if (locale_t c = CLocale()) previous_ = uselocale(c);
}

ScopedCLocale::~ScopedCLocale() {
  if (previous_) uselocale(previous_);
}

}  // namespace tavrin
