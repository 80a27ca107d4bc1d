#include "inversion/inversion_2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/conversions.h"
#include "core/point_table.h"
#include "editing/section_access.h"
#include "inversion/inversion_2d_texts.h"
#include "inversion/inversion_texts.h"
#include "inversion/least_squares.h"
#include "io/section_file.h"
#include "platform/form.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

constexpr int kStatusX = 700, kStatusY = -68;
int IterationLineY(int h) { return -120 - 50 * h; }

// The joint inversion perturbs every velocity by a fixed 1e-5 km/s and multiplies the difference
// of the velocities by this constant instead of dividing by the perturbation.
constexpr double kJointDifference = 1e-5;
constexpr double kInverseJointDifference = 99999.99999999999;

// Points of curve k as the point table takes them.
int CurvePoints(const SectionModel& sec, int k) {
  return std::clamp(sec.curvePointCount[k], 0, std::min(kMaxPoints, sec.allocatedPoints()));
}

// The updated velocities x (unknown k N + j) become the columns: each column keeps its own layer
// thicknesses, its half-space is made its fastest layer.
void StoreSectionModel(AnalysisData& d, SectionModel& sec, int columns, int layers, const double* x) {
  for (int k = 0; k < columns; ++k) {
    LoadCurve(d, sec, k);
    ProfileToSolver(d);
    double fastest = x[static_cast<std::size_t>(k) * layers];
    for (int j = 0; j < layers; ++j) {
      d.solverLayers[j].vs = x[static_cast<std::size_t>(k) * layers + j];
      fastest = std::max(fastest, d.solverLayers[j].vs);
    }
    d.solverLayers[layers - 1].vs = fastest;
    SolverToProfile(d);
    StoreColumn(d, sec, k);
  }
}

// The current curve and its column back in the point table and model once a section run ends.
void ShowCurrentColumn(AnalysisData& d, const SectionModel& sec) {
  const int curves = UsedCurves(sec);
  if (d.dataKind != 2 || curves == 0) return;
  d.currentCurve = std::clamp(d.currentCurve, 0, curves - 1);
  LoadCurve(d, sec, d.currentCurve);
  ProfileToSolver(d);
}

}  // namespace

void SparseNormalEquations(const DMatrix& jacobian, std::span<const double> r, DMatrix& normal,
                           std::span<double> y, int n, int m) {
  if (n <= 0) return;
  std::vector<std::vector<int>> rowsOf(static_cast<std::size_t>(n));  // nonzero rows of each unknown
#pragma omp parallel for schedule(static)
  for (int i = 0; i < n; ++i) {
    const double* row = jacobian.RowData(i);
    for (int k = 0; k < m; ++k)
      if (row[k] != 0.0) rowsOf[i].push_back(k);
  }
  std::vector<std::vector<int>> unknownsOf(static_cast<std::size_t>(std::max(m, 0)));  // ascending
  for (int i = 0; i < n; ++i)
    for (int k : rowsOf[i]) unknownsOf[k].push_back(i);
  // Row i of the normal matrix gathers, for every j, the products of the rows both touch in
  // ascending row order: the order, and so the rounding, of the dense sums. Each task writes
  // its own row only.
#pragma omp parallel for schedule(dynamic, 4)
  for (int i = 0; i < n; ++i) {
    const double* ji = jacobian.RowData(i);
    double* out = normal.RowData(i);
    std::fill(out, out + n, 0.0);
    double rhs = 0.0;
    for (int k : rowsOf[i]) {
      rhs += ji[k] * r[k];
      for (int j : unknownsOf[k]) out[j] += ji[k] * jacobian.RowData(j)[k];
    }
    y[i] = rhs;
  }
}

