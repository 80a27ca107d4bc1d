/*
 * Turns the stored four-layer solutions into text of eight numbers each and back. The reader
 * checks each set of eight and packs the usable ones into the store's parallel rows from index 0.
 * The formatter prints the same columns in the same order, and saving builds the whole text before
 * handing it to the atomic writer.
 */
#include "io/best_solution_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "io/valid_values.h"
#include "platform/c_locale.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

int ReadBestSolutions(const std::filesystem::path& path, BestSolutionStore& store, ReadNotes* notes) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "r"));
  if (!f) return -1;
  ScopedCLocale c;
  int count = 0;
  while (count < kMaxBestSolutions) {
    float v[8];
    // %f skips white space, line ends included, so eight numbers form a solution wherever the
    // lines break; a word or a short tail gives fewer than 8 and ends the reading.
    if (std::fscanf(f.get(), "%f%f%f%f%f%f%f%f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]) != 8)
      break;
    // A solution with a value that cannot be a layer's (or a misfit that is not a number) is
    // left out; the others stay.
    bool usable = std::isfinite(v[7]) && v[7] >= 0.0f;
    for (int i = 0; i < 7; ++i) usable = usable && Positive(v[i]);
    if (!usable) {
      if (notes) ++notes->invalidPoints;
      continue;
    }
    auto& vs = store.bestVs[count];
    auto& h = store.bestThickness[count];
    for (int i = 0; i < 4; ++i) vs[i] = v[i];
    for (int i = 0; i < 3; ++i) h[i] = v[4 + i];
    h[3] = static_cast<float>(kHalfSpaceThicknessKm);
    store.bestRms[count] = v[7];
    // Only a stored solution advances count, so rejected ones leave no gap and use no capacity.
    ++count;
  }
  store.bestCount = count;
  return count;
}

std::string FormatBestSolutions(const BestSolutionStore& store) {
  std::string out;
  const int n = std::clamp(store.bestCount, 0, kMaxBestSolutions);
  for (int k = 0; k < n; ++k) {
    const auto& vs = store.bestVs[k];
    const auto& h = store.bestThickness[k];
    AppendPrintf(out, " %f  %f  %f  %f  %f  %f  %f %f \n", vs[0], vs[1], vs[2], vs[3], h[0], h[1], h[2],
                 store.bestRms[k]);
  }
  return out;
}

bool WriteBestSolutions(const std::filesystem::path& path, const BestSolutionStore& store, std::string* error) {
  return SaveFileAtomically(path, FormatBestSolutions(store), error);
}

}  // namespace tavrin
