#include "inversion/inversion_2d.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "core/conversions.h"
#include "core/point_table.h"
#include "core/section_access.h"
#include "inversion/banded_solve.h"
#include "platform/reporter.h"
#include "inversion/inversion_2d_texts.h"
#include "inversion/inversion_texts.h"
#include "inversion/least_squares.h"
#include "io/section_file.h"
#include "platform/form.h"
#include "platform/memory_limit.h"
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

}  // namespace

// The current curve and its column back in the point table and model once a section run ends.
void ShowCurrentColumn(AnalysisData& d, const SectionModel& sec) {
  const int curves = UsedCurves(sec);
  if (d.dataKind != DataKind::kSection || curves == 0) return;
  d.currentCurve = std::clamp(d.currentCurve, 0, curves - 1);
  LoadCurve(d, sec, d.currentCurve);
  ProfileToSolver(d);
}


int TheoryOfCurrentColumn(AnalysisData& d, const SectionModel& sec) {
  ShowCurrentColumn(d, sec);
  d.theoryPointCount = d.pointCount;
  return TheoryOfFinalModel(d);
}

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

namespace {

// One iteration's linearised rows, column by column: a column's data rows touch its own N
// unknowns only, so its Jacobian is an N x M_k block. The vertical rows are implied by the
// regularisation weight, the horizontal rows by the horizontal weight.
struct JointRows {
  int layers = 0;
  std::vector<std::size_t> first;  // first point of each column in the blocks below
  std::vector<double> jacobian;    // column k, unknown j, point i: [N first[k] + j M_k + i]
  std::vector<double> residual;    // column k, point i: [first[k] + i]; 0 for a row without value
  std::vector<char> hasRows;       // the column's theoretical curve succeeded this iteration
  const double* Jac(int k, int j, int mk) const {
    return jacobian.data() + static_cast<std::size_t>(layers) * first[k] + static_cast<std::size_t>(j) * mk;
  }
};

// The normal matrix of the joint rows, block-tridiagonal with diagonal off-diagonal blocks, into
// a band of N diagonals either side, and the right-hand side. Every element is summed over its
// rows in the order of the dense row layout (data rows and vertical rows column by column, then
// the horizontal rows pair by pair), so it equals the dense product bit for bit.
void BandNormalEquations(const JointRows& rows, const std::vector<SectionColumn>& cols, double vertical,
                         double horizontal, BandMatrix& a, std::span<double> y) {
  const int columns = static_cast<int>(cols.size()), n = rows.layers;
  a.Zero();
#pragma omp parallel for schedule(dynamic, 1)
  for (int k = 0; k < columns; ++k) {
    const int mk = cols[k].points;
    const bool data = rows.hasRows[k] != 0;
    for (int j = 0; j < n; ++j) {
      const double* jj = rows.Jac(k, j, mk);
      double rhs = 0.0;
      if (data)
        for (int i = 0; i < mk; ++i) rhs += jj[i] * rows.residual[rows.first[k] + i];
      y[k * n + j] = rhs;
      for (int q = 0; q < n; ++q) {
        double sum = 0.0;
        if (data) {
          const double* jq = rows.Jac(k, q, mk);
          for (int i = 0; i < mk; ++i) sum += jj[i] * jq[i];
          if (vertical > 0.0) {
            // Vertical row t reads lambda (x_t - x_{t+1}).
            auto weight = [&](int t, int layer) { return layer == t ? vertical : layer == t + 1 ? -vertical : 0.0; };
            for (int t = std::max(0, std::min(j, q) - 1); t <= std::min(n - 2, std::max(j, q)); ++t)
              sum += weight(t, j) * weight(t, q);
          }
        }
        if (q == j) {
          const double w = (j + 1) * horizontal;
          if (k > 0) sum += -w * -w;
          if (k + 1 < columns) sum += w * w;
        }
        a.at(k * n + j, k * n + q) = sum;
      }
      if (k + 1 < columns) {
        const double w = (j + 1) * horizontal;
        a.at(k * n + j, (k + 1) * n + j) = 0.0 + w * -w;
        a.at((k + 1) * n + j, k * n + j) = 0.0 + -w * w;
      }
    }
  }
}

// The same system through the dense Jacobian of every unknown and row and the Gauss elimination
// of the whole normal matrix: the reference the band solution is checked against.
int DenseJointSolve(const JointRows& rows, const std::vector<SectionColumn>& cols, double vertical, double horizontal,
                    double e, std::span<double> dx) {
  const int columns = static_cast<int>(cols.size()), n = rows.layers, unknowns = columns * n;
  int m = 0;
  for (int k = 0; k < columns; ++k) m += cols[k].points + (n - 1);
  m += (columns - 1) * n;
  DMatrix jac = dmatrix(0, unknowns, 0, m), normal = dmatrix(0, unknowns, 0, unknowns);
  std::vector<double> r(static_cast<std::size_t>(m), 0.0);
  int rho = 0;
  for (int k = 0; k < columns; ++k) {
    if (!rows.hasRows[k]) continue;
    const int mk = cols[k].points;
    for (int i = 0; i < mk; ++i) r[rho + i] = rows.residual[rows.first[k] + i];
    for (int j = 0; j < n; ++j) {
      const double* jj = rows.Jac(k, j, mk);
      for (int i = 0; i < mk; ++i) jac[k * n + j][rho + i] = jj[i];
      if (vertical > 0.0) {
        if (j <= n - 2) jac[k * n + j][rho + mk + j] = vertical;
        if (j >= 1) jac[k * n + j][rho + mk + j - 1] = -vertical;
      }
    }
    rho += mk + (vertical > 0.0 ? n - 1 : 0);
  }
  for (int k = 0; k + 1 < columns; ++k)
    for (int j = 0; j < n; ++j, ++rho) {
      jac[k * n + j][rho] = (j + 1) * horizontal;
      jac[(k + 1) * n + j][rho] = -(j + 1) * horizontal;
    }
  SparseNormalEquations(jac, r, normal, dx, unknowns, rho);
  for (int i = 0; i < unknowns; ++i) normal[i][i] += e;
  return gauss_solve(normal, dx, unknowns, 1e-6);
}

}  // namespace