int InvertSection(Host& surface, SectionModel& sec, AnalysisData& d, InversionOptions& o, int japaneseMessages,
                  const SectionForwardModel* forward, std::vector<double>* rmsHistory) {
  auto text = [&](const Text& t) { return Pick(t, japaneseMessages).data(); };
  if (rmsHistory) rmsHistory->clear();
  if (o.optionRegularization <= 1e-7) o.optionRegularization = 1e-7;
  const bool vertical = o.optionRegularization > 1e-7;
  const int columns = UsedCurves(sec);
  const int layers = sec.layerNodes;
  if (columns < 1 || layers < 1 || layers > std::min(kMaxSolverLayers, sec.allocatedNodes())) return -1;
  const int iterations = std::max(o.optionIterations, 0);

  int dataRows = 0;
  for (int k = 0; k < columns; ++k) dataRows += CurvePoints(sec, k);
  const int n = columns * layers;
  const int m = dataRows + columns * (layers - 1) + (columns - 1) * layers;
  LsqWorkspace ws(n, m, iterations);
  std::vector<double> r(static_cast<std::size_t>(m), 0.0), dx(static_cast<std::size_t>(n), 0.0);
  surface.Message(Printf(text(texts::kMatrixSize), m, n));

  std::vector<SectionColumn> cols(static_cast<std::size_t>(columns));
  for (int k = 0; k < columns; ++k) {
    PrepareColumn(d, sec, k, cols[k]);
    for (int j = 0; j < layers; ++j) ws.history[0][k * layers + j] = cols[k].layers[j].vs;
  }
  double s = o.optionAlpha;
  const double e = o.optionEpsilon;
  NowCalculatingWindow window(surface, iterations + 1, Pick(texts::kCalculatingSection, japaneseMessages));
  SectionTheory theory(cols, true, d, forward);

  int status = 0;
  double previousRms = 0.0;
  for (int h = 0; h < iterations; ++h) {
    ws.clear();
    std::fill(r.begin(), r.end(), 0.0);
    if (h > 0)
      for (int k = 0; k < columns; ++k) PrepareColumn(d, sec, k, cols[k]);
    for (int k = 0; k < columns; ++k)
      if (cols[k].dataLoaded != 1) {
        surface.Message(text(texts::kDataError));
        return -1;
      }
    theory.Compute(kJointDifference);
    theory.RelayMessages(surface);

    int rho = 0, sigma = 0;
    long long used = 0;  // data rows with a theoretical value
    for (int k = 0; k < columns; ++k) {
      surface.Progress(kStatusX, kStatusY, Printf(text(texts::kJointTheory), h, k, sigma));
      const int st = theory.Status(k, 0);
      sigma += st;
      if (st != 0) continue;  // no rows from this column in this iteration
      const int mk = cols[k].points;
      const std::span<const float> t = theory.Velocity(k, 0);
      // A frequency the solver skipped gives an empty row rather than a stale value.
      for (int i = 0; i < mk; ++i)
        if (std::isfinite(t[i])) {
          r[rho + i] = static_cast<double>(cols[k].observed[i]) - t[i];
          ++used;
        }
      for (int j = 0; j < layers; ++j) {
        surface.Progress(kStatusX, kStatusY, Printf(text(texts::kJointDerivative), h, k, j, sigma));
        const std::span<const float> tp = theory.Velocity(k, j + 1);
        double* row = ws.jacobian.RowData(k * layers + j);
        for (int i = 0; i < mk; ++i)
          if (std::isfinite(t[i]) && std::isfinite(tp[i]))
            row[rho + i] = (static_cast<double>(tp[i]) - t[i]) * kInverseJointDifference;
        if (vertical) {
          if (j <= layers - 2) row[rho + mk + j] = o.optionRegularization;
          if (j >= 1) row[rho + mk + j - 1] = -o.optionRegularization;
        }
      }
      rho += mk + (vertical ? layers - 1 : 0);
    }
    // Horizontal rows tie each layer to the same layer of the next column, more firmly with depth.
    for (int k = 0; k + 1 < columns; ++k)
      for (int j = 0; j < layers; ++j) {
        const double w = (j + 1) * o.horizontalRegularization;
        ws.jacobian[k * layers + j][rho] = w;
        ws.jacobian[(k + 1) * layers + j][rho] = -w;
        ++rho;
      }
    status = sigma;
    if (used == 0) return sigma != 0 ? sigma : -1;

    double sum = 0.0;
    for (int k = 0; k < rho; ++k) sum += r[k] * r[k];
    const double rms = std::sqrt(sum / static_cast<double>(used));
    if (rmsHistory) rmsHistory->push_back(rms);
    if (h > 0 && rms >= previousRms) {
      surface.Progress(50, IterationLineY(h), text(texts::kRmseIncreased));
      break;
    }
    previousRms = rms;

    surface.Progress(kStatusX, kStatusY, text(texts::kJacobianDone));
    SparseNormalEquations(ws.jacobian, r, ws.normal, dx, n, rho);
    surface.Progress(kStatusX, kStatusY, text(texts::kNormalDone));
    for (int i = 0; i < n; ++i) ws.normal[i][i] += e;
    surface.Progress(kStatusX, kStatusY, text(texts::kGaussDone));
    const int gauss = gauss_solve(ws.normal, dx, n, 1e-6);
    if (gauss != 0) {
      surface.Message(text(texts::kGaussFatal));
      return gauss;
    }

    const double* x = ws.history.RowData(h);
    double* next = ws.history.RowData(h + 1);
    for (int i = 0; i < n; ++i) next[i] = x[i] + s * dx[i];
    const int corrected = o.optionConstraint ? ClipToRange(std::span<double>(next, n), o.optionMinVelocity,
                                                           o.optionMaxVelocity)
                                             : 0;
    surface.Progress(50, IterationLineY(h),
                     Printf(text(corrected > 0 ? texts::kJointIterationClipped : texts::kJointIteration), h, rms, e));
    StoreSectionModel(d, sec, columns, layers, next);
    s = std::min(s * o.optionBeta, 1.0);
    window.Step();
  }
  return status;
}

