#include "forward/theoretical_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/conversions.h"
#include "core/point_table.h"
#include "forward/theoretical_curve_texts.h"
#include "forward/velocity_model_form.h"
#include "io/file_choice.h"
#include "io/result_file.h"
#include "platform/c_locale.h"
#include "platform/text_output.h"

namespace tavrin {

double CurveRmse(std::span<const float> observed, std::span<const float> calculated) {
  const std::size_t n = std::min(observed.size(), calculated.size());
  if (n == 0) return 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double r = static_cast<double>(observed[i]) - calculated[i];
    sum += r * r;
  }
  return std::sqrt(sum / static_cast<double>(n));
}

double CurveRmse(const AnalysisData& d) {
  const int n = std::clamp(d.pointCount, 0, kMaxPoints);
  return CurveRmse(std::span<const float>(d.observedVelocity.data(), n),
                   std::span<const float>(d.calculatedVelocity.data(), n));
}

int TheoreticalVelocities(const AnalysisData& d, std::span<const SolverLayer> layers,
                          std::span<const double> vp, std::span<const double> density,
                          int pointCount, int theoryPointCount, const TheoryOutput& out,
                          const SolverOptions& options) {
  const int m = std::clamp(pointCount, 0, kMaxPoints);
  const std::size_t wanted = std::min<std::size_t>(std::clamp(theoryPointCount, 0, kMaxPoints), out.velocity.size());
  if (d.dataLoaded == 1) {
    const bool modes = d.modeCount > 1;
    return DispersionAtFrequencies(layers, vp, density, std::span<const float>(d.frequency.data(), m),
                                   out.velocity.first(wanted), d.modeCount, d.showHigherModes,
                                   modes ? out.modeSets.first(std::min<std::size_t>(m, out.modeSets.size()))
                                         : std::span<ModeSet>(),
                                   options);
  }
  const std::size_t grid = std::min(wanted, out.frequency.size());
  return DispersionOnGrid(layers, vp, density, d.frequencyStep, d.firstFrequency, d.lastFrequency, m,
                          out.frequency.first(grid), out.velocity.first(grid), options);
}

namespace {

int SolverLayerCount(const AnalysisData& d) { return std::clamp(d.layerCount, 0, kMaxSolverLayers); }

std::span<const SolverLayer> Layers(const AnalysisData& d) {
  return std::span<const SolverLayer>(d.solverLayers.data(), SolverLayerCount(d));
}
std::span<const double> Vp(const AnalysisData& d) {
  return std::span<const double>(d.solverVp.data(), SolverLayerCount(d));
}
std::span<const double> Density(const AnalysisData& d) {
  return std::span<const double>(d.solverDensity.data(), SolverLayerCount(d));
}

void WriteComparisonFile(const Session& s) {
  // A diagnostic copy: failing to write it does not undo the comparison.
  WriteAnalysisResult(s, s.workingFolder / "dispersion_out.txt");
}

}  // namespace

int Compare(Session& s, Host& host) {
  AnalysisData& d = s.data;
  if (d.dataKind == 1 && d.theoryValid == 0) {
    ProfileToSolver(d);
    d.theoryPointCount = d.pointCount;
  } else if (d.dataKind == 2) {
    LoadCurve(d, s.section, d.currentCurve);
    ProfileToSolver(d);
    d.theoryPointCount = d.pointCount;
  }
  int result = 0;
  if (d.layerCount > 0) {
    host.Progress(50, -50, Pick(texts::kCalculatingCurve, s.japaneseMessages));
    HostMessageSink sink(host);
    SolverOptions opt;
    opt.messages = &sink;
    result = TheoreticalVelocities(d, Layers(d), Vp(d), Density(d), d.pointCount, d.theoryPointCount,
                                   {d.calculatedVelocity, d.frequency, d.modeSets}, opt);
    if (result != 0) host.Message(Printf(Pick(texts::kCalculationError, s.japaneseMessages).data(), result));
    WriteComparisonFile(s);
    d.theoryValid = 1;
  }
  s.view.displayMode = 3;
  host.Redraw();
  return result;
}

