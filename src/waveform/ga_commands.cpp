/*
 * Fits S-wave velocity models to an observed dispersion curve with a genetic search, either on the
 * layers of the current model or on a fixed four-layer model whose thicknesses vary too. Each
 * command asks for settings, builds a GaSearch with its callbacks, hands it to RunGeneticSearch
 * and decodes the ranked individuals back into the session. The evaluate callbacks run in
 * parallel, so they only read the session and build each trial model in local storage, while the
 * reporting callbacks run on the calling thread. AnalysisData is the source of the search and
 * later holds its result, so the models are written to it only after the search has returned.
 */
#include "waveform/ga_commands.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/conversions.h"
#include "core/point_table.h"
#include "io/diagnostic_file.h"
#include "forward/theoretical_curve.h"
#include "platform/form.h"
#include "platform/text_output.h"
#include "waveform/waveform_texts.h"

namespace tavrin {

// Each entry is {min, scale, exponent}, and the exponent fixes the step at 2^-exponent. With 5
// binary digits Vs1 runs from 0.4 to 0.4 + 31/32 = 1.36875 in steps of 1/32, and Vs2 from 0.5 to
// 0.5 + 31/16 = 2.4375 in steps of 1/16. More digits therefore widen the range upwards and leave
// the step as it is, unlike VelocityBand, where they refine the step.
std::array<GaParameter, 7> VsHParameters() {
  return {{{0.4, 1.0, 5}, {0.5, 1.0, 4}, {1.0, 1.0, 4}, {2.0, 1.0, 4}, {0.1, 1.0, 5}, {0.1, 1.0, 4}, {0.1, 1.0, 3}}};
}

namespace {

constexpr int kMaxRankedModels = 50;
// 700 bits of 16 bits each per individual: 14 MB for the largest population.
constexpr int kMaxGaPopulation = 10000;

std::string T(const Session& s, const Text& t) { return std::string(Pick(t, s.japaneseMessages)); }

// The "Genetic Alogorithm" dialog; binary digits open with 5 at every start.
bool AskGaSettings(Session& s, Host& host) {
  GaSettings& g = s.waveform.ga;
  g.binaryDigits = 5;
  int iterations = s.inversion.lsmIterations, population = g.population, digits = g.binaryDigits;
  float crossover = g.crossoverProbability, mutation = g.mutationProbability;
  // The form field is an int, so a larger stored seed is capped at INT_MAX here, and the capped
  // value replaces it once the dialog is accepted.
  int seed = static_cast<int>(std::min<std::uint64_t>(g.seed, INT_MAX));
  Form form(T(s, waveform_texts::kGaDialog));
  // The form edits local copies, so Cancel leaves the stored settings alone apart from the binary
  // digits reset above.
  form.Integer(T(s, waveform_texts::kGaIteration), iterations, 1, 100000)
      .Key("ga.iterations")
      .Integer(T(s, waveform_texts::kGaPopulation), population, 1, kMaxGaPopulation)
      .Key("ga.population")
      .Integer(T(s, waveform_texts::kGaBinaryDigits), digits, 1, 30)
      .Key("ga.binary_digits")
      .Number(T(s, waveform_texts::kGaCrossover), crossover, 0.0, 1.0)
      .Key("ga.crossover")
      .Number(T(s, waveform_texts::kGaMutation), mutation, 0.0, 1.0)
      .Key("ga.mutation")
      .Integer(T(s, waveform_texts::kGaSeed), seed, 0, INT_MAX)
      .Key("ga.seed");
  if (!host.Edit(form)) return false;
  // A run can be repeated with its seed; 0 takes a new one from the clock at every run.
  g.seed = static_cast<std::uint64_t>(std::max(seed, 0));
  // The limits are applied again so that later code can rely on them whatever the form leaves in
  // the locals: population and iterations of at least 1, and a digit count that ldexp and the bit
  // layout can take.
  s.inversion.lsmIterations = std::max(iterations, 1);
  g.population = std::clamp(population, 1, kMaxGaPopulation);
  g.binaryDigits = std::clamp(digits, 1, 30);
  g.crossoverProbability = std::clamp(crossover, 0.0f, 1.0f);
  g.mutationProbability = std::clamp(mutation, 0.0f, 1.0f);
  return true;
}

bool AskModelSettings(Session& s, Host& host) {
  GaSettings& g = s.waveform.ga;
  // Settings are stored as fractions and edited as percentages: 0.2 is shown as 20 and divided by
  // 100 on the way back. A stored area below 0.1 becomes 0.1 when the dialog is accepted, because
  // its lower limit is 10 percent.
  float reverse = g.velocityReverse * 100.0f, area = g.searchArea * 100.0f;
  Form form(T(s, waveform_texts::kGaModelDialog));
  form.Number(T(s, waveform_texts::kGaReverse), reverse, 0.0, 100.0)
      .Key("ga_model.reverse")
      .ReadOnly("%")
      .Number(T(s, waveform_texts::kGaArea), area, 10.0, 100.0)
      .Key("ga_model.area")
      .ReadOnly("%");
  if (!host.Edit(form)) return false;
  g.velocityReverse = std::clamp(reverse, 0.0f, 100.0f) / 100.0f;
  g.searchArea = std::clamp(area, 10.0f, 100.0f) / 100.0f;
  return true;
}

// RMS (km/s) of the theoretical curve of a trial model against the observed points of d.
int TrialRms(const AnalysisData& d, std::span<const SolverLayer> layers, std::span<const double> vp,
             std::span<const double> density, double& rms) {
  // The mean below divides by this count, so callers must have at least one observed point; both
  // commands return before the search when there is none.
  const int m = d.pointCount;
  std::vector<float> velocity(m), frequency(m);
  // Per-point mode sets are allocated only when more than one mode is in use; otherwise an empty
  // vector is passed.
  std::vector<ModeSet> modes(d.modeCount > 1 ? m : 0);
  const int status = TheoreticalVelocities(d, layers, vp, density, m, m, {velocity, frequency, modes});
  // A nonzero status goes back through evaluate and ends the whole search, and rms is left unset.
  if (status != 0) return status;
  double sum = 0.0;
  for (int i = 0; i < m; ++i) {
    const double r = static_cast<double>(d.observedVelocity[i]) - velocity[i];
    sum += r * r;
  }
  rms = std::sqrt(sum / m);
  return 0;
}

// The search as the dialog left it; the caller adds parameters and the misfit.
GaSearch SearchFromSettings(const Session& s) {
  const GaSettings& g = s.waveform.ga;
  GaSearch search;
  search.population = g.population;
  search.iterations = s.inversion.lsmIterations;
  search.binaryDigits = g.binaryDigits;
  search.crossoverProbability = g.crossoverProbability;
  search.mutationProbability = g.mutationProbability;
  return search;
}

// An individual holds a fixed number of bits.
bool BitsFit(const Session& s, Host& host, int parameters) {
  // The bit budget limits the layer count: at 30 digits 23 layers take 690 of the 700 bits and
  // fit, while 24 would need 720.
  const int digits = s.waveform.ga.binaryDigits;
  if (parameters * digits <= kGaBitsPerIndividual) return true;
  host.Message(Printf(T(s, waveform_texts::kGaTooManyBits).c_str(), parameters, digits, kGaBitsPerIndividual));
  return false;
}

// Decoded velocities of "Genetic Algorithm" with the half-space rule: the last layer takes the
// largest velocity of the model.
void HalfSpaceRule(std::span<double> v) {
  if (v.empty()) return;
  // Velocities 0.2, 0.5, 0.3 become 0.2, 0.5, 0.5. The bits still encode 0.3, so the rule has to
  // be repeated after every decode to get the model that was evaluated.
  v.back() = *std::max_element(v.begin(), v.end());
}

}  // namespace

bool GaModelRejected(std::span<const double> v, double reverse) {
  for (std::size_t i = 0; i + 1 < v.size(); ++i)
    if ((1.0 - reverse) * v[i] > v[i + 1]) return true;
  return false;
}

int GeneticAlgorithmCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  GaSettings& g = s.waveform.ga;
  // The dialogs run in this order, so cancelling the second one still keeps what was accepted in
  // the first.
  if (!AskGaSettings(s, host) || !AskModelSettings(s, host)) return 0;
  if (d.dataKind == DataKind::kSection) {
    // Below the procedure's prompt while a guided procedure runs.
    host.Progress(10, s.procedure.active == 1 ? -68 : -18, Printf(T(s, waveform_texts::kGaCurveNo).c_str(), d.currentCurve));
    LoadCurve(d, s.section, d.currentCurve);
  }
  // The search starts from the solver arrays, so they are refreshed from the profile when the
  // theory is not valid or a curve has just been loaded. This comes before the layer count is
  // read.
  if (d.theoryValid == 0 || d.dataKind == DataKind::kSection) ProfileToSolver(d);
  const int n = d.layerCount;
  if (d.pointCount < 1) return 0;  // no observed curve to fit
  if (n < 1) {
    host.Message(T(s, waveform_texts::kFdNoModel));
    return -1;
  }
  if (n > kMaxLayerNodes) {
    host.Message(Printf(T(s, waveform_texts::kGaTooManyLayers).c_str(), n, kMaxLayerNodes));
    return -1;
  }
  if (!BitsFit(s, host, n)) return -1;

