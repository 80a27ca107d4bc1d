/*
 * Starts other programs from argument vectors through posix_spawn, either leaving them to run on
 * or waiting for them with their output sent to files. Both ways build argv with the same helper
 * and report a failure through the optional error string. The process id of a program left running
 * goes into a list guarded by a mutex, and the next such start polls that list before it spawns. A
 * program that is waited for is not put in the list, so the polling does not take its exit status.
 */
#include "platform/process_start.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

extern char** environ;

namespace tavrin {

namespace {

// Programs started and not yet seen to end. They are reaped without blocking at the next start,
// so a viewer closed by the user does not stay behind as a zombie.
std::mutex startedMutex;
std::vector<pid_t> started;

// The caller holds startedMutex. waitpid gives 0 for a program still running, which keeps its
// entry; ECHILD means there is no such child left to wait for, so that entry goes too.
void ReapFinished() {
  for (auto it = started.begin(); it != started.end();) {
    int status = 0;
    const pid_t r = ::waitpid(*it, &status, WNOHANG);
    if (r == *it || (r < 0 && errno == ECHILD))
      it = started.erase(it);
    else
      ++it;
  }
}

// argv of a program: its own name, the arguments, a null end.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  // The pointers borrow the characters of `program` and `args`, so both must outlive the vector
  // and stay unchanged until the spawn call returns. The const_cast only meets the type
  // posix_spawn asks for.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

int StartProgram(const std::string& program, const std::vector<std::string>& args,
                 std::string* error) {
  auto fail = [&](int code) {
    if (error) *error = "Cannot start " + program + ": " + std::strerror(code);
    return code;
  };
  if (program.empty()) return fail(ENOENT);

  std::vector<char*> argv = ArgumentVector(program, args);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);

  // Held over the reaping, the spawn and the push_back, so two threads starting programs cannot
  // change the list at once.
  std::lock_guard<std::mutex> lock(startedMutex);
  ReapFinished();
  pid_t pid = 0;
  const bool search = program.find('/') == std::string::npos;
  const int rc = search ? ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ)
                        : ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn functions return the error number instead of setting errno, so rc is what strerror
  // gets.
  if (rc != 0) return fail(rc);
  started.push_back(pid);
  return 0;
}

int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::filesystem::path& outFile, const std::filesystem::path& errFile,
               std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return -1;
  };
  if (program.empty()) return fail("Cannot start a program without a name");
  std::vector<char*> argv = ArgumentVector(program, args);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  pid_t pid = 0;
  // No PATH search here: a name without a '/' is taken from the current folder.
  const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return fail("Cannot start " + program + ": " + std::strerror(rc));
  int status = 0;
  // A signal handled by this process can interrupt the wait with EINTR; the child is still running
  // then, so the wait is repeated.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail("Lost " + program + ": " + std::strerror(errno));
  }
  // A program ended by a signal has no exit status. Normal statuses are 0 to 255, so -1 cannot be
  // mistaken for one.
  if (!WIFEXITED(status)) return fail(program + " ended abnormally");
  return WEXITSTATUS(status);
}

}  // namespace tavrin