namespace {

void StepCurve(Session& s, Host& host, int step) {
  AnalysisData& d = s.data;
  const int last = std::max(0, std::min(s.section.curveCount, s.section.allocatedCurves()) - 1);
  d.currentCurve = std::clamp(d.currentCurve + step, 0, last);
  d.pointMark.fill(-1.0f);
  if (d.dataKind == 2 && s.view.displayMode == 3) {
    Compare(s, host);
  } else {
    host.Redraw();
  }
}

}  // namespace

void NextCurve(Session& s, Host& host) { StepCurve(s, host, +1); }
void PreviousCurve(Session& s, Host& host) { StepCurve(s, host, -1); }

int SectionRms(Session& s, Host& host) {
  AnalysisData& d = s.data;
  std::string table;
  double sum = 0.0;
  int count = 0;
  const int curves = std::clamp(s.section.curveCount, 0, s.section.allocatedCurves());
  std::vector<float> scratch(1000);
  for (int k = 0; k < curves; ++k) {
    LoadCurve(d, s.section, k);
    ProfileToSolver(d);
    d.theoryPointCount = d.pointCount;
    host.Progress(700, -68, Printf(Pick(texts::kSectionCurveProgress, s.japaneseMessages).data(), k));
    std::fill(scratch.begin(), scratch.end(), 0.0f);
    // The solver's result does not stop the sum: a failed curve counts with what it got.
    TheoreticalVelocities(d, Layers(d), Vp(d), Density(d), d.pointCount, d.theoryPointCount,
                          {scratch, {}, d.modeSets});
    for (int i = 0; i < d.pointCount; ++i) {
      const double diff = static_cast<double>(d.observedVelocity[i]) - scratch[i];
      sum += diff * diff;
      ++count;
      AppendPrintf(table, " %d %d %f %f %f \n", k, i, d.observedVelocity[i], scratch[i],
                   d.observedVelocity[i] - scratch[i]);
    }
  }
  SaveFileAtomically(s.workingFolder / "rmse.txt", table);
  // With no point at all there is no mean to show.
  if (count > 0) host.Message(Printf(Pick(texts::kSectionRmse, s.japaneseMessages).data(), std::sqrt(sum / count)));
  return count;
}

