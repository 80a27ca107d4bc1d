/*
 * Draws the progress of a run on standard error, as one bar redrawn in place or as plain lines,
 * and feeds it from the texts an inversion reports. Show() keeps the drawn text in bar_, which
 * Interrupt() erases and Resume() puts back around other output; Finish() ends that line and
 * clears the marks for the next run. IterationBarHost turns iteration lines into Show() calls on a
 * terminal and hands other texts to CliHost, dropping some unless verbose.
 */
#include "cli/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "cli/cli.h"

namespace tavrin::cli {

ProgressBar::ProgressBar(Plain plain) : ProgressBar(plain, isatty(STDERR_FILENO) != 0) {}
ProgressBar::ProgressBar(Plain plain, bool terminal) : plain_(plain), terminal_(terminal) {}

void ProgressBar::Show(long done, long total, std::string_view text) {
  if (QuietProgress() || total <= 0) return;
  done = std::clamp(done, 0L, total);
  if (total != lastTotal_) lastMark_ = -1;  // a new run (the next curve's iterations, say)
  lastTotal_ = total;
  if (!terminal_) {
    // Tenths come from integer division: with total 40, done 7 gives mark 1 and done 8 gives mark
    // 2, so a line appears only as the mark changes.
    const long mark = plain_ == Plain::kEveryStep ? done : done * 10 / total;
    if (mark == lastMark_) return;
    lastMark_ = mark;
    std::cerr << text << "\n";
    return;
  }
  const long percent = done * 100 / total;
  // The last step is drawn even within the same percent, so that its text is shown.
  if (percent == lastMark_ && done != total) return;
  lastMark_ = percent;
  constexpr long kWidth = 30;
  const long filled = kWidth * done / total;
  bar_ = "\r\x1b[K[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(kWidth - filled), '.') + "] " + std::string(text);
  std::cerr << bar_ << std::flush;
}

void ProgressBar::Interrupt() const {
  if (!bar_.empty()) std::cerr << "\r\x1b[K";
}

void ProgressBar::Resume() const {
  if (!bar_.empty()) std::cerr << bar_ << std::flush;
}

void ProgressBar::Finish() {
  if (!bar_.empty()) std::cerr << "\n";
  bar_.clear();
  lastMark_ = -1;
  lastTotal_ = -1;
}

int IterationOfLine(std::string_view text) {
  if (text.rfind(" iter=", 0) == 0) text.remove_prefix(6);
  else if (text.rfind("iter=", 0) == 0) text.remove_prefix(5);
  else return -1;
  int h = 0;
  std::size_t i = 0;
  // Stopping after nine digits keeps h within an int.
  for (; i < text.size() && i < 9 && text[i] >= '0' && text[i] <= '9'; ++i) h = 10 * h + (text[i] - '0');
  return i > 0 ? h : -1;
}

void IterationBarHost::Progress(int x, int y, std::string_view text) {
  const bool rose = text.rfind("RMSE has increased", 0) == 0;
  misfitRose = misfitRose || rose;
  const int h = IterationOfLine(text);
  if (h >= 0 && iterationBar && bar && bar->terminal()) {
    // Iterations count from 0, so iter=9 of 10 fills the bar; a later one raises the total instead
    // of being clamped.
    bar->Show(h + 1, std::max(iterations, h + 1), TrimmedLine(text));
    return;
  }
  if (!verbose && h < 0 && !rose) return;
  if (bar) bar->Interrupt();
  CliHost::Progress(x, y, text);
  if (bar) bar->Resume();
}

void IterationBarHost::Message(std::string_view text) {
  if (bar && !quiet) bar->Interrupt();
  CliHost::Message(text);
  if (bar && !quiet) bar->Resume();
}

std::string_view TrimmedLine(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\n')) t.remove_suffix(1);
  return t;
}

}  // namespace tavrin::cli
