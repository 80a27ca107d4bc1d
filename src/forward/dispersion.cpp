/*
 * Computes phase velocities by one root search per frequency. Both drivers build a SolverModel,
 * walk the frequencies in order and let Continue turn each root into the start, cap and increment
 * of the next search, so a search depends on the ones before it. With RootSearch::kFast a single
 * TrackedRootSearch serves the whole computation; otherwise FindRoot and FindModeRoot are called
 * directly. Velocities are gathered in fixed arrays on the stack and copied to the caller's spans
 * after the loops.
 */
#include "forward/dispersion.h"

#include <array>
#include <cmath>
#include <numbers>

#include "forward/forward_texts.h"
#include "forward/root_search.h"
#include "forward/secular.h"
#include "forward/tracked_root_search.h"
#include "platform/text_output.h"

namespace tavrin {
namespace {

constexpr double kEps = 0.0001;             // relative refinement tolerance
constexpr double kInitialIncrement = 0.01;  // km/s
constexpr double kTwoPi = 2.0 * std::numbers::pi;

void Tell(const SolverOptions& o, const Text& t) {
  if (o.messages) o.messages->Message(t.en);
}

// Start velocity, cap and increment handed from one frequency to the next.
struct Continuation {
  double start;
  double cap;
  double increment;
};

// Whether the next search's start, cap and increment can change its result. They only bound
// the number of scan steps (and the increment must not be 0): once every bound they can give
// reaches past the half-space S velocity, where the scan stops anyway, they are irrelevant.
// The fundamental-mode bound is at least the predicted velocity + 1 km/s; the mode bound is the
// smallest or the largest S velocity + 1 km/s.
bool IncrementIrrelevant(const SolverModel& model, double cPred, bool modeSearch) {
  // The layers in beta count from 1, so index n is the half-space.
  const double betaN = model.beta[model.n];
  const double bound = modeSearch ? model.minBeta : cPred;
  // With cPred 2.5 and a half-space at 3.4 km/s, 3.5 >= 3.403 holds and the Newton step can be
  // dropped; with a half-space at 3.5 it cannot, as 3.5 < 3.503. A prediction that is zero,
  // negative or not finite fails the test, so it takes the full path.
  return cPred > 0.0 && std::isfinite(cPred) && bound + 1.0 >= betaN + 0.003;
}

// After the root at f (Hz): predict the next root from the group velocity, take a Newton step
// there at the next frequency f + df, and derive the next start, cap and increment. The tracked
// search leaves the Newton step out where it cannot change the next search.
void Continue(const SolverModel& model, const SolverOptions& o, double f, double omega, double df,
              const RootResult& root, double previousRoot, bool firstFrequency, bool listDriver,
              bool modeSearch, Continuation& k) {
  const double c = root.c;
  // To first order the velocity changes by c (1 - c/U) df/f, with U the group velocity; v is a
  // quarter of that. For c = 3, U = 2.5, f = 1 and df = 0.1, v is -0.015, so a first frequency
  // predicts 2.985. Later ones step 2v from the root before this one: a previous root of 3.05
  // gives 3.02.
  const double v = c * (1.0 - c / root.groupVelocity) * (df / 4.0) / f;
  double cPred = firstFrequency ? c + v : previousRoot + 2.0 * v;
  if (listDriver && cPred < 0.0) cPred = 1.0;
  if (o.search == RootSearch::kFast && IncrementIrrelevant(model, cPred, modeSearch)) {
    // The increment must not be 0, which holds here because IncrementIrrelevant has required cPred
    // > 0.
    k = {cPred, cPred, cPred};
    return;
  }
  SecularState st;
  double dc = 0.0;
  // The secular function is evaluated at the next frequency, not at the current one. If that
  // fails, dc stays 0 and NextIncrement has to make the increment from it.
  if (SecularFunction(model, omega + kTwoPi * df, cPred, 1, st) != 0) {
    if (listDriver) Tell(o, forward_texts::kSolverPredictionError);
  } else {
    dc = -(st.x[4] * cPred / st.d[4]);
    if (st.d[4] * root.d5 < 0.0) dc = -dc;
  }
  dc = NextIncrement(dc, cPred, kEps);
  // The cap lies ten increments from the start: 3.0 with an increment of 0.01 gives 3.1.
  k = {cPred, cPred + 10.0 * dc, dc};
}

int SearchFundamental(const SolverModel& model, TrackedRootSearch* tracked, int i, double omega,
                      const Continuation& k, RootResult& out) {
  if (tracked) return tracked->Fundamental(i, omega, k.start, k.cap, k.increment, kEps, out);
  return FindRoot(model, omega, k.start, k.cap, k.increment, kEps, out);
}

// Mode searches take just the increment from k; its start and cap matter to the fundamental alone.
int SearchMode(const SolverModel& model, const SolverOptions& o, TrackedRootSearch* tracked,
               int i, double omega, const Continuation& k, int mode, RootResult& out) {
  if (tracked) return tracked->Mode(i, omega, k.increment, kEps, mode, out);
  return FindModeRoot(model, omega, k.increment, kEps, mode, out, o.messages);
}

}  // namespace

float DominantModeVelocity(const ModeSet& m, int modeCount) {
  int best = -1;
  for (int j = 0; j < modeCount && j < kMaxModes; ++j) {
    const float a = m.amplitude[j];
    if (!(a > 0.0f)) continue;
    // Amplitudes 1, 0.5, 6 stop at the third mode, since 6 > 5, and mode 1 wins. A mode right
    // after one of zero amplitude also ends the scan, because any positive value exceeds ten times
    // zero. So if mode 1 has amplitude 0 and mode 2 a positive one, nothing is taken and the
    // result is 0.
    if (j > 0 && a > 10.0f * m.amplitude[j - 1]) break;
    if (best < 0 || a > m.amplitude[best]) best = j;
  }
  return best < 0 ? 0.0f : m.velocity[best];
}

int DispersionOnGrid(std::span<const SolverLayer> layers, std::span<const double> vp,
                     std::span<const double> density, double df, double fmin, double fmax,
                     int frequencyCount, std::span<float> frequencyOut,
                     std::span<float> velocityOut, const SolverOptions& options) {
  SolverModel model;
  const bool built = BuildSolverModel(layers, vp, density, options.counters, model);
  const int n = static_cast<int>(layers.size());
  // A model that could not be built gets an empty range, so cmin < cmax fails below and the
  // parameters are reported. Otherwise the range is 0.01 km/s wider at both ends: S velocities
  // from 0.5 to 3.4 give 0.49 to 3.41.
  const double cmin = built ? model.minBeta - 0.01 : 0.0;
  const double cmax = built ? model.maxBeta + 0.01 : 0.0;
  // The conditions are negated as a whole so that a NaN among them is refused too.
  if (!(n > 1 && df > 0.0 && kInitialIncrement > 0.0 && fmin < fmax && cmin < cmax)) {
    if (options.messages)
      options.messages->Message(Printf(forward_texts::kSolverGridParameters.en.data(), n, df,
                                       kInitialIncrement, fmin, fmax, cmin, cmax));
    return -1;
  }
  // The upper limit keeps the index i inside the velocity array.
  if (!built || frequencyCount < 1 || frequencyCount > kMaxSolverFrequencies ||
      frequencyOut.size() < velocityOut.size())
    return -1;

  std::array<double, kMaxSolverFrequencies> velocity;
  TrackedRootSearch tracker(model, options.messages);
  TrackedRootSearch* tracked = options.search == RootSearch::kFast ? &tracker : nullptr;
  Continuation k{cmin, cmax, kInitialIncrement};
  int computed = 0;
  int result = 0;
  double previousRoot = 0.0;
  for (int i = 0; i < frequencyCount; ++i) {
    const double f = fmin + i * df;
    const double omega = kTwoPi * f;
    RootResult root;
    const int r = SearchFundamental(model, tracked, i, omega, k, root);
    // Code 2, no root, ends the grid computation just as a failure does, whereas
    // DispersionAtFrequencies skips such a frequency.
    if (r < 0 || r == 2) {
      result = i == 0 ? -1 : 0;
      break;
    }
    velocity[i] = root.c;
    computed = i + 1;
    Continue(model, options, f, omega, df, root, i == 0 ? root.c : previousRoot, i == 0, false,
             false, k);
    // Updated after Continue, which needs the root of the frequency before this one.
    previousRoot = root.c;
  }
  // Nothing was found at the first frequency, so both output spans stay untouched.
  if (computed == 0) return result;
  for (size_t p = 0; p < velocityOut.size(); ++p) {
    frequencyOut[p] = static_cast<float>(fmin + static_cast<double>(p) * df);
    // With 50 frequencies, slot 60 repeats number 49. If the search ended after 20 roots, slots
    // from 20 on get their frequency but keep their old velocity.
    const int src = std::min(static_cast<int>(p), frequencyCount - 1);
    if (src < computed) velocityOut[p] = static_cast<float>(velocity[src]);
  }
  return result;
}

int DispersionAtFrequencies(std::span<const SolverLayer> layers, std::span<const double> vp,
                            std::span<const double> density, std::span<const float> frequencies,
                            std::span<float> velocityOut, int modeCount, int showHigherModes,
                            std::span<ModeSet> modeSets, const SolverOptions& options) {
  SolverModel model;
  const int count = static_cast<int>(frequencies.size());
  if (!BuildSolverModel(layers, vp, density, options.counters, model) || model.n < 2 ||
      count < 2 || count > kMaxSolverFrequencies || !(frequencies[count - 1] > frequencies[0]) ||
      modeCount < 1 || modeCount > kMaxModes)
    return -1;
  const bool haveModeSets = modeSets.size() >= frequencies.size();
  // Mode sets are required for several modes; for one mode the span may be empty, but one that is
  // too short is refused.
  if (!haveModeSets && (modeCount > 1 || !modeSets.empty())) return -1;
  const double cmin = model.minBeta - 0.01;
  const double cmax = model.maxBeta + 0.01;
  if (!(kInitialIncrement > 0.0 && cmin < cmax)) return -1;

  // Cleared before the search, so modes that are never reached read as zero and
  // DominantModeVelocity passes over them.
  if (haveModeSets) {
    for (int i = 0; i < count; ++i) {
      ModeSet& m = modeSets[i];
      m.modeCount = modeCount;
      m.frequency = frequencies[i];
      for (int j = 0; j < modeCount; ++j) m.velocity[j] = m.groupVelocity[j] = m.amplitude[j] = 0.0f;
    }
  }

  std::array<double, kMaxSolverFrequencies> velocity1;
  std::array<bool, kMaxSolverFrequencies> found1{};
  TrackedRootSearch tracker(model, options.messages);
  TrackedRootSearch* tracked = options.search == RootSearch::kFast ? &tracker : nullptr;
  // Declared outside the mode loop: the first search of mode 2 uses the increment left by the last
  // root of mode 1.
  Continuation k{cmin, cmax, kInitialIncrement};
  double df = std::fabs(static_cast<double>(frequencies[1]) - frequencies[0]);
  int result = 0;
  for (int mode = 1; mode <= modeCount; ++mode) {
    bool anyFound = false;
    double previousRoot = 0.0;
    for (int i = 0; i < count; ++i) {
      const double f = frequencies[i];
      const double omega = kTwoPi * f;
      RootResult root;
      const int r = modeCount > 1 ? SearchMode(model, options, tracked, i, omega, k, mode, root)
                                  : SearchFundamental(model, tracked, i, omega, k, root);
      result = r;
      if (r < 0) {
        Tell(options, forward_texts::kSolverFrequencyFailed);
        if (i == 0) {
          Tell(options, forward_texts::kSolverFirstFrequencyFailed);
          result = -1;
        } else {
          result = 0;
        }
        // The break leaves just the frequency loop; raising mode past modeCount ends the outer
        // loop as well.
        mode = modeCount + 1;  // the computation ends here
        break;
      }
      // Since k and previousRoot are left alone, the next frequency continues from the last root
      // found.
      if (r == 2) continue;  // no root below the half-space velocity: skipped
      if (mode == 1) {
        velocity1[i] = root.c;
        found1[i] = true;
      }
      if (haveModeSets) {
        modeSets[i].velocity[mode - 1] = static_cast<float>(root.c);
        modeSets[i].groupVelocity[mode - 1] = static_cast<float>(root.groupVelocity);
        modeSets[i].amplitude[mode - 1] = static_cast<float>(root.amplitude);
      }
      // The last frequency has no successor and keeps the spacing before it: for 1, 2, 4 Hz the
      // spacings used are 1, 2, 2.
      if (i + 1 < count) df = std::fabs(static_cast<double>(frequencies[i + 1]) - frequencies[i]);
      // The first root of a mode has no predecessor, so it stands in for its own previous root.
      Continue(model, options, f, omega, df, root, anyFound ? previousRoot : root.c, i == 0, true,
               modeCount > 1, k);
      previousRoot = root.c;
      anyFound = true;
    }
  }

  const bool dominant = modeCount > 1 && showHigherModes == 0;
  for (size_t p = 0; p < velocityOut.size(); ++p) {
    const int src = std::min(static_cast<int>(p), count - 1);
    // The dominant branch writes every slot, with 0 where no mode was taken; the other leaves
    // slots without a root as they were.
    if (dominant)
      velocityOut[p] = DominantModeVelocity(modeSets[src], modeCount);
    else if (found1[src])
      velocityOut[p] = static_cast<float>(velocity1[src]);
  }
  return result;
}

}  // namespace tavrin
