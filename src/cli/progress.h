#pragma once

// The progress of one long run on standard error: on a terminal one bar redrawn in place, as
// often as a percent of it passes; otherwise plain lines, one per step or one per tenth of the
// run; nothing with --quiet. Lines written meanwhile go between Interrupt() and Resume(), so that
// the bar stays below them.
#include <string>
#include <string_view>

#include "cli/cli.h"

namespace tavrin::cli {

class ProgressBar {
 public:
  enum class Plain { kEveryStep, kEveryTenth };
  // terminal: whether standard error is one (isatty unless told).
  explicit ProgressBar(Plain plain = Plain::kEveryTenth);
  ProgressBar(Plain plain, bool terminal);
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  ~ProgressBar() { Finish(); }

  bool terminal() const { return terminal_; }
  // `done` of `total` steps (clamped into 0 .. total); `text` follows the bar or is the line.
  void Show(long done, long total, std::string_view text);
  void Interrupt() const;
  void Resume() const;
  // Ends the bar's line (nothing when none was drawn).
  void Finish();

 private:
  Plain plain_;
  bool terminal_;
  long lastMark_ = -1;  // the percent (bar) or the tenth (plain lines) last shown
  long lastTotal_ = -1;
  std::string bar_;
};

// An iteration line of an inversion (" iter=H ..." or, from the free-thickness runs,
// "iter=H ..."): H, or -1 for any other text.
int IterationOfLine(std::string_view text);
// A progress text without its leading blanks and trailing blanks and line end, for the bar.
std::string_view TrimmedLine(std::string_view text);

// A CliHost for the inversions: on a terminal their iteration lines drive `bar`, otherwise they
// are printed; other progress texts only when verbose; messages and printed lines go above the
// bar.
class IterationBarHost : public CliHost {
 public:
  bool verbose = false;
  ProgressBar* bar = nullptr;
  bool iterationBar = true;  // false: the run drives the bar itself
  int iterations = 10;       // of the run (every inversion dialog's default), for the bar
  bool misfitRose = false;   // the run stopped because the RMSE increased
  void Progress(int x, int y, std::string_view text) override;
  void Message(std::string_view text) override;
};

}  // namespace tavrin::cli
