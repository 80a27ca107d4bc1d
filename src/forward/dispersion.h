#pragma once

// Rayleigh-wave phase velocities of a stack of elastic layers over a half-space.
//
// Units everywhere: thickness km, velocities km/s, density g/cm3, frequency Hz.
// Layers are 0-based: layers[0] is the top layer, layers[n-1] the half-space (its thickness is
// ignored). vp and density hold at least n values each, index for index with layers.
//
// Both drivers allocate nothing and keep no static state: any number of computations may run at
// once on different threads, each with its own output storage (and its own message sink, or one
// that is thread-safe).

#include <span>
#include <string_view>

#include "core/analysis_data.h"

namespace tavrin {

// Receives the solver's messages for the user ("Parameter error !", "error 2", ...). The solver
// never shows anything itself: the caller turns a message into a message box, a line on stderr,
// or drops it.
class SolverMessageSink {
 public:
  virtual ~SolverMessageSink() = default;
  virtual void Message(std::string_view text) = 0;
};

// How roots are searched for. kFast finds every sign change of the secular function from half
// the slowest S velocity up to the bound of the scan, root pairs closer than its step included,
// and numbers the modes by them: sampled at a third of the spacing of the modes the layers can
// guide, with the slopes between samples, looking closer wherever they hint at a change, and
// following the fundamental of a model whose S velocity never decreases with depth from its
// prediction. kReferenceScan is the plain upward scan of the definition from half the slowest S
// velocity (steps of 0.001 km/s for the fundamental, 0.0002 for modes), kept selectable: it
// gives the same codes, skipped frequencies, mode numbering and roots (within about 1e-6)
// except where its steps pass over a root pair, which it then does not count.
enum class RootSearch { kFast, kReferenceScan };

// Work done by one computation (benchmarks and tests read it; nullptr costs nothing).
struct SolverCounters {
  long long secularEvaluations = 0;  // calls of the secular function
  long long rootsFound = 0;          // refined roots (all modes)
};

struct SolverOptions {
  RootSearch search = RootSearch::kFast;
  SolverMessageSink* messages = nullptr;  // nullptr: messages are dropped
  SolverCounters* counters = nullptr;     // nullptr: nothing is counted
};

// Largest number of frequencies of one computation (the per-frequency results live on the stack).
inline constexpr int kMaxSolverFrequencies = 500;

// Fundamental mode on the regular grid f_i = fmin + i df, i = 0 .. frequencyCount-1 (Hz).
// For i < velocityOut.size(): frequencyOut[i] = fmin + i df and velocityOut[i] = the phase
// velocity (km/s) of frequency i, or of the last frequency when i >= frequencyCount.
// frequencyOut must hold at least velocityOut.size() values.
// Returns 0 on success; -1 when the parameters are invalid (n < 2, df <= 0, fmin >= fmax, ...;
// the message "n=%d df=%f ..." goes to the sink) or the first frequency has no root; 0 as well
// when a later frequency has no root: the computation ends there and the slots from that
// frequency on keep their previous content.
int DispersionOnGrid(std::span<const SolverLayer> layers, std::span<const double> vp,
                     std::span<const double> density, double df, double fmin, double fmax,
                     int frequencyCount, std::span<float> frequencyOut,
                     std::span<float> velocityOut, const SolverOptions& options = {});

// Phase velocities at the given frequencies (Hz, ascending; at most kMaxSolverFrequencies).
// modeCount 1: fundamental mode. modeCount 2..kMaxModes: the modes 1..modeCount, each with group
// velocity (km/s) and relative amplitude, into modeSets[i] (modeSets must then hold at least
// frequencies.size() entries; with modeCount 1 it may be empty). For i < velocityOut.size():
// velocityOut[i] = the mode-1 velocity (km/s) of frequency i (of the last frequency when i is
// beyond the list), or, when modeCount > 1 and showHigherModes is 0, the dominant mode's.
// A frequency without a root below the half-space S velocity is skipped: its slots are not
// written (mode entries of a ModeSet not found there are set to 0).
// Returns -1 on invalid input or when the search fails at the first frequency, 0 when it fails at
// a later one, otherwise the code of the last root search: 0 found, 2 no root. Any non-zero
// result is a failed computation.
int DispersionAtFrequencies(std::span<const SolverLayer> layers, std::span<const double> vp,
                            std::span<const double> density, std::span<const float> frequencies,
                            std::span<float> velocityOut, int modeCount, int showHigherModes,
                            std::span<ModeSet> modeSets, const SolverOptions& options = {});

// The velocity (km/s) of the dominant mode of one point: scanning modes 1..modeCount, modes with
// a non-positive amplitude are passed over, the first mode after mode 1 whose amplitude exceeds
// ten times that of the mode just before ends the scan, and of the modes taken before the end
// the one with the largest amplitude (the first of equals) wins; 0 when none was taken.
float DominantModeVelocity(const ModeSet& modes, int modeCount);

}  // namespace tavrin
