#pragma once

#include <string>
#include <vector>

#include "core/analysis_data.h"
#include "core/nvalue_profile.h"
#include "core/ps_log.h"
#include "core/session.h"

namespace tavrin {

// The layer j of the current model with depth[j] <= z < depth[j+1] (z in km, depth[0] taken as
// 0), or -1 when z lies at or below depth[layerCount].
int ModelLayerAt(const AnalysisData& d, float zKm);
// The PS-logging row whose interval holds z (km): depth[j-1] <= z < depth[j], row 0 starting at
// the surface; the last row below the log. -1 for an empty log.
int PsRowAt(const PsLog& log, float zKm);

// One N-value of the borehole against the model: depth m, N, model Vs m/s at that depth.
struct NComparisonPoint {
  float depthM = 0.0f;
  float n = 0.0f;
  float vsMps = 0.0f;
  bool insideModel = false;  // only points inside the model go to the cross-plot
};

// Samples the model at every pair of the profile (the half-space velocity below the model).
// Needs a model (layerCount > 0).
std::vector<NComparisonPoint> CompareWithNValues(const AnalysisData& d, const NValueProfile& p);
// Lines " %f %f %f \n" of depth (m), N and Vs (m/s).
std::string FormatNComparison(const std::vector<NComparisonPoint>& points);

// Lines " %f %f %f \n" of depth (m), PS-logging Vs (m/s, the log's third column) and model Vs
// (m/s) every metre from 1 cm below the surface, 100 lines at most, ending at the depth axis
// end (km). Needs a model and at least one PS row.
std::string FormatPsComparison(const AnalysisData& d, const PsLog& log, float depthAxisEndKm);

}  // namespace tavrin
