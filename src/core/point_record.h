#pragma once

namespace tavrin {

// One observed point in transit between tables. Velocities km/s, frequency Hz.
struct PointRecord {
  float calculatedVelocity = 0.0f;
  float observedVelocity = 0.0f;
  float frequency = 0.0f;
  float weight = 1.0f;
  int groupNo = 0;
};

}  // namespace tavrin
