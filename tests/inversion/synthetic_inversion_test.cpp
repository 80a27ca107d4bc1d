#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "core/conversions.h"
#include "core/session.h"
#include "forward/dispersion.h"
#include "forward/theoretical_curve.h"
#include "inversion/initial_model.h"
#include "inversion/inversion1d.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::TempDir;

// A four-layer site: 0.15 km/s over 0.25, 0.40 and a 0.60 km/s half-space from 14 m.
constexpr float kTrueVs[] = {0.15f, 0.25f, 0.40f, 0.60f};
constexpr float kTrueBottom[] = {0.002f, 0.006f, 0.014f};

// The curve of the true model from our own solver: 30 points, 5 to 50 Hz (km/s).
void SyntheticCurve(Session& s) {
  AnalysisData& d = s.data;
  d.layerCount = 4;
  for (int i = 0; i < 4; ++i) d.vs[i] = kTrueVs[i];
  for (int i = 0; i < 3; ++i) d.depth[i + 1] = kTrueBottom[i];
  ProfileToSolver(d);
  d.pointCount = 30;
  for (int i = 0; i < 30; ++i) d.frequency[i] = 5.0f + 45.0f * i / 29.0f;
  ASSERT_EQ(DispersionAtFrequencies(std::span<const SolverLayer>(d.solverLayers.data(), 4),
                                    std::span<const double>(d.solverVp.data(), 4),
                                    std::span<const double>(d.solverDensity.data(), 4),
                                    std::span<const float>(d.frequency.data(), 30),
                                    std::span<float>(d.observedVelocity.data(), 30), 1, 0, {}),
            0);
  d.dataLoaded = 1;
  d.layerCount = 0;
  d.firstFrequency = d.frequency[0];
  d.lastFrequency = d.frequency[29];
}

TEST(SyntheticInversion, RecoversAFourLayerSiteFromTheDepthConversionModel) {
  TempDir dir;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->workingFolder = dir.path();
  SyntheticCurve(*s);
  const AnalysisData& d = s->data;
  const double mean = std::accumulate(d.observedVelocity.begin(), d.observedVelocity.begin() + 30, 0.0) / 30.0;

  ScriptedHost host;
  host.Form("Initial model for inversion", {{"Depth =", 20}, {"# of layer =", 10}});
  ASSERT_EQ(InitialModelCommand(*s, host), 0);
  host.Form("Least Square Method", {{"Iteration = ", 15}, {"Beta = ", 1.5}});
  const int result = InversionCommand(*s, host);
  ASSERT_EQ(result, 15) << (host.messages.empty() ? "" : host.messages[0]);
  const auto& rms = s->inversion.lastRmsHistory;
  ASSERT_EQ(rms.size(), 15u);
  for (size_t h = 1; h < rms.size(); ++h) EXPECT_LT(rms[h], rms[h - 1]) << h;

  ASSERT_EQ(Compare(*s, host), 0);
  const double final = CurveRmse(d);
  EXPECT_LT(final, 0.01 * mean) << "final RMSE " << final << " km/s, mean " << mean;
  // Travel-time average over the top 6 m (true: 6 / (2/150 + 4/250) = 204.5 m/s) and the layer at
  // 10 m depth (true 400 m/s).
  double time = 0.0, v10 = 0.0;
  for (int i = 0; i < d.layerCount; ++i) {
    const double top = d.depth[i], bottom = i == d.layerCount - 1 ? 1.0 : d.depth[i + 1];
    time += std::max(0.0, std::min(bottom, 0.006) - top) / d.vs[i];
    if (top <= 0.010 && 0.010 < bottom) v10 = d.vs[i];
  }
  EXPECT_NEAR(0.006 / time, 0.2045, 0.03 * 0.2045);
  EXPECT_NEAR(v10, 0.40, 0.04);
  for (int i = 0; i < d.layerCount; ++i)
    std::printf("layer %2d  %7.2f - %7.2f m  %6.1f m/s\n", i, d.depth[i] * 1000.0, d.depth[i + 1] * 1000.0,
                d.vs[i] * 1000.0);
  std::printf("RMSE: first %.5f, final %.5f km/s (mean %.4f)\n", rms[0], final, mean);
}

}  // namespace
}  // namespace tavrin
