#include "inversion/section_theory_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/session.h"
#include "forward/dispersion.h"

namespace tavrin {
namespace {

SectionColumn Column(double topVs, double topThickness) {
  SectionColumn c;
  for (int i = 0; i < 30; ++i) c.frequency.push_back(5.0f + 1.5f * i);
  c.points = static_cast<int>(c.frequency.size());
  c.dataLoaded = 1;
  c.observed.assign(c.frequency.size(), 0.2f);
  c.layers = {{topVs, topThickness}, {0.22, 0.004}, {0.18, 0.005}, {0.40, 99.0}};  // a slow layer buried
  c.vp = {0.6, 0.7, 0.6, 1.2};
  c.density = {1.8, 1.85, 1.8, 2.0};
  return c;
}

std::vector<float> Direct(const SectionColumn& c, int task, double difference) {
  std::vector<SolverLayer> layers = c.layers;
  if (task > 0) layers[task - 1].vs += difference;
  std::vector<float> v(c.frequency.size(), std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(DispersionAtFrequencies(layers, c.vp, c.density, c.frequency, v, 1, 0, {}), 0);
  return v;
}

// Every slot of a section's theory is the dispersion of its model: columns alike (computed once)
// and columns apart, the model and each perturbed model (roots next to the model's), against
// the solver run on each model alone.
TEST(SectionTheory, EverySlotIsItsModelsDispersion) {
  const std::vector<SectionColumn> columns = {Column(0.15, 0.003), Column(0.16, 0.0035), Column(0.15, 0.003)};
  auto s = MakeSession();
  constexpr double kDifference = 1e-5;
  SectionTheory theory(columns, true, s->data);
  theory.Compute(kDifference);
  for (int c = 0; c < 3; ++c)
    for (int task = 0; task <= 4; ++task) {
      EXPECT_EQ(theory.Status(c, task), 0);
      const std::vector<float> expected = Direct(columns[c], task, kDifference);
      const std::span<const float> got = theory.Velocity(c, task);
      for (std::size_t i = 0; i < expected.size(); ++i) {
        if (task == 0) EXPECT_EQ(got[i], expected[i]) << c << " " << i;
        // The differences of a Jacobian: within a small part of the perturbation's effect.
        else EXPECT_NEAR(got[i], expected[i], 2e-7) << c << " task " << task << " point " << i;
      }
    }
  // Alike columns, alike results, bit for bit.
  for (int task = 0; task <= 4; ++task) {
    const std::span<const float> a = theory.Velocity(0, task), b = theory.Velocity(2, task);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin())) << task;
  }
}

}  // namespace
}  // namespace tavrin
