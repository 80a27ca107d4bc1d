#pragma once

namespace tavrin {

// How a command ended, as its caller (menu, procedure, CLI) sees it.
enum class CommandResult { kDone, kCancelled, kFailed };

// How a routine ended: status 0 when it ran to its end, otherwise its failure code; count is
// what it did (iterations performed, points compared, ...).
struct RoutineResult {
  int status = 0;
  int count = 0;
  bool ok() const { return status == 0; }
  friend bool operator==(const RoutineResult&, const RoutineResult&) = default;
};

}  // namespace tavrin
