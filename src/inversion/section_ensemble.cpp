/*
 * Estimates the spread of a section's velocities by inverting it many times from randomly
 * disturbed input and taking the 5th, 50th and 95th percentiles of each cell. The joint form gives
 * each run its own copies of section, data and options, runs them in parallel batches, and reduces
 * the successful ones at the end. The per-curve form walks the columns in turn and lets
 * RunEnsemble do the repeating. Both fill the same column-by-layer result, which can then be
 * stored in the settings beside the section's velocities.
 */
#include "inversion/section_ensemble.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/point_table.h"
#include "core/section_access.h"
#include "inversion/inversion_2d.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace tavrin {

namespace {

// The joint inversion reports to a window; a run of the ensemble has none.
class QuietReporter : public Reporter {
 public:
  void Message(std::string_view) override {}
  void Progress(int, int, std::string_view) override {}
};

// No values means no noise, one value serves every curve, and an index past the end takes the last
// value: with three values, k = 5 reads entry 2.
double SigmaOf(std::span<const double> sigma, int k) {
  if (sigma.empty()) return 0.0;
  return sigma[sigma.size() == 1 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(k), sigma.size() - 1)];
}

// Without a progress callback all runs go in one batch. With one, a batch is as large as the
// thread count, so that the callback gets regular turns. The lower limit of 1 keeps the caller's
// loop advancing.
int BatchSize(bool withProgress, int runs) {
#ifdef _OPENMP
  return withProgress ? std::max(1, omp_get_max_threads()) : std::max(runs, 1);
#else
  return withProgress ? 1 : std::max(runs, 1);
#endif
}

// Percentiles of every cell over the kept runs' cells (runs x cells).
void CellPercentiles(const std::vector<std::vector<float>>& runs, SectionEnsembleResult& out) {
  const std::size_t cells = static_cast<std::size_t>(out.columns) * out.layers;
  out.p05.assign(cells, NAN);
  out.median.assign(cells, NAN);
  out.p95.assign(cells, NAN);
  std::vector<double> values;
  for (std::size_t c = 0; c < cells; ++c) {
    // Only finite values count, so the percentiles of a cell may rest on fewer runs than its
    // neighbour's; a cell with none keeps its NaN.
    values.clear();
    for (const auto& r : runs)
      if (c < r.size() && std::isfinite(r[c])) values.push_back(r[c]);
    if (values.empty()) continue;
    out.p05[c] = static_cast<float>(Percentile(values, 5));
    out.median[c] = static_cast<float>(Percentile(values, 50));
    out.p95[c] = static_cast<float>(Percentile(values, 95));
  }
}

}  // namespace

double SectionEnsembleResult::RelativeWidth(int k, int l) const {
  if (k < 0 || l < 0 || k >= columns || l >= layers || empty()) return NAN;
  const std::size_t c = Cell(k, l);
  // Written as a negated comparison so that a NaN median is caught too, along with zero and
  // negative ones that would spoil the division.
  if (!(median[c] > 0.0f)) return NAN;
  return (static_cast<double>(p95[c]) - p05[c]) / median[c];
}

// Pools the squared errors by point count. With RMSE 0.01 over 10 points, 0.02 over 30 points and
// a third curve at -1, the sum is 0.001 + 0.012 = 0.013, and the root of 0.013 / 40 gives the
// third curve about 0.018. If no curve fitted, all get 0.
std::vector<double> SectionCurveDeviations(const SectionModel& sec, const std::vector<double>& rmse) {
  double sum = 0.0;
  long long points = 0;
  for (std::size_t k = 0; k < rmse.size(); ++k)
    if (rmse[k] >= 0.0) {
      sum += rmse[k] * rmse[k] * sec.curvePointCount[k];
      points += sec.curvePointCount[k];
    }
  const double pooled = points > 0 ? std::sqrt(sum / static_cast<double>(points)) : 0.0;
  std::vector<double> out;
  for (double r : rmse) out.push_back(r >= 0.0 ? r : pooled);
  return out;
}

