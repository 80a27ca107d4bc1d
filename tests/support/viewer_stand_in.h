#pragma once

// A stand-in for the data viewer: a small executable script that writes the arguments it was
// started with, one per line, into a file beside it, so tests see what a viewer would receive.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace tavrin::test {

class ViewerStandIn {
 public:
  explicit ViewerStandIn(const TempDir& dir, const std::string& name = "viewer-stand-in")
      : program_(dir / name), output_(dir / (name + ".args")) {
    const std::string tmp = output_.string() + ".tmp";
    dir.Write(name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + tmp + "' && mv '" + tmp + "' '" +
                        output_.string() + "'\n");
    ::chmod(program_.c_str(), 0755);
  }
  const std::filesystem::path& program() const { return program_; }

  // The arguments the program received, once it has run; empty if it never ran (waits up to
  // ten seconds for a started program to finish writing).
  std::string ReceivedArguments(bool expectRun = true) const {
    for (int i = 0; expectRun && i < 1000 && !std::filesystem::exists(output_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(output_) ? TempDir::Read(output_) : std::string();
  }
  bool Ran() const { return std::filesystem::exists(output_); }

 private:
  std::filesystem::path program_;
  std::filesystem::path output_;
};

// A name for a shared block that no other test or running program uses.
inline std::string UniqueBlockName(const std::string& what) {
  return "tavrin_test_" + what + "_" + std::to_string(::getpid());
}

}  // namespace tavrin::test
