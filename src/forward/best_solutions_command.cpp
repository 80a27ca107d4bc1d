/*
 * Fills, saves and picks from the session's store of four-layer solutions, and switches the view
 * to match. Reading asks for a file while the store is empty, selecting copies one stored row into
 * the solver form, and saving leaves the session as it is. The display commands set the mode first
 * and redraw afterwards, so the new mode is what gets drawn.
 */
#include "forward/best_solutions_command.h"

#include <algorithm>

#include "forward/theoretical_curve_texts.h"
#include "io/best_solution_file.h"
#include "io/file_choice_command.h"
#include "io/read_notes_command.h"
#include "platform/form.h"

namespace tavrin {

namespace {

FileChoice BestSolutionChoice() { return MakeFileChoice("*.*", "Best solution(*.*)", "*.*"); }

// Densities of the four layers of a selected solution, g/cm3.
constexpr double kSelectedDensity[4] = {2.0, 2.1, 2.3, 2.5};

}  // namespace

int ReadBestSolutionsCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  // A store that already holds solutions skips the dialog, and its count becomes the result.
  int result = d.best.bestCount;
  if (d.best.bestCount <= 0) {
    const auto path = host.OpenFile(BestSolutionChoice());
    if (!path) return -1;
    ReadNotes notes;
    result = ReadBestSolutions(*path, d.best, &notes);
    // A file that cannot be opened does not end the command: the view still changes to all models,
    // and the negative result is returned.
    if (result < 0) {
      host.Message(Pick(theoretical_curve_texts::kFileNotOpened, s.japaneseMessages));
    } else {
      TellReadNotes(host, notes, *path, s.japaneseMessages);
      d.layerCount = 4;
    }
  }
  s.view.displayMode = DisplayMode::kAllModels;
  host.Redraw();
  return result;
}

int SaveBestSolutionsCommand(Session& s, Host& host) {
  const auto path = host.SaveFile(BestSolutionChoice());
  if (!path) return -1;
  if (!WriteBestSolutions(*path, s.data.best)) {
    host.Message(Pick(theoretical_curve_texts::kFileNotOpened, s.japaneseMessages));
    return -1;
  }
  return std::clamp(s.data.best.bestCount, 0, kMaxBestSolutions);
}

int SelectModelCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  BestSolutionStore& b = d.best;
  // The stored selection is clamped so that the dialog starts with a value inside its own limits.
  int index = std::clamp(b.selectedBest, 0, kMaxBestSolutions - 1);
  Form form("Select model");
  form.Integer("Model=", index, 0, kMaxBestSolutions - 1).Key("select.model");
  if (!host.Edit(form)) return -1;
  // An empty slot would make a model of zero velocities; such an index changes nothing.
  if (index < 0 || index >= std::min(b.bestCount, kMaxBestSolutions)) return -1;
  b.selectedBest = index;
  d.layerCount = 4;
  for (int i = 0; i < 4; ++i) {
    const double vs = b.bestVs[index][i];
    // Slot 3 is the half-space and takes the constant, whatever thickness the store holds for it.
    d.solverLayers[i] = {vs, i < 3 ? static_cast<double>(b.bestThickness[index][i]) : kHalfSpaceThicknessKm};
    // The plain linear relation, without the 1.8 Vs floor.
    d.solverVp[i] = d.vpSlope * vs + d.vpIntercept;
    d.solverDensity[i] = kSelectedDensity[i];
  }
  s.view.displayMode = DisplayMode::kModel;
  host.Redraw();
  b.bestSelected = 1;
  return index;
}

int PlotVelocityStructureCommand(Session& s, Host& host) {
  s.view.displayMode = DisplayMode::kModel;
  host.Redraw();
  return 0;
}

}  // namespace tavrin