void KeepSectionBand(const SectionEnsembleResult& e, const SectionModel& sec, InversionSettings& set) {
  set.lastSectionP05.clear();
  set.lastSectionMedian.clear();
  set.lastSectionP95.clear();
  set.lastSectionVs.clear();
  set.lastSectionColumns = set.lastSectionLayers = 0;
  // Checked after the clearing, so a band that does not fit the section leaves no older band
  // behind. The limits also cover the columnVs reads below.
  if (e.empty() || e.columns > UsedCurves(sec) || e.layers > std::min(sec.allocatedNodes(), sec.columnVs.cols())) return;
  set.lastSectionColumns = e.columns;
  set.lastSectionLayers = e.layers;
  set.lastSectionP05 = e.p05;
  set.lastSectionMedian = e.median;
  set.lastSectionP95 = e.p95;
  // Column by column, layers innermost: the same order as Cell(), so one index serves the
  // velocities and the percentiles.
  for (int k = 0; k < e.columns; ++k)
    for (int l = 0; l < e.layers; ++l) set.lastSectionVs.push_back(sec.columnVs[k][l]);
}

void CopySectionForInversion(const SectionModel& from, SectionModel& to) {
  // Allocates only when the dimensions differ, so a target of the right shape is reused.
  if (to.allocatedCurves() != from.allocatedCurves() || to.allocatedPoints() != from.allocatedPoints() ||
      to.allocatedNodes() != from.allocatedNodes())
    to.Allocate(from.allocatedCurves(), from.allocatedPoints(), from.allocatedNodes());
  to.curveCount = from.curveCount;
  to.curvePosition = from.curvePosition;
  to.curveSpread = from.curveSpread;
  to.curvePointCount = from.curvePointCount;
  to.curveFrequency = from.curveFrequency;
  to.curveVelocity = from.curveVelocity;
  to.curveCalculated = from.curveCalculated;
  to.curveWeight = from.curveWeight;
  to.curveTag = from.curveTag;
  to.dataType = from.dataType;
  to.lineSpacing = from.lineSpacing;
  to.modelKind = from.modelKind;
  to.boundaryColumnCount = from.boundaryColumnCount;
  to.layerNodes = from.layerNodes;
  to.boundaryColumnX = from.boundaryColumnX;
  to.boundaryElevation = from.boundaryElevation;
  to.boundaryX = from.boundaryX;
  to.velocityColumnCount = from.velocityColumnCount;
  to.velocityLayerCount = from.velocityLayerCount;
  to.velocityColumnX = from.velocityColumnX;
  to.velocityBoundary = from.velocityBoundary;
  to.columnVs = from.columnVs;
  to.columnNValue = from.columnNValue;
  to.nValuesAttached = from.nValuesAttached;
}

