/*
 * Builds the dialog for the settings of a least squares run, pairing each member of
 * LeastSquaresFields with a label and a key.
 */
#include "forward/least_squares_form.h"

namespace tavrin {

Form LeastSquaresForm(LeastSquaresFields& f) {
  Form form("Least Square Method");
  // Each Key follows the field it belongs to, so the two must move together. Beta and the
  // difference have lower limits above zero, alpha, ε and the regularization may be 0, and the two
  // velocities are given no limits.
  form.Integer("Iteration = ", f.iterations, 0, 1000)
      .Key("lsq.iterations")
      .Number("Alpha = ", f.alpha, 0.0)
      .Key("lsq.alpha")
      .Number("Beta = ", f.beta, 1.0e-6)
      .Key("lsq.beta")
      .Number("ε = ", f.epsilon, 0.0)
      .Key("lsq.epsilon")
      .Number("Difference =   ×Vs ", f.difference, 1.0e-12)
      .Key("lsq.difference")
      .Number("Regularization = ", f.regularization, 0.0)
      .Key("lsq.regularization")
      .Check("Yes", f.constraint)
      .Key("lsq.constraint")
      .Number("Min. vel.=", f.minVelocity)
      .Key("lsq.min_velocity")
      .Number("Max. vel.=", f.maxVelocity)
      .Key("lsq.max_velocity")
      .Check("Robust estimation", f.robust)
      .Key("lsq.robust")
      .Check("Weighting for quality", f.quality)
      .Key("lsq.quality");
  return form;
}

}  // namespace tavrin
