#pragma once

// Shared pieces of the reader fuzz targets: the input bytes as a file, and a Host that answers
// every dialog with OK and every file dialog with Cancel. Build and run, for example:
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTAVRIN_BUILD_FUZZ=ON -DTAVRIN_BUILD_APP=OFF
//   ninja -C build-fuzz && build-fuzz/tests/fuzz_section_file -max_total_time=180 CORPUS_DIR
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/host.h"

namespace tavrin::fuzz {

inline std::filesystem::path InputFile(const char* target, const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / (std::string("tavrin_fuzz_") + target + "_" + std::to_string(::getpid()));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

class QuietHost : public Host {
 public:
  int choice = 0;  // radio answer of the next dialog
  void Message(std::string_view) override {}
  bool AskOkCancel(std::string_view) override { return true; }
  int AskTwoWay(const TwoWayQuestion&) override { return 1; }
  std::optional<std::filesystem::path> OpenFile(const FileChoice&) override { return std::nullopt; }
  std::optional<std::filesystem::path> SaveFile(const FileChoice&) override { return std::nullopt; }
  bool Edit(Form& form) override {
    for (auto& f : form.fields)
      if (f.kind == FormField::Kind::Radio) SetFieldValue(f, choice);
    return true;
  }
  void Progress(int, int, std::string_view) override {}
  void Redraw() override {}
};

}  // namespace tavrin::fuzz
