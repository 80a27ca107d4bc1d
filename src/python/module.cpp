// The engine as the Python module `tavrin`: the dispersion solver, the curve, line and result
// files as dicts of NumPy arrays, and the analyses. SI units at this edge (m, m/s, Hz, g/cm3);
// the engine's km and km/s stay inside.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "core/conversions.h"
#include "core/session.h"
#include "forward/dispersion.h"
#include "forward/theoretical_curve.h"
#include "forward/theoretical_curve_command.h"
#include "interpretation/site_numbers.h"
#include "inversion/ensemble.h"
#include "inversion/initial_model.h"
#include "inversion/initial_model_2d.h"
#include "inversion/initial_model_2d_command.h"
#include "inversion/initial_model_command.h"
#include "inversion/inversion1d.h"
#include "inversion/inversion1d_command.h"
#include "inversion/inversion_2d.h"
#include "inversion/inversion_2d_command.h"
#include "inversion/section_ensemble.h"
#include "inversion/section_theory_2d.h"
#include "io/curve_table.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"
#include "io/result_file.h"
#include "io/result_file_command.h"
#include "io/section_file.h"
#include "io/section_file_command.h"
#include "platform/host.h"
#include "platform/text_output.h"
#include "python/python_host.h"

namespace py = pybind11;

namespace tavrin::python {
namespace {

using FloatArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Copies a Python value into plain C++ storage, so the result can still be used once the GIL has
// been released. Lists, tuples and arrays of other number types are converted to double. A failed
// conversion becomes a ValueError that carries the argument's name, where pybind11's own
// cast_error would reach Python as a RuntimeError.
std::vector<double> ToVector(const py::handle& values, const char* name) {
  FloatArray a;
  try {
    a = py::cast<FloatArray>(values);
  } catch (const py::cast_error&) {
    throw py::value_error(std::string(name) + " must be a sequence of numbers");
  }
  if (a.ndim() > 1) throw py::value_error(std::string(name) + " must be one-dimensional");
  const auto r = a.unchecked();
  std::vector<double> out;
  out.reserve(static_cast<std::size_t>(a.size()));
  // A bare number arrives as a zero-dimensional array of size 1. It has no axis to index, so its
  // value is read through the data pointer: 5.0 gives the vector {5.0}.
  for (py::ssize_t i = 0; i < a.size(); ++i) out.push_back(a.ndim() == 0 ? *a.data() : r(i));
  return out;
}

// The array allocates its own memory and the values are copied in, so it stays valid after the
// vector is gone.
py::array_t<double> ToArray(const std::vector<double>& v) {
  py::array_t<double> a(static_cast<py::ssize_t>(v.size()));
  std::copy(v.begin(), v.end(), a.mutable_data());
  return a;
}

// Collects the solver's messages so that a refused input raises them.
struct CollectingSink : SolverMessageSink {
  std::vector<std::string> texts;
  void Message(std::string_view text) override { texts.emplace_back(text); }
  std::string Joined() const {
    std::string s;
    for (const auto& t : texts) s += (s.empty() ? "" : "; ") + t;
    return s;
  }
};

// Checks a layered model in the caller's units, before any conversion to km. The lengths are
// compared first because the loop below indexes all four vectors with one counter. Dispersion and
// WriteResult both rely on it, so a changed rule affects reading a model in as well as writing one
// out.
void CheckModel(const std::vector<double>& h, const std::vector<double>& vs, const std::vector<double>& vp,
                const std::vector<double>& rho) {
  const std::size_t n = vs.size();
  if (h.size() != n || vp.size() != n || rho.size() != n)
    throw py::value_error(Printf("thickness, vs, vp and density must have the same length (got %zu, %zu, %zu, %zu)",
                                 h.size(), vs.size(), vp.size(), rho.size()));
  // At least one layer above the half-space is required. The upper bound has to hold before the
  // layers are copied into the fixed arrays of a session.
  if (n < 2 || n > static_cast<std::size_t>(kMaxSolverLayers))
    throw py::value_error(Printf("a model needs 2 to %d layers, the last the half-space (got %zu)",
                                 kMaxSolverLayers, n));
  for (std::size_t i = 0; i < n; ++i) {
    // The last entry is the half-space. Its thickness must be present so that the lengths agree,
    // but its value is not looked at and may be 0 or NaN.
    const bool half = i + 1 == n;
    // The isfinite tests come first because every ordered comparison with NaN is false: a NaN
    // velocity would slip past a bare test for vs <= 0.
    if (!std::isfinite(vs[i]) || vs[i] <= 0 || !std::isfinite(vp[i]) || vp[i] <= vs[i] ||
        !std::isfinite(rho[i]) || rho[i] <= 0 || (!half && (!std::isfinite(h[i]) || h[i] <= 0)))
      throw py::value_error(Printf("layer %zu: thickness, vs and density must be finite and above 0, "
                                   "and vp above vs (got h=%g vs=%g vp=%g density=%g)",
                                   i + 1, h[i], vs[i], vp[i], rho[i]));
  }
}

// Phase (and group) velocities of modes 1..modes, m/s, NaN where a mode has no root.
py::object Dispersion(const py::handle& thickness, const py::handle& vs, const py::handle& vp,
                      const py::handle& density, const py::handle& frequencies, int modes, bool group,
                      bool referenceScan) {
  // All Python input is converted here, while the GIL is held; the solver block further down works
  // on these copies.
  const auto h = ToVector(thickness, "thickness"), s = ToVector(vs, "vs"), p = ToVector(vp, "vp"),
             rho = ToVector(density, "density"), f = ToVector(frequencies, "frequencies");
  CheckModel(h, s, p, rho);
  if (modes < 1 || modes > kMaxModes)
    throw py::value_error(Printf("modes must lie between 1 and %d (got %d)", kMaxModes, modes));
  // An empty list passes this loop. No solver run is then started and the result has the shape
  // (modes, 0).
  for (double x : f)
    if (!std::isfinite(x) || x <= 0) throw py::value_error(Printf("frequencies must be finite and above 0 (got %g)", x));

  const std::size_t n = s.size();
  std::vector<SolverLayer> layers(n);
  std::vector<double> vpKm(n), densityOf(rho);
  for (std::size_t i = 0; i < n; ++i) {
    layers[i].vs = s[i] * 0.001;
    // The half-space is handed over with thickness 0, whatever the caller wrote in the last entry.
    layers[i].thickness = i + 1 == n ? 0.0 : h[i] * 0.001;
    vpKm[i] = p[i] * 0.001;
  }
  // The solver follows the modes upwards in frequency: distinct frequencies in ascending order,
  // in runs it can hold, mapped back to the caller's order at the end.
  std::vector<float> sorted;
  // Narrowing to float comes before the sort, so two frequencies that differ only beyond float
  // precision fall together in the unique step. The lookup at the end narrows in the same way and
  // therefore finds its entry exactly.
  for (double x : f) sorted.push_back(static_cast<float>(x));
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  // Group velocities are read from the ModeSet entries, and those are only allocated when more
  // than one mode is asked for. With modes = 1 and group = true the solver therefore computes 2
  // modes, and the second is dropped because the copy loop stops at modes.
  const int solverModes = group ? std::max(modes, 2) : modes;
  // Results lie mode after mode in one flat vector: mode index k and frequency index i are at k *
  // sorted.size() + i. With 3 frequencies, the second mode's last value is at 1 * 3 + 2 = 5. The
  // NaN filling is what a caller sees wherever the solver gives no velocity.
  std::vector<double> phase(static_cast<std::size_t>(modes) * sorted.size(), NAN);
  std::vector<double> groupOut(group ? phase.size() : 0, NAN);
  CollectingSink sink;
  int refused = 0;
  {
    // Lets other Python threads run during the solver's work. No Python object may be touched
    // until this block ends, which is why a refusal is only noted here and thrown afterwards.
    py::gil_scoped_release release;
    SolverOptions options;
    options.messages = &sink;
    options.search = referenceScan ? RootSearch::kReferenceScan : RootSearch::kFast;
    for (std::size_t start = 0; start < sorted.size() && !refused; start += kMaxSolverFrequencies) {
      const std::size_t count = std::min<std::size_t>(kMaxSolverFrequencies, sorted.size() - start);
      // The solver takes at least two frequencies: a lone one gets a companion just above it.
      std::vector<float> run(sorted.begin() + static_cast<std::ptrdiff_t>(start),
                             sorted.begin() + static_cast<std::ptrdiff_t>(start + count));
      // Happens for a single requested frequency and also when the last run is left with one. At
      // 10 Hz the companion is 10.1 Hz; its result is never copied, because the loop below runs to
      // count and not to run.size().
      if (count == 1) run.push_back(run[0] * 1.01f);
      std::vector<float> velocity(run.size(), NAN);
      std::vector<ModeSet> sets(solverModes > 1 ? run.size() : 0);
      const int r = DispersionAtFrequencies(layers, vpKm, densityOf, run, velocity, solverModes, 1, sets, options);
      // A negative return counts as a refusal only in the first run and only if the solver also
      // left a message. Without a message the call goes on, and the points for which no velocity
      // was written stay NaN.
      if (r < 0 && !sink.texts.empty() && start == 0) refused = 1;
      for (std::size_t i = 0; i < count; ++i) {
        for (int k = 0; k < modes; ++k) {
          // With one mode the solver's answer is in the plain velocity vector and sets is empty,
          // so indexing sets would run out of bounds. With more modes every velocity is taken from
          // the sets.
          const float c = solverModes == 1 ? velocity[i] : sets[i].velocity[k];
          const float u = solverModes == 1 ? 0.0f : sets[i].groupVelocity[k];
          const std::size_t at = static_cast<std::size_t>(k) * sorted.size() + start + i;
          if (std::isfinite(c) && c > 0) phase[at] = c * 1000.0;
          // A group velocity is passed on only where the same mode also has a phase velocity, so
          // the two arrays never show a group value beside a missing phase value.
          if (group && std::isfinite(u) && u > 0 && std::isfinite(c) && c > 0) groupOut[at] = u * 1000.0;
        }
      }
    }
  }
  if (refused) throw py::value_error("the solver refused the model: " + sink.Joined());

  py::array_t<double> phaseOut({static_cast<py::ssize_t>(modes), static_cast<py::ssize_t>(f.size())});
  // Without group the array has no rows and is not returned; it exists so that the accessor below
  // can be created in both cases.
  py::array_t<double> groupArray({static_cast<py::ssize_t>(group ? modes : 0), static_cast<py::ssize_t>(f.size())});
  auto po = phaseOut.mutable_unchecked<2>();
  auto go = groupArray.mutable_unchecked<2>();
  for (std::size_t j = 0; j < f.size(); ++j) {
    // Every requested frequency is in sorted, so lower_bound lands on it and not merely near it.
    // Requested {10, 5, 10} gives sorted {5, 10} and the positions 1, 0, 1, which restores the
    // caller's order and his duplicates.
    const auto at = static_cast<std::size_t>(
        std::lower_bound(sorted.begin(), sorted.end(), static_cast<float>(f[j])) - sorted.begin());
    for (int k = 0; k < modes; ++k) {
      po(k, static_cast<py::ssize_t>(j)) = phase[static_cast<std::size_t>(k) * sorted.size() + at];
      if (group) go(k, static_cast<py::ssize_t>(j)) = groupOut[static_cast<std::size_t>(k) * sorted.size() + at];
    }
  }
  if (group) return py::make_tuple(phaseOut, groupArray);
  return phaseOut;
}

// Going through Python's str() accepts a string and a pathlib.Path alike. It calls into Python, so
// it needs the GIL.
std::filesystem::path PathOf(const py::handle& p) { return std::filesystem::path(py::str(p).cast<std::string>()); }

// Each call works in a session of its own, so nothing from an earlier file can show up in the
// result. What the reader reports is collected by the host and returned under messages instead of
// being shown.
py::dict ReadCurve(const py::handle& path, bool weights) {
  auto s = MakeSession();
  s->japaneseMessages = 0;
  PythonHost host;
  const auto file = PathOf(path);
  // Tested before the reader runs, so that a missing file and a file with unusable content give
  // different errors.
  if (!std::filesystem::is_regular_file(file)) throw py::value_error("cannot open file " + file.string());
  const int n = OpenCurveFile(*s, host, file, weights ? 1 : 0);
  if (n < 0) throw py::value_error(file.string() + " is not a phase velocity curve file");
  std::vector<double> f, v, w;
  for (int i = 0; i < n; ++i) {
    f.push_back(s->data.frequency[i]);
    // The session holds velocities in km/s, the dict in m/s: 0.18 becomes 180.
    v.push_back(s->data.observedVelocity[i] * 1000.0);
    w.push_back(s->data.weight[i]);
  }
  py::dict d;
  d["frequency_hz"] = ToArray(f);
  d["velocity_mps"] = ToArray(v);
  d["weight"] = ToArray(w);
  d["messages"] = host.messages;
  return d;
}

// The whole text is built and checked in memory before the file is touched. A bad point anywhere
// in the arrays raises first and leaves an existing file as it was.
void WriteCurve(const py::handle& path, const py::handle& frequency, const py::handle& velocity,
                const py::object& weight) {
  const auto f = ToVector(frequency, "frequency_hz"), v = ToVector(velocity, "velocity_mps");
  std::vector<double> w = weight.is_none() ? std::vector<double>(f.size(), 1.0) : ToVector(weight, "weight");
  if (f.size() != v.size() || w.size() != f.size())
    throw py::value_error("frequency_hz, velocity_mps and weight must have the same length");
  std::string text;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (!std::isfinite(f[i]) || f[i] <= 0 || !std::isfinite(v[i]) || v[i] <= 0 || !std::isfinite(w[i]))
      throw py::value_error(Printf("point %zu: frequency and velocity must be finite and above 0, the weight finite", i + 1));
    // One line per point, with the velocity in m/s and not in the session's km/s: 12.5 Hz, 180 m/s
    // and weight 1 give "12.500000 180.000000 1.000000".
    AppendPrintf(text, "%f %f %f\n", f[i], v[i], w[i]);
  }
  std::string error;
  if (!SaveFileAtomically(PathOf(path), text, &error)) throw py::value_error(error);
}

// Reads into a session, an N-value profile and a PS log, then copies each into vectors in SI
// units. The arrays fall into four groups with independent lengths: points, layers, N-value pairs
// and PS rows. A group without entries comes back as empty arrays, not as a missing key.
py::dict ReadResult(const py::handle& path) {
  auto s = MakeSession();
  s->japaneseMessages = 0;
  PythonHost host;
  const auto file = PathOf(path);
  if (!std::filesystem::is_regular_file(file)) throw py::value_error("cannot open file " + file.string());
  // The profile is created with its full capacity. The number of pairs in use is kept apart in
  // pointCount, so points.size() is the limit and not the count.
  NValueProfile nValues(kOverlayPairs);
  PsLog ps;
  const int n = ReadAnalysisResult(*s, host, file, nValues, ps);
  if (n < 0) throw py::value_error(file.string() + " is not an analysis result file");
  const AnalysisData& d = s->data;
  std::vector<double> f, obs, calc, w;
  // The count is clamped before it is used as an index, so a negative or too large value cannot
  // lead outside the arrays. The layer, N-value and PS loops do the same with their own limits.
  for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i) {
    f.push_back(d.frequency[i]);
    obs.push_back(d.observedVelocity[i] * 1000.0);
    calc.push_back(d.calculatedVelocity[i] * 1000.0);
    w.push_back(d.weight[i]);
  }
  std::vector<double> h, vs, vp, rho;
  for (int i = 0; i < std::clamp(d.layerCount, 0, kMaxSolverLayers); ++i) {
    h.push_back(d.solverLayers[i].thickness * 1000.0);
    vs.push_back(d.solverLayers[i].vs * 1000.0);
    vp.push_back(d.solverVp[i] * 1000.0);
    rho.push_back(d.solverDensity[i]);
  }
  std::vector<double> nd, nv;
  for (int i = 0; i < std::clamp(nValues.pointCount, 0, static_cast<int>(nValues.points.size())); ++i) {
    // N-value depths are held in metres and pass unscaled, unlike the layer thicknesses above and
    // the PS depths below, which are held in km.
    nd.push_back(nValues.points[i].depth);
    nv.push_back(nValues.points[i].n);
  }
  std::vector<double> pd, p1, p2;
  for (int i = 0; i < std::clamp(ps.rowCount, 0, kMaxPsRows); ++i) {
    pd.push_back(ps.depth[i] * 1000.0);
    p1.push_back(ps.velocity1[i] * 1000.0);
    p2.push_back(ps.velocity2[i] * 1000.0);
  }
  py::dict out;
  out["frequency_hz"] = ToArray(f);
  out["observed_mps"] = ToArray(obs);
  out["calculated_mps"] = ToArray(calc);
  out["weight"] = ToArray(w);
  out["thickness_m"] = ToArray(h);
  out["vs_mps"] = ToArray(vs);
  out["vp_mps"] = ToArray(vp);
  out["density"] = ToArray(rho);
  out["nvalue_depth_m"] = ToArray(nd);
  out["nvalue"] = ToArray(nv);
  out["ps_depth_m"] = ToArray(pd);
  out["ps_velocity1_mps"] = ToArray(p1);
  out["ps_velocity2_mps"] = ToArray(p2);
  out["messages"] = host.messages;
  return out;
}

