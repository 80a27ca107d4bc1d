/*
 * Carries out the user's theoretical-curve commands: each prepares the solver-form model in the
 * session's data, runs the solver with its messages passed to the host, and then asks for a redraw
 * or reports a figure. The flag theoryValid links them: while it is 0, Compare converts a single
 * curve's profile and TheoreticalCurveCommand asks for a file; once it is set, both work on the
 * solver model already there. Section curves are instead reloaded at each comparison. A solver
 * failure is reported but does not stop the command.
 */
#include "forward/theoretical_curve_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/conversions.h"
#include "core/point_table.h"
#include "forward/theoretical_curve.h"
#include "forward/theoretical_curve_texts.h"
#include "forward/velocity_model_form.h"
#include "io/diagnostic_file.h"
#include "io/file_choice_command.h"
#include "io/read_notes.h"
#include "io/read_notes_command.h"
#include "io/result_file.h"
#include "platform/c_locale.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

void WriteComparisonFile(const Session& s) {
  // A diagnostic copy: failing to write it does not undo the comparison.
  WriteAnalysisResult(s, s.workingFolder / "dispersion_out.txt");
}

// The solver's messages, then its failure, as Comparison reports them.
int ReportedTheory(Session& s, Host& host, int result) {
  if (result != 0) host.Message(Printf(Pick(theoretical_curve_texts::kCalculationError, s.japaneseMessages).data(), result));
  return result;
}

}  // namespace

int Compare(Session& s, Host& host) {
  AnalysisData& d = s.data;
  // With theoryValid already set, the solver model is left as it is, so a model typed in
  // TheoreticalCurveCommand is not overwritten from the profile.
  if (d.dataKind == DataKind::kOneCurve && d.theoryValid == 0) {
    ProfileToSolver(d);
    d.theoryPointCount = d.pointCount;
  } else if (d.dataKind == DataKind::kSection) {
    // Reloaded every time, because StepCurve changes only the index and relies on this call to
    // bring in the curve's data.
    LoadCurve(d, s.section, d.currentCurve);
    ProfileToSolver(d);
    d.theoryPointCount = d.pointCount;
  }
  int result = 0;
  // Without layers nothing is solved or written; the command still switches to the curve display
  // and returns 0.
  if (d.layerCount > 0) {
    host.Progress(50, -50, Pick(theoretical_curve_texts::kCalculatingCurve, s.japaneseMessages));
    ReporterMessageSink sink(host);
    SolverOptions opt;
    opt.messages = &sink;
    result = ReportedTheory(s, host, TheoryOfModel(d, opt));
    WriteComparisonFile(s);
    // Set even when the solver failed, so the next comparison of a single curve does not convert
    // the profile again.
    d.theoryValid = 1;
  }
  s.view.displayMode = DisplayMode::kCurves;
  host.Redraw();
  return result;
}

namespace {

void StepCurve(Session& s, Host& host, int step) {
  AnalysisData& d = s.data;
  // The outer max keeps the upper bound at 0 for an empty section, since std::clamp needs low <=
  // high. With five curves, stepping forward from index 4 stays at 4.
  const int last = std::max(0, std::min(s.section.curveCount, s.section.allocatedCurves()) - 1);
  d.currentCurve = std::clamp(d.currentCurve + step, 0, last);
  d.pointMark.fill(-1.0f);
  // Compare would force the curve display, so it runs only when a section's curves are already
  // shown; otherwise a redraw is enough.
  if (d.dataKind == DataKind::kSection && s.view.displayMode == DisplayMode::kCurves) {
    Compare(s, host);
  } else {
    host.Redraw();
  }
}

}  // namespace

void NextCurve(Session& s, Host& host) { StepCurve(s, host, +1); }
void PreviousCurve(Session& s, Host& host) { StepCurve(s, host, -1); }

// A failing curve is reported first, but the table and the pooled RMSE still follow, because its
// points are part of both.
int SectionRms(Session& s, Host& host) {
  const SectionMisfit misfit = SectionMisfitOf(s.data, s.section, host, s.japaneseMessages);
  ReportedTheory(s, host, misfit.result.status);
  WriteDiagnosticFile(s, host, "rmse.txt", misfit.table);
  // With no point at all there is no mean to show.
  if (misfit.result.count > 0)
    host.Message(Printf(Pick(theoretical_curve_texts::kSectionRmse, s.japaneseMessages).data(), misfit.rmse));
  return misfit.result.count;
}

namespace {

// The tables below are filled by position, so the field order matters: thickness comes first here,
// while SolverLayer takes vs first.
struct LayerRow {
  double thickness, vs, vp, density;
};

// Six slots are filled although layerCount is 4: the form in TheoreticalCurveCommand offers six
// rows, and the two spare ones get usable positive values instead of leftovers.
void SetSolverModel(AnalysisData& d, const LayerRow (&rows)[4]) {
  d.layerCount = 4;
  for (int i = 0; i < 6; ++i) {
    const LayerRow& r = i < 4 ? rows[i] : LayerRow{99.0, 3.0, 5.0, 2.5};
    d.solverLayers[i] = {r.vs, r.thickness};
    d.solverVp[i] = r.vp;
    d.solverDensity[i] = r.density;
  }
}

constexpr LayerRow kStandardModel[4] = {
    {0.25, 0.6, 2.0, 2.0}, {0.85, 0.9, 2.3, 2.1}, {2.0, 1.5, 3.0, 2.3}, {99.0, 3.0, 5.0, 2.5}};
constexpr LayerRow kResultModel[4] = {
    {0.001, 0.12, 0.3, 1.5}, {0.002, 0.3, 1.5, 1.6}, {0.01, 0.5, 2.0, 1.7}, {99.0, 1.0, 2.5, 1.8}};

// Lets unique_ptr close the file on every return, including a cancelled form.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void TellTheoryInputRefusals(Host& host, const TheoryInputRefusals& refused, const std::filesystem::path& file,
                             int japaneseMessages) {
  ReadNotes notes;
  notes.invalidPoints = refused.points;
  TellReadNotes(host, notes, file, japaneseMessages);
  if (refused.modelValues > 0)
    host.Message(Printf(Pick(theoretical_curve_texts::kModelValuesRefused, japaneseMessages).data(), file.filename().string().c_str(),
                        refused.modelValues));
}

