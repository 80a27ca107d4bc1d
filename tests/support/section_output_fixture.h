#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "core/session.h"

namespace tavrin::test {

// A section of `curves` columns at 0, 10, 20, ... m with `layers` layers: node x 10 k + l (m),
// node elevation 5 + k - 3 l (m), column velocity 0.1 + 0.1 k + 0.01 l (km/s).
inline void FillSection(Session& s, int curves, int layers) {
  SectionModel& g = s.section;
  g.curveCount = curves;
  g.velocityColumnCount = curves;
  g.velocityLayerCount = layers;
  g.layerNodes = layers;
  for (int k = 0; k < curves; ++k) {
    g.curvePosition[k] = 10.0f * k;
    for (int l = 0; l < layers; ++l) {
      g.boundaryX[k][l] = 10.0f * k + l;
      g.boundaryElevation[k][l] = 5.0f + k - 3.0f * l;
      g.columnVs[k][l] = 0.1f + 0.1f * k + 0.01f * l;
    }
  }
  s.data.dataKind = DataKind::kSection;
  s.data.layerCount = layers;
}

// The plot file goes to the current folder, as the plotter is told its name only: a test runs
// in its own folder while this lives.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& p) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(p);
  }
  ~InFolder() { std::filesystem::current_path(previous_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// Reads the little-endian words and length-prefixed texts of a section-plot file.
class PlotFileReader {
 public:
  explicit PlotFileReader(std::string bytes) : b_(std::move(bytes)) {}
  std::int32_t Int() { return static_cast<std::int32_t>(Raw(4)); }
  float Float() {
    const std::uint32_t bits = Raw(4);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  std::string Text() {
    std::uint32_t n = Raw(1);
    if (n == 255) {
      n = Raw(2);
      if (n == 65535) n = Raw(4);
    }
    if (!ok_ || at_ + n > b_.size()) {
      ok_ = false;
      return {};
    }
    std::string s = b_.substr(at_, n);
    at_ += n;
    return s;
  }
  bool ok() const { return ok_; }
  bool AtEnd() const { return at_ == b_.size(); }

 private:
  std::uint32_t Raw(int bytes) {
    if (!ok_ || at_ + bytes > b_.size()) {
      ok_ = false;
      return 0;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b_[at_ + i])) << (8 * i);
    at_ += bytes;
    return v;
  }
  std::string b_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace tavrin::test