  GaSearch search = SearchFromSettings(s);
  std::string gaText;
  for (int i = 0; i < n; ++i) {
    // Each band is centred on the layer's present velocity. For vs = 0.3 and an area of 0.2 it is
    // 0.24 to 0.36, and 5 digits give 31 steps of about 0.00387.
    const GaParameter p = VelocityBand(d.solverLayers[i].vs, g.searchArea, g.binaryDigits);
    search.parameters.push_back(p);
    const double max = ParameterMax(p, g.binaryDigits);
    AppendPrintf(gaText, " %d min=%f max=%f step=%f scale=%f \n", i, p.min, max,
                 (max - p.min) / (std::ldexp(1.0, g.binaryDigits) - 1.0), p.scale);
  }
  WriteDiagnosticFile(s, host, "best.txt", "");
  host.Progress(50, 0, T(s, waveform_texts::kGaStart));

  const double reverse = g.velocityReverse;
  const bool vpFixed = d.vpFixed != 0;
  // Every trial starts from this copy of the layers, so thicknesses stay as they were and only vs
  // is replaced.
  const std::vector<SolverLayer> base(d.solverLayers.begin(), d.solverLayers.begin() + n);
  // Called from several threads at once: everything captured is only read, and the vectors it
  // changes are its own. The values are copied because the half-space rule alters the last one.
  search.evaluate = [&](std::span<const double> values, double& rms) {
    std::vector<double> v(values.begin(), values.end());
    HalfSpaceRule(v);
    // The half-space rule comes first, so the last pair is judged with the raised velocity and
    // cannot cause a rejection. A rejected model returns 0 with a very large misfit, which skips
    // the curve calculation but lets the search go on; a nonzero return would stop it.
    if (GaModelRejected(v, reverse)) {
      rms = kGaRejectedRms;
      return 0;
    }
    std::vector<SolverLayer> layers(base);
    std::vector<double> vp(d.solverVp.begin(), d.solverVp.begin() + n);
    for (int i = 0; i < n; ++i) {
      layers[i].vs = v[i];
      // Vp follows Vs through the linear relation unless it is held fixed. Density keeps its
      // present value in both cases.
      if (!vpFixed) vp[i] = d.vpSlope * v[i] + d.vpIntercept;
    }
    return TrialRms(d, layers, vp, std::span<const double>(d.solverDensity.data(), n), rms);
  };
  // The formats are looked up once here, as the callback below runs for every individual of every
  // generation.
  const std::string individualFormat = T(s, waveform_texts::kGaIndividual), generationFormat = T(s, waveform_texts::kGaGeneration);
  search.onIndividual = [&](int gen, int i, std::span<const double>, double rms, double sum, double smallest) {
    host.Progress(50, -50, Printf(individualFormat.c_str(), gen, i, rms, sum, smallest));
  };
  search.onGeneration = [&](const GaGeneration& gen) {
    // The argument order is tied to kGaGeneration; its two integer fields before the reject count
    // are passed as 0.
    const std::string line = Printf(generationFormat.c_str(), gen.generation, gen.rms[gen.Best()], gen.Best(),
                                    gen.meanRms, 0, 0, gen.rejected);
    gaText += line;
    host.Progress(50, -100 - 50 * gen.generation, line);
    // Written only for generations that are followed by a selection step, so not after the last
    // one.
    if (gen.generation < search.iterations - 1) WriteDiagnosticFile(s, host, "pop.txt", "");
  };