// Returns -1 when a dialog is cancelled, the file cannot be opened or the model is refused, and 0
// otherwise, even after a solver error. If the model form is cancelled after a file was read, the
// points stay and the next run goes straight to the form.
int TheoreticalCurveCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  if (d.theoryValid == 0) {
    const auto path = host.OpenFile(MakeFileChoice("*.pv", "Observation data(*.pv)", "*.pv"));
    if (!path) return -1;
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path->c_str(), "r"));
    if (!f) {
      host.Message(Pick(theoretical_curve_texts::kFileNotOpened, s.japaneseMessages));
      return -1;
    }
    d.pointCount = 0;
    int format = std::clamp(d.inputFileFormat, 0, 2);
    Form input("Input file");
    input.Radio("Input file", format, {"Standard format", "Tesmarkin firstbreak file", "Analysis result"})
        .Key("input.format", {"input.format.standard", "input.format.firstbreak", "input.format.result"});
    if (!host.Edit(input)) return -1;
    d.inputFileFormat = std::clamp(format, 0, 2);
    // Must precede the read: formats 0 and 1 bring no model, and refused or absent values in
    // format 2 fall back on these.
    SetSolverModel(d, d.inputFileFormat == 2 ? kResultModel : kStandardModel);
    TheoryInputRefusals refused;
    {
      // fscanf takes its decimal sign from the locale; in the C locale "2.5" reads whole whatever
      // the user's settings.
      ScopedCLocale c;
      refused = ReadTheoryInput(f.get(), d.inputFileFormat, d);
    }
    TellTheoryInputRefusals(host, refused, *path, s.japaneseMessages);
    d.theoryValid = 1;
    d.theoryPointCount = d.pointCount;
    // Only the first and last frequencies are kept: the points lie on the grid between them.
    d.frequencyStep = d.pointCount > 1 ? (d.lastFrequency - d.firstFrequency) / static_cast<float>(d.pointCount - 1)
                                       : 0.0f;
  }
  // The form edits a copy, so cancelling or a refusal leaves the solver model untouched until
  // RowsToSolver.
  VelocityModelRows rows = RowsFromSolver(d, 6);
  rows.layerCount = std::clamp(rows.layerCount, 1, 6);
  Form form = VelocityModelForm(rows, 6);
  if (!host.Edit(form)) return -1;
  // A model the solver cannot take is refused before anything changes.
  if (const int refused = RefusedVelocityModel(rows, 6); refused != 0) {
    host.Message(VelocityModelRefusal(refused, 6, s.japaneseMessages));
    return -1;
  }
  RowsToSolver(rows, d, 6);
  d.layerCount = std::clamp(d.layerCount, 1, 6);
  for (int i = 0; i < 4; ++i) d.vs[i] = static_cast<float>(d.solverLayers[i].vs);
  host.Progress(50, -50, Pick(theoretical_curve_texts::kCalculatingCurve, s.japaneseMessages));
  // The typed model is judged by the picture; a model the solver refuses leaves no curve.
  ReporterMessageSink sink(host);
  SolverOptions opt;
  opt.messages = &sink;
  ReportedTheory(s, host,
                 TheoryOnGrid(d, d.pointCount, d.theoryPointCount, d.frequencyStep, d.firstFrequency,
                              d.lastFrequency, opt));
  if (d.best.bestSelected == 1) {
    // The index is clamped before it addresses bestRms. The RMSE pairs observed point i with grid
    // point i, whatever the observed point's own frequency was.
    const int k = std::clamp(d.best.selectedBest, 0, kMaxBestSolutions - 1);
    d.best.bestRms[k] = static_cast<float>(CurveRmse(d));
  }
  d.dataKind = DataKind::kOneCurve;
  s.view.displayMode = DisplayMode::kCurves;
  host.Redraw();
  return 0;
}

// The grid ends where lastFrequency says: 0.01 + 199 * 0.01 = 2 Hz. The completion message appears
// even after a reported error.
int ExampleCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  d.pointCount = d.theoryPointCount = 200;
  d.firstFrequency = 0.01f;
  d.frequencyStep = 0.01f;
  d.lastFrequency = 2.0f;
  SetSolverModel(d, kStandardModel);
  ReporterMessageSink sink(host);
  SolverOptions opt;
  opt.messages = &sink;
  const int result = ReportedTheory(s, host, TheoryOnGrid(d, 200, 200, 0.01, 0.01, 2.0, opt));
  host.Message(Pick(theoretical_curve_texts::kCompleted, s.japaneseMessages));
  host.Redraw();
  return result;
}

}  // namespace tavrin