// Fetches an array that must match another one in length. A missing key and an explicit None are
// treated alike and give n copies of fill. Callers that pass NAN as fill make the array compulsory
// in effect: the finite checks that follow reject it as soon as n is above 0.
std::vector<double> Optional(const py::dict& d, const char* key, std::size_t n, double fill) {
  if (!d.contains(key) || d[key].is_none()) return std::vector<double>(n, fill);
  auto v = ToVector(d[key], key);
  if (v.size() != n) throw py::value_error(Printf("%s must have %zu entries (got %zu)", key, n, v.size()));
  return v;
}

// Fills a session's data from the dict and hands it to the writer. Every array is converted and
// checked before WriteAnalysisResult is called, so bad input raises without touching the file.
void WriteResult(const py::handle& path, const py::dict& r) {
  auto s = MakeSession();
  AnalysisData& d = s->data;
  const auto f = r.contains("frequency_hz") ? ToVector(r["frequency_hz"], "frequency_hz") : std::vector<double>{};
  // Has to come before the loop below, which writes into arrays of fixed size by index.
  if (f.size() > static_cast<std::size_t>(kMaxPoints))
    throw py::value_error(Printf("a result holds at most %d points (got %zu)", kMaxPoints, f.size()));
  // With frequencies present, the NaN filling makes observed velocities compulsory, while a
  // missing calculated velocity becomes 0 and a missing weight 1.
  const auto obs = Optional(r, "observed_mps", f.size(), NAN);
  const auto calc = Optional(r, "calculated_mps", f.size(), 0.0);
  const auto w = Optional(r, "weight", f.size(), 1.0);
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (!std::isfinite(f[i]) || f[i] <= 0 || !std::isfinite(obs[i]) || obs[i] <= 0 || !std::isfinite(calc[i]) ||
        !std::isfinite(w[i]))
      throw py::value_error(Printf("point %zu: frequency and observed velocity must be finite and above 0", i + 1));
    d.frequency[i] = static_cast<float>(f[i]);
    d.observedVelocity[i] = static_cast<float>(obs[i] * 0.001);
    d.calculatedVelocity[i] = static_cast<float>(calc[i] * 0.001);
    d.weight[i] = static_cast<float>(w[i]);
  }
  d.pointCount = static_cast<int>(f.size());
  const auto vs = r.contains("vs_mps") ? ToVector(r["vs_mps"], "vs_mps") : std::vector<double>{};
  const auto h = Optional(r, "thickness_m", vs.size(), NAN);
  const auto vp = Optional(r, "vp_mps", vs.size(), NAN);
  const auto rho = Optional(r, "density", vs.size(), NAN);
  // Without vs_mps the result is written with no layers. With it, the model must pass the same
  // check as in Dispersion, so a single layer is refused and missing vp or density fails through
  // its NaN filling.
  if (!vs.empty()) {
    auto hChecked = h;
    // Only a copy is changed: a half-space thickness that is not finite is replaced by 99000 m for
    // the check. The thickness that gets stored is set in the loop below and does not depend on
    // this value.
    if (!hChecked.empty()) hChecked.back() = std::isfinite(h.back()) ? h.back() : 99000.0;
    CheckModel(std::vector<double>(hChecked.begin(), hChecked.end()), vs, vp, rho);
  }
  for (std::size_t i = 0; i < vs.size(); ++i) {
    const bool half = i + 1 == vs.size();
    // The half-space is written 99 km thick, as the result file has it.
    d.solverLayers[i].thickness = half ? 99.0 : h[i] * 0.001;
    d.solverLayers[i].vs = vs[i] * 0.001;
    d.solverVp[i] = vp[i] * 0.001;
    d.solverDensity[i] = rho[i];
  }
  d.layerCount = static_cast<int>(vs.size());
  NValueProfile nValues(kOverlayPairs);
  const auto nd = r.contains("nvalue_depth_m") ? ToVector(r["nvalue_depth_m"], "nvalue_depth_m") : std::vector<double>{};
  const auto nv = Optional(r, "nvalue", nd.size(), NAN);
  // The pairs are written by index into storage of fixed capacity, so the size is compared before
  // the first write.
  if (nd.size() > nValues.points.size()) throw py::value_error("too many N-value pairs");
  for (std::size_t i = 0; i < nd.size(); ++i) {
    if (!std::isfinite(nd[i]) || !std::isfinite(nv[i])) throw py::value_error("N-value pairs must be finite");
    nValues.points[i].depth = static_cast<float>(nd[i]);
    nValues.points[i].n = static_cast<float>(nv[i]);
  }
  nValues.pointCount = static_cast<int>(nd.size());
  PsLog ps;
  const auto pd = r.contains("ps_depth_m") ? ToVector(r["ps_depth_m"], "ps_depth_m") : std::vector<double>{};
  const auto p1 = Optional(r, "ps_velocity1_mps", pd.size(), NAN), p2 = Optional(r, "ps_velocity2_mps", pd.size(), NAN);
  if (pd.size() > static_cast<std::size_t>(kMaxPsRows)) throw py::value_error("too many PS rows");
  for (std::size_t i = 0; i < pd.size(); ++i) {
    if (!std::isfinite(pd[i]) || !std::isfinite(p1[i]) || !std::isfinite(p2[i]))
      throw py::value_error("PS rows must be finite");
    // PS depths and velocities are both stored in km and km/s, so 25 m becomes 0.025. The N-value
    // depths above stay in metres.
    ps.depth[i] = static_cast<float>(pd[i] * 0.001);
    ps.velocity1[i] = static_cast<float>(p1[i] * 0.001);
    ps.velocity2[i] = static_cast<float>(p2[i] * 0.001);
  }
  ps.rowCount = static_cast<int>(pd.size());
  std::string error;
  // The writer returns 0 on success; for anything else it leaves the reason in error, which
  // becomes the text of the ValueError.
  if (WriteAnalysisResult(d, nValues, ps, PathOf(path), &error) != 0) throw py::value_error(error);
}