namespace {

struct LayerRow {
  double thickness, vs, vp, density;
};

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

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void ReadTheoryInput(std::FILE* f, int format, AnalysisData& d) {
  int limit = kMaxPoints;
  if (format == 2) {
    int n = 0;
    if (std::fscanf(f, "%d", &n) != 1) n = 0;
    limit = std::clamp(n, 0, kMaxPoints);
  }
  const int columns = format == 0 ? 2 : 3;
  int count = 0;
  float first = 0.0f, last = 0.0f;
  while (count < limit) {
    float a = 0, b = 0, c = 0;
    const int got = columns == 2 ? std::fscanf(f, "%f%f", &a, &b) : std::fscanf(f, "%f%f%f", &a, &b, &c);
    if (got != columns) break;
    const float freq = format == 2 ? c : a;
    const float vel = format == 2 ? a : b;
    if (count == 0) first = freq;
    last = freq;
    d.observedVelocity[count] = vel / 1000.0f;
    ++count;
  }
  d.pointCount = count;
  d.firstFrequency = first;
  d.lastFrequency = last;
  if (format != 2) return;
  float v[4];
  const int vsRead = std::fscanf(f, "%f%f%f%f", &v[0], &v[1], &v[2], &v[3]);
  for (int i = 0; i < vsRead && i < 4; ++i) d.solverLayers[i].vs = v[i];
  const int hRead = std::fscanf(f, "%f%f%f", &v[0], &v[1], &v[2]);
  for (int i = 0; i < hRead && i < 3; ++i) d.solverLayers[i].thickness = v[i];
  const int vpRead = std::fscanf(f, "%f%f%f%f", &v[0], &v[1], &v[2], &v[3]);
  for (int i = 0; i < vpRead && i < 4; ++i) d.solverVp[i] = v[i];
  const int rhoRead = std::fscanf(f, "%f%f%f%f", &v[0], &v[1], &v[2], &v[3]);
  for (int i = 0; i < rhoRead && i < 4; ++i) d.solverDensity[i] = v[i];
}

namespace {

int GridCurve(AnalysisData& d, int frequencies, int outputs, double df, double fmin, double fmax) {
  const int n = std::clamp(outputs, 0, kMaxPoints);
  return DispersionOnGrid(Layers(d), Vp(d), Density(d), df, fmin, fmax, frequencies,
                          std::span<float>(d.frequency.data(), n), std::span<float>(d.calculatedVelocity.data(), n));
}

}  // namespace

int TheoreticalCurveCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  if (d.theoryValid == 0) {
    const auto path = host.OpenFile(MakeFileChoice("*.pv", "Observation data(*.pv)", "*.pv"));
    if (!path) return -1;
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path->c_str(), "r"));
    if (!f) {
      host.Message(Pick(texts::kFileNotOpened, s.japaneseMessages));
      return -1;
    }
    d.pointCount = 0;
    int format = std::clamp(d.inputFileFormat, 0, 2);
    Form input("Input file");
    input.Radio("Input file", format, {"Standard format", "Tesmarkin firstbreak file", "Analysis result"});
    if (!host.Edit(input)) return -1;
    d.inputFileFormat = std::clamp(format, 0, 2);
    SetSolverModel(d, d.inputFileFormat == 2 ? kResultModel : kStandardModel);
    {
      ScopedCLocale c;
      ReadTheoryInput(f.get(), d.inputFileFormat, d);
    }
    d.theoryValid = 1;
    d.theoryPointCount = d.pointCount;
    // Only the first and last frequencies are kept: the points lie on the grid between them.
    d.frequencyStep = d.pointCount > 1 ? (d.lastFrequency - d.firstFrequency) / static_cast<float>(d.pointCount - 1)
                                       : 0.0f;
  }
  VelocityModelRows rows = RowsFromSolver(d, 6);
  rows.layerCount = std::clamp(rows.layerCount, 1, 6);
  Form form = VelocityModelForm(rows, 6);
  if (!host.Edit(form)) return -1;
  RowsToSolver(rows, d, 6);
  d.layerCount = std::clamp(d.layerCount, 1, 6);
  for (int i = 0; i < 4; ++i) d.vs[i] = static_cast<float>(d.solverLayers[i].vs);
  host.Progress(50, -50, Pick(texts::kCalculatingCurve, s.japaneseMessages));
  // The typed model is judged by the picture; the solver's result is not reported.
  GridCurve(d, d.pointCount, d.theoryPointCount, d.frequencyStep, d.firstFrequency, d.lastFrequency);
  if (d.best.bestSelected == 1) {
    const int k = std::clamp(d.best.selectedBest, 0, kMaxBestSolutions - 1);
    d.best.bestRms[k] = static_cast<float>(CurveRmse(d));
  }
  d.dataKind = 1;
  s.view.displayMode = 3;
  host.Redraw();
  return 0;
}

int ExampleCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  d.pointCount = d.theoryPointCount = 200;
  d.firstFrequency = 0.01f;
  d.frequencyStep = 0.01f;
  d.lastFrequency = 2.0f;
  SetSolverModel(d, kStandardModel);
  const int result = GridCurve(d, 200, 200, 0.01, 0.01, 2.0);
  host.Message(Pick(texts::kCompleted, s.japaneseMessages));
  host.Redraw();
  return result;
}

}  // namespace tavrin
