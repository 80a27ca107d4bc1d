#pragma once

// Site numbers of a layered S-wave profile for design codes and reports: time-averaged
// velocities over the top Z metres (Vs30 and its shallower siblings), the NEHRP site class and
// the Eurocode 8 ground type from Vs30, the depth to 800 m/s, and the characteristic period and
// ground type of the ground-type command.
#include <optional>
#include <span>

#include "core/analysis_data.h"
#include "interpretation/ground_class.h"

namespace tavrin {

struct SiteNumbers {
  double vs5 = 0.0, vs10 = 0.0, vs20 = 0.0, vs30 = 0.0;  // m/s: Z / travel time over the top Z m
  double profileDepthM = 0.0;  // depth of the half-space's top, m
  bool extrapolated = false;   // the profile ends above 30 m: the half-space carries on below it
  char nehrp = 'E';            // A > 1500, B > 760, C > 360, D >= 180, E below (m/s)
  char ec8 = 'D';              // A > 800, B > 360, C >= 180, D below; E as the code defines it
  std::optional<double> depthTo800M;  // top of the first layer of 800 m/s or more
  GroundClass ground;          // characteristic period and ground type
};

// Time-averaged S velocity (m/s) over the top depthM metres; the half-space carries on below the
// profile. 0 for an empty profile or one with a velocity that is not above 0.
double TimeAveragedVs(std::span<const SiteLayer> layers, double depthM);

// The site numbers of a profile (the last layer the half-space); nullopt when the profile is
// empty or holds a thickness below 0 or a velocity that is not above 0.
std::optional<SiteNumbers> ComputeSiteNumbers(std::span<const SiteLayer> layers);

// Of the current model in its profile form (depth km, vs km/s).
std::optional<SiteNumbers> ComputeSiteNumbers(const AnalysisData& d);

}  // namespace tavrin
