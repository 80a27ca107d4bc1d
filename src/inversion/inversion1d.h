#pragma once

// Damped, iterated least squares of the layer S-wave velocities against the observed curve.
#include <functional>
#include <span>
#include <string_view>

#include "core/analysis_data.h"
#include "core/inversion_settings.h"
#include "core/results.h"
#include "core/session.h"
#include "forward/least_squares_form.h"
#include "platform/host.h"
#include "platform/reporter.h"

namespace tavrin {

// A forward model in place of the dispersion solver: the velocities (km/s) of the given layers at
// the points of the current curve, and 0 or a failure code. Called from several threads at once.
using ForwardModel = std::function<int(std::span<const SolverLayer> layers, std::span<float> velocity)>;

struct InversionRun {
  int layerCount = 0;  // N, the unknowns (half-space included)
  double alpha = 0.2;  // initial step factor
  double beta = 1.0;   // growth of the step factor and decay of the damping per iteration
  double epsilon = 0.01;  // initial damping
  int iterations = 10;
  double difference = 1e-5;  // perturbation of one velocity, km/s
  double regularization = 0.2;  // weight of the smoothing rows; none up to 1e-7
  float maxVelocity = 0.0f;  // km/s, applied when d.constraintEnabled
  float minVelocity = 0.0f;
  const ForwardModel* forward = nullptr;  // nullptr: the dispersion solver
};

// Inverts the current curve of d for the S velocities of its solver-form model. The progress
// texts and the solver's messages go to `surface`; rmsHistory receives one RMSE (km/s) per
// evaluated model (at most its size; *modelsEvaluated says how many). count: the iterations
// performed (the index of the model kept). status: 0; the Gauss status (1, 99, 999) when the
// normal equations could not be solved; or a negative sum of the failure codes when a
// theoretical computation failed (the model is then left as it was).
// The N + 1 computations of an iteration run in parallel; the result does not depend on the
// number of threads.
RoutineResult InvertCurve(Reporter& surface, AnalysisData& d, const InversionRun& run, std::span<float> rmsHistory,
                          const InversionOptions& options, int japaneseMessages = 0,
                          int* modelsEvaluated = nullptr);

// Fields of the "Least Square Method" dialog, shared by the 1D and 2D inversion commands.
using LeastSquaresChoice = LeastSquaresFields;
// Shows the dialog. False when cancelled (choice unchanged).
bool AskLeastSquares(Host& host, LeastSquaresChoice& choice);

// "Inversion": the "Least Square Method" dialog, the run, the model display. Returns the
// routine's result, or -1 when the dialog was cancelled (nothing changed).
int InversionCommand(Session& s, Host& host);

// The theoretical curve of the model an inversion ended with, so that the curve it leaves
// marked as computed is that model's: theoryValid 1, or 0 when the solver fails.
int TheoryOfFinalModel(AnalysisData& d);

// The "Now calculating!" window of the long joint computations, open while it lives.
class NowCalculatingWindow {
 public:
  // `text` is shown in the window under its "Now calculating!" title.
  NowCalculatingWindow(Host& host, int steps, std::string_view text = {});
  ~NowCalculatingWindow();
  NowCalculatingWindow(const NowCalculatingWindow&) = delete;
  NowCalculatingWindow& operator=(const NowCalculatingWindow&) = delete;
  void Step();

 private:
  Host& host_;
};

}  // namespace tavrin
