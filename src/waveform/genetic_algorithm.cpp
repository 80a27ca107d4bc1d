/*
 * Searches fixed-point parameter codes for the lowest misfit by repeated scoring, selection,
 * crossover and mutation. RunGeneticSearch fills the population with random bits, decodes and
 * scores each generation, ranks it and passes it to the operators, which rewrite the bits in place
 * from a snapshot. The best individual keeps its slot through all three operators. Random numbers
 * are drawn on the calling thread alone, so one seed gives one sequence for any thread count.
 */
#include "waveform/genetic_algorithm.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <string_view>
#include <cmath>
#include <numeric>

namespace tavrin {

// With min 0.5, scale 1, exponent 4 and bits 1, 0, 1, 0 the sum is 1/16 + 4/16 = 0.3125 and the
// value 0.8125.
double DecodeParameter(const GaParameter& p, const std::int16_t* bits, int binaryDigits) {
  double sum = 0.0;
  for (int j = 0; j < binaryDigits; ++j)
    if (bits[j] != 0) sum += std::ldexp(1.0, j - p.exponent);
  return p.min + p.scale * sum;
}

GaParameter VelocityBand(double v, double area, int binaryDigits) {
  GaParameter p;
  p.min = (1.0 - area) * v;
  p.exponent = 7;
  const double max = (1.0 + area) * v;
  // The divisor is the sum of the all-ones code, 31/128 for 5 digits, so a band of 0.24 to 0.36
  // gets a scale of 0.12 x 128/31, about 0.4955.
  p.scale = (max - p.min) / ((std::ldexp(1.0, binaryDigits) - 1.0) * std::ldexp(1.0, -7));
  return p;
}

double ParameterMax(const GaParameter& p, int binaryDigits) {
  return p.min + p.scale * (std::ldexp(1.0, binaryDigits) - 1.0) * std::ldexp(1.0, -p.exponent);
}

// The top 53 bits fill a double's significand exactly, so the largest result is 1 - 2^-53 and 1 is
// never returned.
double GaRandom::Uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

int GaRandom::Below(int n) {
  if (n < 1) return 0;
  return std::min(static_cast<int>(Uniform() * n), n - 1);
}

std::uint64_t GaSeed(const GaSettings& settings) {
  if (settings.seed != 0) return settings.seed;
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

GaPopulation::GaPopulation(int population_, int parameterCount_, int binaryDigits_)
    : population(std::max(population_, 1)),
      parameterCount(parameterCount_),
      binaryDigits(binaryDigits_),
      bits(smatrix(0, std::max(population_, 1) - 1, 0, kGaBitsPerIndividual - 1)) {}

void DecodeIndividual(const GaSearch& search, const GaPopulation& pop, int individual, std::span<double> out) {
  for (int k = 0; k < pop.parameterCount && k < static_cast<int>(out.size()); ++k)
    out[k] = DecodeParameter(search.parameters[k], pop.Parameter(individual, k), pop.binaryDigits);
}

namespace {

SMatrix CopyOf(const GaPopulation& pop) {
  SMatrix copy = smatrix(0, pop.population - 1, 0, kGaBitsPerIndividual - 1);
  // One block copy, which relies on the rows lying contiguously in memory.
  std::copy_n(pop.bits.data(), static_cast<std::size_t>(pop.population) * kGaBitsPerIndividual, copy.data());
  return copy;
}

}  // namespace

void SelectRoulette(GaPopulation& pop, std::span<const double> rms, std::span<const int> ranking, int elite,
                    GaRandom& random) {
  const int n = pop.population;
  if (n < 2) return;
  std::vector<double> fitness(n);
  double total = 0.0;
  // The 0.1 keeps the fitness finite for a perfect fit: rms 0 gives 10, rms 0.1 gives 5, and a
  // rejected model about 0.0001.
  for (int i = 0; i < n; ++i) total += fitness[i] = 1.0 / (rms[i] + 0.1);
  // Cumulative share over the ranks 0 .. n - 2; the worst individual is never drawn.
  std::vector<double> cumulative(n - 1);
  double sum = 0.0;
  // The total includes the worst individual, so the shares end below 1 and the remainder falls to
  // rank n - 2. Fitness 10, 5, 2 gives 0.588 and 0.882, and a draw of 0.95 picks rank 1.
  for (int r = 0; r < n - 1; ++r) cumulative[r] = sum += fitness[ranking[r]] / total;
  const SMatrix old = CopyOf(pop);
  for (int slot = 0; slot < n; ++slot) {
    // Drawn before the elite test, so each slot uses one random number wherever the elite sits.
    const double u = random.Uniform();
    int r = 0;
    while (r < n - 2 && !(cumulative[r] > u)) ++r;
    if (slot == elite) continue;
    std::copy_n(old.RowData(ranking[r]), kGaBitsPerIndividual, pop.bits.RowData(slot));
  }
}

int GaEventCount(int population, double probability) {
  if (population < 1 || !(probability > 0.0)) return 0;
  // The probability as the decimal the dialog shows (0.7, not the float's 0.69999999): D / 10^k.
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, static_cast<float>(probability),
                                       std::chars_format::fixed);
  const std::string_view digits(text, ec == std::errc() ? static_cast<std::size_t>(end - text) : 0);
  const std::size_t point = digits.find('.');
  const std::size_t decimals = point == std::string_view::npos ? 0 : digits.size() - point - 1;
  // Very small probabilities have too many decimals for the exact route, so they use plain
  // floating-point truncation, as does a failed conversion.
  if (digits.empty() || decimals > 18) return static_cast<int>(population * probability);
  unsigned __int128 d = 0, scale = 1;
  for (char c : digits) {
    if (c == '.') continue;
    d = d * 10 + static_cast<unsigned>(c - '0');
  }
  for (std::size_t i = 0; i < decimals; ++i) scale *= 10;
  // For 100 and 0.7 this is 100 x 7 / 10 = 70, where the single-precision value multiplied
  // directly would truncate to 69.
  const unsigned __int128 events = d * static_cast<unsigned>(population) / scale;
  return events > static_cast<unsigned __int128>(INT_MAX) ? INT_MAX : static_cast<int>(events);
}

void CrossOver(GaPopulation& pop, double probability, int elite, GaRandom& random) {
  const int n = pop.population, total = pop.TotalBits();
  const int events = GaEventCount(n, probability);
  if (events <= 0 || total <= 0) return;
  const SMatrix before = CopyOf(pop);
  for (int e = 0; e < events; ++e) {
    // The order of the draws is part of what a seed reproduces. A pair may be the same individual,
    // and the cut may fall inside a parameter.
    const int a = random.Below(n), b = random.Below(n), cut = random.Below(total);
    for (int j = cut; j < total; ++j) {
      // Both partners read the snapshot, so events do not build on each other; a later event on
      // the same individual overwrites the earlier one from its cut onwards. An elite partner
      // still passes on its bits.
      if (a != elite) pop.bits[a][j] = before[b][j];
      if (b != elite) pop.bits[b][j] = before[a][j];
    }
  }
}

void Mutate(GaPopulation& pop, double probability, int elite, GaRandom& random) {
  const int n = pop.population, total = pop.TotalBits();
  const int events = GaEventCount(n, probability);
  if (events <= 0 || total <= 0) return;
  const SMatrix before = CopyOf(pop);
  for (int e = 0; e < events; ++e) {
    const int i = random.Below(n), j = random.Below(total);
    // Flipping the snapshot's bit means that hitting the same bit twice leaves it flipped, not
    // restored.
    if (i != elite) pop.bits[i][j] = static_cast<std::int16_t>(1 - before[i][j]);
  }
}

int RunGeneticSearch(const GaSearch& search, GaRandom& random, GaPopulation& pop, std::vector<double>& rms,
                     std::vector<int>& ranking) {
  const int n = pop.population, m = pop.parameterCount;
  if (search.population < 1 || search.iterations < 1 || m < 1 || static_cast<int>(search.parameters.size()) < m ||
      pop.binaryDigits < 1 || pop.TotalBits() > kGaBitsPerIndividual || !search.evaluate)
    return -1;
  // Unused bits are set to 0 without drawing a random number.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < kGaBitsPerIndividual; ++j)
      pop.bits[i][j] = static_cast<std::int16_t>(j < pop.TotalBits() && random.Uniform() > 0.5 ? 1 : 0);

  rms.assign(n, 0.0);
  ranking.resize(n);
  std::vector<double> values(static_cast<std::size_t>(n) * m);
  std::vector<int> status(n);
  double smallest = kGaRejectedRms * 10.0;
  for (int g = 0; g < search.iterations; ++g) {
    // Decoding is finished before the parallel loop, where each thread writes only status[i] and
    // rms[i]. Dynamic scheduling helps because rejected models cost far less than computed ones.
    for (int i = 0; i < n; ++i) DecodeIndividual(search, pop, i, std::span<double>(&values[static_cast<std::size_t>(i) * m], m));
#pragma omp parallel for schedule(dynamic, 1)
    for (int i = 0; i < n; ++i)
      status[i] = search.evaluate(std::span<const double>(&values[static_cast<std::size_t>(i) * m], m), rms[i]);
    double runningSum = 0.0;
    int rejected = 0;
    // Serial on purpose: the sum, the callbacks and the choice of the first failure code then
    // follow individual order.
    for (int i = 0; i < n; ++i) {
      if (status[i] != 0) return status[i];
      runningSum += rms[i];
      smallest = std::min(smallest, rms[i]);
      if (rms[i] >= kGaRejectedRms) ++rejected;
      if (search.onIndividual)
        search.onIndividual(g, i, std::span<const double>(&values[static_cast<std::size_t>(i) * m], m), rms[i],
                            runningSum, smallest);
    }
    std::iota(ranking.begin(), ranking.end(), 0);
    // Stability lets the lower index win a tie, which keeps the elite choice reproducible.
    std::stable_sort(ranking.begin(), ranking.end(), [&](int a, int b) { return rms[a] < rms[b]; });
    GaGeneration gen;
    gen.generation = g;
    gen.rms = rms;
    gen.ranking = ranking;
    gen.meanRms = runningSum / n;
    gen.rejected = rejected;
    if (search.onGeneration) search.onGeneration(gen);
    // Leaving before the operators keeps pop in step with rms and ranking, so callers can decode
    // the ranked individuals.
    if (g == search.iterations - 1) break;
    const int elite = gen.Best();
    SelectRoulette(pop, rms, ranking, elite, random);
    CrossOver(pop, search.crossoverProbability, elite, random);
    Mutate(pop, search.mutationProbability, elite, random);
  }
  return 0;
}

}  // namespace tavrin
