/*
 * Estimates how many more bytes the process can take, as the smallest of what the system, the
 * control group and two resource limits leave. A source that is unreadable or unlimited yields
 * SIZE_MAX, which drops out of the minimum.
 */
#include "platform/memory_limit.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

namespace tavrin {

namespace {

// "MemAvailable:  123456 kB" of /proc/meminfo.
std::size_t SystemAvailable() {
  std::ifstream in("/proc/meminfo");
  std::string key, unit;
  unsigned long long value = 0;
  while (in >> key >> value >> unit)
    if (key == "MemAvailable:") return static_cast<std::size_t>(value) * 1024;
  return SIZE_MAX;
}

// Callers must test ok, since 0 is returned both for a real zero and for a missing file, "max" or
// an unparsable number.
unsigned long long ReadNumber(const char* path, bool& ok) {
  std::ifstream in(path);
  std::string text;
  ok = false;
  if (!(in >> text) || text == "max") return 0;
  try {
    ok = true;
    return std::stoull(text);
  } catch (...) {
    ok = false;
    return 0;
  }
}

// The limit of the process's control group (cgroup v2, as batch schedulers set it) less its use.
std::size_t GroupAvailable() {
  bool limited = false, counted = false;
  const unsigned long long limit = ReadNumber("/sys/fs/cgroup/memory.max", limited);
  const unsigned long long used = ReadNumber("/sys/fs/cgroup/memory.current", counted);
  if (!limited) return SIZE_MAX;
  // With unknown use the whole limit counts. Use above the limit, say 130 of 100, gives 0 because
  // the unsigned subtraction would wrap to a huge number.
  return static_cast<std::size_t>(counted && used < limit ? limit - used : (counted ? 0 : limit));
}

// Resident and virtual size of this process, bytes, from /proc/self/statm.
void ProcessSize(std::size_t& virtualBytes) {
  std::ifstream in("/proc/self/statm");
  unsigned long long pages = 0;
  virtualBytes = 0;
  if (in >> pages) virtualBytes = static_cast<std::size_t>(pages) * 4096;
}

std::size_t LimitLeft(int resource, std::size_t used) {
  rlimit r{};
  if (getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  const auto cap = static_cast<std::size_t>(r.rlim_cur);
  return cap > used ? cap - used : 0;
}

}  // namespace

std::size_t AvailableMemoryBytes() {
  std::size_t virtualBytes = 0;
  ProcessSize(virtualBytes);
  std::size_t available = std::min(SystemAvailable(), GroupAvailable());
  available = std::min(available, LimitLeft(RLIMIT_AS, virtualBytes));
  // Virtual size includes more than data, so this figure errs on the low side.
  available = std::min(available, LimitLeft(RLIMIT_DATA, virtualBytes));
  return available;
}

}  // namespace tavrin
