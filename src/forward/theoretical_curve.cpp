/*
 * Turns the solver-form model held in AnalysisData into calls of the dispersion solver and
 * measures how far the resulting velocities lie from the observed ones. The solver arrays are
 * passed as spans whose lengths are clamped first, so a bad count in the data cannot run past an
 * array. TheoreticalVelocities chooses between the observed frequencies and a regular grid;
 * TheoryOfModel and SectionMisfitOf both go through it, while TheoryOnGrid calls the grid solver
 * directly. ReadTheoryInput supplies observed points and, for one format, a model in the same
 * solver form.
 */
#include "forward/theoretical_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/conversions.h"
#include "core/point_table.h"
#include "core/units.h"
#include "forward/theoretical_curve_texts.h"
#include "io/valid_values.h"
#include "platform/text_output.h"

namespace tavrin {

// Values are paired by index and the longer span's tail is ignored. Observed {3, 4} against
// calculated {3, 2} gives sqrt((0 + 4) / 2) = 1.414.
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
  // first(wanted) is undefined beyond the span's size, so the request is cut to what the caller's
  // buffer holds.
  const std::size_t wanted = std::min<std::size_t>(std::clamp(theoryPointCount, 0, kMaxPoints), out.velocity.size());
  if (d.dataLoaded == 1) {
    const bool modes = d.modeCount > 1;
    return DispersionAtFrequencies(layers, vp, density, std::span<const float>(d.frequency.data(), m),
                                   out.velocity.first(wanted), d.modeCount, d.showHigherModes,
                                   modes ? out.modeSets.first(std::min<std::size_t>(m, out.modeSets.size()))
                                         : std::span<ModeSet>(),
                                   options);
  }
  // The grid path writes a frequency beside each velocity, so the shorter of the two buffers sets
  // the length.
  const std::size_t grid = std::min(wanted, out.frequency.size());
  return DispersionOnGrid(layers, vp, density, d.frequencyStep, d.firstFrequency, d.lastFrequency, m,
                          out.frequency.first(grid), out.velocity.first(grid), options);
}

namespace {

// One clamped count serves the three spans below, which keeps layers, Vp and density equally long.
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

}  // namespace

int TheoryOnGrid(AnalysisData& d, int frequencies, int outputs, double df, double fmin, double fmax,
                 const SolverOptions& options) {
  const int n = std::clamp(outputs, 0, kMaxPoints);
  // Only the first n slots are cleared; velocities beyond them keep their old values.
  std::fill(d.calculatedVelocity.begin(), d.calculatedVelocity.begin() + n, 0.0f);
  return DispersionOnGrid(Layers(d), Vp(d), Density(d), df, fmin, fmax, frequencies,
                          std::span<float>(d.frequency.data(), n), std::span<float>(d.calculatedVelocity.data(), n),
                          options);
}

int TheoryOfModel(AnalysisData& d, const SolverOptions& options) {
  return TheoreticalVelocities(d, Layers(d), Vp(d), Density(d), d.pointCount, d.theoryPointCount,
                               {d.calculatedVelocity, d.frequency, d.modeSets}, options);
}

