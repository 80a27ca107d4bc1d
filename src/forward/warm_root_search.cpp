#include "forward/warm_root_search.h"

#include <array>
#include <cmath>
#include <numbers>

#include "forward/phase_velocity_jacobian.h"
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
// Half width of the bracket around the predicted root, relative to the step from the base root
// (the error of a first-order step is of the order of its square, and of the slope's change
// between the models times the step) and to the root.
constexpr double kBracketShare = 0.02;
constexpr double kBracketFloor = 1.0e-8;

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
  // The roots' derivatives in every layer's S velocity place the brackets of the commonest close
  // models at once.
  derivative_.assign(layers.size() * static_cast<std::size_t>(count), 0.0);
  if (PhaseVelocityJacobian(layers, vp, density, frequencies, velocity.first(frequencies.size()), derivative_) != 0)
    derivative_.clear();
  usable_ = true;
}

bool WarmRootSearch::Warm(std::span<const SolverLayer> layers, std::span<const double> vp,
                          std::span<const double> density, std::span<float> velocityOut) const {
  if (!usable_ || layers.size() != layers_.size() || vp.size() < vp_.size() || density.size() < density_.size())
    return false;
  SolverModel model;
  if (!BuildSolverModel(layers, vp, density, nullptr, model) || !model.layersValid) return false;
  const double c0 = 0.5 * model.minBeta, betaN = model.beta[model.n];
  const int count = static_cast<int>(points_.size());
  // A change of one layer's S velocity alone moves every root by about its derivative times the
  // change: the bracket can be placed at once.
  int changed = -1;
  for (std::size_t j = 0; j < layers_.size(); ++j) {
    const bool same = layers[j].vs == layers_[j].vs && vp[j] == vp_[j] && density[j] == density_[j] &&
                      (j + 1 == layers_.size() || layers[j].thickness == layers_[j].thickness);
    if (same) continue;
    const bool vsOnly = vp[j] == vp_[j] && density[j] == density_[j] &&
                        (j + 1 == layers_.size() || layers[j].thickness == layers_[j].thickness);
    changed = changed == -1 && vsOnly && !derivative_.empty() ? static_cast<int>(j) : -2;
  }
  const double dvs = changed >= 0 ? layers[changed].vs - layers_[changed].vs : 0.0;
  std::array<double, kMaxSolverFrequencies> root;
  for (int i = 0; i < count; ++i) {
    const Frequency& p = points_[i];
    const bool moved = c0 != probeC_[p.firstProbe];
    // Values at lanes[0 .. used) four at a time (the last lanes repeat): the bracket's ends or
    // the base root first, then the start (when it moved) and the probes.
    std::array<double, 3 + kMaxProbes + 3> cs, companion, value;
    std::array<double, 5> f{};
    const auto evaluate = [&](int used) {
      for (int q = used; q % 4 != 0; ++q) cs[q] = cs[used - 1];
      for (int q = 0; q < used; q += 4) {
        std::array<SecularState, 4> st;
        if (SecularValues4(model, p.omega, {cs[q], cs[q + 1], cs[q + 2], cs[q + 3]}, st) != 0) return false;
        for (int l = 0; l < 4; ++l) {
          companion[q + l] = Companion(st[l]);
          value[q + l] = ScannedValue(st[l]);
          if (q + l < 5) f[q + l] = st[l].x[4];
        }
      }
      return true;
    };
    // The start keeps its sign and the probes their margins: nothing changed sign below.
    const auto clearBelow = [&](int from) {
      if (moved && Sign(value[from]) != p.sign) return false;
      const int first = from + (moved ? 1 : 0);
      for (int k = 0; k < p.probes; ++k) {
        const double base = probeN_[p.firstProbe + k], n = companion[first + k];
        if (std::isnan(n) || !std::isfinite(value[first + k]) || value[first + k] == 0.0 ||
            !(std::fabs(n - base) <= kProbeMargin * std::fabs(base)))
          return false;
      }
      return true;
    };
    const auto fill = [&](int from) {
      int used = from;
      if (moved) cs[used++] = c0;
      for (int k = 0; k < p.probes; ++k) cs[used++] = probeC_[p.firstProbe + k];
      return used;
    };
    // The bracket (lo, hi) around c: the start's sign below, the other above, above every probe.
    const auto bracketAt = [&](double c, double step, double& lo, double& hi) {
      const double w = std::max(kBracketShare * std::fabs(step), kBracketFloor * c);
      lo = c - w;
      hi = c + w;
      return hi < betaN && lo > probeC_[p.firstProbe + p.probes - 1];
    };
    const auto holds = [&](double vlo, double vhi) {
      return std::isfinite(vlo) && std::isfinite(vhi) && Sign(vlo) == p.sign && Sign(vhi) == -p.sign;
    };
    double lo = 0.0, hi = 0.0, vlo = 0.0, vhi = 0.0;
    bool found = false, probed = false;
    if (changed >= 0) {
      const double d = derivative_[static_cast<std::size_t>(changed) * count + i];
      const double step = d * dvs;
      if (std::isfinite(step) && std::fabs(step) <= kLargestStep * p.root && bracketAt(p.root + step, step, lo, hi)) {
        cs[0] = lo;
        cs[1] = hi;
        if (!evaluate(fill(2)) || !clearBelow(2)) return false;
        probed = true;
        vlo = value[0];
        vhi = value[1];
        found = holds(vlo, vhi);
      }
    }
    if (!found) {
      // A Newton step from the base root with the base's slope (the models differ by a relative
      // change of about 1e-4); the narrow bracket around its end then holds the root.
      cs[0] = p.root;
      if (!evaluate(probed ? 1 : fill(1)) || (!probed && !clearBelow(1))) return false;
      // F may vanish at the base root exactly: a change too deep to reach it.
      if (!std::isfinite(f[0])) return false;
      const double step = -f[0] / p.slope;
      if (!(std::fabs(step) <= kLargestStep * p.root) || !bracketAt(p.root + step, step, lo, hi)) return false;
      SecularState sl, sh;
      if (SecularValues(model, p.omega, lo, hi, sl, sh) != 0) return false;
      vlo = ScannedValue(sl);
      vhi = ScannedValue(sh);
      if (!holds(vlo, vhi)) return false;
    }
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