// The 2D model of a line: its velocity columns and boundary nodes, m and m/s.
py::dict SectionDict(const SectionModel& m) {
  // Velocity columns and boundary nodes are two separate grids with counts of their own, which is
  // why they come back as arrays of different shapes.
  const int columns = m.velocityColumnCount, layers = m.velocityLayerCount;
  // A column of n layers has n - 1 boundaries, so 15 layers give 14. The max keeps the shape valid
  // for a model without layers, where the difference would be -1.
  py::array_t<double> vs({columns, layers}), boundary({columns, std::max(layers - 1, 0)});
  std::vector<double> x;
  for (int j = 0; j < columns; ++j) {
    x.push_back(m.velocityColumnX[j]);
    // Only the velocities are scaled. Positions, boundaries and elevations are already held in
    // metres.
    for (int i = 0; i < layers; ++i) vs.mutable_at(j, i) = m.columnVs[j][i] * 1000.0;
    for (int i = 0; i + 1 < layers; ++i) boundary.mutable_at(j, i) = m.velocityBoundary[j][i];
  }
  const int bColumns = m.boundaryColumnCount, nodes = m.layerNodes;
  py::array_t<double> bx({bColumns, nodes}), be({bColumns, nodes});
  for (int j = 0; j < bColumns; ++j)
    for (int i = 0; i < nodes; ++i) {
      bx.mutable_at(j, i) = m.boundaryX[j][i];
      be.mutable_at(j, i) = m.boundaryElevation[j][i];
    }
  py::dict out;
  out["column_x_m"] = ToArray(x);
  out["column_vs_mps"] = vs;
  out["column_boundary_m"] = boundary;
  out["node_x_m"] = bx;
  out["node_elevation_m"] = be;
  return out;
}

// Reads straight into a SectionModel, without a session or host. The reader's remarks are gathered
// in notes and added to the dict at the end.
py::dict ReadLine(const py::handle& path) {
  const auto file = PathOf(path);
  SectionModel m;
  ReadNotes notes;
  const int r = ReadSection(m, file, &notes);
  // The two codes separate a file that cannot be opened from one that opens but does not hold
  // several curves.
  if (r == -1) throw py::value_error("cannot open file " + file.string());
  if (r == -2) throw py::value_error(file.string() + " is not a multi-curve file");
  py::list curves;
  for (int k = 0; k < m.curveCount; ++k) {
    std::vector<double> f, v, w, calc, tag;
    for (int i = 0; i < m.curvePointCount[k]; ++i) {
      f.push_back(m.curveFrequency[k][i]);
      // Curve velocities of a line are held in m/s and pass unscaled, in contrast to the km/s of a
      // session's single curve and of the 2D model's velocity columns.
      v.push_back(m.curveVelocity[k][i]);
      w.push_back(m.curveWeight[k][i]);
      calc.push_back(m.curveCalculated[k][i]);
      tag.push_back(m.curveTag[k][i]);
    }
    py::dict c;
    c["position_m"] = m.curvePosition[k];
    c["spread_m"] = m.curveSpread[k];
    c["frequency_hz"] = ToArray(f);
    c["velocity_mps"] = ToArray(v);
    c["weight"] = ToArray(w);
    c["calculated_mps"] = ToArray(calc);
    c["tag"] = ToArray(tag);
    curves.append(c);
  }
  py::list profiles;
  for (int p = 0; p < m.nProfileCount; ++p) {
    const NValueProfile& np = m.nProfiles[p];
    std::vector<double> depth, n;
    for (int i = 0; i < std::clamp(np.pointCount, 0, static_cast<int>(np.points.size())); ++i) {
      depth.push_back(np.points[i].depth);
      n.push_back(np.points[i].n);
    }
    py::dict d;
    d["position_m"] = np.position;
    d["depth_m"] = ToArray(depth);
    d["nvalue"] = ToArray(n);
    profiles.append(d);
  }
  // The dict starts with the 2D model's arrays, and the line's other entries are added to it. For
  // a line without a model those arrays are empty but their keys are present.
  py::dict out = SectionDict(m);
  out["data_type"] = m.dataType;
  out["line_spacing_m"] = m.lineSpacing;
  out["curves"] = curves;
  out["nvalue_profiles"] = profiles;
  // The notes are joined into one message, so the list holds either one text or none. The key is
  // set in both cases and callers need not test for it.
  if (!notes.empty()) out["messages"] = std::vector<std::string>{notes.Message(file, 0)};
  else out["messages"] = std::vector<std::string>{};
  return out;
}

// The program's default relations, in m/s and g/cm3 (Vp from Vs: 1.11 Vs + 1290 m/s, at least
// 1.8 Vs; density from Vp in km/s: 1.2475 + 0.3992 Vp - 0.026 Vp^2).
py::array_t<double> DefaultVp(const py::handle& vs) {
  // Built once at the first call and shared by later ones, because the relation takes its
  // coefficients from an AnalysisData in its default state. Nothing here may change it, or later
  // calls would see other defaults.
  static const auto defaults = std::make_unique<AnalysisData>();
  auto v = ToVector(vs, "vs");
  // The relation works in km/s. At 200 m/s the linear part gives 1.11 * 200 + 1290 = 1512 m/s. At
  // 2000 m/s it gives 3510, which is below 1.8 * 2000 = 3600, so 3600 is returned; the lower limit
  // takes over near 1870 m/s.
  for (double& x : v) x = VpFromVs(*defaults, static_cast<float>(x * 0.001)) * 1000.0;
  return ToArray(v);
}
py::array_t<double> DefaultDensity(const py::handle& vp) {
  auto v = ToVector(vp, "vp");
  // At Vp = 1500 m/s the relation is evaluated with 1.5 km/s: 1.2475 + 0.5988 - 0.0585 = 1.7878
  // g/cm3.
  for (double& x : v) x = DensityFromVp(static_cast<float>(x * 0.001));
  return ToArray(v);
}

