// The fast root search on degenerate models and on models where it once went wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "forward/dispersion.h"
#include "forward/secular.h"
#include "forward/solver_models.h"

namespace tavrin {
namespace {

struct Log : SolverMessageSink {
  std::vector<std::string> messages;
  void Message(std::string_view text) override { messages.emplace_back(text); }
};

struct Outcome {
  int code = 0;
  std::vector<float> velocity;
  std::vector<ModeSet> modes;
  std::vector<std::string> messages;
};

Outcome Compute(const test::LayeredModel& m, const std::vector<float>& f, int modes, int show,
            RootSearch search) {
  Outcome o;
  o.velocity.assign(f.size(), -1.0f);
  o.modes.resize(f.size());
  Log log;
  SolverOptions opt;
  opt.search = search;
  opt.messages = &log;
  o.code = DispersionAtFrequencies(m.layers, m.vp, m.density, f, o.velocity, modes, show, o.modes, opt);
  o.messages = log.messages;
  return o;
}

// Relative agreement. The tracked search may refine a root from a closer start than the scan
// (both well inside the refinement tolerance 1e-4): roots agree within 1e-6.
bool Close(float a, float b, float tolerance) {
  return a == b || std::fabs(a - b) <= tolerance * std::max(std::fabs(a), std::fabs(b));
}
constexpr float kRootTolerance = 1e-6f;
constexpr float kGroupTolerance = 1e-5f;

// Group velocity and amplitude at the root near c at frequency f (Hz), by secant steps on the
// secular function until they no longer change it. Both searches evaluate them a little off that
// root: the fast one closer (its last Newton step is tiny), the scan up to a step of the
// refinement tolerance.
bool ConvergedRoot(const test::LayeredModel& m, double f, double c, float& root, float& u,
                   float& a) {
  SolverModel model;
  if (!BuildSolverModel(m.layers, m.vp, m.density, nullptr, model)) return false;
  const double omega = 2.0 * 3.14159265358979323846 * f;
  SecularState st;
  auto value = [&](double v) {
    return SecularFunction(model, omega, v, 0, st) == 0 ? st.x[4] : std::nan("");
  };
  double c1 = c * (1.0 + 1e-7), f0 = value(c), f1 = value(c1), c0 = c;
  for (int k = 0; k < 50 && f1 != f0 && std::fabs(c1 - c0) > 1e-15 * c1; ++k) {
    const double next = c1 - f1 * (c1 - c0) / (f1 - f0);
    c0 = c1;
    f0 = f1;
    c1 = next;
    f1 = value(c1);
  }
  // The scan's root may lie anywhere within its refinement tolerance (1e-4) of the converged
  // one: its last Newton step can stop that early where a layer's evanescent factor sets in
  // between its evaluations and scales X (d5 / |d3| stays smooth, X jumps).
  if (!(std::fabs(c1 - c) <= 1e-4 * c) || SecularFunction(model, omega, c1, 2, st) != 0)
    return false;
  root = static_cast<float>(c1);
  u = static_cast<float>(st.groupVelocity);
  a = static_cast<float>(st.amplitude);
  return true;
}

// The fast search's root, group velocity and amplitude (x) agree with the scan's (y) within
// kRootTolerance and kGroupTolerance, or with those at the converged root.
bool SameRoot(const test::LayeredModel& m, double f, const ModeSet& x, const ModeSet& y, int k) {
  if (Close(x.velocity[k], y.velocity[k], kRootTolerance) &&
      Close(x.groupVelocity[k], y.groupVelocity[k], kGroupTolerance) &&
      Close(x.amplitude[k], y.amplitude[k], kGroupTolerance))
    return true;
  float c = 0.0f, u = 0.0f, a = 0.0f;
  return ConvergedRoot(m, f, y.velocity[k], c, u, a) && Close(x.velocity[k], c, kRootTolerance) &&
         Close(x.groupVelocity[k], u, kGroupTolerance) && Close(x.amplitude[k], a, kGroupTolerance);
}

// The fast search's velocity x agrees with the scan's y, or with the converged root near it.
bool SameVelocity(const test::LayeredModel& m, double f, float x, float y) {
  float c = 0.0f, u, a;
  return Close(x, y, kRootTolerance) ||
         (ConvergedRoot(m, f, y, c, u, a) && Close(x, c, kRootTolerance));
}

bool SameVelocities(const test::LayeredModel& m, const std::vector<float>& f,
                    const std::vector<float>& x, const std::vector<float>& y) {
  if (x.size() != y.size() || f.size() < x.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (!SameVelocity(m, f[i], x[i], y[i])) return false;
  return true;
}

// A difference, described for the failure message; empty when both agree.
std::string Compare(const Outcome& a, const Outcome& b, int modes, const test::LayeredModel& m,
                    const std::vector<float>& f) {
  std::ostringstream s;
  if (a.code != b.code) s << "code " << a.code << " vs " << b.code << "; ";
  if (a.messages != b.messages) s << "messages differ; ";
  for (size_t i = 0; i < a.velocity.size(); ++i) {
    if (!SameVelocity(m, f[i], a.velocity[i], b.velocity[i]))
      s << "point " << i << ": " << a.velocity[i] << " vs " << b.velocity[i] << "; ";
    for (int k = 0; k < modes; ++k) {
      const ModeSet &x = a.modes[i], &y = b.modes[i];
      if (!SameRoot(m, f[i], x, y, k))
        s << "point " << i << " mode " << k + 1 << ": " << x.velocity[k] << " vs " << y.velocity[k]
          << " (U " << x.groupVelocity[k] << " vs " << y.groupVelocity[k] << ", amplitude "
          << x.amplitude[k] << " vs " << y.amplitude[k] << "); ";
    }
  }
  return s.str();
}

std::string Describe(const test::LayeredModel& m, const std::vector<float>& f, int modes) {
  std::ostringstream s;
  s.precision(17);
  s << "modes " << modes << "; layers (h, vs, vp, rho):";
  for (size_t i = 0; i < m.layers.size(); ++i)
    s << " (" << m.layers[i].thickness << ", " << m.layers[i].vs << ", " << m.vp[i] << ", "
      << m.density[i] << ")";
  s << "; f:";
  for (float x : f) s << " " << x;
  return s.str();
}


}  // namespace
}  // namespace tavrin
namespace tavrin {
namespace {

// Degenerate and unphysical models: neither search crashes, both return the same codes, and
// every root the fast search returns is a sign change of the secular function. (Its roots may
// be others than the scan's: a layer of 1000 km guides modes far closer than any scan step, and
// where P equals S the scan's step passes over a root pair.)
TEST(RootSearchEquivalence, OddModelsGiveRootsOnBothPaths) {
  std::vector<test::LayeredModel> models;
  auto add = [&](std::initializer_list<std::array<double, 4>> rows) {
    test::LayeredModel m;
    for (const auto& r : rows) m.Add(r[0], r[1], r[2], r[3]);
    models.push_back(m);
  };
  add({{1e-9, 0.2, 0.5, 1.8}, {99, 0.4, 1.0, 2.0}});             // a vanishing layer
  add({{1e3, 0.2, 0.5, 1.8}, {99, 0.4, 1.0, 2.0}});              // a layer thicker than any wave
  add({{0.005, 0.3, 0.2, 1.8}, {99, 0.5, 0.4, 2.0}});            // P slower than S
  add({{0.005, 0.3, 0.3, 1.8}, {0.01, 0.2, 0.2, 1.8}, {99, 0.5, 0.5, 2.0}});  // P equal to S
  add({{0.005, 0.2, 0.5, 1.8}, {99, 0.2, 0.5, 1.8}});            // homogeneous
  add({{0.005, 0.2, 0.5, 1.8}, {99, 5.0, 9.0, 3.0}});            // a very stiff half-space
  add({{-0.005, 0.2, 0.5, 1.8}, {99, 0.4, 1.0, 2.0}});           // a negative thickness
  for (size_t k = 0; k < models.size(); ++k) {
    const test::LayeredModel& m = models[k];
    const std::vector<float> f = {2, 5, 10, 20, 40, 80};
    for (int modes : {1, 3}) {
      const Outcome a = Compute(m, f, modes, 1, RootSearch::kFast);
      const Outcome b = Compute(m, f, modes, 1, RootSearch::kReferenceScan);
      EXPECT_EQ(a.code, b.code) << "model " << k << ", " << modes << " modes";
      SolverModel model;
      if (!BuildSolverModel(m.layers, m.vp, m.density, nullptr, model) || !model.layersValid) continue;
      // The modes of the 1000 km layer lie closer than a float's rounding of the velocity.
      if (m.layers[0].thickness > 1.0) continue;
      for (size_t i = 0; i < f.size(); ++i)
        for (int j = 0; j < modes; ++j) {
          const double c = modes > 1 ? a.modes[i].velocity[j] : std::max(0.0f, a.velocity[i]);
          if (c == 0.0) continue;
          SecularState lo, hi;
          const double omega = 2.0 * 3.14159265358979323846 * f[i];
          ASSERT_EQ(SecularFunction(model, omega, c * (1 - 1e-6), 0, lo), 0);
          ASSERT_EQ(SecularFunction(model, omega, c * (1 + 1e-6), 0, hi), 0);
          EXPECT_LE(lo.x[4] * hi.x[4], 0.0) << "model " << k << ", " << f[i] << " Hz, mode " << j + 1;
        }
    }
  }
}

// A slow top layer over stiff ones, with a long first frequency step: between 1.7 and 8.1 Hz the
// fundamental passes to the branch of the top layer, far below the continuation of the first
// root, where the scan finds it.
TEST(RootSearchEquivalence, LongFrequencyStepOverASlowTopLayer) {
  test::LayeredModel m;
  m.Add(0.0071798534, 0.0854344627, 0.1919454478, 1.7263458841);
  m.Add(0.0147132114, 0.3704230693, 0.6102337073, 1.9038468683);
  m.Add(0.0193490805, 0.3799226801, 1.7117141750, 1.6490576869);
  m.Add(0.0066986012, 0.5696623250, 1.9223251808, 1.6587428561);
  m.Add(0.0081586383, 0.6367750815, 2.3511398469, 1.9725488415);
  m.Add(0.0051465971, 0.7429196406, 3.0619279580, 1.7899205158);
  m.Add(0.0068010637, 0.7644809360, 2.6249973322, 1.8506325669);
  m.Add(99.0, 0.7806363393, 2.1491777518, 1.9245414909);
  const std::vector<float> f = {1.6745511f, 8.1432905f, 9.7972765f, 15.804943f, 19.208742f};
  const Outcome fast = Compute(m, f, 1, 1, RootSearch::kFast);
  const Outcome ref = Compute(m, f, 1, 1, RootSearch::kReferenceScan);
  EXPECT_EQ(Compare(fast, ref, 1, m, f), "");
}

// Random models where the tracked search once returned another root than the scan:
// - a thin slow top layer takes the fundamental over at 38.7 Hz, and a sign change pair
//   (0.2099, 0.2195 km/s) lies between two coarse samples whose slopes both rise;
// - a two-layer model whose modes converge to the top layer's Rayleigh velocity;
// - mode 4 predicted past the half-space S velocity (0.338 km/s over 0.297): the nearest sign
//   change there is mode 5's.
TEST(RootSearchEquivalence, RootPairsAndPredictionsPastTheHalfSpace) {
  struct Fixture {
    std::vector<std::array<double, 4>> layers;  // h, vs, vp, rho
    std::vector<float> f;
    int modes;
  };
  const std::vector<Fixture> fixtures = {
      {{{0.001084016405550968, 0.10396932226149143, 1.4054059477102556, 1.7720456369327315},
        {0.015839869837038865, 0.2527892133528839, 0.47262773397144192, 2.1816216085740052},
        {0.0058005176818595704, 0.25302358583985896, 1.5708561802822434, 2.1306282794880316},
        {0.0095430225300616005, 0.26975183070473729, 0.91338378814690768, 1.9822437298425579},
        {0.0092006391963896511, 0.27652637475415714, 1.5969442759771144, 2.0336357925091813},
        {0.010941353876978581, 0.50813819945711614, 1.8540334013973991, 1.9316465906102709},
        {0.01973737622657307, 0.54226046265426486, 2.1556035073333897, 1.9520029978810032},
        {0.0069863408060788484, 0.60898726275177839, 1.9659758616544745, 2.0753346963807635}},
       {6.10252f, 9.372724f, 13.160576f, 15.923183f, 18.688078f, 22.690098f, 24.851633f,
        29.123825f, 29.956518f, 33.542435f, 38.67643f, 41.155884f, 42.757565f, 48.1549f},
       1},
      {{{0.010617983314384329, 0.10285099378891659, 1.4041646031056976, 1.9992327314023002},
        {0.019478827216314009, 0.2488537466783044, 1.566227658812918, 2.1599580816721335}},
       {3.76049f, 5.359307f, 6.958125f, 8.556942f, 10.155759f, 11.754576f, 13.353393f,
        14.95221f, 16.551027f, 18.149845f, 19.748661f, 21.347479f, 22.946297f, 24.545113f,
        26.14393f, 27.742746f, 29.341564f, 30.940382f, 32.5392f, 34.138016f, 35.736832f,
        37.33565f, 38.934467f, 40.533283f},
       4},
      {{{0.016030070746759217, 0.14575380277868052, 0.57218401203649261, 1.8553065779522444},
        {0.011046983801826529, 0.26354564650804596, 0.94562992205458696, 1.7240340151593847},
        {0.012180555524239682, 0.29681086851773886, 0.75545415753011314, 2.129158639437474}},
       {12.443f, 14.570883f, 20.40649f, 25.4939f, 30.48392f, 36.43938f, 39.969463f, 45.104492f},
       4},
  };
  for (size_t k = 0; k < fixtures.size(); ++k) {
    test::LayeredModel m;
    for (const auto& l : fixtures[k].layers) m.Add(l[0], l[1], l[2], l[3]);
    const Outcome fast = Compute(m, fixtures[k].f, fixtures[k].modes, 0, RootSearch::kFast);
    const Outcome ref = Compute(m, fixtures[k].f, fixtures[k].modes, 0, RootSearch::kReferenceScan);
    EXPECT_EQ(Compare(fast, ref, fixtures[k].modes, m, fixtures[k].f), "") << "fixture " << k;
  }
}

}  // namespace
}  // namespace tavrin
