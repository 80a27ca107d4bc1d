#pragma once

// A Host for benchmarks: every dialog is accepted with its defaults, nothing is shown.
#include <sys/resource.h>

#include "platform/host.h"

namespace tavrin::bench {

class SilentHost : public Host {
 public:
  void Message(std::string_view) override {}
  bool AskOkCancel(std::string_view) override { return true; }
  int AskTwoWay(const TwoWayQuestion&) override { return 1; }
  std::optional<std::filesystem::path> OpenFile(const FileChoice&) override { return std::nullopt; }
  std::optional<std::filesystem::path> SaveFile(const FileChoice&) override { return std::nullopt; }
  bool Edit(Form&) override { return true; }
  void Progress(int, int, std::string_view) override {}
  void Redraw() override {}
};

// The process's peak resident memory so far, in MB.
inline double PeakResidentMB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;  // kB on Linux
}

}  // namespace tavrin::bench
