#pragma once

// Random layered models of the kinds analysts meet, with frequency lists, for the solver's
// equivalence tests: km, km/s, g/cm3, top layer first, the last layer the half-space.

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "forward/solver_models.h"

namespace tavrin::test {

enum class Family {
  kSlowTop,        // a thin very slow top over stiff layers
  kStiffTop,       // a thin stiff top (pavement, frozen crust) over soft layers
  kRising,         // 10-99 layers rising with depth, as inversions give them
  kZigzag,         // 10-99 layers rising on the whole, alternately faster and slower
  kLowVelocity,    // a slow layer buried under faster ones
  kBarelyFaster,   // a half-space barely faster than the layer above
  kKmScale,        // layers of tens of metres to kilometres, crustal velocities, low frequencies
  kMixed,          // anything: random order, thickness and Poisson's ratio
  kThick,          // thick layers, which guide many closely spaced modes at high frequency
  kSlowerHalfSpace,  // a stiff layer over a slower half-space: frequencies without a root
};
inline constexpr int kFamilyCount = 10;

inline const char* FamilyName(Family f) {
  static const char* const names[] = {"slow top",       "stiff top", "rising",   "zigzag",
                                      "low velocity",   "barely faster half-space",
                                      "km-scale",       "mixed",     "thick",
                                      "slower half-space"};
  return names[static_cast<int>(f)];
}

class FamilyGenerator {
 public:
  explicit FamilyGenerator(unsigned long long seed) : rng_(seed) {}

  double U(double a, double b) { return a + (b - a) * std::uniform_real_distribution<double>(0, 1)(rng_); }
  int I(int a, int b) { return a + static_cast<int>(U(0, 1) * (b - a + 1) * 0.999999); }
  bool Chance(double p) { return U(0, 1) < p; }

  // P velocity from S: a dry or a saturated soil near the surface, rock below.
  double Vp(double vs) {
    if (vs < 0.6 && Chance(0.3)) return std::max(1.45 + U(0.0, 0.3), 1.6 * vs);
    return vs * U(1.6, 2.6);
  }
  double Density(double vs) { return std::clamp(1.5 + 0.5 * vs + U(-0.1, 0.2), 1.4, 2.9); }

  LayeredModel Model(Family family) {
    std::vector<double> h, vs;
    switch (family) {
      case Family::kSlowTop: {
        h.push_back(U(0.0003, 0.003));
        vs.push_back(U(0.04, 0.12));
        const int n = I(1, 4);
        double v = U(0.3, 0.9);
        for (int i = 0; i < n; ++i) {
          h.push_back(U(0.002, 0.02));
          vs.push_back(v);
          v *= U(1.0, 1.4);
        }
        vs.push_back(v * U(1.0, 1.2));
        break;
      }
      case Family::kStiffTop: {
        h.push_back(U(0.0001, 0.0006));
        vs.push_back(U(0.8, 2.5));
        const int n = I(2, 5);
        for (int i = 0; i < n; ++i) {
          h.push_back(U(0.0005, 0.006));
          vs.push_back(U(0.08, 0.4));
        }
        if (Chance(0.7)) std::sort(vs.begin() + 1, vs.end());
        vs.push_back(U(0.3, 0.6));
        break;
      }
      case Family::kRising:
      case Family::kZigzag: {
        const int n = I(10, 98);
        const double depth = U(0.008, 0.06), top = U(0.08, 0.25), bottom = U(0.35, 1.0);
        const double swing = U(0.1, 0.35);
        for (int i = 0; i < n; ++i) {
          const double t = static_cast<double>(i) / n;
          double v = top + (bottom - top) * std::pow(t, U(0.5, 1.5)) * U(0.95, 1.05);
          if (family == Family::kZigzag) v *= i % 2 ? 1.0 - swing * U(0.5, 1.0) : 1.0;
          h.push_back(depth / n * U(0.5, 1.5));
          vs.push_back(v);
        }
        if (family == Family::kRising) std::sort(vs.begin(), vs.end());
        vs.push_back(std::max(bottom, vs.back()) * U(1.0, 1.3));
        break;
      }
      case Family::kLowVelocity: {
        const int n = I(2, 6);
        double v = U(0.1, 0.3);
        for (int i = 0; i < n; ++i) {
          h.push_back(U(0.001, 0.01));
          vs.push_back(v);
          v *= U(1.1, 1.6);
        }
        const int slow = I(1, n - 1);
        vs[slow] = vs[slow - 1] * U(0.3, 0.85);
        vs.push_back(v);
        break;
      }
      case Family::kBarelyFaster: {
        const int n = I(1, 6);
        double v = U(0.08, 0.3);
        for (int i = 0; i < n; ++i) {
          h.push_back(U(0.001, 0.015));
          vs.push_back(v);
          v *= U(1.0, 1.5);
        }
        vs.push_back(vs.back() * U(1.0005, 1.02));
        break;
      }
      case Family::kKmScale: {
        const int n = I(1, 7);
        for (int i = 0; i < n; ++i) {
          h.push_back(U(0.05, 1.5));
          vs.push_back(U(0.3, 4.0));
        }
        if (Chance(0.6)) std::sort(vs.begin(), vs.end());
        vs.push_back(Chance(0.8) ? std::max(vs.back(), U(2.5, 4.2)) : U(0.5, 4.0));
        break;
      }
      case Family::kThick: {
        const int n = I(1, 5);
        for (int i = 0; i <= n; ++i) vs.push_back(U(0.08, 0.8));
        std::sort(vs.begin(), vs.end());
        for (int i = 0; i < n; ++i) h.push_back(U(0.01, 0.2));
        break;
      }
      case Family::kSlowerHalfSpace: {
        const int n = I(1, 5);
        for (int i = 0; i <= n; ++i) vs.push_back(U(0.08, 0.8));
        std::sort(vs.begin(), vs.end());
        std::swap(vs[n], vs[I(0, n - 1)]);
        for (int i = 0; i < n; ++i) h.push_back(U(0.001, 0.02));
        break;
      }
      case Family::kMixed: {
        const int n = I(1, 7);
        for (int i = 0; i < n; ++i) {
          h.push_back(Chance(0.2) ? U(0.01, 0.2) : U(0.001, 0.02));
          vs.push_back(U(0.08, 0.8));
        }
        vs.push_back(U(0.08, 0.8));
        break;
      }
    }
    h.push_back(99.0);
    LayeredModel m;
    for (size_t i = 0; i < vs.size(); ++i) {
      const double vp = family == Family::kMixed && Chance(0.5) ? vs[i] * U(1.5, 4.5) : Vp(vs[i]);
      m.Add(h[i], vs[i], vp, Density(vs[i]));
    }
    return m;
  }

  // count frequencies (Hz) over a random band: evenly spaced (a field curve) when dense, else
  // scattered over the band.
  std::vector<float> Frequencies(Family family, int count, bool dense) {
    const double scale = family == Family::kKmScale ? 0.05 : 1.0;
    const double f1 = scale * U(1.0, 10.0), f2 = f1 + scale * U(10.0, 90.0);
    std::vector<float> f;
    for (int i = 0; i < count; ++i)
      f.push_back(static_cast<float>(f1 + (f2 - f1) * (i + (dense ? 0.0 : 0.8 * U(0, 1))) / count));
    std::sort(f.begin(), f.end());
    f.erase(std::unique(f.begin(), f.end()), f.end());
    return f;
  }

 private:
  std::mt19937_64 rng_;
};

}  // namespace tavrin::test