std::size_t JointWorkspaceBytes(int columns, int layers, long long dataRows) {
  const std::size_t n = static_cast<std::size_t>(std::max(columns, 0)) * static_cast<std::size_t>(std::max(layers, 0));
  const std::size_t rows = static_cast<std::size_t>(std::max(dataRows, 0LL));
  std::size_t doubles = 0;
  doubles += rows * static_cast<std::size_t>(layers) + rows;          // Jacobian blocks and residuals
  doubles += BandMatrix::Elements(static_cast<int>(n), layers, layers);  // band of the normal matrix
  doubles += 3 * n;                                                    // step, model, next model
  std::size_t bytes = doubles * sizeof(double);
  // Theoretical velocities of every column and perturbed model (floats), and the per-column
  // copies of curves and models.
  bytes += std::max(rows * static_cast<std::size_t>(layers + 1) * sizeof(float),            // differences
                    rows * (static_cast<std::size_t>(layers) * sizeof(double) + sizeof(float)));  // analytic
  bytes += rows * 2 * sizeof(float) + n * 3 * sizeof(double);
  return bytes;
}

int InvertSection(Reporter& surface, SectionModel& sec, AnalysisData& d, InversionOptions& o, int japaneseMessages,
                  const SectionForwardModel* forward, std::vector<double>* rmsHistory, const JointRunControl* control) {
  auto text = [&](const Text& t) { return Pick(t, japaneseMessages).data(); };
  if (rmsHistory) rmsHistory->clear();
  if (o.optionRegularization <= 1e-7) o.optionRegularization = 1e-7;
  const bool vertical = o.optionRegularization > 1e-7;
  const double lambda = vertical ? o.optionRegularization : 0.0;
  const int columns = UsedCurves(sec);
  const int layers = sec.layerNodes;
  if (columns < 1 || layers < 1 || layers > std::min(kMaxSolverLayers, sec.allocatedNodes())) return -1;
  const int iterations = std::max(o.optionIterations, 0);
  const bool dense = control && control->denseReference;

  long long dataRows = 0;
  for (int k = 0; k < columns; ++k) dataRows += CurvePoints(sec, k);
  const int n = columns * layers;
  const long long m = dataRows + static_cast<long long>(columns) * (layers - 1) + static_cast<long long>(columns - 1) * layers;

  // The workspace is estimated, and then taken, before anything changes: a line too large for
  // this machine ends with a message and leaves the section as it was.
  const std::size_t needed = JointWorkspaceBytes(columns, layers, dataRows);
  const std::size_t available = control && control->memoryLimit > 0 ? control->memoryLimit : AvailableMemoryBytes();
  const auto tooLarge = [&]() {
    constexpr double kMB = 1024.0 * 1024.0;
    const auto mb = [&](std::size_t b) { return static_cast<int>(std::min(std::ceil(b / kMB), 2.0e9)); };
    surface.Message(Printf(text(inversion_2d_texts::kLineNeedsMemory), mb(needed), static_cast<int>(std::min(available / kMB, 2.0e9))));
    return kJointNoMemory;
  };
  if (needed > available) return tooLarge();
  JointRows rows;
  std::vector<double> dx, x, next;
  BandMatrix band;
  std::vector<SectionColumn> cols;
  std::unique_ptr<SectionTheory> theory;
  try {
    rows.layers = layers;
    rows.first.assign(static_cast<std::size_t>(columns), 0);
    for (int k = 1; k < columns; ++k) rows.first[k] = rows.first[k - 1] + static_cast<std::size_t>(CurvePoints(sec, k - 1));
    rows.jacobian.assign(static_cast<std::size_t>(dataRows) * layers, 0.0);
    rows.residual.assign(static_cast<std::size_t>(dataRows), 0.0);
    rows.hasRows.assign(static_cast<std::size_t>(columns), 0);
    dx.assign(static_cast<std::size_t>(n), 0.0);
    x.assign(static_cast<std::size_t>(n), 0.0);
    next.assign(static_cast<std::size_t>(n), 0.0);
    if (!dense) band = BandMatrix(n, layers, layers);
    cols.resize(static_cast<std::size_t>(columns));
  } catch (const std::bad_alloc&) {
    return tooLarge();
  }
  surface.Message(Printf(text(inversion_2d_texts::kMatrixSize), static_cast<int>(std::min<long long>(m, INT_MAX)), n));

  for (int k = 0; k < columns; ++k) {
    PrepareColumn(d, sec, k, cols[k]);
    for (int j = 0; j < layers; ++j) x[static_cast<std::size_t>(k) * layers + j] = cols[k].layers[j].vs;
  }
  // What the run rewrites, so that a cancelled run can put it back.
  const SectionColumnsCopy before(sec, columns, layers);
  const auto started = std::chrono::steady_clock::now();
  const auto cancelled = [&]() {
    if (!surface.CancelRequested()) return false;
    before.Restore(sec);
    return true;
  };
  double s = o.optionAlpha;
  const double e = o.optionEpsilon;
  NowCalculatingWindow window(surface, iterations + 1, Pick(inversion_2d_texts::kCalculatingSection, japaneseMessages));
  try {
    theory = std::make_unique<SectionTheory>(cols, true, d, forward, o.jacobian == JacobianKind::kAnalytic);
  } catch (const std::bad_alloc&) {
    return tooLarge();
  }

  int status = 0;
  double previousRms = 0.0;
  for (int h = 0; h < iterations; ++h) {
    if (h > 0)
      for (int k = 0; k < columns; ++k) PrepareColumn(d, sec, k, cols[k]);
    for (int k = 0; k < columns; ++k)
      if (cols[k].dataLoaded != 1) {
        surface.Message(text(inversion_2d_texts::kDataError));
        return -1;
      }
    if (cancelled()) return kJointCancelled;
    theory->Compute(kJointDifference);
    theory->RelayMessages(surface);
    if (cancelled()) return kJointCancelled;

    int sigma = 0;
    long long used = 0;  // data rows with a theoretical value
    std::fill(rows.jacobian.begin(), rows.jacobian.end(), 0.0);
    std::fill(rows.residual.begin(), rows.residual.end(), 0.0);
    double sum = 0.0;
    for (int k = 0; k < columns; ++k) {
      surface.Progress(kStatusX, kStatusY, Printf(text(inversion_2d_texts::kJointTheory), h, k, sigma));
      const int st = theory->Status(k, 0);
      sigma += st;
      rows.hasRows[k] = st == 0;
      if (st != 0) continue;  // no rows from this column in this iteration
      const int mk = cols[k].points;
      const std::span<const float> t = theory->Velocity(k, 0);
      double* res = rows.residual.data() + rows.first[k];
      // A frequency the solver skipped gives an empty row rather than a stale value.
      for (int i = 0; i < mk; ++i)
        if (std::isfinite(t[i])) {
          res[i] = static_cast<double>(cols[k].observed[i]) - t[i];
          sum += res[i] * res[i];
          ++used;
        }
      for (int j = 0; j < layers; ++j) {
        surface.Progress(kStatusX, kStatusY, Printf(text(inversion_2d_texts::kJointDerivative), h, k, j, sigma));
        double* row = const_cast<double*>(rows.Jac(k, j, mk));
        if (theory->Analytic()) {
          const std::span<const double> dv = theory->Derivative(k, j);
          for (int i = 0; i < mk; ++i)
            if (std::isfinite(t[i]) && std::isfinite(dv[i])) row[i] = dv[i];
          continue;
        }
        const std::span<const float> tp = theory->Velocity(k, j + 1);
        for (int i = 0; i < mk; ++i)
          if (std::isfinite(t[i]) && std::isfinite(tp[i]))
            row[i] = (static_cast<double>(tp[i]) - t[i]) * kInverseJointDifference;
      }
    }
    status = sigma;
    if (used == 0) return sigma != 0 ? sigma : -1;

    const double rms = std::sqrt(sum / static_cast<double>(used));
    if (rmsHistory) rmsHistory->push_back(rms);
    if (control && control->onIteration)
      control->onIteration({h + 1, iterations, rms,
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()});
    if (h > 0 && rms >= previousRms) {
      // The step overshot: the columns go back to the model before it, the best of the run.
      surface.Progress(50, IterationLineY(h), text(inversion_texts::kRmseIncreased));
      StoreSectionModel(d, sec, columns, layers, next.data());
      break;
    }
    previousRms = rms;

    surface.Progress(kStatusX, kStatusY, text(inversion_texts::kJacobianDone));
    int gauss = 0;
    if (dense) {
      surface.Progress(kStatusX, kStatusY, text(inversion_texts::kNormalDone));
      surface.Progress(kStatusX, kStatusY, text(inversion_texts::kGaussDone));
      gauss = DenseJointSolve(rows, cols, lambda, o.horizontalRegularization, e, dx);
    } else {
      BandNormalEquations(rows, cols, lambda, o.horizontalRegularization, band, dx);
      surface.Progress(kStatusX, kStatusY, text(inversion_texts::kNormalDone));
      for (int i = 0; i < n; ++i) band.at(i, i) += e;
      surface.Progress(kStatusX, kStatusY, text(inversion_texts::kGaussDone));
      gauss = banded_gauss_solve(band, dx, 1e-6);
    }
    if (gauss != 0) {
      surface.Message(text(inversion_texts::kGaussFatal));
      return gauss;
    }

    for (int i = 0; i < n; ++i) next[i] = x[i] + s * dx[i];
    const int corrected = o.optionConstraint ? ClipToRange(std::span<double>(next), o.optionMinVelocity,
                                                           o.optionMaxVelocity)
                                             : 0;
    surface.Progress(50, IterationLineY(h),
                     Printf(text(corrected > 0 ? inversion_2d_texts::kJointIterationClipped : inversion_2d_texts::kJointIteration), h, rms, e));
    StoreSectionModel(d, sec, columns, layers, next.data());
    x.swap(next);
    s = std::min(s * o.optionBeta, 1.0);
    window.Step();
  }
  return status;
}

}  // namespace tavrin
