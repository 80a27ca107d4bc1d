/*
 * Reduces a layered S-wave profile to average velocities, code classes and depths. The averages
 * come from summed travel times, and the classes are read from the 30 m average, with one further
 * test for type E. The overload for the current model converts it to metres and m/s, passes it
 * through the general one and then replaces the ground result.
 */
#include "interpretation/site_numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrin {

namespace {

bool Valid(std::span<const SiteLayer> layers) {
  if (layers.empty()) return false;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    // The last layer is the half-space: its thickness is not used here, so it is not checked
    // either.
    const bool half = i + 1 == layers.size();
    if (!std::isfinite(layers[i].vsMps) || layers[i].vsMps <= 0) return false;
    if (!half && (!std::isfinite(layers[i].thicknessM) || layers[i].thicknessM < 0)) return false;
  }
  return true;
}

char NehrpClass(double vs30) {
  if (vs30 > 1500.0) return 'A';
  if (vs30 > 760.0) return 'B';
  if (vs30 > 360.0) return 'C';
  if (vs30 >= 180.0) return 'D';
  return 'E';
}

char Ec8FromVs30(double vs30) {
  if (vs30 > 800.0) return 'A';
  if (vs30 > 360.0) return 'B';
  if (vs30 >= 180.0) return 'C';
  return 'D';
}

}  // namespace

double TimeAveragedVs(std::span<const SiteLayer> layers, double depthM) {
  // Written as !(depthM > 0) so that a NaN depth is refused too.
  if (!Valid(layers) || !(depthM > 0)) return 0.0;
  double left = depthM, time = 0.0;
  for (std::size_t i = 0; i < layers.size() && left > 0; ++i) {
    const bool half = i + 1 == layers.size();
    // The half-space takes all the depth that remains, so the times cover exactly depthM. With 10
    // m at 200 m/s over 400 m/s, the top 30 m take 0.05 + 0.05 s, which gives 300 m/s.
    const double h = half ? left : std::min(left, layers[i].thicknessM);
    time += h / layers[i].vsMps;
    left -= h;
  }
  return depthM / time;
}

std::optional<SiteNumbers> ComputeSiteNumbers(std::span<const SiteLayer> layers) {
  if (!Valid(layers)) return std::nullopt;
  SiteNumbers s;
  s.vs5 = TimeAveragedVs(layers, 5.0);
  s.vs10 = TimeAveragedVs(layers, 10.0);
  s.vs20 = TimeAveragedVs(layers, 20.0);
  s.vs30 = TimeAveragedVs(layers, 30.0);
  double top = 0.0;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    // Only the first fast layer sets the depth. A value of 0 means that the surface layer is
    // already fast, which differs from no value.
    if (!s.depthTo800M && layers[i].vsMps >= 800.0) s.depthTo800M = top;
    if (i + 1 < layers.size()) top += layers[i].thicknessM;
  }
  s.profileDepthM = top;
  s.extrapolated = top < 30.0;
  s.nehrp = NehrpClass(s.vs30);
  s.ec8 = Ec8FromVs30(s.vs30);
  // Type E: a surface layer of type C or D velocities, 5 to 20 m thick, over material faster
  // than 800 m/s. The surface layer is everything above the first layer faster than 800 m/s.
  double fastTop = 0.0;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].vsMps > 800.0) {
      // 10 m at 300 m/s over 900 m/s has a Vs30 of 540 m/s, type B by velocity alone, but becomes
      // E here.
      if (fastTop >= 5.0 && fastTop <= 20.0 && TimeAveragedVs(layers, fastTop) <= 360.0) s.ec8 = 'E';
      break;
    }
    if (i + 1 < layers.size()) fastTop += layers[i].thicknessM;
  }
  s.ground = ClassifyGround(layers);
  return s;
}

std::optional<SiteNumbers> ComputeSiteNumbers(const AnalysisData& d) {
  const int n = std::clamp(d.layerCount, 0, kMaxProfileLayers);
  std::vector<SiteLayer> layers;
  for (int i = 0; i < n; ++i) {
    // Depths are layer tops in km, so a thickness is the difference of neighbours; tops out of
    // order give a negative one and no result.
    const double h = i + 1 < n ? (d.depth[i + 1] - d.depth[i]) * 1000.0 : 0.0;
    layers.push_back({h, d.vs[i] * 1000.0});
  }
  auto s = ComputeSiteNumbers(layers);
  // The ground type as the ground-type command computes it (the first layer from the surface).
  if (s) s->ground = ClassifyGround(d);
  return s;
}

}  // namespace tavrin
