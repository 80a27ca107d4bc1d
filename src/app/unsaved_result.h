#pragma once

#include <cstdint>

#include "core/session.h"

namespace tavrin {

// Whether the analysis holds a result that was never saved: the model or the section's
// velocities changed since the last save, open or initial model (a model built from the data
// alone is not worth a question at exit).
class ResultWatch {
 public:
  // The state as it is now counts as saved.
  void Accept(const Session& s) { baseline_ = Fingerprint(s); }
  // After a menu command ran: saves and initial models that succeeded move the baseline. (The
  // frame calls Accept when a file was opened.)
  void AfterCommand(int id, int result, const Session& s);
  bool Unsaved(const Session& s) const;

  static std::uint64_t Fingerprint(const Session& s);

 private:
  std::uint64_t baseline_ = 0;
};

}  // namespace tavrin