  GaRandom random(GaSeed(g));
  GaPopulation pop(g.population, n, g.binaryDigits);
  std::vector<double> rms;
  std::vector<int> ranking;
  const int status = RunGeneticSearch(search, random, pop, rms, ranking);
  // Written before the status is checked, so the bands and the generations finished before a
  // failure are still on record.
  WriteDiagnosticFile(s, host, "GA.txt", gaText);
  if (status != 0) {
    host.Message(T(s, waveform_texts::kGaDispersionError));
    return -1;
  }

  SectionModel& section = s.section;
  // A population of 30 gives 30 columns, and anything above 50 gives 50.
  const int kept = std::min(pop.population, kMaxRankedModels);
  section.curveCount = section.boundaryColumnCount = section.velocityColumnCount = kept;
  section.layerNodes = section.velocityLayerCount = n;
  std::vector<double> v(n);
  // Column r receives the model of rank r. Each model passes through d on its way: the solver
  // velocities are set, the profile is derived from them, and only then is the column stored, so
  // these steps cannot be reordered.
  for (int r = 0; r < kept; ++r) {
    DecodeIndividual(search, pop, ranking[r], v);
    HalfSpaceRule(v);
    for (int i = 0; i < n; ++i) d.solverLayers[i].vs = v[i];
    SolverToProfile(d);
    StoreColumn(d, section, r);
    StoreCurvePoints(d, section, r);
    // There is no real distance along this section, so the rank serves as the horizontal position.
    section.curvePosition[r] = static_cast<float>(r);
    section.curveSpread[r] = 0.0f;
    section.velocityColumnX[r] = section.boundaryColumnX[r] = static_cast<float>(r);
    // A model of n layers has n + 1 boundary entries, hence the inclusive bound.
    for (int i = 0; i <= n; ++i) section.boundaryX[r][i] = static_cast<float>(r);
  }
  d.dataKind = DataKind::kSection;
  d.currentCurve = 0;
  // The current model is the best one, column 0, not the last one stored. It is set directly
  // rather than loaded back from the section, whose curves hold fewer points than the table.
  DecodeIndividual(search, pop, ranking[0], v);
  HalfSpaceRule(v);
  for (int i = 0; i < n; ++i) d.solverLayers[i].vs = v[i];
  SolverToProfile(d);
  g.storePending = 1;
  host.Redraw();
  return kept;
}