int JointInversionCommand(Session& s, Host& host, const SectionForwardModel* forward) {
  AnalysisData& d = s.data;
  InversionOptions& o = s.inversion.options;
  SectionStats stats;
  SectionStatistics(s.section, stats);
  d.constraintMinVelocity = o.optionMinVelocity = stats.minVelocity;
  d.constraintMaxVelocity = o.optionMaxVelocity = stats.maxVelocity;

  LeastSquaresChoice c;
  c.iterations = o.optionIterations;
  c.alpha = o.optionAlpha;
  c.beta = o.optionBeta;
  c.epsilon = o.optionEpsilon;
  c.difference = o.optionDifference;
  c.regularization = o.optionRegularization;
  c.constraint = o.optionConstraint;
  c.minVelocity = o.optionMinVelocity;
  c.maxVelocity = o.optionMaxVelocity;
  if (!AskLeastSquares(host, c)) return -1;  // the robust and quality boxes do not apply here
  o.optionIterations = c.iterations;
  o.optionAlpha = c.alpha;
  o.optionBeta = c.beta;
  o.optionEpsilon = c.epsilon;
  o.optionDifference = c.difference;
  o.optionRegularization = c.regularization;
  o.optionConstraint = c.constraint;
  o.optionMinVelocity = c.minVelocity;
  o.optionMaxVelocity = c.maxVelocity;

  double horizontal = o.horizontalRegularization;
  Form form("Horizontal regularization");
  form.Number("Regularization = ", horizontal, 0.0);
  if (!host.Edit(form)) return -1;
  o.horizontalRegularization = horizontal;

  const int result = InvertSection(host, s.section, d, o, s.japaneseMessages, forward);
  host.Message(Printf(Pick(texts::kJointCompleted, s.japaneseMessages).data(), result));
  ShowCurrentColumn(d, s.section);
  d.theoryValid = 1;
  s.view.displayMode = 4;
  host.Redraw();
  return result;
}