// Squares are pooled over all curves before the single division, so a curve of 100 points weighs
// ten times as much as one of 10; this is not the mean of the curves' own RMSEs.
SectionMisfit SectionMisfitOf(AnalysisData& d, const SectionModel& section, Reporter& progress,
                              int japaneseMessages) {
  SectionMisfit out;
  ReporterMessageSink sink(progress);
  SolverOptions opt;
  opt.messages = &sink;
  double sum = 0.0;
  int count = 0;
  const int curves = std::clamp(section.curveCount, 0, section.allocatedCurves());
  std::vector<float> scratch(1000);
  for (int k = 0; k < curves; ++k) {
    LoadCurve(d, section, k);
    ProfileToSolver(d);
    d.theoryPointCount = d.pointCount;
    progress.Progress(700, -68, Printf(Pick(theoretical_curve_texts::kSectionCurveProgress, japaneseMessages).data(), k));
    // The buffer is shared by all curves. Without clearing it, a curve the solver gives up on
    // would be compared with the previous curve's velocities.
    std::fill(scratch.begin(), scratch.end(), 0.0f);
    // The solver's result does not stop the sum: a failed curve counts with what it got.
    const int result = TheoreticalVelocities(d, Layers(d), Vp(d), Density(d), d.pointCount, d.theoryPointCount,
                                             {scratch, {}, d.modeSets}, opt);
    // Only the first failure is kept; later ones do not overwrite its code.
    if (result != 0 && out.result.status == 0) out.result.status = result;
    for (int i = 0; i < d.pointCount; ++i) {
      const double diff = static_cast<double>(d.observedVelocity[i]) - scratch[i];
      sum += diff * diff;
      ++count;
      AppendPrintf(out.table, " %d %d %f %f %f \n", k, i, d.observedVelocity[i], scratch[i],
                   d.observedVelocity[i] - scratch[i]);
    }
  }
  out.result.count = count;
  out.rmse = count > 0 ? std::sqrt(sum / count) : 0.0;
  return out;
}

TheoryInputRefusals ReadTheoryInput(std::FILE* f, int format, AnalysisData& d) {
  TheoryInputRefusals refused;
  int limit = kMaxPoints;
  if (format == 2) {
    int n = 0;
    // An unreadable count becomes 0: no points are read and the model is looked for straight away.
    if (std::fscanf(f, "%d", &n) != 1) n = 0;
    limit = std::clamp(n, 0, kMaxPoints);
  }
  const int columns = format == 0 ? 2 : 3;
  int count = 0;
  float first = 0.0f, last = 0.0f;
  // The count of a result file counts its lines, kept or not, so the model after them is found.
  for (int read = 0; read < limit && count < kMaxPoints; ++read) {
    float a = 0, b = 0, c = 0;
    const int got = columns == 2 ? std::fscanf(f, "%f%f", &a, &b) : std::fscanf(f, "%f%f%f", &a, &b, &c);
    // Text or the end of the file ends the points without counting as a refusal.
    if (got != columns) break;
    // Formats 0 and 1 start with frequency and velocity; format 2 has velocity first and frequency
    // third. Its line "350 0 2.5" gives 2.5 Hz and 0.35 km/s.
    const float freq = format == 2 ? c : a;
    const float vel = format == 2 ? a : b;
    if (!Positive(freq) || !Positive(vel)) {
      ++refused.points;
      continue;
    }
    // Reached only by accepted points, so the first and last frequencies belong to kept points, in
    // file order rather than sorted. With none kept both stay 0.
    if (count == 0) first = freq;
    last = freq;
    d.observedVelocity[count] = KmFromM(vel);
    ++count;
  }
  d.pointCount = count;
  d.firstFrequency = first;
  d.lastFrequency = last;
  if (format != 2) return refused;
  // A model value that cannot be a layer's keeps the default model's.
  auto take = [&](int wanted, auto&& store) {
    float v[4];
    const int got = wanted == 4 ? std::fscanf(f, "%f%f%f%f", &v[0], &v[1], &v[2], &v[3])
                                : std::fscanf(f, "%f%f%f", &v[0], &v[1], &v[2]);
    for (int i = 0; i < got && i < wanted; ++i) {
      if (Positive(v[i]))
        store(i, v[i]);
      else
        ++refused.modelValues;
    }
  };
  // The four groups must be read in file order, because each scan goes on where the last one
  // stopped. Only three thicknesses are read, so the fourth layer keeps its own. Speeds "0.3 -1
  // 0.8 1.2" replace layers 0, 2 and 3 and count one refusal.
  take(4, [&](int i, float v) { d.solverLayers[i].vs = v; });
  take(3, [&](int i, float v) { d.solverLayers[i].thickness = v; });
  take(4, [&](int i, float v) { d.solverVp[i] = v; });
  take(4, [&](int i, float v) { d.solverDensity[i] = v; });
  return refused;
}

}  // namespace tavrin
