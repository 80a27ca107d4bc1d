#pragma once

#include "platform/form.h"

namespace tavrin {

// The fields of the "Least Square Method" dialog, in the order it shows them; shared by the 1D,
// 2D, N-value and few-layer inversions.
struct LeastSquaresFields {
  int iterations = 10;
  double alpha = 0.2;
  double beta = 1.0;
  double epsilon = 0.01;
  double difference = 1e-5;  // km/s (km for thicknesses)
  double regularization = 0.2;
  int constraint = 0;
  float minVelocity = 0.0f;  // km/s
  float maxVelocity = 0.0f;
  int robust = 0;
  int quality = 0;
};

Form LeastSquaresForm(LeastSquaresFields& f);

}  // namespace tavrin