int PerCurveInversionCommand(Session& s, Host& host, const ForwardModel* forward) {
  AnalysisData& d = s.data;
  InversionSettings& set = s.inversion;
  SectionModel& sec = s.section;
  d.vpFixed = 0;
  set.lsmIterations = 10;
  set.lsmEpsilon = 0.01f;
  set.lsmRegularization = 0.1f;
  SectionStats stats;
  SectionStatistics(sec, stats);
  d.constraintMinVelocity = stats.minVelocity;
  d.constraintMaxVelocity = stats.maxVelocity;

  LeastSquaresChoice c;
  c.iterations = set.lsmIterations;
  c.alpha = 0.2;
  c.beta = 1.0;
  c.epsilon = set.lsmEpsilon;
  c.difference = 1e-5;
  c.regularization = set.lsmRegularization;
  c.constraint = d.constraintEnabled;
  c.minVelocity = d.constraintMinVelocity;
  c.maxVelocity = d.constraintMaxVelocity;
  c.robust = set.options.robust;
  c.quality = set.options.weightByQuality;
  if (!AskLeastSquares(host, c)) return -1;
  set.lsmIterations = c.iterations;
  set.lsmEpsilon = static_cast<float>(c.epsilon);
  set.lsmRegularization = static_cast<float>(c.regularization);
  d.constraintEnabled = c.constraint;
  d.constraintMinVelocity = c.minVelocity;
  d.constraintMaxVelocity = c.maxVelocity;
  int previous = d.usePreviousResult;
  Form form("MASW inversion");
  form.Check("Use previous result", previous);
  if (!host.Edit(form)) return -1;
  d.usePreviousResult = previous;
  // Alpha, Beta, the difference and the two weighting boxes hold for this run only.
  InversionOptions options = set.options;
  options.robust = c.robust;
  options.weightByQuality = c.quality;

  std::string message(Pick(texts::kPerCurveCompleted, s.japaneseMessages));
  std::string log;
  int failures = 0;
  const int curves = UsedCurves(sec);
  for (int k = 0; k < curves; ++k) {
    const Text& title = d.constraintEnabled ? texts::kPerCurveConstrained : texts::kPerCurve;
    host.Progress(10, -18, Printf(Pick(title, s.japaneseMessages).data(), k));
    host.Progress(10, -68, Pick(texts::kLsmStart, s.japaneseMessages));
    int iterations = set.lsmIterations;
    if (k > 0 && d.usePreviousResult) {
      LoadCurvePoints(d, sec, k);  // the model left by the previous curve is the start
      iterations = set.lsmIterations / 2;
    } else {
      LoadCurve(d, sec, k);
    }
    d.theoryPointCount = d.pointCount;
    InversionRun run;
    run.layerCount = d.layerCount;
    run.alpha = c.alpha;
    run.beta = c.beta;
    run.epsilon = set.lsmEpsilon;
    run.iterations = iterations;
    run.difference = c.difference;
    run.regularization = set.lsmRegularization;
    run.maxVelocity = d.constraintMaxVelocity;
    run.minVelocity = d.constraintMinVelocity;
    run.forward = forward;
    std::vector<float> rms(static_cast<std::size_t>(std::max(iterations, 0)), 0.0f);
    int evaluated = 0;
    const int result = InvertCurve(host, d, run, rms, options, s.japaneseMessages, &evaluated);
    if (result < 0) {
      message += Printf(Pick(texts::kPerCurveError, s.japaneseMessages).data(), k);
      AppendPrintf(log, " %d inversion error \n", k);
      ++failures;
    } else {
      AppendPrintf(log, " %d ", k);
      // A Gauss failure returns its status, not an iteration count: only evaluated misfits exist.
      for (int h = 0; h < std::min(result, evaluated); ++h) AppendPrintf(log, " %f ", rms[h]);
      log += " \n";
    }
    if (result > 0 && d.dataKind == 2) StoreColumn(d, sec, k);
  }
  // A diagnostic that cannot be written does not undo the inversion.
  SaveFileAtomically(s.workingFolder / "conversion.txt", log);
  host.Message(message);
  ShowCurrentColumn(d, sec);
  d.theoryValid = 1;
  s.view.displayMode = 4;
  host.Redraw();
  return failures;
}

}  // namespace tavrin
