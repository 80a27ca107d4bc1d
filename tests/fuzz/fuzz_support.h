#pragma once

// Shared pieces of the reader fuzz targets: the input bytes as text, and a Host that answers
// every dialog with OK and every file dialog with Cancel. The readers parse from memory, so no
// input is written to a file. Build and run, for example:
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTAVRIN_BUILD_FUZZ=ON -DTAVRIN_BUILD_APP=OFF
//   ninja -C build-fuzz && build-fuzz/tests/fuzz_section_file -runs=10000000 CORPUS_DIR
// (scripts/fuzz.sh runs every target so).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host.h"

namespace tavrin::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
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