// Translates between Python arrays and ComputeSiteNumbers, which works in metres and m/s, so
// nothing is scaled here. That function does the range checks and returns an empty optional for a
// profile it rejects.
py::dict Site(const py::handle& thickness, const py::handle& vs) {
  const auto h = ToVector(thickness, "thickness"), v = ToVector(vs, "vs");
  if (h.size() != v.size()) throw py::value_error("thickness and vs must have the same length");
  std::vector<SiteLayer> layers;
  // The last thickness is replaced by 0, so any value may stand there. For 10 m at 200 m/s over a
  // half-space of 400 m/s, the top 30 m take 10/200 + 20/400 = 0.1 s, which makes vs30 300 m/s.
  for (std::size_t i = 0; i < v.size(); ++i) layers.push_back({i + 1 < v.size() ? h[i] : 0.0, v[i]});
  const auto s = ComputeSiteNumbers(layers);
  if (!s) throw py::value_error("a profile needs at least one layer, thicknesses of 0 or more and velocities above 0");
  py::dict d;
  d["vs5_mps"] = s->vs5;
  d["vs10_mps"] = s->vs10;
  d["vs20_mps"] = s->vs20;
  d["vs30_mps"] = s->vs30;
  d["profile_depth_m"] = s->profileDepthM;
  d["half_space_extended"] = s->extrapolated;
  d["nehrp"] = std::string(1, s->nehrp);
  d["ec8"] = std::string(1, s->ec8);
  // Turned into None when the profile does not reach 800 m/s, so a caller must test for None
  // before calculating with it.
  d["depth_to_800_mps_m"] = s->depthTo800M ? py::cast(*s->depthTo800M) : py::none();
  d["ground_period_s"] = s->ground.period;
  d["ground_type"] = s->ground.type;
  // The flag is the opposite of bedrockFound: without a fast enough layer the travel time ends
  // with the profile, and the true period can only be longer.
  d["ground_period_is_lower_bound"] = !s->ground.bedrockFound;
  return d;
}

