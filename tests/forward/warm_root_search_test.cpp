#include "forward/warm_root_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "forward/dispersion.h"
#include "forward/model_families.h"
#include "support/exact_rayleigh.h"

namespace tavrin {
namespace {

using test::Family;
using test::LayeredModel;

double MinBeta(const LayeredModel& m) {
  double b = m.layers[0].vs;
  for (const auto& l : m.layers) b = std::min(b, l.vs);
  return b;
}

std::vector<float> Full(const LayeredModel& m, const std::vector<float>& f, int& status) {
  std::vector<float> v(f.size(), std::numeric_limits<float>::quiet_NaN());
  status = DispersionAtFrequencies(m.layers, m.vp, m.density, f, v, 1, 0, {});
  return v;
}

// The perturbed models of a difference Jacobian of every family: each layer's S velocity (and,
// as the free-layer inversions do, each thickness) raised a little. Where the close search
// certified its roots they are the exact fundamental roots of the perturbed model (a second
// formulation in long double); where it did not, it gave what the full search gives. It must
// serve most models, or it saves nothing.
TEST(WarmRootSearch, PerturbedModelsGiveTheExactFundamental) {
  test::FamilyGenerator gen(20261218);
  int warmCurves = 0, curves = 0, regularWarm = 0, regularCurves = 0;
  for (int family = 0; family < test::kFamilyCount; ++family) {
    for (int sample = 0; sample < 3; ++sample) {
      const Family fam = static_cast<Family>(family);
      LayeredModel base = gen.Model(fam);
      if (base.layers.size() > 12) base.layers.resize(12), base.vp.resize(12), base.density.resize(12);
      const std::vector<float> f = gen.Frequencies(fam, 12, true);
      int status = 0;
      const std::vector<float> v = Full(base, f, status);
      if (status != 0) continue;
      const WarmRootSearch warm(base.layers, base.vp, base.density, f, v);
      const int n = static_cast<int>(base.layers.size());
      for (int task = 0; task < 2 * n - 1; ++task) {
        LayeredModel p = base;
        if (task < n) p.layers[task].vs += 1e-5;
        else p.layers[task - n].thickness += 1e-4;
        int fullStatus = 0;
        const std::vector<float> reference = Full(p, f, fullStatus);
        std::vector<float> out(f.size(), std::numeric_limits<float>::quiet_NaN());
        bool usedWarm = false;
        const int r = warm.Dispersion(p.layers, p.vp, p.density, out, {}, &usedWarm);
        ++curves;
        const bool regular = fam == Family::kRising || fam == Family::kSlowTop;
        regularCurves += regular;
        if (!usedWarm) {
          EXPECT_EQ(r, fullStatus);
          for (std::size_t i = 0; i < f.size(); ++i) {
            if (std::isfinite(reference[i])) EXPECT_EQ(out[i], reference[i]);
          }
          continue;
        }
        ++warmCurves;
        regularWarm += regular;
        EXPECT_EQ(r, 0);
        for (std::size_t i = 0; i < f.size(); i += 4) {
          const std::vector<double> exact = test::ExactRoots(p, f[i], 0.5 * MinBeta(p), p.layers.back().vs, 2e-4, 1);
          ASSERT_FALSE(exact.empty()) << test::FamilyName(fam) << " f=" << f[i];
          EXPECT_NEAR(out[i], exact[0], 2e-6 * exact[0]) << test::FamilyName(fam) << " task " << task << " f=" << f[i];
        }
      }
    }
  }
  EXPECT_GT(curves, 100);
  EXPECT_GT(warmCurves, curves / 2);
  EXPECT_GT(regularWarm, regularCurves / 2) << warmCurves << " of " << curves;
}

// A "close" model that is not close (another model's roots, a changed layer count) is computed
// by the full search.
TEST(WarmRootSearch, DistantModelsTakeTheFullSearch) {
  LayeredModel a;
  a.Add(0.004, 0.15, 0.4, 1.8);
  a.Add(0.010, 0.30, 0.7, 1.9);
  a.Add(99.0, 0.55, 1.3, 2.0);
  std::vector<float> f;
  for (int i = 0; i < 40; ++i) f.push_back(5.0f + 2.0f * i);
  int status = 0;
  const std::vector<float> v = Full(a, f, status);
  ASSERT_EQ(status, 0);
  const WarmRootSearch warm(a.layers, a.vp, a.density, f, v);
  ASSERT_TRUE(warm.Usable());

  LayeredModel far = a;
  far.layers[0].vs = 0.10;
  LayeredModel more = a;
  more.Add(99.0, 0.8, 1.6, 2.1);
  for (const LayeredModel* m : {&far, &more}) {
    std::vector<float> out(f.size(), 0.0f);
    bool usedWarm = true;
    const int r = warm.Dispersion(m->layers, m->vp, m->density, out, {}, &usedWarm);
    int fullStatus = 0;
    const std::vector<float> reference = Full(*m, f, fullStatus);
    EXPECT_FALSE(usedWarm);
    EXPECT_EQ(r, fullStatus);
    EXPECT_EQ(out, reference);
  }
  // Velocities that are not the base's roots make no base.
  std::vector<float> wrong = v;
  wrong[7] *= 1.2f;
  EXPECT_FALSE(WarmRootSearch(a.layers, a.vp, a.density, f, wrong).Usable());
}

}  // namespace
}  // namespace tavrin
