/*
 * Drives the four-layer and two-layer fits from the user interface: each command lets the user
 * edit the model, then the fit settings, runs the fit on the session's solver layers and switches
 * the view to the curves. The four-layer command needs an existing theoretical curve, whereas the
 * two-layer one loads a data file when there is none. Cancelling either dialog ends the command
 * with -1, but a model accepted in the first dialog stays changed when the second is cancelled.
 */
#include "inversion/few_layer_command.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "core/conversions.h"
#include "forward/least_squares_form.h"
#include "forward/theoretical_curve.h"
#include "forward/theoretical_curve_command.h"
#include "forward/theoretical_curve_texts.h"
#include "forward/velocity_model_form.h"
#include "inversion/few_layer_inversion.h"
#include "io/diagnostic_file.h"
#include "io/file_choice_command.h"
#include "platform/c_locale.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

constexpr Text kLsmStart{" Non-linear least square method !", ""};

struct FileCloser {
  // unique_ptr skips its deleter for a null pointer, so fclose is never called for a file that
  // failed to open.
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The "Velocity model" dialog over the first six solver layers; false on Cancel and, with the
// reason said, for a model the solver cannot take (the model then stays as it was).
bool EditVelocityModel(AnalysisData& d, Host& host, int japaneseMessages) {
  // The dialog works on these rows, so d is written only after they have passed the refusal check.
  VelocityModelRows rows = RowsFromSolver(d, 6);
  rows.layerCount = std::clamp(rows.layerCount, 1, 6);
  rows.vpFixed = d.vpFixed;
  Form form = VelocityModelForm(rows, 6);
  if (!host.Edit(form)) return false;
  if (const int refused = RefusedVelocityModel(rows, 6); refused != 0) {
    host.Message(VelocityModelRefusal(refused, 6, japaneseMessages));
    return false;
  }
  RowsToSolver(rows, d, 6);
  d.layerCount = std::clamp(d.layerCount, 1, 6);
  d.vpFixed = rows.vpFixed;
  return true;
}

// The "Least Square Method" dialog with the workbench's defaults; false on Cancel. Only the
// iteration count and the damping are remembered.
bool EditFewLayerSettings(Session& s, Host& host, FewLayerRun& run) {
  LeastSquaresFields f;
  f.iterations = run.iterations;
  f.alpha = run.alpha;
  f.beta = run.beta;
  f.epsilon = run.epsilon;
  f.difference = run.difference;
  f.regularization = s.inversion.lsmRegularization;
  f.constraint = s.data.constraintEnabled;
  f.minVelocity = s.data.constraintMinVelocity;
  f.maxVelocity = s.data.constraintMaxVelocity;
  Form form = LeastSquaresForm(f);
  if (!host.Edit(form)) return false;
  run.iterations = f.iterations;
  run.alpha = f.alpha;
  run.beta = f.beta;
  run.epsilon = f.epsilon;
  run.difference = f.difference;
  s.inversion.lsmIterations = f.iterations;
  s.inversion.lsmEpsilon = static_cast<float>(f.epsilon);
  return true;
}

struct DefaultLayer {
  double thickness, vs, vp, density;
};

}  // namespace

int LsmInversionCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  if (d.theoryValid == 0) return -1;
  if (!EditVelocityModel(d, host, s.japaneseMessages)) return -1;
  FewLayerRun run;
  run.tool = FewLayerRun::Tool::kFourLayer;
  run.difference = d.inputFileFormat == 2 ? 0.00001 : 0.0001;
  if (!EditFewLayerSettings(s, host, run)) return -1;

  host.Progress(50, 0, Pick(kLsmStart, s.japaneseMessages));
  std::string trace;
  const int result = FewLayerLeastSquares(host, d, run, s.japaneseMessages, &trace);
  // A diagnostic log: failing to write it does not undo the run.
  WriteDiagnosticFile(s, host, "matrix.txt", trace);

  BestSolutionStore& b = d.best;
  if (b.bestSelected == 1) {
    // The chosen slot of the best models takes the fitted values: four velocities but three
    // thicknesses, matching the seven unknowns of the fit. The clamp keeps an out-of-range
    // selection inside the array.
    const int k = std::clamp(b.selectedBest, 0, kMaxBestSolutions - 1);
    for (int i = 0; i < 4; ++i) b.bestVs[k][i] = static_cast<float>(d.solverLayers[i].vs);
    for (int i = 0; i < 3; ++i) b.bestThickness[k][i] = static_cast<float>(d.solverLayers[i].thickness);
  }
  // The model view shows the fitted model: velocities and the depths of the fitted thicknesses.
  SolverToProfile(d);
  s.view.displayMode = DisplayMode::kCurves;
  host.Redraw();
  return result;
}

int TwoLayerAnalysisCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  if (d.theoryValid == 0) {
    const auto path = host.OpenFile(MakeFileChoice("*.*", "Observation data(*.*)", "*.*"));
    if (!path) return -1;
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path->c_str(), "r"));
    if (!f) {
      host.Message(Pick(theoretical_curve_texts::kFileNotOpened, s.japaneseMessages));
      return -1;
    }
    // The defaults go in before the read, so whatever the file reader leaves untouched still has a
    // value.
    d.pointCount = 0;
    d.layerCount = 2;
    constexpr DefaultLayer kDefault[6] = {{0.02, 1.0, 2.0, 2.0},  {99.0, 1.73, 3.0, 2.8}, {99.0, 3.0, 5.0, 2.8},
                                          {99.0, 3.0, 5.0, 2.8}, {99.0, 3.0, 5.0, 2.8},  {99.0, 3.0, 5.0, 2.8}};
    for (int i = 0; i < 6; ++i) {
      // Velocity comes first here, although DefaultLayer lists thickness first.
      d.solverLayers[i] = {kDefault[i].vs, kDefault[i].thickness};
      d.solverVp[i] = kDefault[i].vp;
      d.solverDensity[i] = kDefault[i].density;
    }
    TheoryInputRefusals refused;
    {
      // Numbers in the file are read with a decimal point whatever the user's locale; the scope
      // ends before refusals are shown.
      ScopedCLocale c;
      refused = ReadTheoryInput(f.get(), 0, d);
    }
    TellTheoryInputRefusals(host, refused, *path, s.japaneseMessages);
    d.theoryPointCount = d.pointCount;
    // Five points enclose four intervals, so a range from 2 to 10 gives a step of 2; a single
    // point gets 0 instead of a division by zero.
    d.frequencyStep = d.pointCount > 1 ? (d.lastFrequency - d.firstFrequency) / static_cast<float>(d.pointCount - 1)
                                       : 0.0f;
  }
  if (!EditVelocityModel(d, host, s.japaneseMessages)) return -1;
  FewLayerRun run;
  run.tool = FewLayerRun::Tool::kTwoLayer;
  run.difference = 0.002;
  if (!EditFewLayerSettings(s, host, run)) return -1;

  host.Progress(50, 0, Pick(kLsmStart, s.japaneseMessages));
  // No trace is passed because the fit writes log text for the four-layer tool only.
  const int result = FewLayerLeastSquares(host, d, run, s.japaneseMessages, nullptr);
  s.view.displayMode = DisplayMode::kCurves;
  host.Redraw();
  // Once the flag is nonzero, the next call keeps the loaded data instead of asking for a file,
  // and LsmInversionCommand no longer turns the session away.
  ++d.theoryValid;
  return result;
}

}  // namespace tavrin
