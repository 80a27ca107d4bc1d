// Both root searches against the exact reference, point by point, over the model families that
// analysts meet: the fast search must give the exact roots, codes, skipped frequencies and mode
// numbering everywhere; the defined upward scan's own misses (its steps pass over close root
// pairs) are counted and listed, not failed.
//
// TAVRIN_EQUIVALENCE_SCALE=k runs k times as many models (default 1);
// TAVRIN_EQUIVALENCE_CASES=id,id,... runs only those cases (ids as the failures name them).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "forward/dispersion.h"
#include "forward/model_families.h"
#include "forward/solver_models.h"
#include "support/exact_rayleigh.h"

namespace tavrin {
namespace {

using test::Family;
using test::LayeredModel;

int Scale() {
  const char* text = std::getenv("TAVRIN_EQUIVALENCE_SCALE");
  return std::clamp(text ? std::atoi(text) : 1, 1, 1000);
}

struct Case {
  Family family;
  LayeredModel model;
  std::vector<float> f;
  int modes = 1;
  int show = 1;
};

Case MakeCase(int id) {
  test::FamilyGenerator gen(2654435761ull * static_cast<unsigned long long>(id) + 99991ull);
  Case c;
  c.family = static_cast<Family>(id % test::kFamilyCount);
  c.model = gen.Model(c.family);
  const bool modeRun = (id / test::kFamilyCount) % 2 == 1;
  const bool dense = (id / (2 * test::kFamilyCount)) % 2 == 1;
  c.modes = modeRun ? gen.I(2, 10) : 1;
  const bool big = c.model.layers.size() > 20;
  const int count = dense ? (big ? 16 : 30) : (big ? 5 : gen.I(5, 12));
  c.f = gen.Frequencies(c.family, count, dense);
  c.show = gen.Chance(0.5) ? 1 : 0;
  return c;
}

// Where the defined scan looks at frequency f: (c0, cEnd], its grid's last point at or below the
// half-space S velocity, or an earlier one that the step bound (u + 1 km/s) gives.
struct Range {
  double c0, full, cutMin, cutMax;  // ends for the bounds u = smallest, largest S velocity
};

Range ScanRange(const LayeredModel& m, bool modeRun) {
  double lo = m.layers[0].vs, hi = lo;
  for (const auto& l : m.layers) {
    lo = std::min(lo, l.vs);
    hi = std::max(hi, l.vs);
  }
  const double c0 = 0.5 * lo, h = modeRun ? 0.0002 : 0.001, betaN = m.layers.back().vs;
  long long last = static_cast<long long>((betaN - c0) / h) + 2;
  while (last > 0 && c0 + last * h > betaN) --last;
  auto end = [&](double u) {
    const long long steps = static_cast<long long>((u + 1.0 - c0) * (1.0 / h) + 0.5);
    return c0 + std::min(last, steps) * h;
  };
  return {c0, c0 + last * h, end(lo), end(hi)};
}

// What a correct search may give at one point: the exact k-th root within the range, or, where
// the continuation's step bound may end the scan below it, nothing as well.
struct Allowed {
  double root = 0.0;        // 0: none
  bool noneToo = false;     // a bound-cut scan may find none
  double rounding = 0.0;    // relative accuracy the secular function allows the root
};

bool Matches(float v, const Allowed& a, double tolerance) {
  if (v == 0.0f) return a.root == 0.0 || a.noneToo;
  return a.root > 0.0 && std::fabs(v - a.root) <= std::max(tolerance, a.rounding) * a.root;
}

// A stiff layer at a slow root (g = 2 beta^2 / c^2 in the hundreds: thin pavements) enters the
// secular function with terms of order g^2 that cancel: there its double-precision values
// change sign back and forth by rounding over about 4e-9 g of the root (measured: 1.1e-6 at
// g = 530 and 1.6e-6 at g = 1260), for every search alike. The allowance is that band.
double RoundingBand(const LayeredModel& m, double root) {
  double stiffest = 0.0;
  for (size_t i = 0; i + 1 < m.layers.size(); ++i) stiffest = std::max(stiffest, m.layers[i].vs);
  const double g = 2.0 * (stiffest / root) * (stiffest / root);
  return 4e-9 * g;
}

// The exact outcome of a list-driver computation: allowed[i][k] for frequency i, mode k + 1.
std::vector<std::vector<Allowed>> ExactList(const Case& c) {
  const bool modeRun = c.modes > 1;
  const Range r = ScanRange(c.model, modeRun);
  const double top = std::max({r.full, r.cutMin, r.cutMax});
  std::vector<std::vector<Allowed>> out(c.f.size(), std::vector<Allowed>(c.modes));
  double lastRoot = 0.0;
  for (size_t i = 0; i < c.f.size(); ++i) {
    const std::vector<double> roots =
        test::ExactRoots(c.model, c.f[i], r.c0, top, modeRun ? 2e-4 : 1e-3, c.modes);
    for (int k = 0; k < c.modes; ++k) {
      Allowed& a = out[i][k];
      a.root = k < static_cast<int>(roots.size()) && roots[k] <= r.full ? roots[k] : 0.0;
      if (a.root == 0.0) continue;
      a.rounding = RoundingBand(c.model, a.root);
      if (modeRun) {
        // Mode searches bound their scan by the smallest or the largest S velocity + 1 km/s,
        // as the sign of the continuation's Newton step decides (the first frequency: the
        // largest).
        const bool cutLargest = a.root > r.cutMax, cutSmallest = a.root > r.cutMin;
        if (cutLargest && (i == 0 && k == 0)) a.root = 0.0;
        else if (cutLargest || (cutSmallest && !(i == 0 && k == 0))) a.noneToo = true;
      } else if (i > 0 && lastRoot > 0.0 && a.root > lastRoot + 0.8) {
        // The fundamental search is bound by about the predicted velocity + 1 km/s.
        a.noneToo = true;
      }
    }
    if (!modeRun && out[i][0].root > 0.0) lastRoot = out[i][0].root;
  }
  return out;
}

struct Outcome {
  int code = 0;
  std::vector<float> velocity;
  std::vector<ModeSet> modes;
};

Outcome Compute(const Case& c, RootSearch search) {
  Outcome o;
  o.velocity.assign(c.f.size(), -1.0f);
  o.modes.resize(c.f.size());
  SolverOptions opt;
  opt.search = search;
  o.code = DispersionAtFrequencies(c.model.layers, c.model.vp, c.model.density, c.f, o.velocity,
                                   c.modes, c.show, o.modes, opt);
  return o;
}

// Differences of one outcome from the exact one, roots within `tolerance`; empty when none.
std::string Differences(const Case& c, const Outcome& o,
                        const std::vector<std::vector<Allowed>>& exact, double tolerance) {
  std::ostringstream s;
  s.precision(7);
  const size_t n = c.f.size();
  const Allowed& lastPoint = exact[n - 1][c.modes - 1];
  const bool codeOk = (o.code == 0 && lastPoint.root > 0.0) ||
                      (o.code == 2 && (lastPoint.root == 0.0 || lastPoint.noneToo));
  if (!codeOk) s << "code " << o.code << "; ";
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < c.modes; ++k) {
      const float v = c.modes > 1 ? o.modes[i].velocity[k] : (o.velocity[i] < 0 ? 0.0f : o.velocity[i]);
      if (!Matches(v, exact[i][k], tolerance))
        s << c.f[i] << " Hz mode " << k + 1 << ": " << v << " vs " << exact[i][k].root << "; ";
    }
  if (c.modes > 1 && c.show == 1)
    for (size_t i = 0; i < n; ++i) {
      const float want = o.modes[i].velocity[0];
      if (want > 0.0f && o.velocity[i] != want) s << "velocityOut " << i << "; ";
    }
  return s.str();
}

struct GridRun {
  int code;
  std::vector<float> velocity;
};

GridRun Grid(const Case& c, RootSearch search) {
  const int count = static_cast<int>(c.f.size());
  const double df = (c.f.back() - c.f.front()) / (count - 1), fmin = c.f.front();
  std::vector<float> fo(count, -1.0f), vo(count, -1.0f);
  SolverOptions o;
  o.search = search;
  const int code = DispersionOnGrid(c.model.layers, c.model.vp, c.model.density, df, fmin,
                                    c.f.back(), count, fo, vo, o);
  return {code, vo};
}

// The grid driver over the band of the case: fundamental mode until the first frequency without
// a root. The grid driver keeps a negative predicted velocity, whose step bound then ends the
// scan before it starts: where the defined scan stops for that reason at a frequency with a
// root, so may the fast search.
std::string GridDifferences(const Case& c, RootSearch search) {
  const int count = static_cast<int>(c.f.size());
  const double df = (c.f.back() - c.f.front()) / (count - 1), fmin = c.f.front();
  const GridRun run = Grid(c, search), defined = Grid(c, RootSearch::kReferenceScan);
  const int code = run.code;
  const std::vector<float>& vo = run.velocity;
  const Range r = ScanRange(c.model, false);
  std::ostringstream s;
  double lastRoot = 0.0;
  for (int i = 0; i < count; ++i) {
    const std::vector<double> roots = test::ExactRoots(c.model, fmin + i * df, r.c0, r.full, 1e-3, 1);
    const double root = roots.empty() ? 0.0 : roots[0];
    const bool mayCut = i > 0 && (root > lastRoot + 0.8 || (defined.velocity[i] < 0.0f && defined.code == 0));
    if (root == 0.0 || (mayCut && vo[i] < 0.0f)) {
      const int want = i == 0 ? -1 : 0;
      if (code != want) s << "grid code " << code << " vs " << want << "; ";
      if (vo[i] >= 0.0f) s << "grid point " << i << " has " << vo[i] << "; ";
      return s.str();
    }
    if (!(std::fabs(vo[i] - root) <= std::max(1e-6, RoundingBand(c.model, root)) * root))
      s << "grid " << fmin + i * df << " Hz: " << vo[i] << " vs " << root << "; ";
    lastRoot = root;
  }
  if (code != 0) s << "grid code " << code << "; ";
  return s.str();
}

std::string Describe(const Case& c) {
  std::ostringstream s;
  s.precision(17);
  s << test::FamilyName(c.family) << ", modes " << c.modes << ", show " << c.show << "; layers (h, vs, vp, rho):";
  for (size_t i = 0; i < c.model.layers.size(); ++i)
    s << " (" << c.model.layers[i].thickness << ", " << c.model.layers[i].vs << ", " << c.model.vp[i]
      << ", " << c.model.density[i] << ")";
  s << "; f:";
  for (float x : c.f) s << " " << x;
  return s.str();
}

constexpr int kCasesPerScale = 160;

// The case ids to run: those of TAVRIN_EQUIVALENCE_CASES, else 0 .. kCasesPerScale x scale - 1.
std::vector<int> CaseIds() {
  std::vector<int> ids;
  if (const char* text = std::getenv("TAVRIN_EQUIVALENCE_CASES")) {
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
      if (!item.empty()) ids.push_back(std::atoi(item.c_str()));
    if (!ids.empty()) return ids;
  }
  for (int id = 0; id < kCasesPerScale * Scale(); ++id) ids.push_back(id);
  return ids;
}

TEST(ExactEquivalence, FastSearchGivesTheExactRootsOfEveryFamily) {
  const std::vector<int> ids = CaseIds();
  const int total = static_cast<int>(ids.size());
  std::mutex mutex;
  std::vector<std::string> failures, scanMisses;
  int missesOf[test::kFamilyCount] = {};
  std::atomic<int> next{0};
  auto worker = [&] {
    for (;;) {
      const int at = next++;
      if (at >= total) return;
      const int id = ids[at];
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (failures.size() > 20) return;
      }
      const Case c = MakeCase(id);
      const auto exact = ExactList(c);
      std::string diff = Differences(c, Compute(c, RootSearch::kFast), exact, 1e-6);
      // The defined scan refines to 1e-4 only: a difference beyond that is a root it missed.
      const std::string scan = Differences(c, Compute(c, RootSearch::kReferenceScan), exact, 1e-4);
      if (c.modes == 1) diff += GridDifferences(c, RootSearch::kFast);
      std::lock_guard<std::mutex> lock(mutex);
      if (!diff.empty()) failures.push_back("case " + std::to_string(id) + ": " + diff + "\n  " + Describe(c));
      if (!scan.empty()) {
        scanMisses.push_back("case " + std::to_string(id) + ": " + scan + "\n  " + Describe(c));
        ++missesOf[static_cast<int>(c.family)];
      }
    }
  };
  const unsigned threads = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  for (const std::string& f : failures) ADD_FAILURE() << f;
  std::printf("the defined scan misses roots in %zu of %d cases:", scanMisses.size(), total);
  for (int k = 0; k < test::kFamilyCount; ++k)
    std::printf(" %s %d,", test::FamilyName(static_cast<Family>(k)), missesOf[k]);
  std::printf(" of %d each\n", total / test::kFamilyCount);
  if (std::getenv("TAVRIN_LIST_SCAN_MISSES"))
    for (const std::string& s : scanMisses) std::printf("%s\n", s.c_str());
}

