/*
 * Reads, writes and selects from a store of four-layer best-fit models. Reader and formatter share
 * one record order: four Vs values, three thicknesses, then the rms. The read command fills the
 * store and shows display mode 5; selecting a model copies one entry into the solver arrays and
 * shows mode 4. Indices and counts are held to kMaxBestSolutions throughout.
 */
#include "forward/best_solutions.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "forward/theoretical_curve_texts.h"
#include "io/file_choice.h"
#include "platform/c_locale.h"
#include "platform/form.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

// Lets unique_ptr close the file on every return path.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

FileChoice BestSolutionChoice() { return MakeFileChoice("*.*", "Best solution(*.*)", "*.*"); }

// Densities of the four layers of a selected solution, g/cm3.
constexpr double kSelectedDensity[4] = {2.0, 2.1, 2.3, 2.5};

}  // namespace

// Returns -1 with the store untouched if the file cannot be opened, otherwise the number of
// records read, which may be 0.
int ReadBestSolutions(const std::filesystem::path& path, BestSolutionStore& store) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "r"));
  if (!f) return -1;
  // Keeps the decimal sign a point for fscanf, whatever locale the user has set.
  ScopedCLocale c;
  int count = 0;
  while (count < kMaxBestSolutions) {
    float v[8];
    // The first incomplete or unreadable record ends the reading and is dropped; earlier ones are
    // kept. Since %f skips line breaks too, 20 numbers give two records and the last four are
    // ignored.
    if (std::fscanf(f.get(), "%f%f%f%f%f%f%f%f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]) != 8)
      break;
    auto& vs = store.bestVs[count];
    auto& h = store.bestThickness[count];
    for (int i = 0; i < 4; ++i) vs[i] = v[i];
    for (int i = 0; i < 3; ++i) h[i] = v[4 + i];
    // The bottom layer has no thickness in the file, so the half-space constant is filled in.
    h[3] = static_cast<float>(kHalfSpaceThicknessKm);
    store.bestRms[count] = v[7];
    ++count;
  }
  store.bestCount = count;
  return count;
}

// The fourth thickness is left out because ReadBestSolutions supplies it. Values are written with
// six decimals, so finer digits are lost on a round trip.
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

int ReadBestSolutionsCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  int result = d.best.bestCount;
  // Solutions already in the store are shown without asking for a file. Cancelling the dialog
  // returns before the view changes.
  if (d.best.bestCount <= 0) {
    const auto path = host.OpenFile(BestSolutionChoice());
    if (!path) return -1;
    result = ReadBestSolutions(*path, d.best);
    if (result < 0) {
      host.Message(Pick(texts::kFileNotOpened, s.japaneseMessages));
    } else {
      d.layerCount = 4;
    }
  }
  s.view.displayMode = 5;
  host.Redraw();
  return result;
}

int SaveBestSolutionsCommand(Session& s, Host& host) {
  const auto path = host.SaveFile(BestSolutionChoice());
  if (!path) return -1;
  if (!WriteBestSolutions(*path, s.data.best)) {
    host.Message(Pick(texts::kFileNotOpened, s.japaneseMessages));
    return -1;
  }
  // The same clamp as in FormatBestSolutions, so the result equals the number of records written.
  return std::clamp(s.data.best.bestCount, 0, kMaxBestSolutions);
}

int SelectModelCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  BestSolutionStore& b = d.best;
  // The form edits this local copy, so cancelling leaves selectedBest as it was.
  int index = std::clamp(b.selectedBest, 0, kMaxBestSolutions - 1);
  Form form("Select model");
  form.Integer("Model=", index, 0, kMaxBestSolutions - 1);
  // The form accepts any slot, but only filled ones pass: with bestCount 3, index 2 is taken and 3
  // returns -1.
  if (!host.Edit(form)) return -1;
  // An empty slot would make a model of zero velocities; such an index changes nothing.
  if (index < 0 || index >= std::min(b.bestCount, kMaxBestSolutions)) return -1;
  b.selectedBest = index;
  d.layerCount = 4;
  for (int i = 0; i < 4; ++i) {
    const double vs = b.bestVs[index][i];
    // Layers 0 to 2 take their stored thickness; layer 3 is the half-space.
    d.solverLayers[i] = {vs, i < 3 ? static_cast<double>(b.bestThickness[index][i]) : kHalfSpaceThicknessKm};
    // The plain linear relation, without the 1.8 Vs floor.
    d.solverVp[i] = d.vpSlope * vs + d.vpIntercept;
    d.solverDensity[i] = kSelectedDensity[i];
  }
  s.view.displayMode = 4;
  host.Redraw();
  b.bestSelected = 1;
  return index;
}

int PlotVelocityStructureCommand(Session& s, Host& host) {
  s.view.displayMode = 4;
  host.Redraw();
  return 0;
}

}  // namespace tavrin