// The diagnostic files of one analysis go to `out`, or to a folder of its own that is removed
// afterwards.
class WorkingFolder {
 public:
  // A folder named by the caller is created if needed and stays; without one a fresh temporary
  // folder is made. Only the second case sets remove_, so the destructor never deletes a folder
  // the caller chose.
  explicit WorkingFolder(const py::object& out) {
    if (!out.is_none()) {
      path_ = PathOf(out);
      std::error_code ec;
      // The error code is not read: creating a folder that already exists is fine, and the
      // is_directory test that follows decides.
      std::filesystem::create_directories(path_, ec);
      if (!std::filesystem::is_directory(path_)) throw py::value_error("cannot create the folder " + path_.string());
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-python-XXXXXX").string();
    // mkdtemp writes the unique name over the six X characters in place and creates the folder, so
    // it needs a modifiable buffer and the final name is read back from pattern.
    if (!mkdtemp(pattern.data())) throw py::value_error("cannot create a temporary folder");
    path_ = pattern;
    remove_ = true;
  }
  ~WorkingFolder() {
    // The variant with an error code does not throw on a file system error. That matters in a
    // destructor, which may be running because of another exception.
    std::error_code ec;
    if (remove_) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool remove_ = false;
};

// The curve as the 1D analysis holds it: from a file (any curve format the program reads) or
// from a dict of arrays, read by the curve file's rules. Returns the point count.
int LoadCurve(Session& s, PythonHost& host, const py::handle& curve) {
  // A dict is turned into the text of a curve file and read by the same rules as a file. Sorting,
  // merging of equal frequencies and conversion to km/s are thus done in one place, and the
  // returned count can be smaller than the number of points given.
  if (py::isinstance<py::dict>(curve)) {
    const py::dict d = py::reinterpret_borrow<py::dict>(curve);
    if (!d.contains("frequency_hz") || !d.contains("velocity_mps"))
      throw py::value_error("a curve dict needs frequency_hz and velocity_mps");
    const auto f = ToVector(d["frequency_hz"], "frequency_hz"), v = ToVector(d["velocity_mps"], "velocity_mps");
    const auto w = Optional(d, "weight", f.size(), 1.0);
    if (v.size() != f.size()) throw py::value_error("frequency_hz and velocity_mps must have the same length");
    std::string text;
    // Nine significant digits are enough to restore any float exactly, so the detour through text
    // costs no precision in values the session holds as float.
    for (std::size_t i = 0; i < f.size(); ++i) AppendPrintf(text, "%.9g %.9g %.9g\n", f[i], v[i], w[i]);
    return ReadObservedCurve(s, host, text, 1, "curve");
  }
  const auto file = PathOf(curve);
  if (!std::filesystem::is_regular_file(file)) throw py::value_error("cannot open file " + file.string());
  const int n = OpenCurveFile(s, host, file, 1);
  if (n < 0) throw py::value_error(file.string() + " is not a phase velocity curve file");
  return n;
}

// Dialog answers are passed as text; numbers are written with the same nine digits as the points
// of a curve dict.
std::string Number(double v) { return Printf("%.9g", v); }

JacobianKind JacobianOf(const std::string& name) {
  if (name == "difference") return JacobianKind::kDifference;
  if (name == "analytic") return JacobianKind::kAnalytic;
  throw py::value_error("jacobian must be 'difference' or 'analytic'");
}

// Turns the options into dialog answers, loads the curve into a fresh session and runs initial
// model, inversion and comparison on it, then the optional ensemble. The session's final state is
// copied into the dict. An option left at None adds no answer, so the dialog keeps its own
// default. Options are checked before the working folder is made; failures during the run are
// noted and thrown once the GIL is held again.
py::dict Invert1D(const py::handle& curve, py::object layers, py::object depth, const std::string& thickness,
                  const std::string& model, bool increasing, py::object iterations, py::object alpha,
                  py::object beta, py::object epsilon, py::object regularization, bool robust, bool quality,
                  py::object minVelocity, py::object maxVelocity, const py::object& out, int ensembleRuns,
                  std::uint64_t seed, const std::string& jacobian) {
  const JacobianKind kind = JacobianOf(jacobian);
  if (ensembleRuns < 0 || ensembleRuns > 10000) throw py::value_error("ensemble must lie between 0 and 10000");
  // The dialogs' answers, by their labels, as the command line gives them.
  std::vector<std::pair<std::string, std::string>> answers;
  // Rejects NaN, infinity and negative values, and zero too unless zeroAllowed is set, which only
  // beta uses. The range check happens here so that the error can name the Python argument.
  auto positive = [](const py::object& o, const char* name, bool zeroAllowed) {
    const double v = o.cast<double>();
    if (!std::isfinite(v) || v < 0 || (v == 0 && !zeroAllowed))
      throw py::value_error(std::string(name) + (zeroAllowed ? " must be 0 or more" : " must be above 0"));
    return v;
  };
  if (!layers.is_none()) {
    const int n = layers.cast<int>();
    if (n < 2 || n > kMaxSolverLayers) throw py::value_error(Printf("layers must lie between 2 and %d", kMaxSolverLayers));
    answers.emplace_back("initial.layers", std::to_string(n));
  }
  if (!depth.is_none()) answers.emplace_back("initial.depth", Number(positive(depth, "depth", false)));
  // The choices of a group have a label each, and answering "1" selects that one. An unknown name
  // raises instead of falling back to a default.
  if (thickness == "identical") answers.emplace_back("initial.thickness.identical", "1");
  else if (thickness == "variable") answers.emplace_back("initial.thickness.variable", "1");
  else throw py::value_error("thickness must be 'identical' or 'variable'");
  static const std::pair<const char*, const char*> kModels[] = {
      {"linear", "initial.model.linear"}, {"homogeneous", "initial.model.homogeneous"}, {"depth", "initial.model.depth"}};
  bool known = false;
  for (const auto& [name, label] : kModels)
    if (model == name) {
      answers.emplace_back(label, "1");
      known = true;
    }
  if (!known) throw py::value_error("model must be 'linear', 'homogeneous' or 'depth'");
  // Answered only when set. With false no answer is given and the dialog's own setting applies.
  if (increasing) answers.emplace_back("initial.increasing", "1");
  if (!iterations.is_none()) {
    const int n = iterations.cast<int>();
    if (n < 0 || n > 1000) throw py::value_error("iterations must lie between 0 and 1000");
    answers.emplace_back("lsq.iterations", std::to_string(n));
  }
  if (!alpha.is_none()) answers.emplace_back("lsq.alpha", Number(positive(alpha, "alpha", false)));
  if (!beta.is_none()) answers.emplace_back("lsq.beta", Number(positive(beta, "beta", true)));
  if (!epsilon.is_none()) answers.emplace_back("lsq.epsilon", Number(positive(epsilon, "epsilon", false)));
  if (!regularization.is_none())
    answers.emplace_back("lsq.regularization", Number(positive(regularization, "regularization", false)));
  if (robust) answers.emplace_back("lsq.robust", "1");
  if (quality) answers.emplace_back("lsq.quality", "1");
  double range[2] = {0, 0};
  // Each limit is needed by two dialogs, so one argument gives an answer for the initial model and
  // one for the inversion, in km/s: min_velocity = 100 becomes "0.1" in both. Any limit given also
  // switches on the inversion's velocity constraint.
  const std::pair<const py::object*, std::pair<const char*, const char*>> bounds[] = {
      {&minVelocity, {"initial.min_velocity", "lsq.min_velocity"}}, {&maxVelocity, {"initial.max_velocity", "lsq.max_velocity"}}};
  for (int b = 0; b < 2; ++b) {
    if (bounds[b].first->is_none()) continue;
    range[b] = positive(*bounds[b].first, b == 0 ? "min_velocity" : "max_velocity", false);
    answers.emplace_back(bounds[b].second.first, Number(range[b] * 0.001));
    answers.emplace_back(bounds[b].second.second, Number(range[b] * 0.001));
    answers.emplace_back("lsq.constraint", "1");
  }
  // A 0 in range means the limit was not given, since positive() refuses 0. The order is therefore
  // compared only when both limits are present.
  if (range[0] > 0 && range[1] > 0 && range[0] >= range[1])
    throw py::value_error("min_velocity must lie below max_velocity");

  // Declared before the session and the host, so it is destroyed after them and a temporary folder
  // outlives everything that may write into it.
  WorkingFolder folder(out);
  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->workingFolder = folder.path();
  s->inversion.options.jacobian = kind;
  PythonHost host;
  // Must be filled in before the first command runs, because the commands ask the host for their
  // dialog values.
  host.answers = answers;
  const int n = LoadCurve(*s, host, curve);
  // The count is taken after reading, so points that share one frequency count once here.
  if (n < 2) throw py::value_error(Printf("the curve holds %d point%s; an inversion needs at least 2", n, n == 1 ? "" : "s"));
  // A deviation per point for the ensemble: the dict's std_mps, else the final RMSE.
  std::vector<double> sigma;
  // The deviations are matched to the loaded points by frequency and not by index, because the
  // reader may have sorted and merged the points given in the dict.
  if (py::isinstance<py::dict>(curve) && py::reinterpret_borrow<py::dict>(curve).contains("std_mps")) {
    const py::dict cd = py::reinterpret_borrow<py::dict>(curve);
    const auto f = ToVector(cd["frequency_hz"], "frequency_hz"), sd = ToVector(cd["std_mps"], "std_mps");
    if (sd.size() != f.size()) throw py::value_error("std_mps must have one value per point");
    std::vector<FrequencyDeviation> given;
    for (std::size_t k = 0; k < f.size(); ++k)
      if (std::isfinite(sd[k])) given.push_back({static_cast<float>(f[k]), sd[k]});
    const int n = std::clamp(s->data.pointCount, 0, static_cast<int>(s->data.frequency.size()));
    // NAN marks the points for which no deviation was given. They cannot be filled yet, because
    // their substitute, the final RMSE, is known only after the inversion.
    sigma = PointDeviations(given, std::span<const float>(s->data.frequency.data(), static_cast<std::size_t>(n)), NAN);
  }
  int result = 0;
  double finalRms = 0;
  EnsembleResult ensemble;
  {
    py::gil_scoped_release release;
    InitialModelCommand(*s, host);
    // A copy of the state after the initial model and before the inversion, which overwrites the
    // layers in place. The ensemble starts from this copy; taking it later would start every run
    // from the finished result.
    const auto start = std::make_unique<AnalysisData>(s->data);
    // If the host refused an answer while the initial model was built, the inversion is skipped.
    // The 0 keeps the error check below quiet, so that the refusal is what gets reported.
    result = host.refused.empty() ? InversionCommand(*s, host) : 0;
    if (result >= 0 && host.refused.empty()) {
      Compare(*s, host);
      // In km/s like the session's velocities; it is converted to m/s only when it goes into the
      // dict.
      finalRms = CurveRmse(s->data);
      if (ensembleRuns > 0) {
        // Without std_mps one value, the final RMSE, stands for every point. With it, only the
        // entries still NaN are replaced: deviations {5, NaN, 8} keep 5 and 8, and the middle one
        // takes the RMSE.
        if (sigma.empty()) sigma.push_back(finalRms);
        for (double& x : sigma)
          if (!std::isfinite(x)) x = finalRms;
        EnsembleSettings settings;
        settings.runs = ensembleRuns;
        settings.seed = seed;
        ensemble = RunEnsemble(*start, InversionRunFrom(s->inversion, s->data), s->inversion.options, sigma, settings);
      }
    }
  }
  // Tested before result, because a refused answer leaves result at 0 and would otherwise pass as
  // an inversion of 0 iterations.
  if (!host.refused.empty()) throw py::value_error(host.refused);
  // A negative value is an error code; otherwise result is the number of iterations and is
  // returned as such.
  if (result < 0)
    throw py::value_error(Printf("the inversion failed (error=%d): the dispersion curve of a trial model could not be "
                                 "computed", result));
  // This failure shows only in the messages, so it is recognised by its exact wording. Whoever
  // changes that text must change it here as well.
  for (const auto& m : host.messages)
    if (m == "Fatal error in Gauss Elimination") throw py::value_error("the normal equations could not be solved");
  const AnalysisData& d = s->data;
  std::vector<double> top, h, vs, vp, rho, f, obs, calc, w, history;
  double depthSum = 0;
  for (int i = 0; i < d.layerCount; ++i) {
    const bool half = i + 1 == d.layerCount;
    // The depth is noted before the layer's thickness is added, so it is the layer's upper edge:
    // thicknesses of 2 and 3 m over the half-space give the tops 0, 2 and 5. The half-space is
    // reported as 0 thick, whatever the session holds for it.
    top.push_back(depthSum);
    h.push_back(half ? 0.0 : d.solverLayers[i].thickness * 1000.0);
    depthSum += half ? 0.0 : d.solverLayers[i].thickness * 1000.0;
    vs.push_back(d.solverLayers[i].vs * 1000.0);
    vp.push_back(d.solverVp[i] * 1000.0);
    rho.push_back(d.solverDensity[i]);
  }
  for (int i = 0; i < d.pointCount; ++i) {
    f.push_back(d.frequency[i]);
    obs.push_back(d.observedVelocity[i] * 1000.0);
    calc.push_back(d.calculatedVelocity[i] * 1000.0);
    w.push_back(d.weight[i]);
  }
  for (float r : s->inversion.lastRmsHistory) history.push_back(r * 1000.0);
  py::dict r;
  r["top_m"] = ToArray(top);
  r["thickness_m"] = ToArray(h);
  r["vs_mps"] = ToArray(vs);
  r["vp_mps"] = ToArray(vp);
  r["density"] = ToArray(rho);
  r["frequency_hz"] = ToArray(f);
  r["observed_mps"] = ToArray(obs);
  r["calculated_mps"] = ToArray(calc);
  r["weight"] = ToArray(w);
  r["rmse_history_mps"] = ToArray(history);
  r["final_rmse_mps"] = finalRms * 1000.0;
  r["iterations"] = result;
  r["messages"] = host.messages;
  const InversionSettings& set = s->inversion;
  // The band is returned only if it has one value per layer. Otherwise both keys are absent, so
  // callers should test for them.
  if (static_cast<int>(set.lastBandSd.size()) == d.layerCount) {
    std::vector<double> sd, resolution;
    for (int i = 0; i < d.layerCount; ++i) {
      sd.push_back(set.lastBandSd[i] * 1000.0);
      resolution.push_back(set.lastResolution[i]);
    }
    r["vs_sd_mps"] = ToArray(sd);
    r["resolution"] = ToArray(resolution);
  }
  if (ensembleRuns > 0) {
    // Raised although the main inversion succeeded: the caller asked for a band, and no run is
    // left to form it.
    if (ensemble.vs.empty()) throw py::value_error("every run of the ensemble failed");
    std::vector<double> p05, p95, vs30;
    for (int i = 0; i < d.layerCount; ++i) {
      p05.push_back(ensemble.p05[i] * 1000.0);
      p95.push_back(ensemble.p95[i] * 1000.0);
    }
    // Vs30 is computed for each run's whole model and the percentiles are taken from those values.
    // Using the layer percentiles instead would combine extremes of different runs into a profile
    // that no run produced. Each run uses the thicknesses h of the main result.
    for (const auto& model : ensemble.vs) {
      std::vector<SiteLayer> layers;
      for (int i = 0; i < d.layerCount; ++i) layers.push_back({h[i], model[i] * 1000.0});
      if (auto site = ComputeSiteNumbers(layers)) vs30.push_back(site->vs30);
    }
    // One row per successful run. Failed runs have no row and are counted in ensemble_failed, so
    // there can be fewer rows than runs requested.
    py::array_t<double> runs({static_cast<py::ssize_t>(ensemble.vs.size()), static_cast<py::ssize_t>(d.layerCount)});
    for (std::size_t k = 0; k < ensemble.vs.size(); ++k)
      for (int i = 0; i < d.layerCount; ++i) runs.mutable_at(k, i) = ensemble.vs[k][i] * 1000.0;
    r["vs_p05_mps"] = ToArray(p05);
    r["vs_p95_mps"] = ToArray(p95);
    r["ensemble_vs_mps"] = runs;
    r["vs30_p05_mps"] = Percentile(vs30, 5);
    r["vs30_p95_mps"] = Percentile(vs30, 95);
    r["ensemble_failed"] = ensemble.failed;
  }
  return r;
}

// Checks a two-dimensional array against the expected shape and returns it flat, row after row, so
// that element (j, i) is at j * cols + i. In a 3 by 4 array, (2, 1) is at 2 * 4 + 1 = 9. Values
// that are not finite are refused.
std::vector<double> Row2D(const py::handle& a, const char* name, int rows, int cols) {
  FloatArray arr;
  try {
    arr = py::cast<FloatArray>(a);
  } catch (const py::cast_error&) {
    throw py::value_error(std::string(name) + " must be an array of numbers");
  }
  // With no rows expected the shape is not compared, so an empty array of any form will do.
  if (rows == 0) return {};
  if (arr.ndim() != 2 || arr.shape(0) != rows || arr.shape(1) != cols)
    throw py::value_error(Printf("%s must have the shape (%d, %d)", name, rows, cols));
  // The array type forces C order, so the data is contiguous and row by row even if the caller
  // passed a transposed or sliced array, and it can be copied in one go.
  std::vector<double> out(arr.data(), arr.data() + static_cast<std::size_t>(rows) * cols);
  for (double v : out)
    if (!std::isfinite(v)) throw py::value_error(std::string(name) + " must hold finite numbers");
  return out;
}

// Builds a complete SectionModel from the dict and writes it in the last step, so an error in any
// curve or array leaves an existing file unchanged. The 2D model and the boundary nodes are
// optional and independent of each other.
void WriteLine(const py::handle& path, const py::dict& d) {
  auto m = std::make_unique<SectionModel>();
  const py::list curves = d.contains("curves") ? py::list(d["curves"]) : py::list();
  // The loop below stores curve k by index in storage that does not grow, so the number is checked
  // before it starts.
  if (static_cast<int>(curves.size()) > m->allocatedCurves())
    throw py::value_error(Printf("a line holds at most %d curves", m->allocatedCurves()));
  int k = 0;
  for (const auto& item : curves) {
    const py::dict c = py::reinterpret_borrow<py::dict>(item);
    const auto f = ToVector(c["frequency_hz"], "frequency_hz"), v = ToVector(c["velocity_mps"], "velocity_mps");
    const auto w = Optional(c, "weight", f.size(), 1.0), calc = Optional(c, "calculated_mps", f.size(), 0.0);
    const auto tag = Optional(c, "tag", f.size(), 0.0);
    // A curve needs at least one point here, and no more than the section has room for. As in the
    // check above, the limit is asked from the model itself.
    if (v.size() != f.size() || f.empty() || static_cast<int>(f.size()) > m->allocatedPoints())
      throw py::value_error(Printf("curve %d: 1 to %d points with a velocity each", k + 1, m->allocatedPoints()));
    for (std::size_t i = 0; i < f.size(); ++i) {
      if (!std::isfinite(f[i]) || f[i] <= 0 || !std::isfinite(v[i]) || v[i] <= 0 || !std::isfinite(w[i]) ||
          !std::isfinite(calc[i]))
        throw py::value_error(Printf("curve %d, point %zu: frequency and velocity must be finite and above 0", k + 1, i + 1));
      m->curveFrequency[k][i] = static_cast<float>(f[i]);
      // Stored in m/s as given, whereas the velocity columns further down are converted to km/s.
      // ReadLine expects the same two units.
      m->curveVelocity[k][i] = static_cast<float>(v[i]);
      m->curveWeight[k][i] = static_cast<float>(w[i]);
      m->curveCalculated[k][i] = static_cast<float>(calc[i]);
      m->curveTag[k][i] = static_cast<int>(tag[i]);
    }
    m->curvePosition[k] = c.contains("position_m") ? c["position_m"].cast<float>() : 0.0f;
    m->curveSpread[k] = c.contains("spread_m") ? c["spread_m"].cast<float>() : 0.0f;
    m->curvePointCount[k] = static_cast<int>(f.size());
    ++k;
  }
  m->curveCount = k;
  m->lineSpacing = d.contains("line_spacing_m") ? d["line_spacing_m"].cast<float>() : 0.0f;
  const int dataType = d.contains("data_type") ? d["data_type"].cast<int>() : 1;
  m->dataType = dataType;
  // This key decides whether a 2D model is written. When it is present, column_x_m and
  // column_boundary_m must be there too, or the lookup raises a KeyError.
  if (d.contains("column_vs_mps")) {
    const auto x = ToVector(d["column_x_m"], "column_x_m");
    const int columns = static_cast<int>(x.size());
    FloatArray vsArray = py::cast<FloatArray>(d["column_vs_mps"]);
    // The layer count comes from the array's second dimension. An array that is not
    // two-dimensional gives 0 here and is then refused by Row2D, provided there are columns.
    const int layers = vsArray.ndim() == 2 ? static_cast<int>(vsArray.shape(1)) : 0;
    // One entry of velocityColumnX is kept free, so the number of columns may reach its size minus
    // 1.
    if (columns > static_cast<int>(m->velocityColumnX.size()) - 1 || layers > m->allocatedNodes())
      throw py::value_error("too many columns or layers for a line");
    const auto vs = Row2D(d["column_vs_mps"], "column_vs_mps", columns, layers);
    const auto b = Row2D(d["column_boundary_m"], "column_boundary_m", columns, std::max(layers - 1, 0));
    for (int j = 0; j < columns; ++j) {
      m->velocityColumnX[j] = static_cast<float>(x[j]);
      for (int i = 0; i < layers; ++i) m->columnVs[j][i] = static_cast<float>(vs[j * layers + i] * 0.001);
      // Boundary rows are one shorter than velocity rows, so the stride is layers - 1. With 15
      // layers, boundary 3 of column 2 is at 2 * 14 + 3 = 31.
      for (int i = 0; i + 1 < layers; ++i) m->velocityBoundary[j][i] = static_cast<float>(b[j * (layers - 1) + i]);
    }
    m->velocityColumnCount = columns;
    m->velocityLayerCount = layers;
  }
  // The rows of node_x_m are the boundary columns. node_elevation_m must be present and have the
  // same shape.
  if (d.contains("node_x_m")) {
    FloatArray nx = py::cast<FloatArray>(d["node_x_m"]);
    const int columns = nx.ndim() == 2 ? static_cast<int>(nx.shape(0)) : 0;
    const int nodes = nx.ndim() == 2 ? static_cast<int>(nx.shape(1)) : 0;
    if (columns > static_cast<int>(m->boundaryColumnX.size()) - 1 || nodes > m->allocatedNodes())
      throw py::value_error("too many boundary columns or nodes for a line");
    const auto bx = Row2D(d["node_x_m"], "node_x_m", columns, nodes);
    const auto be = Row2D(d["node_elevation_m"], "node_elevation_m", columns, nodes);
    for (int j = 0; j < columns; ++j)
      for (int i = 0; i < nodes; ++i) {
        m->boundaryX[j][i] = static_cast<float>(bx[j * nodes + i]);
        m->boundaryElevation[j][i] = static_cast<float>(be[j * nodes + i]);
      }
    m->boundaryColumnCount = columns;
    m->layerNodes = nodes;
  }
  std::string error;
  if (WriteSection(*m, PathOf(path), dataType, &error) != 0) throw py::value_error(error);
}


// Follows the course of Invert1D for a whole line: options become dialog answers, the line is
// opened through its command, and the 2D initial model and either the joint or the curve-by-curve
// inversion run with the GIL released. Answers are filed under the title of their dialog here, and
// the permitted ranges differ from those of Invert1D.
py::dict Invert2D(const py::handle& line, py::object layers, py::object depth, const std::string& thickness,
                  const std::string& model, bool increasing, bool fill, py::object iterations, py::object alpha,
                  py::object beta, py::object epsilon, py::object regularization, py::object horizontal,
                  py::object minVelocity, py::object maxVelocity, bool perCurve, bool previous,
                  const py::object& out, const py::object& save, int ensembleRuns, std::uint64_t seed,
                  const std::string& jacobian) {
  const JacobianKind kind = JacobianOf(jacobian);
  if (ensembleRuns < 0 || ensembleRuns > 10000) throw py::value_error("ensemble must lie between 0 and 10000");
  // These titles are the keys under which the host files the answers, so they must match the
  // dialogs' titles exactly, in the language the session uses.
  static const char* kInitial = "Initial model for inversion";
  static const char* kLsm = "Least Square Method";
  PythonHost host;
  // Both references are still used after further titles have been added, so the container must
  // keep its elements in place when it grows, as std::map does.
  auto& initial = host.answersByTitle[kInitial];
  auto& lsm = host.answersByTitle[kLsm];
  // Checks a value against limits that are themselves allowed and returns it as text for a dialog.
  auto number = [](const py::object& o, const char* name, double lo, double hi) {
    const double v = o.cast<double>();
    if (!std::isfinite(v) || v < lo || v > hi) throw py::value_error(Printf("%s must lie between %g and %g", name, lo, hi));
    return Number(v);
  };
  if (!layers.is_none()) initial.emplace_back("initial.layers", number(layers, "layers", 2, 50));
  if (!depth.is_none()) initial.emplace_back("initial.depth", number(depth, "depth", 0.001, 1.0e6));
  if (!iterations.is_none()) lsm.emplace_back("lsq.iterations", number(iterations, "iterations", 0, 1000));
  if (!alpha.is_none()) lsm.emplace_back("lsq.alpha", number(alpha, "alpha", 0, 1.0e6));
  if (!beta.is_none()) lsm.emplace_back("lsq.beta", number(beta, "beta", 1.0e-6, 1.0e6));
  if (!epsilon.is_none()) lsm.emplace_back("lsq.epsilon", number(epsilon, "epsilon", 0, 1.0e6));
  if (!regularization.is_none()) lsm.emplace_back("lsq.regularization", number(regularization, "regularization", 0, 1.0e6));
  if (!horizontal.is_none())
    host.answersByTitle["Horizontal regularization"].emplace_back("horizontal.regularization",
                                                                 number(horizontal, "horizontal", 0, 1.0e6));
  if (thickness == "identical") initial.emplace_back("initial.thickness.identical", "1");
  else if (thickness == "variable") initial.emplace_back("initial.thickness.variable", "1");
  else throw py::value_error("thickness must be 'identical' or 'variable'");
  if (model == "linear") initial.emplace_back("initial.model.linear", "1");
  else if (model == "homogeneous") initial.emplace_back("initial.model.homogeneous", "1");
  else if (model == "depth") initial.emplace_back("initial.model.depth", "1");
  else throw py::value_error("model must be 'linear', 'homogeneous' or 'depth'");
  if (increasing) initial.emplace_back("initial.increasing", "1");
  // Answered in either case, so that fill = False really switches the interpolation off and does
  // not leave the choice to the dialog's setting. The answer for previous below works the same
  // way.
  initial.emplace_back("initial.horizontal_interpolation", fill ? "1" : "0");
  host.answersByTitle["MASW inversion"].emplace_back("per_curve.previous", previous ? "1" : "0");
  double range[2] = {0, 0};
  const std::pair<const py::object*, std::pair<const char*, const char*>> bounds[] = {
      {&minVelocity, {"initial.min_velocity", "lsq.min_velocity"}}, {&maxVelocity, {"initial.max_velocity", "lsq.max_velocity"}}};
  for (int b = 0; b < 2; ++b) {
    if (bounds[b].first->is_none()) continue;
    range[b] = bounds[b].first->cast<double>();
    // The limits apply after conversion to km/s: 0.001 to 100 km/s allows 1 to 100000 m/s.
    const std::string kms = number(py::float_(range[b] * 0.001), b == 0 ? "min_velocity" : "max_velocity", 0.001, 100.0);
    initial.emplace_back(bounds[b].second.first, kms);
    lsm.emplace_back(bounds[b].second.second, kms);
    lsm.emplace_back("lsq.constraint", "1");
  }
  if (range[0] > 0 && range[1] > 0 && range[0] >= range[1])
    throw py::value_error("min_velocity must lie below max_velocity");
  // The per-curve ensemble repeats each column's 1D inversion as "Inversion (2D)" ran it.
  const double ensembleAlpha = alpha.is_none() ? 0.2 : alpha.cast<double>();
  // These substitutes serve only the per-curve ensemble. They have to agree with what the
  // per-curve inversion uses when alpha and beta are left out, or the band would belong to a
  // different inversion than the result.
  const double ensembleBeta = beta.is_none() ? 1.0 : beta.cast<double>();

  const auto file = PathOf(line);
  if (!std::filesystem::is_regular_file(file)) throw py::value_error("cannot open file " + file.string());
  WorkingFolder folder(out);
  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->workingFolder = folder.path();
  s->inversion.options.jacobian = kind;
  // Commands that would ask for a file take it from the host, so the path is set before the line
  // is opened. Saving works the same way with savePath.
  host.openPath = file;
  if (OpenSectionCommand(*s, host) < 0) throw py::value_error(file.string() + " cannot be read as a multi-curve file");
  // A reference into the session and not a copy: the commands below change this section, and the
  // results are read from it afterwards.
  SectionModel& sec = s->section;
  if (sec.curveCount < 1) throw py::value_error(file.string() + " holds no curve");
  // Tells the commands that the session now holds a line, and makes the first curve the current
  // one.
  s->data.dataKind = DataKind::kSection;
  s->data.currentCurve = 0;
  int result = 0;
  std::vector<double> before, after;
  SectionEnsembleResult band;
  {
    py::gil_scoped_release release;
    // -100 is a marker of this function for a missing initial model. It keeps that case apart from
    // the inversion's own error codes, which are reported by number.
    if (InitialModel2DCommand(*s, host) != CommandResult::kDone) result = -100;
    if (result == 0) {
      // The ensemble starts where the run does.
      std::unique_ptr<SectionModel> start;
      // Copied after the initial model is built and before the inversion changes it. Without an
      // ensemble the copy is skipped and start stays null, which the test further down relies on.
      if (ensembleRuns > 0) CopySectionForInversion(sec, *(start = std::make_unique<SectionModel>()));
      // Taken between initial model and inversion, so before holds the misfit of the starting
      // model and after that of the result, one value per curve.
      SectionCurveRmse(s->data, sec, before);
      result = perCurve ? PerCurveInversionCommand(*s, host) : JointInversionCommand(*s, host);
      SectionCurveRmse(s->data, sec, after);
      if (result == 0 && start) {
        EnsembleSettings settings;
        settings.runs = ensembleRuns;
        settings.seed = seed;
        // Each curve's noise level comes from its own final misfit, so a badly fitted curve is
        // varied more than a well fitted one.
        const std::vector<double> sigma = SectionCurveDeviations(sec, after);
        if (perCurve) {
          // The settings are taken from the session, then alpha and beta are set to the values
          // chosen at the top, so that every run starts with the caller's values or the defaults.
          InversionRun run = InversionRunFrom(s->inversion, s->data);
          run.alpha = ensembleAlpha;
          run.beta = ensembleBeta;
          band = RunPerCurveEnsemble(*start, s->data, run, s->inversion.options, sigma, settings);
        } else {
          band = RunJointEnsemble(*start, s->data, s->inversion.options, sigma, settings);
        }
      }
    }
  }
  if (!host.refused.empty()) throw py::value_error(host.refused);
  if (result == -100) throw py::value_error("no initial model could be built");
  if (result != 0) throw py::value_error(Printf("the inversion ended with error %d", result));
  // Reached only when nothing was refused and the inversion returned 0, so a failed inversion
  // writes no file. The command returns 1 on success.
  if (!save.is_none()) {
    host.savePath = PathOf(save);
    if (SaveSectionCommand(*s, host) != 1) throw py::value_error("cannot write " + host.savePath->string());
  }
  py::dict r = SectionDict(sec);
  std::vector<double> positions;
  for (int k = 0; k < sec.curveCount; ++k) positions.push_back(sec.curvePosition[k]);
  std::vector<double> b, a;
  for (double v : before) b.push_back(v * 1000.0);
  for (double v : after) a.push_back(v * 1000.0);
  r["curve_position_m"] = ToArray(positions);
  r["rmse_before_mps"] = ToArray(b);
  r["rmse_after_mps"] = ToArray(a);
  if (ensembleRuns > 0) {
    // A cell that no run reached is NaN, which is normal for single cells. Only when every cell is
    // NaN has the whole ensemble failed.
    bool anyBand = false;
    for (float v : band.p05) anyBand = anyBand || std::isfinite(v);
    if (!anyBand) throw py::value_error("every run of the ensemble failed");
    // The rows follow the curves and not the velocity columns, so these arrays can have fewer rows
    // than column_vs_mps.
    const std::array<py::ssize_t, 2> shape{band.columns, band.layers};
    py::array_t<double> p05(shape), p95(shape), width(shape);
    for (int k = 0; k < band.columns; ++k)
      for (int l = 0; l < band.layers; ++l) {
        const std::size_t c = band.Cell(k, l);
        p05.mutable_at(k, l) = band.p05[c] * 1000.0;
        p95.mutable_at(k, l) = band.p95[c] * 1000.0;
        // A ratio and therefore not scaled to m/s: percentiles of 180 and 220 around a median of
        // 200 give 0.2.
        width.mutable_at(k, l) = band.RelativeWidth(k, l);
      }
    r["column_vs_p05_mps"] = p05;
    r["column_vs_p95_mps"] = p95;
    r["column_band_relative_width"] = width;
    r["ensemble_failed"] = band.failed;
  }
  r["messages"] = host.messages;
  return r;
}

}  // namespace
}  // namespace tavrin::python

