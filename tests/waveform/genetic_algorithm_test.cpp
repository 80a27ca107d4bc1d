/*
 * Tests the genetic search from the inside out: how bits decode to values, what the operators must
 * leave alone, the generation loop, and then the two commands built on it. The command tests
 * mostly compute a dispersion curve from a known model, hand it to the session as the observed
 * data and look at how the search approaches that model. Bits become integer codes, codes become
 * velocities or thicknesses, and a misfit ranks the individuals. Fixed seeds make the runs
 * repeatable. The session must be filled and the dialogs queued before a command is called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/conversions.h"
#include "core/point_table.h"
#include "core/session.h"
#include "forward/dispersion.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"
#include "waveform/ga_commands.h"
#include "waveform/ga_settings.h"
#include "waveform/genetic_algorithm.h"

namespace tavrin {
namespace {

// Writes a code as bits, least significant first, into the slice of the row that belongs to
// parameter k. With 5 digits code 6 becomes 0 1 1 0 0, and parameter 2 starts at bit 10. Bits of a
// code above 31 would be dropped without notice.
void SetCode(GaPopulation& pop, int individual, int k, int code) {
  for (int j = 0; j < pop.binaryDigits; ++j)
    pop.bits[individual][k * pop.binaryDigits + j] = static_cast<std::int16_t>((code >> j) & 1);
}

TEST(GaCoding, VelocityBandTakesThirtyTwoEvenSteps) {
  // A 0.2 km/s layer, area 0.5, 5 bits: 0.1 + k 0.2 / 31 km/s.
  const GaParameter p = VelocityBand(0.2, 0.5, 5);
  GaPopulation pop(1, 1, 5);
  for (int k = 0; k < 32; ++k) {
    SetCode(pop, 0, 0, k);
    EXPECT_NEAR(DecodeParameter(p, pop.Parameter(0, 0), 5), 0.1 + k * 0.2 / 31.0, 1e-12) << k;
  }
  // The band includes both ends: the maximum is the value of code 31, 0.1 + 31 * 0.2 / 31 = 0.3,
  // not one step further.
  EXPECT_NEAR(ParameterMax(p, 5), 0.3, 1e-12);
}

TEST(GaCoding, FourLayerParameterRanges) {
  // The order is the four velocities and then the three thicknesses. The upper values are low + 31
  // steps, for example 0.4 + 31/32 = 1.36875 for the first velocity and 0.1 + 31/8 = 3.975 for the
  // last thickness.
  const double low[7] = {0.4, 0.5, 1.0, 2.0, 0.1, 0.1, 0.1};
  const double high[7] = {1.36875, 2.4375, 2.9375, 3.9375, 1.06875, 2.0375, 3.975};
  const auto table = VsHParameters();
  // Individual 0 gets all bits clear and individual 1 all bits set, so both ends of each range are
  // decoded.
  GaPopulation pop(2, 7, 5);
  for (int k = 0; k < 7; ++k) {
    SetCode(pop, 0, k, 0);
    SetCode(pop, 1, k, 31);
    EXPECT_DOUBLE_EQ(DecodeParameter(table[k], pop.Parameter(0, k), 5), low[k]) << k;
    EXPECT_DOUBLE_EQ(DecodeParameter(table[k], pop.Parameter(1, k), 5), high[k]) << k;
  }
}

TEST(GaOperators, TheEliteSurvivesEveryOperator) {
  GaRandom random(7);
  GaPopulation pop(30, 4, 5);
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 20; ++j) pop.bits[i][j] = static_cast<std::int16_t>(random.Uniform() > 0.5);
  std::vector<double> rms(30);
  std::vector<int> ranking(30);
  // 7 and 30 have no common factor, so i * 7 % 30 takes each rank once and ranking is a true
  // permutation: individual 13 has 91 % 30 = 1, hence rank 1 and misfit 2.0. Individual 0 has the
  // smallest misfit.
  for (int i = 0; i < 30; ++i) rms[i] = 1.0 + (i * 7 % 30), ranking[(i * 7 % 30)] = i;
  const int elite = ranking[0];
  // Copies the full storage row, not just the 20 bits in use, so a stray write behind them is
  // caught as well.
  const std::vector<std::int16_t> before(pop.bits.RowData(elite), pop.bits.RowData(elite) + kGaBitsPerIndividual);
  for (int round = 0; round < 20; ++round) {
    SelectRoulette(pop, rms, ranking, elite, random);
    // Probability 1.0 makes crossover and mutation as frequent as they can be, so the elite
    // survives because it is exempt and not by luck. The misfits are deliberately not recomputed
    // between rounds, as the test concerns nothing but that one row.
    CrossOver(pop, 1.0, elite, random);
    Mutate(pop, 1.0, elite, random);
  }
  EXPECT_EQ(std::vector<std::int16_t>(pop.bits.RowData(elite), pop.bits.RowData(elite) + kGaBitsPerIndividual),
            before);
}

TEST(GaSearchRun, BestMisfitNeverIncreasesAndTheSeedFixesTheRun) {
  GaSearch search;
  search.population = 20;
  search.iterations = 25;
  search.parameters.assign(3, GaParameter{0.0, 1.0, 0});  // integers 0 .. 31
  // The misfit is the distance to (5, 17, 30), three integers that the codes can represent
  // exactly, so zero is attainable. The returned 0 means the evaluation succeeded.
  search.evaluate = [](std::span<const double> v, double& rms) {
    rms = std::hypot(v[0] - 5, v[1] - 17, v[2] - 30);
    return 0;
  };
  auto run = [&](std::uint64_t seed) {
    std::vector<double> best;
    // The callback refers to the vector of this call and is therefore set anew for each run.
    search.onGeneration = [&](const GaGeneration& g) { best.push_back(g.rms[g.Best()]); };
    GaRandom random(seed);
    GaPopulation pop(20, 3, 5);
    std::vector<double> rms;
    std::vector<int> ranking;
    EXPECT_EQ(RunGeneticSearch(search, random, pop, rms, ranking), 0);
    return best;
  };
  const std::vector<double> first = run(11);
  ASSERT_EQ(first.size(), 25u);
  // Equality is allowed, since a generation may bring no improvement. Keeping the elite is what
  // rules out an increase.
  for (size_t g = 1; g < first.size(); ++g) EXPECT_LE(first[g], first[g - 1]) << g;
  EXPECT_LT(first.back(), first.front());
  EXPECT_EQ(run(11), first);
}

TEST(GaSearchRun, RefusesRowsLongerThanAnIndividual) {
  GaSearch search;
  search.parameters.assign(8, GaParameter{});
  // The comma expression stores a zero misfit and returns 0, so the evaluation itself cannot be
  // the cause of the -1.
  search.evaluate = [](std::span<const double>, double& rms) { return rms = 0, 0; };
  GaRandom random(1);
  GaPopulation pop(4, 8, 100);  // 800 bits
  std::vector<double> rms;
  std::vector<int> ranking;
  EXPECT_EQ(RunGeneticSearch(search, random, pop, rms, ranking), -1);
}

TEST(GaModelRule, VelocityReverse) {
  // The last layer takes the largest velocity, so only inner layers can break the rule.
  EXPECT_TRUE(GaModelRejected(std::vector<double>{0.2, 0.099, 0.3}, 0.5));
  // The factor is the fraction by which a layer may be slower than the one above. With 0.5 the
  // limit under 0.2 is 0.1, and the limit itself is accepted while 0.099 is not. With 0.2 the
  // limit rises to 0.16, which rejects the 0.15 in the last check.
  EXPECT_FALSE(GaModelRejected(std::vector<double>{0.2, 0.1, 0.3}, 0.5));
  EXPECT_FALSE(GaModelRejected(std::vector<double>{0.2, 0.15, 0.3}, 0.5));
  EXPECT_TRUE(GaModelRejected(std::vector<double>{0.2, 0.15, 0.3}, 0.2));
}

TEST(GaSettingsStore, StoredForms) {
  GaSettings g;
  const auto entries = GaSettingEntries(g, 10);
  // The iteration count is passed separately because it is not a member of GaSettings; the GA
  // command leaves it in the inversion settings.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"NPOP", "100"}));
  EXPECT_EQ(entries[1], (std::pair<std::string, std::string>{"N_ITER", "10"}));
  EXPECT_EQ(entries[2], (std::pair<std::string, std::string>{"AREA", "0.500000"}));
  EXPECT_EQ(entries[3], (std::pair<std::string, std::string>{"VELOCITYREVERSE", "0.500000"}));
  int iterations = 10;
  ApplyGaSetting(g, iterations, "NPOP", "40");
  ApplyGaSetting(g, iterations, "N_ITER", "25");
  ApplyGaSetting(g, iterations, "AREA", "0.300000");
  // Text that is not a number leaves the stored 0.5 as it was, and the negative population after
  // it leaves the 40 just applied.
  ApplyGaSetting(g, iterations, "VELOCITYREVERSE", "junk");
  ApplyGaSetting(g, iterations, "NPOP", "-3");
  EXPECT_EQ(g.population, 40);
  EXPECT_EQ(iterations, 25);
  EXPECT_FLOAT_EQ(g.searchArea, 0.3f);
  EXPECT_FLOAT_EQ(g.velocityReverse, 0.5f);
}

// A three-layer site and its noise-free curve from the solver, with the Vp rule of the search
// and the densities of the starting model.
struct Site {
  std::unique_ptr<Session> s = MakeSession();
  // Shear velocities in km/s, from the top layer to the half-space.
  std::array<double, 3> truth{0.15, 0.25, 0.40};
};

// The factor scales the starting velocities alone; the observed curve is computed from the truth
// whatever the factor is. A factor of 1.0 starts the search on the answer.
Site MakeSite(const test::TempDir& dir, double startFactor) {
  Site site;
  Session& s = *site.s;
  s.japaneseMessages = 0;
  s.workingFolder = dir.path();
  AnalysisData& d = s.data;
  d.layerCount = 3;
  d.depth[0] = 0.0f;
  // Depths are in km, so the layer tops lie at 0, 3 and 8 m.
  d.depth[1] = 0.003f;
  d.depth[2] = 0.008f;
  for (int i = 0; i < 3; ++i) d.vs[i] = static_cast<float>(site.truth[i] * startFactor);
  // Must come before the solver layers are put together below, which take their thicknesses and
  // densities from the converted arrays.
  ProfileToSolver(d);
  d.pointCount = 20;
  for (int i = 0; i < 20; ++i) d.frequency[i] = 6.0f + 2.0f * i;
  std::vector<SolverLayer> layers(3);
  std::vector<double> vp(3), rho(3);
  for (int i = 0; i < 3; ++i) {
    layers[i] = {site.truth[i], d.solverLayers[i].thickness};
    vp[i] = d.vpSlope * site.truth[i] + d.vpIntercept;
    rho[i] = d.solverDensity[i];
  }
  std::vector<float> c(20);
  // An EXPECT because this function returns a value, and the ASSERT macros compile only in
  // functions returning void.
  EXPECT_EQ(DispersionAtFrequencies(layers, vp, rho, std::span<const float>(d.frequency.data(), 20), c, 1, 0, {}), 0);
  for (int i = 0; i < 20; ++i) d.observedVelocity[i] = c[i];
  d.dataLoaded = 1;
  // The observed curve is present but no theoretical one. The GaVsH refusal test relies on this
  // state.
  d.theoryValid = 0;
  return site;
}

TEST(GeneticAlgorithm, RecoversAThreeLayerSiteFromItsCurve) {
  test::TempDir dir;
  // The truth sits on the 17th code of each band: v (0.5 + 16/31).
  Site site = MakeSite(dir, 1.0 / (0.5 + 16.0 / 31.0));
  Session& s = *site.s;
  // One fixed run: a binary GA of 30 generations does not reach the truth's code from every
  // start (about one seed in four does), so the seed is part of the example.
  s.waveform.ga.seed = 7;
  test::ScriptedHost host;
  host.FormWith("Genetic Alogorithm", [](Form& f) {
    double v = 0;
    ASSERT_TRUE(GetFieldValue(*f.Find("Binary digits"), v));
    EXPECT_EQ(v, 5);
    SetFieldValue(*f.Find("Iteration"), 30);
    SetFieldValue(*f.Find("Population"), 60);
  });
  host.FormWith("Velocity model inversion", [](Form& f) {
    double v = 0;
    ASSERT_TRUE(GetFieldValue(*f.Find("Search area"), v));
    // The dialog shows percent, while the settings hold the fraction 0.5.
    EXPECT_DOUBLE_EQ(v, 50.0);
    ASSERT_TRUE(GetFieldValue(*f.Find("Allowed velocity reverse"), v));
    EXPECT_DOUBLE_EQ(v, 50.0);
  });
  // Of the 60 individuals the section takes the best 50, and their number is what the command
  // returns.
  EXPECT_EQ(GeneticAlgorithmCommand(s, host), 50);
  EXPECT_EQ(s.inversion.lsmIterations, 30);
  EXPECT_EQ(s.waveform.ga.population, 60);
  // Marks the settings as waiting to be stored; a failed run must leave this at 0.
  EXPECT_EQ(s.waveform.ga.storePending, 1);

  const SectionModel& section = s.section;
  EXPECT_EQ(section.curveCount, 50);
  EXPECT_EQ(section.layerNodes, 3);
  EXPECT_EQ(s.data.dataKind, DataKind::kSection);
  EXPECT_EQ(s.data.currentCurve, 0);
  for (int i = 0; i < 3; ++i) {
    // For the top layer this is 0.2 * 0.1476 / 31, about 0.00095 km/s, while neighbouring codes
    // lie 0.1476 / 31, about 0.0048 km/s, apart. The tolerance therefore accepts the truth's own
    // code and neither neighbour.
    const double step = 0.2 * site.truth[i] / (0.5 + 16.0 / 31.0) / 31.0;
    EXPECT_NEAR(section.columnVs[0][i], site.truth[i], 1.01 * step) << "layer " << i;
    EXPECT_NEAR(s.data.vs[i], section.columnVs[0][i], 1e-7);  // the best model is current
  }
  // The second layer starts at 0.003 km, which the section holds as an elevation of -3 m.
  EXPECT_FLOAT_EQ(section.boundaryElevation[0][1], -3.0f);
  EXPECT_EQ(section.curvePointCount[49], 20);
  // The models are set side by side one unit apart in rank order, so the fiftieth is at 49.
  EXPECT_FLOAT_EQ(section.velocityColumnX[49], 49.0f);

  // GA.txt: the three encodings, then one line per generation with a best RMS that never grows.
  std::istringstream ga(test::TempDir::Read(dir / "GA.txt"));
  std::string line;
  std::getline(ga, line);
  const double v0 = site.truth[0] / (0.5 + 16.0 / 31.0);
  char expected[200];
  // A search area of 0.5 spans 0.5 v0 to 1.5 v0, a width of v0 divided into 31 steps. The last
  // number is the step times 128.
  std::snprintf(expected, sizeof expected, " 0 min=%f max=%f step=%f scale=%f ", 0.5 * v0, 1.5 * v0, v0 / 31.0,
                v0 * 128.0 / 31.0);
  EXPECT_EQ(line, expected);
  // Skips the encodings of the other two layers so that the loop starts at generation 0.
  std::getline(ga, line);
  std::getline(ga, line);
  double previous = 1e9;
  int generations = 0;
  while (std::getline(ga, line)) {
    int g = -1, best = -1;
    double rms = 0, mean = 0;
    // Four conversions are required, so a change in the wording of the line fails here instead of
    // leaving the defaults in place.
    ASSERT_EQ(std::sscanf(line.c_str(), " i=%d Minimum RMS= %lf in %d Total err= %lf", &g, &rms, &best, &mean), 4)
        << line;
    EXPECT_EQ(g, generations++);
    EXPECT_LE(rms, previous);
    previous = rms;
  }
  EXPECT_EQ(generations, 30);
  EXPECT_LT(previous, 0.002);
  // Read returns an empty string for a missing file as well as for an empty one. The ranked list
  // in best.txt belongs to GaVsHCommand.
  EXPECT_EQ(test::TempDir::Read(dir / "best.txt"), "");
  EXPECT_TRUE(std::filesystem::exists(dir / "pop.txt"));
  EXPECT_EQ(host.progress.front(), " Start Genetic Algorithm ! ");
}

TEST(GeneticAlgorithm, SectionHoldsAtMostFiftyModels) {
  // One population above the limit of 50 and one below it, where all the individuals are kept.
  for (const auto& [population, kept] : {std::pair{120, 50}, std::pair{20, 20}}) {
    test::TempDir dir;
    Site site = MakeSite(dir, 1.0);
    site.s->waveform.ga.seed = 3;
    test::ScriptedHost host;
    host.Form("Genetic Alogorithm", {{"Iteration", 1}, {"Population", population}});
    host.Form("Velocity model inversion");
    EXPECT_EQ(GeneticAlgorithmCommand(*site.s, host), kept);
    EXPECT_EQ(site.s->section.curveCount, kept);
    EXPECT_EQ(site.s->section.velocityColumnCount, kept);
  }
}

TEST(GeneticAlgorithm, ADispersionFailureEndsTheCommandWithoutStoringSettings) {
  test::TempDir dir;
  Site site = MakeSite(dir, 1.0);
  // The first two frequencies become 44 and 8 Hz, so the solver refuses the curve when the first
  // individual is evaluated.
  std::swap(site.s->data.frequency[0], site.s->data.frequency[19]);  // not ascending: refused
  site.s->waveform.ga.seed = 5;
  test::ScriptedHost host;
  host.Form("Genetic Alogorithm", {{"Iteration", 2}, {"Population", 4}});
  host.Form("Velocity model inversion");
  EXPECT_EQ(GeneticAlgorithmCommand(*site.s, host), -1);
  EXPECT_TRUE(host.Said("Error in dispersion curve calculation !"));
  EXPECT_EQ(site.s->waveform.ga.storePending, 0);
  // The data must not be turned into a section when there are no models to put into it.
  EXPECT_EQ(site.s->data.dataKind, DataKind::kOneCurve);
}

// Records where each progress text is drawn.
class PlacedProgressHost : public test::ScriptedHost {
 public:
  std::vector<std::pair<std::pair<int, int>, std::string>> placed;
  void Progress(int x, int y, std::string_view text) override {
    // Makes its own string, because a string_view does not keep the caller's text alive.
    placed.push_back({{x, y}, std::string(text)});
    ScriptedHost::Progress(x, y, text);
  }
};

TEST(GeneticAlgorithm, ASectionCurveIsLoadedFirstAndNamed) {
  for (int procedure : {0, 1}) {
    test::TempDir dir;
    Site site = MakeSite(dir, 1.0);
    Session& s = *site.s;
    s.section.curveCount = 2;
    s.section.layerNodes = 3;
    for (int k = 0; k < 2; ++k) {
      // Both columns have to be stored while the session still holds the curve, as the point count
      // is cleared further down.
      StoreColumn(s.data, s.section, k);
      StoreCurvePoints(s.data, s.section, k);
    }
    s.data.dataKind = DataKind::kSection;
    s.data.currentCurve = 1;
    s.procedure.active = procedure;
    s.data.pointCount = 0;  // the curve comes from the section
    s.waveform.ga.seed = 8;
    PlacedProgressHost host;
    host.Form("Genetic Alogorithm", {{"Iteration", 1}, {"Population", 4}});
    host.Form("Velocity model inversion");
    EXPECT_EQ(GeneticAlgorithmCommand(s, host), 4);
    ASSERT_FALSE(host.placed.empty());
    // The number is the zero-based index of the current curve, so this is the second of the two.
    EXPECT_EQ(host.placed[0].second, "curve=1");
    // The label sits 50 units further in the negative direction while a procedure is active.
    EXPECT_EQ(host.placed[0].first, (std::pair{10, procedure ? -68 : -18}));
    EXPECT_EQ(s.data.pointCount, 20);
    // Index 3 is the last of the four models kept, and each carries the 20 points of the loaded
    // curve.
    EXPECT_EQ(s.section.curvePointCount[3], 20);
  }
}

TEST(GeneticAlgorithm, CancelEndsTheCommand) {
  test::TempDir dir;
  Site site = MakeSite(dir, 1.0);
  test::ScriptedHost host;
  host.Form("Genetic Alogorithm");
  // The first dialog is accepted and the second cancelled, so GA.txt must not be created before
  // both have been answered.
  host.CancelForm("Velocity model inversion");
  EXPECT_EQ(GeneticAlgorithmCommand(*site.s, host), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "GA.txt"));
}

TEST(GaVsH, RunsOnlyWithAValidTheoreticalCurve) {
  test::TempDir dir;
  Site site = MakeSite(dir, 1.0);
  test::ScriptedHost host;  // no dialog expected
  // MakeSite leaves theoryValid at 0, so the command returns before its dialog and the three
  // layers stay; a completed run would leave four.
  EXPECT_EQ(GaVsHCommand(*site.s, host), 0);
  EXPECT_EQ(site.s->data.layerCount, 3);
}

TEST(GaVsH, ImprovesAFourLayerModelAndMakesTheBestCurrent) {
  test::TempDir dir;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->workingFolder = dir.path();
  AnalysisData& d = s->data;
  // Codes of the truth: Vs1 0.4 + 8/32, Vs2 0.5 + 12/16, Vs3 1.0 + 16/16, Vs4 2.0 + 20/16;
  // H1 0.1 + 8/32, H2 0.1 + 12/16, H3 0.1 + 16/8 (km, km/s).
  const double vs[4] = {0.65, 1.25, 2.0, 3.25}, h[3] = {0.35, 0.85, 2.1};
  std::vector<SolverLayer> layers(4);
  std::vector<double> vp(4), rho(4);
  for (int i = 0; i < 4; ++i) {
    layers[i] = {vs[i], i < 3 ? h[i] : 99.0};
    vp[i] = d.vpSlope * vs[i] + d.vpIntercept;
    rho[i] = static_cast<float>(DensityFromVp(static_cast<float>(vp[i])));
  }
  d.pointCount = 24;
  // From 0.2 to 2.5 Hz, low enough for layers whose thicknesses are hundreds of metres to
  // kilometres.
  for (int i = 0; i < 24; ++i) d.frequency[i] = 0.2f + 0.1f * i;
  std::vector<float> c(24);
  ASSERT_EQ(DispersionAtFrequencies(layers, vp, rho, std::span<const float>(d.frequency.data(), 24), c, 1, 0, {}), 0);
  for (int i = 0; i < 24; ++i) d.observedVelocity[i] = c[i];
  d.dataLoaded = 1;
  // This command starts only when the flag is set. No theoretical curve has to be computed for it
  // here.
  d.theoryValid = 1;
  s->waveform.ga.seed = 99;
  test::ScriptedHost host;
  host.Form("Genetic Alogorithm", {{"Iteration", 20}, {"Population", 100}});
  EXPECT_EQ(GaVsHCommand(*s, host), 50);
  // The generation lines: a best RMS that never grows and ends well below where it started.
  std::vector<double> bestRms;
  for (const std::string& line : host.progress) {
    int g = 0;
    double p[7], rms = 0;
    // Progress lines of another form convert fewer than nine values and are passed over. The count
    // of 20 after the loop shows that no generation line was lost.
    if (std::sscanf(line.c_str(), " i=%d 1 %lf %lf 2 %lf %lf 3 %lf %lf 4 %lf RMS=%lf", &g, &p[0], &p[1], &p[2], &p[3],
                    &p[4], &p[5], &p[6], &rms) == 9)
      bestRms.push_back(rms);
  }
  ASSERT_EQ(bestRms.size(), 20u);
  for (size_t g = 1; g < bestRms.size(); ++g) EXPECT_LE(bestRms[g], bestRms[g - 1]);
  // Asks for half the initial misfit and not for the truth, since 20 generations need not find the
  // one right combination of seven parameters.
  EXPECT_LT(bestRms.back(), 0.5 * bestRms.front());
  const BestSolutionStore& best = d.best;
  EXPECT_EQ(best.bestCount, 50);
  // The store is sorted by misfit, so entry 0 is the best and the one made current.
  for (int r = 1; r < 50; ++r) EXPECT_LE(best.bestRms[r - 1], best.bestRms[r]);
  EXPECT_NEAR(best.bestRms[0], bestRms.back(), 1e-6);  // "%f" keeps six decimals
  // The best model is current: three layers over the half-space.
  ASSERT_EQ(d.layerCount, 4);
  EXPECT_FLOAT_EQ(d.vs[0], best.bestVs[0][0]);
  EXPECT_DOUBLE_EQ(d.solverLayers[3].thickness, 99.0);
  EXPECT_NEAR(d.solverVp[0], d.vpSlope * d.solverLayers[0].vs + d.vpIntercept, 1e-6);
  // best.txt: every individual in rank order.
  const std::string text = test::TempDir::Read(dir / "best.txt");
  // The file lists the whole population of 100, while the store in the session stops at 50.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
  int rank = -1, population = 0;
  double v[4], vpv[4], hh[3], reserved, rms;
  // All fifteen fields of the first line must convert, because the checks below use values from
  // both ends of it.
  ASSERT_EQ(std::sscanf(text.c_str(), " %d %lf Vs %lf %lf %lf %lf Vp %lf %lf %lf %lf H %lf %lf %lf %d %lf", &rank,
                        &reserved, &v[0], &v[1], &v[2], &v[3], &vpv[0], &vpv[1], &vpv[2], &vpv[3], &hh[0], &hh[1],
                        &hh[2], &population, &rms),
            15);
  EXPECT_EQ(rank, 0);
  EXPECT_EQ(population, 100);
  // The printed Vp must follow from the printed Vs: a velocity of 3.25 would give 1.11 * 3.25 +
  // 1.29 = 4.8975. The tolerance allows for the rounding of the printed decimals.
  EXPECT_NEAR(vpv[3], 1.11 * v[3] + 1.29, 1e-5);
  EXPECT_NEAR(rms, best.bestRms[0], 1e-6);
}

}  // namespace
}  // namespace tavrin

#ifdef _OPENMP
#include <omp.h>
#endif

namespace tavrin {
namespace {

TEST(GeneticAlgorithm, SameModelsOnOneThreadAndOnSeveral) {
#ifndef _OPENMP
  GTEST_SKIP() << "built without OpenMP";
#else
  auto run = [](int threads) {
    test::TempDir dir;
    Site site = MakeSite(dir, 1.1);
    site.s->waveform.ga.seed = 42;
    test::ScriptedHost host;
    host.Form("Genetic Alogorithm", {{"Iteration", 4}, {"Population", 24}});
    host.Form("Velocity model inversion");
    // The thread count outlives this test within the process, so it is put back after the run.
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    EXPECT_EQ(GeneticAlgorithmCommand(*site.s, host), 24);
    omp_set_num_threads(before);
    std::vector<float> columns;
    for (int k = 0; k < 24; ++k)
      for (int i = 0; i < 3; ++i) columns.push_back(site.s->section.columnVs[k][i]);
    return columns;
  };
  // Compared exactly and in rank order, over all 24 models. This holds only if neither the random
  // numbers nor the ranking depend on the order in which threads finish.
  EXPECT_EQ(run(1), run(4));
#endif
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST(GeneticAlgorithm, OperatorEventsAreTheIntegerPartOfPopulationTimesProbability) {
  // Products worked by hand on the decimals as entered.
  struct Case {
    int population;
    // A float cannot hold 0.7: it is about 0.69999999, so a plain product with 100 truncates to 69
    // where 70 is expected. Rounding to the nearest integer is no way out either, since 3 x 0.5
    // must give 1 and 7 x 0.1 must give 0.
    float probability;
    int events;
  } cases[] = {
      {100, 0.7f, 70}, {10, 0.7f, 7},   {120, 0.7f, 84}, {100, 0.29f, 29}, {100, 0.57f, 57},
      {3, 0.5f, 1},    {100, 1.0f, 100}, {100, 0.0f, 0}, {7, 0.1f, 0},     {10000, 0.333f, 3330},
      {1, 0.99f, 0},   {0, 0.7f, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GaEventCount(c.population, c.probability), c.events) << c.population << " x " << c.probability;
}

TEST(GaVsH, TheSeedIsEnteredInTheDialogAndEveryGenerationLeavesPopTxt) {
  auto run = [](int seed, const test::TempDir& dir) {
    auto s = MakeSession();
    s->japaneseMessages = 0;
    s->workingFolder = dir.path();
    AnalysisData& d = s->data;
    d.pointCount = 12;
    for (int i = 0; i < 12; ++i) {
      d.frequency[i] = 0.5f + 0.25f * i;
      // A plain straight line from 1.2 down to 0.87 km/s, not the curve of any model. The test
      // compares runs with one another, so the fit does not matter.
      d.observedVelocity[i] = 1.2f - 0.03f * i;
    }
    d.dataLoaded = 1;
    d.theoryValid = 1;
    test::ScriptedHost host;
    // The seed goes in through the dialog and not through the session, which shows that the field
    // reaches the settings.
    host.Form("Genetic Alogorithm", {{"Iteration", 3}, {"Population", 12}, {"Random seed (0: from the clock)", seed}});
    EXPECT_EQ(GaVsHCommand(*s, host), 12);
    EXPECT_EQ(s->waveform.ga.seed, static_cast<std::uint64_t>(seed));
    EXPECT_TRUE(std::filesystem::exists(dir / "pop.txt"));
    return test::TempDir::Read(dir / "best.txt");
  };
  test::TempDir a, b, c;
  const std::string first = run(1234, a);
  EXPECT_EQ(run(1234, b), first);  // the same seed repeats the run
  // Another seed must change the ranked list; otherwise the equality above would also hold if the
  // seed were ignored.
  EXPECT_NE(run(77, c), first);
}

}  // namespace
}  // namespace tavrin
