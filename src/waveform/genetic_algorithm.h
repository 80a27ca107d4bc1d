#pragma once

// A binary genetic algorithm with roulette-wheel selection, elitism, single-point crossover
// and bit mutation. Parameters are fixed-point codes of a few bits each; the misfit of an
// individual is computed by the caller.
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <vector>

#include "core/waveform_state.h"
#include "inversion/arrays.h"

namespace tavrin {

// Bits stored per individual.
inline constexpr int kGaBitsPerIndividual = 700;
// Misfit given to an individual that breaks a model rule.
inline constexpr double kGaRejectedRms = 10000.0;

// value = min + scale x sum over bits j of bit_j 2^(j - exponent), bit 0 the least significant.
struct GaParameter {
  double min = 0.0;
  double scale = 1.0;
  int exponent = 0;
};

double DecodeParameter(const GaParameter& p, const std::int16_t* bits, int binaryDigits);
// The band (1 - area) v .. (1 + area) v with exponent 7, the all-ones code giving the top.
GaParameter VelocityBand(double v, double area, int binaryDigits);
// The largest value a parameter can take.
double ParameterMax(const GaParameter& p, int binaryDigits);

// The random generator of the algorithm: seeded once per run.
class GaRandom {
 public:
  explicit GaRandom(std::uint64_t seed) : engine_(seed) {}
  double Uniform();       // [0, 1)
  int Below(int n);       // 0 .. n - 1 (0 when n < 1)

 private:
  std::mt19937_64 engine_;
};

// The seed of a run: settings.seed, or one from the clock when that is 0.
std::uint64_t GaSeed(const GaSettings& settings);

// One row of bits per individual, parameters one after the other.
struct GaPopulation {
  GaPopulation(int population, int parameterCount, int binaryDigits);
  int population;
  int parameterCount;
  int binaryDigits;
  SMatrix bits;  // [0 .. population - 1][0 .. kGaBitsPerIndividual - 1]
  int TotalBits() const { return parameterCount * binaryDigits; }
  const std::int16_t* Parameter(int individual, int k) const {
    return bits.RowData(individual) + static_cast<std::ptrdiff_t>(k) * binaryDigits;
  }
};

// What one generation came to.
struct GaGeneration {
  int generation = 0;
  std::span<const double> rms;     // per individual
  std::span<const int> ranking;    // individuals by ascending rms, the first of equals first
  double meanRms = 0.0;
  int rejected = 0;
  int Best() const { return ranking.empty() ? 0 : ranking[0]; }
};

struct GaSearch {
  int population = 100;
  int iterations = 10;
  int binaryDigits = 5;
  double crossoverProbability = 0.7;
  double mutationProbability = 0.7;
  std::vector<GaParameter> parameters;
  // Misfit of the decoded parameter values into rms; 0, or a failure code that ends the search.
  // Called for the individuals of one generation in parallel: it must not share state.
  std::function<int(std::span<const double> values, double& rms)> evaluate;
  // Called on the calling thread, in individual order, after each generation's evaluation.
  std::function<void(int generation, int individual, std::span<const double> values, double rms,
                     double runningSum, double smallest)> onIndividual;
  std::function<void(const GaGeneration&)> onGeneration;
};

// Decoded values of every parameter of one individual.
void DecodeIndividual(const GaSearch& search, const GaPopulation& pop, int individual, std::span<double> out);

// Runs the search on pop (filled with random bits first). Returns 0, -1 for settings that do
// not fit (population or iterations below 1, no parameters, more bits than an individual holds), or the first
// failure code of evaluate. On success rms and ranking hold the last generation.
int RunGeneticSearch(const GaSearch& search, GaRandom& random, GaPopulation& pop, std::vector<double>& rms,
                     std::vector<int>& ranking);

// Events per generation of an operator: the integer part of population x probability, the
// probability taken as the shortest decimal of its single-precision value (100 x 0.7 is 70).
int GaEventCount(int population, double probability);

// The three operators, each leaving the elite individual unchanged.
void SelectRoulette(GaPopulation& pop, std::span<const double> rms, std::span<const int> ranking, int elite,
                    GaRandom& random);
void CrossOver(GaPopulation& pop, double probability, int elite, GaRandom& random);
void Mutate(GaPopulation& pop, double probability, int elite, GaRandom& random);

}  // namespace tavrin