SectionEnsembleResult RunJointEnsemble(const SectionModel& start, const AnalysisData& d, const InversionOptions& options,
                                       std::span<const double> curveSigmaKmS, const EnsembleSettings& settings,
                                       const std::function<bool(int)>& progress, const SectionForwardModel* forward) {
  SectionEnsembleResult out;
  out.runs = std::max(settings.runs, 0);
  out.columns = UsedCurves(start);
  out.layers = std::clamp(start.layerNodes, 0, std::min(kMaxSolverLayers, start.allocatedNodes()));
  if (out.columns < 1 || out.layers < 1) return out;
  std::vector<std::vector<float>> models(static_cast<std::size_t>(out.runs));
  // One char per run, not vector<bool>, whose packed bits would make threads write to the same
  // byte.
  std::vector<char> ok(static_cast<std::size_t>(out.runs), 0);
  const int batch = BatchSize(static_cast<bool>(progress), out.runs);
  for (int first = 0; first < out.runs; first += batch) {
    // The last batch may be short: 10 runs in batches of 4 report 4, 8 and 10.
    const int last = std::min(out.runs, first + batch);
#pragma omp parallel for schedule(dynamic, 1)
    for (int r = first; r < last; ++r) {
      // The stream depends on the seed and run number alone, so whichever thread takes the run
      // draws the same numbers.
      EnsembleRandom random = EnsembleRandom::Stream(settings.seed, static_cast<std::uint64_t>(r));
      auto sec = std::make_unique<SectionModel>();
      CopySectionForInversion(start, *sec);
      auto data = std::make_unique<AnalysisData>(d);
      InversionOptions o = options;
      // The curves (m/s) first, then the starting velocities (km/s), in a fixed order.
      for (int k = 0; k < out.columns; ++k) {
        const double sigma = SigmaOf(curveSigmaKmS, k) * 1000.0;
        for (int i = 0; i < UsedPoints(*sec, k); ++i) {
          const double v = sec->curveVelocity[k][i];
          // The floor of 5% of the observed value keeps a large negative draw from making the
          // velocity zero or negative. At 200 m/s with sigma 0.01 km/s, a draw of 1.5 gives 215
          // m/s, and no draw gives less than 10 m/s.
          sec->curveVelocity[k][i] = static_cast<float>(std::max(v + sigma * random.Normal(), 0.05 * v));
        }
      }
      for (int k = 0; k < out.columns; ++k) {
        for (int l = 0; l < out.layers; ++l) {
          // Uniform noise is mapped from [0, 1] to [-1, 1]: with a spread of 0.2, a draw of 0.75
          // scales the velocity by 1.1.
          double v = sec->columnVs[k][l] * (1.0 + settings.startSpread * (2.0 * random.Uniform() - 1.0));
          if (o.optionConstraint)
            v = std::clamp(v, static_cast<double>(o.optionMinVelocity), static_cast<double>(o.optionMaxVelocity));
          sec->columnVs[k][l] = static_cast<float>(v);
        }
        // The entry below the last layer repeats that layer's velocity, so it follows the
        // perturbation instead of keeping the starting value.
        sec->columnVs[k][out.layers] = sec->columnVs[k][out.layers - 1];
      }
      QuietReporter quiet;
      // Any nonzero code drops the run: its ok flag stays 0 and it is counted as failed below.
      if (InvertSection(quiet, *sec, *data, o, 0, forward) != 0) continue;
      std::vector<float> cells(static_cast<std::size_t>(out.columns) * out.layers);
      for (int k = 0; k < out.columns; ++k)
        for (int l = 0; l < out.layers; ++l) cells[out.Cell(k, l)] = sec->columnVs[k][l];
      models[r] = std::move(cells);
      ok[r] = 1;
    }
    if (progress && !progress(last)) return SectionEnsembleResult{};
  }
  std::vector<std::vector<float>> kept;
  for (int r = 0; r < out.runs; ++r) {
    if (ok[r]) kept.push_back(std::move(models[r]));
    else ++out.failed;
  }
  // With no run kept the percentiles stay empty, so empty() is true while failed equals runs.
  if (!kept.empty()) CellPercentiles(kept, out);
  return out;
}

SectionEnsembleResult RunPerCurveEnsemble(const SectionModel& start, const AnalysisData& d, const InversionRun& run,
                                          const InversionOptions& options, std::span<const double> curveSigmaKmS,
                                          const EnsembleSettings& settings, const std::function<bool(int)>& progress) {
  SectionEnsembleResult out;
  out.runs = std::max(settings.runs, 0);
  out.columns = UsedCurves(start);
  out.layers = std::clamp(start.layerNodes, 0, std::min(kMaxSolverLayers, start.allocatedNodes()));
  if (out.columns < 1 || out.layers < 1) return out;
  const std::size_t cells = static_cast<std::size_t>(out.columns) * out.layers;
  // Filled in advance, so a column without percentiles stays NaN. Unlike the joint form, the
  // result is therefore not empty() even when every run failed.
  out.p05.assign(cells, NAN);
  out.median.assign(cells, NAN);
  out.p95.assign(cells, NAN);
  auto column = std::make_unique<AnalysisData>(d);
  for (int k = 0; k < out.columns; ++k) {
    LoadCurve(*column, start, k);
    column->theoryPointCount = column->pointCount;
    InversionRun r = run;
    // The layer count comes from the column just loaded, so this must follow LoadCurve.
    r.layerCount = column->layerCount;
    EnsembleSettings s = settings;
    // Each column gets a seed of its own; with the shared one, all columns would repeat the same
    // random sequence.
    s.seed = EnsembleRandom::Stream(settings.seed, static_cast<std::uint64_t>(k)).Next();
    const double sigma[] = {SigmaOf(curveSigmaKmS, k)};
    const EnsembleResult e = RunEnsemble(*column, r, options, sigma, s);
    // Summed over columns, so it can exceed runs: 60 failures in each of 3 columns give 180 for
    // runs = 100.
    out.failed += e.failed;
    for (int l = 0; l < out.layers && l < static_cast<int>(e.p05.size()); ++l) {
      out.p05[out.Cell(k, l)] = e.p05[l];
      out.median[out.Cell(k, l)] = e.median[l];
      out.p95[out.Cell(k, l)] = e.p95[l];
    }
    if (progress && !progress(k + 1)) return SectionEnsembleResult{};
  }
  return out;
}

}  // namespace tavrin
