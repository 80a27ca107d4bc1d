#pragma once

namespace tavrin {

// How a command ended, as its caller (menu, procedure, CLI) sees it.
enum class CommandResult { kDone, kCancelled, kFailed };

// The number a command's end is told by where numbers are still the convention (the window's
// after-command hook, beside commands that return a count): 1 done, below 0 not done.
constexpr int ResultCode(CommandResult r) {
  return r == CommandResult::kDone ? 1 : r == CommandResult::kCancelled ? -1 : -2;
}

// How a command ended and how much it did (columns smoothed, ...), for callers that report it.
struct CountedResult {
  CommandResult result = CommandResult::kDone;
  int count = 0;
  friend bool operator==(const CountedResult&, const CountedResult&) = default;
};

// How a routine ended: status 0 when it ran to its end, otherwise its failure code; count is
// what it did (iterations performed, points compared, ...).
struct RoutineResult {
  int status = 0;
  int count = 0;
  bool ok() const { return status == 0; }
  friend bool operator==(const RoutineResult&, const RoutineResult&) = default;
};

}  // namespace tavrin
