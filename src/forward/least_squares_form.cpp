#include "forward/least_squares_form.h"

namespace tavrin {

Form LeastSquaresForm(LeastSquaresFields& f) {
  Form form("Least Square Method");
  form.Integer("Iteration = ", f.iterations, 0, 1000)
      .Number("Alpha = ", f.alpha, 0.0)
      .Number("Beta = ", f.beta, 1.0e-6)
      .Number("ε = ", f.epsilon, 0.0)
      .Number("Difference =   ×Vs ", f.difference, 1.0e-12)
      .Number("Regularization = ", f.regularization, 0.0)
      .Check("Yes", f.constraint)
      .Number("Min. vel.=", f.minVelocity)
      .Number("Max. vel.=", f.maxVelocity)
      .Check("Robust estimation", f.robust)
      .Check("Weighting for quality", f.quality);
  return form;
}

}  // namespace tavrin
