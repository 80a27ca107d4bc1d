#include "app/unsaved_result.h"

#include <algorithm>
#include <cstring>

#include "app/command_table.h"

namespace tavrin {

namespace {

// FNV-1a over the bytes of the values.
struct Hash {
  std::uint64_t h = 1469598103934665603ull;
  template <typename T>
  void Add(const T& v) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    for (unsigned char c : b) h = (h ^ c) * 1099511628211ull;
  }
};

// Initial models: they build the model from the data alone (0 or more on success).
bool BuildsInitialModel(int id) { return id == cmd::kInitialModel || id == cmd::kInitialModel2D || id == cmd::kInterpolation; }

// Commands that write the result (1 on success).
bool Saves(int id) { return id == cmd::kSaveAnalysisResult || id == cmd::kSaveSection; }

}  // namespace

std::uint64_t ResultWatch::Fingerprint(const Session& s) {
  Hash h;
  const AnalysisData& d = s.data;
  const int layers = std::clamp(d.layerCount, 0, kMaxProfileLayers);
  h.Add(layers);
  for (int i = 0; i < layers; ++i) {
    h.Add(d.vs[i]);
    h.Add(d.depth[i + 1]);
  }
  const SectionModel& sec = s.section;
  const int rows = std::min(sec.velocityColumnCount, sec.columnVs.rows());
  h.Add(rows);
  for (int k = 0; k < rows; ++k)
    for (int l = 0; l < sec.columnVs.cols(); ++l) h.Add(sec.columnVs[k][l]);
  return h.h;
}

void ResultWatch::AfterCommand(int id, int result, const Session& s) {
  // A save, an open or a model that failed or was cancelled leaves things as they were.
  if ((Saves(id) && result > 0) || (BuildsInitialModel(id) && result >= 0)) Accept(s);
}

bool ResultWatch::Unsaved(const Session& s) const {
  return s.data.layerCount > 0 && Fingerprint(s) != baseline_;
}

}  // namespace tavrin
