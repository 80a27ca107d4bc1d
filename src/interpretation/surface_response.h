#pragma once

#include <complex>
#include <span>
#include <vector>

#include "interpretation/amplification_model.h"

namespace tavrin {

// One layer of the response stack: km, km/s, g/cm3.
struct ResponseLayer {
  float thickness = 0.0f;
  float vp = 0.0f;
  float vs = 0.0f;
  float density = 0.0f;
  float qp = 0.0f;
  float qs = 0.0f;
};

// The amplification model as a stack for the response: an air layer of no thickness on top
// (it stands in for the free surface), the layers in km, km/s and g/cm3, and the last layer made
// the underlying half-space (thickness 0).
std::vector<ResponseLayer> ResponseStack(const std::vector<AmplificationLayer>& model);

enum class IncidentWave { P = 1, S = 2 };

// Surface motion for an upgoing plane wave of unit displacement amplitude in the half-space.
struct SurfaceMotion {
  std::complex<float> horizontal;  // first component; its modulus is the amplification
  std::complex<float> vertical;    // second component
};

// Surface response of the stack (index 0 the air layer, the last the half-space) at frequency
// f (Hz) to a P or S wave at incidence angle thetaDeg, by the reflectivity recursion of
// plane-wave P-SV reflection and transmission matrices. Q makes the velocities complex and
// frequency-dependent about the reference frequency fRef. Single-precision complex arithmetic.
// A stack of fewer than two layers has no response (zero).
SurfaceMotion SurfaceResponse(std::span<const ResponseLayer> stack, float f, float fRef,
                              float thetaDeg, IncidentWave wave);

}  // namespace tavrin