// Prints one case with the exact roots and both searches' (for investigating a difference).
TEST(ExactEquivalence, DISABLED_PrintCase) {
  const char* env = std::getenv("TAVRIN_CASE");
  const Case c = MakeCase(env ? std::atoi(env) : 0);
  std::printf("%s\n", Describe(c).c_str());
  const auto exact = ExactList(c);
  const Outcome fast = Compute(c, RootSearch::kFast), scan = Compute(c, RootSearch::kReferenceScan);
  std::printf("codes fast %d scan %d\n", fast.code, scan.code);
  std::printf("grid fast: %s\ngrid scan: %s\n", GridDifferences(c, RootSearch::kFast).c_str(),
              GridDifferences(c, RootSearch::kReferenceScan).c_str());
  for (size_t i = 0; i < c.f.size(); ++i) {
    std::printf("%.7g Hz\n", c.f[i]);
    for (int k = 0; k < c.modes; ++k) {
      const float vf = c.modes > 1 ? fast.modes[i].velocity[k] : fast.velocity[i];
      const float vs = c.modes > 1 ? scan.modes[i].velocity[k] : scan.velocity[i];
      std::printf("  mode %d exact %.9f%s fast %.9f scan %.9f\n", k + 1, exact[i][k].root,
                  exact[i][k].noneToo ? "(or none)" : "", vf, vs);
    }
  }
}

}  // namespace
}  // namespace tavrin
