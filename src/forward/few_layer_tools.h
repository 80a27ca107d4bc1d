#pragma once

// The few-layer workbench: damped least squares of a four-layer ("L.S.M. inversion") and a
// two-layer model ("2 layer analysis") on the solver form, against observed velocities on the
// regular grid firstFrequency + k frequencyStep. Also the pieces the other layered-model
// inversions share: batches of forward computations run in parallel, and the fields of the
// "Least Square Method" dialog.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/analysis_data.h"
#include "core/session.h"
#include "forward/least_squares_form.h"
#include "forward/theoretical_curve.h"
#include "platform/form.h"
#include "platform/host.h"

namespace tavrin {

// One forward computation of a batch: its model (km, km/s, g/cm3) and where it writes.
struct TrialCurve {
  std::vector<SolverLayer> layers;
  std::vector<double> vp, density;
  std::vector<float> velocity;   // km/s; sized by the caller
  std::vector<float> frequency;  // Hz; grid output, as many as velocity
  std::vector<ModeSet> modes;    // higher-mode output where wanted
  int status = 0;
  CollectedMessages messages;
};

// Runs compute(trial) for every trial, in parallel; each call writes only its own trial, so
// the outcome does not depend on the number of threads. compute returns the solver's status.
void ComputeTrials(std::span<TrialCurve> trials, const std::function<int(TrialCurve&)>& compute);
// The trials' solver messages, in trial order (calling thread).
void RelayTrialMessages(Reporter& host, std::span<const TrialCurve> trials);

// Unknown k of a few-layer run: the S velocity or the thickness of solver layer `layer`.
struct FewLayerParameter {
  int layer = 0;
  bool thickness = false;
};

struct FewLayerRun {
  enum class Tool { kFourLayer, kTwoLayer };
  Tool tool = Tool::kFourLayer;
  int iterations = 10;
  double alpha = 0.2;     // initial step factor
  double beta = 1.1;      // growth of the step factor and decay of the damping
  double epsilon = 0.01;  // initial damping
  double difference = 1e-4;  // perturbation, km/s or km
};

// The unknowns of each tool: (vs1, h1, vs2, h2, vs3, h3, vs4) and (vs1, h1, vs2).
std::span<const FewLayerParameter> FewLayerParameters(FewLayerRun::Tool tool);

// Iterates the tool on the solver form of d (layerCount layers, the grid of the observed
// points) and leaves the final parameters in the solver form. The four-layer tool clips its
// parameters into fixed ranges, lets Vp follow Vs unless vpFixed, and appends its trace to
// *trace (the content of "matrix.txt"); the two-layer tool stops when the normal equations
// cannot be solved. Returns the number of iterations performed.
int FewLayerLeastSquares(Host& surface, AnalysisData& d, const FewLayerRun& run, int japaneseMessages,
                         std::string* trace);

// "L.S.M. inversion": works on an existing theoretical curve and does nothing without one.
// Returns the iterations performed, or -1 when there is no curve or a dialog was cancelled.
int LsmInversionCommand(Session& s, Host& host);
// "2 layer analysis": reads observed data first when no theoretical curve exists. Returns the
// iterations performed, or -1 when cancelled or the file is unreadable.
int TwoLayerAnalysisCommand(Session& s, Host& host);

}  // namespace tavrin