// Searches seven parameters, four velocities and three thicknesses, so the current model supplies
// only the Vp relation and the observed curve. Without a valid theoretical curve it returns before
// any dialog opens, and it changes the model in d only after a successful search.
int GaVsHCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  GaSettings& g = s.waveform.ga;
  if (d.theoryValid != 1) return 0;
  if (!AskGaSettings(s, host)) return 0;
  if (d.pointCount < 1) return 0;
  const std::array<GaParameter, 7> table = VsHParameters();
  if (!BitsFit(s, host, 7)) return -1;
  GaSearch search = SearchFromSettings(s);
  search.parameters.assign(table.begin(), table.end());

  const float slope = d.vpSlope, intercept = d.vpIntercept;
  // Turns one decoded individual into solver input: p[0..3] are the velocities and p[4..6] the
  // thicknesses of the first three layers, while the fourth gets the constant half-space
  // thickness. The evaluation and the final result both use it, so the model left in d is the one
  // that was scored.
  auto model = [&](std::span<const double> p, std::array<SolverLayer, 4>& layers, std::array<double, 4>& vp,
                   std::array<double, 4>& density) {
    for (int i = 0; i < 4; ++i) {
      layers[i] = {p[i], i < 3 ? p[4 + i] : kHalfSpaceThicknessKm};
      vp[i] = slope * p[i] + intercept;
      // Density is rounded to single precision on both sides of the conversion; changing that
      // would shift the computed misfits slightly.
      density[i] = static_cast<float>(DensityFromVp(static_cast<float>(vp[i])));
    }
  };
  search.evaluate = [&](std::span<const double> p, double& rms) {
    // Velocity may not decrease with depth, though equal neighbours are allowed: 0.6 over 0.5 is
    // rejected without computing a curve. No reverse setting applies here.
    if (!(p[0] <= p[1] && p[1] <= p[2] && p[2] <= p[3])) {
      rms = kGaRejectedRms;
      return 0;
    }
    std::array<SolverLayer, 4> layers;
    std::array<double, 4> vp, density;
    model(p, layers, vp, density);
    return TrialRms(d, layers, vp, density, rms);
  };
  const std::string progressFormat = T(s, waveform_texts::kGaVsHProgress), generationFormat = T(s, waveform_texts::kGaVsHGeneration);
  const int iterations = search.iterations, population = g.population;
  search.onIndividual = [&](int gen, int i, std::span<const double> p, double, double, double) {
    host.Progress(600, 0, Printf(progressFormat.c_str(), gen, iterations, i, population, p[0], p[1], p[2], p[3],
                                 p[4], p[5], p[6]));
  };
  GaPopulation pop(g.population, 7, g.binaryDigits);
  std::array<double, 7> best{};
  // Reading pop here is sound because the callback runs before selection, crossover and mutation
  // change the bits, so gen.Best() still points at the individual that was scored.
  search.onGeneration = [&](const GaGeneration& gen) {
    DecodeIndividual(search, pop, gen.Best(), best);
    // Velocities and thicknesses are interleaved layer by layer to match kGaVsHGeneration; the
    // half-space has no thickness field.
    host.Progress(50, -50 - 50 * gen.generation,
                  Printf(generationFormat.c_str(), gen.generation, best[0], best[4], best[1], best[5], best[2],
                         best[6], best[3], gen.rms[gen.Best()], gen.meanRms, 0, 0));
    // The selection step's file, as in "Genetic Algorithm".
    if (gen.generation < iterations - 1) WriteDiagnosticFile(s, host, "pop.txt", "");
  };

  GaRandom random(GaSeed(g));
  std::vector<double> rms;
  std::vector<int> ranking;
  if (RunGeneticSearch(search, random, pop, rms, ranking) != 0) {
    host.Message(T(s, waveform_texts::kGaDispersionError));
    return -1;
  }

  std::string bestText;
  BestSolutionStore& store = d.best;
  // Three limits apply: the population, the ranked-model limit and the capacity of the
  // best-solution table.
  const int kept = std::min({pop.population, kMaxRankedModels, kMaxBestSolutions});
  std::array<double, 7> p{};
  // Every individual is listed in the text in rank order, but only the first kept ones enter the
  // table. rms is indexed by individual, so it needs ranking[r] and not r.
  for (int r = 0; r < pop.population; ++r) {
    DecodeIndividual(search, pop, ranking[r], p);
    double vp[4];
    for (int i = 0; i < 4; ++i) vp[i] = slope * p[i] + intercept;
    AppendPrintf(bestText, " %d   %f Vs  %f  %f  %f  %f Vp  %f  %f  %f %f H %f  %f  %f %d    %f \n", r, 0.0, p[0],
                 p[1], p[2], p[3], vp[0], vp[1], vp[2], vp[3], p[4], p[5], p[6], pop.population, rms[ranking[r]]);
    if (r < kept) {
      for (int i = 0; i < 4; ++i) store.bestVs[r][i] = static_cast<float>(p[i]);
      for (int i = 0; i < 3; ++i) store.bestThickness[r][i] = static_cast<float>(p[4 + i]);
      store.bestRms[r] = static_cast<float>(rms[ranking[r]]);
    }
  }
  store.bestCount = kept;
  WriteDiagnosticFile(s, host, "best.txt", bestText);

  // The loop above left the worst individual in p, so the best one is decoded again.
  DecodeIndividual(search, pop, ranking[0], p);
  std::array<SolverLayer, 4> layers;
  std::array<double, 4> vp, density;
  model(p, layers, vp, density);
  // The previous model is replaced entirely: four layers with velocity, thickness, Vp and density,
  // set before the profile is derived from them.
  d.layerCount = 4;
  for (int i = 0; i < 4; ++i) {
    d.solverLayers[i] = layers[i];
    d.solverVp[i] = vp[i];
    d.solverDensity[i] = density[i];
  }
  SolverToProfile(d);
  host.Redraw();
  return kept;
}

}  // namespace tavrin
