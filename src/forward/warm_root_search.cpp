#include "forward/warm_root_search.h"

#include <array>
#include <cmath>
#include <numbers>

#include "forward/root_search.h"
#include "forward/secular.h"

namespace tavrin {
namespace {

// Probes per frequency beyond which the base's secular function comes near zero too often for
// a certificate (modes crowding below the fundamental): the full search decides there.
constexpr int kMaxProbes = 24;
// Largest share of the base's magnitude at a probe by which the close model's may differ.
constexpr double kProbeMargin = 0.5;
// Largest relative Newton step of the base root's refinement.
constexpr double kLargestStep = 1.0e-3;
// Half width of the bracket around the end of the Newton step from the base root, relative to
// the step (the error of one step is of the order of its square, and of the slope's change
// between the models times the step) and to the root.
constexpr double kBracketShare = 0.01;
constexpr double kBracketFloor = 1.0e-10;

inline int Sign(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

// d5 / |X|: of the sign of F, bounded, and smooth where d5 / |d3| jumps with d3.
inline double Companion(const SecularState& st) {
  double xx = 0.0;
  for (int k = 0; k < 5; ++k) xx += st.x[k] * st.x[k];
  return st.x[4] / std::sqrt(xx);
}

// At most `steps` Newton steps on F from c towards the root nearest to it (D = c dX/dc), fewer
// once they settle; false when a step cannot be taken or is not small.
bool NewtonRoot(const SolverModel& model, double omega, double& c, int steps) {
  for (int k = 0; k < steps; ++k) {
    SecularState st;
    if (SecularFunction(model, omega, c, 1, st) != 0 || !(st.d[4] != 0.0)) return false;
    const double p = -st.x[4] / st.d[4];
    if (!(std::fabs(p) <= kLargestStep)) return false;
    c *= 1.0 + p;
    if (std::fabs(p) < 1.0e-14) return true;
  }
  return true;
}

}  // namespace

WarmRootSearch::WarmRootSearch(std::span<const SolverLayer> layers, std::span<const double> vp,
                               std::span<const double> density, std::span<const float> frequencies,
                               std::span<const float> velocity)
    : frequencies_(frequencies.begin(), frequencies.end()),
      layers_(layers.begin(), layers.end()),
      vp_(vp.begin(), vp.end()),
      density_(density.begin(), density.end()) {
  SolverModel model;
  const int count = static_cast<int>(frequencies.size());
  if (!BuildSolverModel(layers, vp, density, nullptr, model) || !model.layersValid || model.n < 2 ||
      count < 2 || count > kMaxSolverFrequencies || velocity.size() < frequencies.size())
    return;
  const double c0 = 0.5 * model.minBeta, betaN = model.beta[model.n], h = kRootScanStep;
  points_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Frequency& p = points_[i];
    p.omega = 2.0 * std::numbers::pi * frequencies[i];
    p.root = velocity[i];
    if (!std::isfinite(p.root) || !(p.root > c0) || !(p.root < betaN) || !NewtonRoot(model, p.omega, p.root, 4) ||
        !(p.root > c0 + h && p.root < betaN))
      return;
    // The slope of F = d5 at the root, for the close models' Newton steps.
    SecularState st;
    if (SecularFunction(model, p.omega, p.root, 1, st) != 0) return;
    p.slope = st.d[4] / p.root;
    if (!(std::fabs(p.slope) > 0.0) || !std::isfinite(p.slope)) return;
    // The defined scan's grid up to the root, four values at a time.
    const int last = static_cast<int>(std::floor((p.root - 0.25 * h - c0) / h));
    if (last < 0) return;
    p.firstProbe = static_cast<int>(probeC_.size());
    double before = 0.0, at = 0.0;  // |companion| two and one samples back
    for (int j = 0; j <= last; j += 4) {
      std::array<double, 4> c;
      std::array<SecularState, 4> st;
      for (int l = 0; l < 4; ++l) c[l] = c0 + std::min(j + l, last) * h;
      if (SecularValues4(model, p.omega, c, st) != 0) return;
      for (int l = 0; l < 4 && j + l <= last; ++l) {
        const int s = Sign(ScannedValue(st[l]));
        const double n = Companion(st[l]);
        if (s == 0 || std::isnan(n)) return;
        if (j + l == 0) p.sign = s;
        if (s != p.sign) return;  // a change below the root: not the base this was made for
        const double a = std::fabs(n);
        // The start, every local minimum of the magnitude, and the last sample below the root.
        const bool minimum = j + l >= 2 && at < before && at <= a;
        if (minimum) {
          probeC_.push_back(c[l] - h);
          probeN_.push_back(p.sign * at);
        }
        if (j + l == 0 || j + l == last) {
          probeC_.push_back(c[l]);
          probeN_.push_back(n);
        }
        before = at;
        at = a;
      }
    }
    p.probes = static_cast<int>(probeC_.size()) - p.firstProbe;
    if (p.probes > kMaxProbes) return;
  }
  usable_ = true;
}

bool WarmRootSearch::Warm(std::span<const SolverLayer> layers, std::span<const double> vp,
                          std::span<const double> density, std::span<float> velocityOut) const {
  if (!usable_ || layers.size() != layers_.size()) return false;
  SolverModel model;
  if (!BuildSolverModel(layers, vp, density, nullptr, model) || !model.layersValid) return false;
  const double c0 = 0.5 * model.minBeta, betaN = model.beta[model.n];
  const int count = static_cast<int>(points_.size());
  std::array<double, kMaxSolverFrequencies> root;
  for (int i = 0; i < count; ++i) {
    const Frequency& p = points_[i];
    // The base root, the start (when it moved) and the probes, four at a time (the last lanes
    // repeat).
    std::array<double, 2 + kMaxProbes + 3> cs, companion, value;
    int used = 0;
    double f0 = 0.0;  // F at the base root
    cs[used++] = p.root;
    const bool moved = c0 != probeC_[p.firstProbe];
    if (moved) cs[used++] = c0;
    for (int k = 0; k < p.probes; ++k) cs[used++] = probeC_[p.firstProbe + k];
    for (int q = used; q % 4 != 0; ++q) cs[q] = cs[used - 1];
    for (int q = 0; q < used; q += 4) {
      std::array<SecularState, 4> st;
      if (SecularValues4(model, p.omega, {cs[q], cs[q + 1], cs[q + 2], cs[q + 3]}, st) != 0) return false;
      for (int l = 0; l < 4; ++l) {
        companion[q + l] = Companion(st[l]);
        value[q + l] = ScannedValue(st[l]);
        if (q + l == 0) {
          // F may vanish at the base root exactly: a change too deep to reach it.
          f0 = st[l].x[4];
          if (!std::isfinite(f0)) return false;
          continue;
        }
        if (std::isnan(companion[q + l]) || !std::isfinite(value[q + l]) || value[q + l] == 0.0) return false;
      }
    }
    if (moved && Sign(companion[1]) != p.sign) return false;
    for (int k = 0; k < p.probes; ++k) {
      const double base = probeN_[p.firstProbe + k];
      if (!(std::fabs(companion[used - p.probes + k] - base) <= kProbeMargin * std::fabs(base))) return false;
    }
    // A Newton step from the base root with the base's slope (the models differ by a relative
    // change of about 1e-4); the narrow bracket around its end then holds the root.
    const double step = -f0 / p.slope;
    if (!(std::fabs(step) <= kLargestStep * p.root)) return false;
    const double c = p.root + step;
    const double w = std::max(kBracketShare * std::fabs(step), kBracketFloor * c);
    const double lo = c - w, hi = c + w;
    if (!(hi < betaN) || !(lo > probeC_[p.firstProbe + p.probes - 1])) return false;
    SecularState sl, sh;
    if (SecularValues(model, p.omega, lo, hi, sl, sh) != 0) return false;
    const double vlo = ScannedValue(sl), vhi = ScannedValue(sh);
    if (Sign(vlo) != p.sign || Sign(vhi) != -p.sign) return false;
    // The secant of so narrow a bracket lies within a tiny fraction of its width of the root.
    root[i] = (lo * vhi - hi * vlo) / (vhi - vlo);
    if (!(root[i] > lo && root[i] < hi)) return false;
  }
  for (std::size_t q = 0; q < velocityOut.size(); ++q)
    velocityOut[q] = static_cast<float>(root[std::min(static_cast<int>(q), count - 1)]);
  return true;
}

int WarmRootSearch::Dispersion(std::span<const SolverLayer> layers, std::span<const double> vp,
                               std::span<const double> density, std::span<float> velocityOut,
                               const SolverOptions& options, bool* warm) const {
  const bool done = options.search == RootSearch::kFast && Warm(layers, vp, density, velocityOut);
  if (warm) *warm = done;
  if (done) return 0;
  return DispersionAtFrequencies(layers, vp, density, frequencies_, velocityOut, 1, 0, {}, options);
}

}  // namespace tavrin