// Binds the functions above under their Python names. The module name must equal the name of the
// built library, or the import fails. pybind11 matches the py::arg entries to the C++ parameters
// by position, so a new parameter goes to the same place in both lists. The defaults exist only
// here, and a py::value_error thrown above arrives as ValueError.
PYBIND11_MODULE(tavrin, m) {
  using namespace tavrin::python;
  m.doc() = "Tavrin's surface-wave engine: Rayleigh-wave dispersion of layered models and the "
            "observed-curve, survey-line and analysis-result files. Units: m, m/s, Hz, g/cm3.";
  m.attr("__version__") = TAVRIN_VERSION;
  m.def("dispersion", &Dispersion, py::arg("thickness"), py::arg("vs"), py::arg("vp"), py::arg("density"),
        py::arg("frequencies"), py::arg("modes") = 1, py::arg("group") = false, py::arg("reference_scan") = false,
        R"(Rayleigh-wave phase velocities of a layered model.

thickness   layer thicknesses (m), one per layer; the last layer is the half-space and its
            thickness is ignored
vs, vp      S- and P-wave velocities (m/s), vp above vs
density     densities (g/cm3)
frequencies frequencies (Hz), any order, above 0
modes       number of modes (1 = fundamental only, at most 20)
group       also return group velocities (m/s)
reference_scan  use the plain upward scan instead of the fast search (for checks)

Returns an array of shape (modes, len(frequencies)) in m/s, NaN where a mode has no root
below the half-space S velocity; with group=True a pair (phase, group). Raises ValueError for
an invalid model, with the solver's message.)");
  m.def("default_vp", &DefaultVp, py::arg("vs"),
        "P-wave velocities (m/s) from S-wave velocities vs (m/s) by the program's default relation\n"
        "(1.11 Vs + 1290 m/s, at least 1.8 Vs).");
  m.def("default_density", &DefaultDensity, py::arg("vp"),
        "Densities (g/cm3) from P-wave velocities vp (m/s) by the program's default relation.");
  m.def("site", &Site, py::arg("thickness"), py::arg("vs"),
        R"(Site numbers of an S-wave profile: thickness (m; the last layer is the half-space and
its thickness is ignored) and vs (m/s). Returns a dict: vs5_mps, vs10_mps, vs20_mps, vs30_mps
(Z / travel time over the top Z m; the half-space carries on below a shallower profile, and
half_space_extended says so), profile_depth_m, nehrp and ec8 (site class letters), depth_to_800_mps_m
(None when not reached), ground_period_s and ground_type (4 x the travel time through the layers
up to the first one faster than 300 m/s; ground_period_is_lower_bound when none is).)");
  // All options after the curve must be named, which lets new ones be inserted without breaking
  // existing calls. An option that defaults to None is left to its dialog, so the number in the
  // help text describes the dialog's default and has to be kept in step with it.
  m.def("invert1d", &Invert1D, py::arg("curve"), py::kw_only(), py::arg("layers") = py::none(),
        py::arg("depth") = py::none(), py::arg("thickness") = "variable", py::arg("model") = "depth",
        py::arg("increasing") = false, py::arg("iterations") = py::none(), py::arg("alpha") = py::none(),
        py::arg("beta") = py::none(), py::arg("epsilon") = py::none(), py::arg("regularization") = py::none(),
        py::arg("robust") = false, py::arg("quality") = false, py::arg("min_velocity") = py::none(),
        py::arg("max_velocity") = py::none(), py::arg("out") = py::none(), py::arg("ensemble") = 0,
        py::arg("seed") = 1, py::arg("jacobian") = "difference",
        R"(The 1D analysis of tavrin-cli analyze: initial model, damped least-squares inversion of the
S-wave velocities, comparison. Options left at None take the dialogs' defaults.

curve          a curve file (.pv or a table of another tool) or a dict with frequency_hz (Hz),
               velocity_mps (m/s) and optionally weight
layers         number of layers, the half-space included (default 15)
depth          depth of the model's half-space, m (default 15)
thickness      'variable' (growing with depth, default) or 'identical'
model          initial velocities: 'depth' (depth conversion of the curve, default), 'linear'
               or 'homogeneous'
increasing     keep the initial velocities non-decreasing with depth
iterations     number of iterations (default 10)
alpha, beta, epsilon, regularization  the "Least Square Method" values (step factor, its
               growth, the initial damping, the weight of the smoothing rows)
robust         robust estimation; quality: weight the points by their weight
min_velocity, max_velocity  velocity range of the initial model and the inversion, m/s
out            folder for the diagnostic files (default: a temporary one, removed)
ensemble       number of further inversions for the uncertainty band (default 0: none), each
               from the curve with Gaussian noise of each point's deviation (the dict's std_mps
               in m/s, else the final RMSE) and from a starting model perturbed by up to 10 %
seed           seed of the ensemble (the same seed gives the same band on any number of threads)
jacobian       'difference' (the defined perturbation, default) or 'analytic' (derivatives of the
               secular function, several times faster)

Returns a dict: top_m, thickness_m (0 for the half-space), vs_mps, vp_mps, density (the model);
frequency_hz, observed_mps, calculated_mps, weight (the points and the final model's curve);
rmse_history_mps (one value per evaluated model), final_rmse_mps, iterations, messages;
vs_sd_mps and resolution (the linearized band: each layer's Vs standard deviation from the final
Jacobian and the fit's residuals, and how far the data rather than the smoothing fix it, 0..1); with an
ensemble also vs_p05_mps and vs_p95_mps (per layer), ensemble_vs_mps (runs x layers),
vs30_p05_mps, vs30_p95_mps and ensemble_failed (runs left out).
Raises ValueError for bad options or when the inversion fails.)");
  // Unlike the other switches, fill is on by default. The line must be a file, since there is no
  // dict form as for the curve of invert1d.
  m.def("invert2d", &Invert2D, py::arg("line"), py::kw_only(), py::arg("layers") = py::none(),
        py::arg("depth") = py::none(), py::arg("thickness") = "variable", py::arg("model") = "depth",
        py::arg("increasing") = false, py::arg("fill") = true, py::arg("iterations") = py::none(),
        py::arg("alpha") = py::none(), py::arg("beta") = py::none(), py::arg("epsilon") = py::none(),
        py::arg("regularization") = py::none(), py::arg("horizontal") = py::none(),
        py::arg("min_velocity") = py::none(), py::arg("max_velocity") = py::none(), py::arg("per_curve") = false,
        py::arg("previous") = false, py::arg("out") = py::none(), py::arg("save") = py::none(),
        py::arg("ensemble") = 0, py::arg("seed") = 1, py::arg("jacobian") = "difference",
        R"(The 2D analysis of tavrin-cli analyze2d on a survey line (.pvs): the 2D initial model and the
joint inversion of every curve (or, with per_curve=True, the 1D inversion curve by curve).
Options left at None take the dialogs' defaults.

line           the multi-curve file (.pvs)
layers, depth  layers per column (half-space included) and the depth of the half-space (m)
thickness, model, increasing  as for invert1d; fill: fill columns without a curve by
               horizontal interpolation (default True)
iterations, alpha, beta, epsilon, regularization  the "Least Square Method" values
horizontal     weight of the horizontal smoothing rows of the joint inversion
min_velocity, max_velocity  velocity range, m/s
per_curve, previous  invert curve by curve, each from the previous curve's result
out            folder for the diagnostic files (default: a temporary one, removed)
save           write the inverted line to this .pvs file
ensemble       number of further inversions of the line for each cell's uncertainty band
               (default 0: none), each from the curves with Gaussian noise of each curve's final
               RMSE (m/s) and from a starting model perturbed by up to 10 %
seed           seed of the ensemble (the same seed gives the same band on any number of threads)
jacobian       'difference' (default) or 'analytic'

Returns a dict: column_x_m, column_vs_mps (columns x layers), column_boundary_m (columns x
layers-1), node_x_m, node_elevation_m (the 2D model); curve_position_m, rmse_before_mps and
rmse_after_mps (each curve's misfit before and after); messages; with an ensemble also
column_vs_p05_mps and column_vs_p95_mps (curves x layers, m/s: the 5th and 95th percentiles of
the Vs of the column of each curve, NaN for a cell no run reached), column_band_relative_width
(curves x layers: (p95 - p05) / median, a fraction, NaN without a band) and ensemble_failed (runs
left out). Raises ValueError when the file cannot be read or the inversion fails (nothing is
saved then).)");
  // A dict from read_line can be passed back as it is: keys that WriteLine does not look up, such
  // as messages, are ignored.
  m.def("write_line", &WriteLine, py::arg("path"), py::arg("line"),
        R"(Writes a survey line (.pvs) from a dict with the keys read_line returns: curves (dicts of
position_m, spread_m, frequency_hz, velocity_mps and optionally weight, calculated_mps, tag),
data_type, line_spacing_m, and optionally the 2D model (column_x_m, column_vs_mps in m/s,
column_boundary_m) and the boundary nodes (node_x_m, node_elevation_m). Shots, auxiliary tables
and N-value profiles are not written. The file is replaced only once complete.)");
  m.def("read_curve", &ReadCurve, py::arg("path"), py::arg("weights") = true,
        R"(Reads an observed curve (.pv): frequency (Hz), phase velocity (m/s) and, with
weights=True, a weight per line. Returns a dict with frequency_hz, velocity_mps, weight (arrays,
sorted by frequency, equal frequencies merged) and messages (what the reader reported).)");
  m.def("write_curve", &WriteCurve, py::arg("path"), py::arg("frequency_hz"), py::arg("velocity_mps"),
        py::arg("weight") = py::none(),
        R"(Writes an observed curve (.pv): frequency_hz (Hz), velocity_mps (m/s) and weight
(default 1 for every point). The file is replaced only once the new content is complete.)");
  m.def("read_result", &ReadResult, py::arg("path"),
        R"(Reads an analysis result (.rst). Returns a dict of arrays: frequency_hz, observed_mps,
calculated_mps, weight (the points); thickness_m, vs_mps, vp_mps, density (the layered model,
the last layer the half-space, written 99000 m thick); nvalue_depth_m, nvalue (the N-value
profile); ps_depth_m, ps_velocity1_mps, ps_velocity2_mps (the PS-logging rows); messages.)");
  // Only arrays the dict contains are checked against each other, so a result with points alone,
  // or with a model alone, can be written.
  m.def("write_result", &WriteResult, py::arg("path"), py::arg("result"),
        R"(Writes an analysis result (.rst) from a dict with the keys read_result returns (m, m/s,
Hz, g/cm3); missing arrays are empty, a missing weight is 1 and a missing calculated velocity 0.)");
  m.def("read_line", &ReadLine, py::arg("path"),
        R"(Reads a survey line (.pvs). Returns a dict: data_type, line_spacing_m; curves, a list of
dicts (position_m, spread_m, frequency_hz, velocity_mps, weight, calculated_mps, tag); the 2D
model as column_x_m (m), column_vs_mps (columns x layers, m/s) and column_boundary_m (columns x
layers-1, m); the boundary nodes node_x_m and node_elevation_m (m); nvalue_profiles (dicts of
position_m, depth_m, nvalue); messages (what the reader reported).)");
}
