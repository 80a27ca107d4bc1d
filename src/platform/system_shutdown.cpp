/*
 * Asks for power-off by running the configured program and turns the outcome into an accepted flag
 * or a reason text. The call blocks until that program has ended.
 */
#include "platform/system_shutdown.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace tavrin {

SpawnedShutdown::SpawnedShutdown(std::vector<std::string> argv) : argv_(std::move(argv)) {}

ShutdownResult SpawnedShutdown::RequestPowerOff() {
  ShutdownResult r;
  if (argv_.empty()) {
    r.reason = "no shutdown program configured";
    return r;
  }
  std::vector<char*> args;
  // The pointers refer to the strings in argv_, which must not change before the spawn returns.
  for (auto& a : argv_) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  // The program is looked up in PATH, and a failure comes back as the return value, not in errno.
  const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    r.reason = "cannot start " + argv_[0] + ": " + std::strerror(rc);
    return r;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      r.reason = std::string("waiting for ") + argv_[0] + " failed: " + std::strerror(errno);
      return r;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    r.accepted = true;
    return r;
  }
  // WEXITSTATUS means something only after a normal exit, hence the separate text for a signal.
  r.reason = argv_[0] + (WIFEXITED(status) ? " exited with status " + std::to_string(WEXITSTATUS(status))
                                           : std::string(" was stopped by a signal"));
  return r;
}

}  // namespace tavrin
