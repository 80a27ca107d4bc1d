#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tavrin {

struct ShutdownResult {
  bool accepted = false;
  std::string reason;  // why the request was refused
};

// The operating system's request to power the computer off. Tests use a stand-in that records
// the call; only the desktop program holds the real one.
class SystemShutdown {
 public:
  virtual ~SystemShutdown() = default;
  virtual ShutdownResult RequestPowerOff() = 0;
};

// Asks the session manager by starting a program with an argument vector (no shell) and
// waiting for its exit status: 0 means the request was accepted.
class SpawnedShutdown : public SystemShutdown {
 public:
  // Default: "systemctl poweroff", which logind authorises for the desktop user.
  explicit SpawnedShutdown(std::vector<std::string> argv = {"systemctl", "poweroff"});
  ShutdownResult RequestPowerOff() override;

 private:
  std::vector<std::string> argv_;
};

}  // namespace tavrin
