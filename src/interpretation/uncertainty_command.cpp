/*
 * Runs repeated inversions to show how far noise in the data spreads the velocity model, for one
 * curve or for a whole section. Both commands check the model, propose a noise level from the
 * present misfit, let a dialog change it, run the ensemble behind a progress window, store the
 * band in the inversion settings and report a summary. Dialogs and messages use m/s, while the
 * ensembles take their noise in km/s.
 */
#include "interpretation/uncertainty_command.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/point_table.h"
#include "core/section_access.h"
#include "interpretation/site_numbers.h"
#include "inversion/ensemble.h"
#include "inversion/inversion1d.h"
#include "inversion/inversion1d_command.h"
#include "inversion/inversion_2d.h"
#include "inversion/section_ensemble.h"
#include "inversion/section_theory_2d.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

constexpr Text kUncertaintyTitle{"Uncertainty", "不確かさ"};
constexpr Text kNeedModel{"Uncertainty needs an observed curve and an inverted model.",
                          "不確かさの計算には観測分散曲線とインバージョン後のモデルが必要です。"};
// One argument list serves both languages, so the placeholders must keep the same order and types
// in each.
constexpr Text kUncertaintyResult{"Uncertainty: %d runs of the inversion (%d failed).\nVs30 %.1f m/s (5-95 %%: %.1f - %.1f m/s)",
                                  "不確かさ: インバージョン %d 回 (失敗 %d 回)\nVs30 %.1f m/s (5-95 %%: %.1f - %.1f m/s)"};
constexpr Text kUncertainty2DTitle{"Uncertainty (2D)", "不確かさ (2D)"};
constexpr Text kNeedSection{"Uncertainty (2D) needs a line of curves with a 2D velocity model.",
                            "二次元の不確かさの計算には分散曲線の測線と二次元速度モデルが必要です。"};
constexpr Text kUncertainty2DResult{
    "Uncertainty: %d runs of the 2D inversion (%d failed).\n5-95 %% band width / median: %.0f %% on average, %.0f %% at most",
    "不確かさ: 二次元インバージョン %d 回 (失敗 %d 回)\n5-95 %% 幅 / 中央値: 平均 %.0f %%, 最大 %.0f %%"};
constexpr Text kAllFailed{"Every run of the uncertainty ensemble failed.", "不確かさの計算はすべて失敗しました。"};

}  // namespace

int UncertaintyCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  const int ja = s.japaneseMessages;
  if (d.dataKind == DataKind::kSection && d.currentCurve >= 0 && d.currentCurve < s.section.curveCount)
    LoadCurve(d, s.section, d.currentCurve);
  if (d.layerCount < 2 || d.pointCount < 2) {
    host.Message(Pick(kNeedModel, ja));
    return 0;
  }
  InversionSettings& set = s.inversion;
  // A fit's RMSE is held in km/s: 0.012 is offered as 12 m/s. Without a fit 10 m/s is offered, and
  // the floor of 0.1 keeps a near-perfect fit from proposing no noise.
  int runs = 30, seed = 1;
  // The noise: the last fit's RMSE where there is one (m/s).
  double noise = set.lastRmsHistory.empty() ? 10.0 : std::max(0.1, set.lastRmsHistory.back() * 1000.0);
  Form form(std::string(kUncertaintyTitle.en));
  form.Integer("Number of runs =", runs, 2, 1000)
      .Key("uncertainty.runs")
      .Integer("Seed =", seed, 0, 2147483647)
      .Key("uncertainty.seed")
      .Number("Noise (m/s) =", noise, 0.0, 1.0e4)
      .Key("uncertainty.noise");
  if (!host.Edit(form)) return 0;

  EnsembleSettings settings;
  settings.runs = runs;
  settings.seed = static_cast<std::uint64_t>(seed);
  // A single entry, in km/s: 10 m/s becomes 0.01.
  const double sigma[] = {noise * 0.001};
  InversionRun run = InversionRunFrom(set, d);
  EnsembleResult e;
  {
    // The enclosing block ends the window's life before a message is shown.
    NowCalculatingWindow window(host, runs, Pick(kUncertaintyTitle, ja));
    int shown = 0;
    e = RunEnsemble(d, run, set.options, sigma, settings, [&](int done) {
      // done is a running total, not an increment, so the window is stepped until it catches up:
      // going from 4 to 8 makes four steps.
      for (; shown < done; ++shown) window.Step();
    });
  }
  // The former band is dropped before the result is tested, so a failed ensemble leaves none
  // behind; dismissing the dialog above keeps it.
  set.lastEnsembleP05.clear();
  set.lastEnsembleP95.clear();
  set.lastEnsembleVs.clear();
  if (e.vs.empty()) {
    host.Message(Pick(kAllFailed, ja));
    return 0;
  }
  // The current velocities are stored beside the band, index for index, as a record of the model
  // it was computed for.
  for (int j = 0; j < d.layerCount; ++j) {
    set.lastEnsembleP05.push_back(e.p05[j]);
    set.lastEnsembleP95.push_back(e.p95[j]);
    set.lastEnsembleVs.push_back(static_cast<float>(d.solverLayers[j].vs));
  }
  std::vector<double> vs30;
  // Runs differ in velocity only: the thicknesses come from the current model for all of them. The
  // last layer gets 0 as the half-space.
  auto layersOf = [&](const std::vector<float>& vsKmS) {
    std::vector<SiteLayer> l;
    for (int i = 0; i < d.layerCount; ++i)
      l.push_back({i + 1 < d.layerCount ? d.solverLayers[i].thickness * 1000.0 : 0.0, vsKmS[i] * 1000.0});
    return l;
  };
  // A run whose profile is refused is left out of the percentiles, though it still counts in the
  // number of runs reported.
  for (const auto& m : e.vs)
    if (auto site = ComputeSiteNumbers(layersOf(m))) vs30.push_back(site->vs30);
  // The Vs30 quoted before the range is that of the current model, not the median of the runs, so
  // it need not lie mid-range.
  std::vector<float> central;
  for (int i = 0; i < d.layerCount; ++i) central.push_back(static_cast<float>(d.solverLayers[i].vs));
  const auto site = ComputeSiteNumbers(layersOf(central));
  host.Message(Printf(Pick(kUncertaintyResult, ja).data(), static_cast<int>(e.vs.size()), e.failed,
                      site ? site->vs30 : 0.0, Percentile(vs30, 5), Percentile(vs30, 95)));
  s.view.displayMode = DisplayMode::kModel;
  host.Redraw();
  return static_cast<int>(e.vs.size());
}

int Uncertainty2DCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  SectionModel& sec = s.section;
  const int ja = s.japaneseMessages;
  if (d.dataKind != DataKind::kSection || UsedCurves(sec) < 1 || sec.layerNodes < 2) {
    host.Message(Pick(kNeedSection, ja));
    return 0;
  }
  // Each curve's misfit against its column's model: the noise of the runs.
  std::vector<double> rmse;
  SectionCurveRmse(d, sec, rmse);
  double sum = 0.0;
  long long points = 0;
  // A negative RMSE marks a curve to leave out. The others are pooled by point count: 0.01 over 10
  // points and 0.02 over 30 give sqrt(0.013 / 40), about 0.018 km/s. The comma keeps both sums
  // under the one condition.
  for (std::size_t k = 0; k < rmse.size(); ++k)
    if (rmse[k] >= 0.0) sum += rmse[k] * rmse[k] * sec.curvePointCount[k], points += sec.curvePointCount[k];
  const double pooled = points > 0 ? std::sqrt(sum / static_cast<double>(points)) : 0.01;
  int runs = 20, seed = 1, own = 1;
  double noise = std::max(0.1, pooled * 1000.0);
  Form form(std::string(kUncertaintyTitle.en));
  form.Integer("Number of runs =", runs, 2, 1000)
      .Key("uncertainty.runs")
      .Integer("Seed =", seed, 0, 2147483647)
      .Key("uncertainty.seed")
      .Check("Each curve's own RMSE as its noise", own)
      .Key("uncertainty.own_rmse")
      .Number("Noise (m/s) =", noise, 0.0, 1.0e4)
      .Key("uncertainty.noise");
  if (!host.Edit(form)) {
    // The misfit pass above was given d as well, so the current column's theory is set again even
    // when the dialog is dismissed.
    TheoryOfCurrentColumn(d, sec);
    return 0;
  }
  // Holds either one value per curve, with the pooled one where a curve has no RMSE, or a single
  // value for all. The dialog's noise counts only in the second case.
  std::vector<double> sigma;
  if (own)
    for (double r : rmse) sigma.push_back(r >= 0.0 ? r : pooled);
  else
    sigma.push_back(noise * 0.001);

  EnsembleSettings settings;
  settings.runs = runs;
  settings.seed = static_cast<std::uint64_t>(seed);
  SectionEnsembleResult e;
  bool cancelled = false;
  {
    NowCalculatingWindow window(host, runs, Pick(kUncertainty2DTitle, ja));
    int shown = 0;
    e = RunJointEnsemble(sec, d, s.inversion.options, sigma, settings, [&](int done) {
      for (; shown < done; ++shown) window.Step();
      // Kept outside the callback because the code after the run must tell a cancelled ensemble
      // from a finished one; returning false asks the ensemble to stop.
      cancelled = host.CancelRequested();
      return !cancelled;
    });
  }
  TheoryOfCurrentColumn(d, sec);
  // Cancelling discards the finished runs too and leaves the band stored earlier in place.
  if (cancelled) {
    host.Redraw();
    return 0;
  }
  KeepSectionBand(e, sec, s.inversion);
  double mean = 0.0, widest = 0.0;
  int cells = 0;
  for (int k = 0; k < e.columns; ++k)
    for (int l = 0; l < e.layers; ++l) {
      const double w = e.RelativeWidth(k, l);
      // Cells without a finite width stay out of both the mean and its divisor; one NaN would
      // otherwise spoil the average.
      if (!std::isfinite(w)) continue;
      mean += w;
      widest = std::max(widest, w);
      ++cells;
    }
  if (cells == 0) {
    // The band was stored before the cells were counted, so an empty result replaces it when no
    // cell proves usable.
    KeepSectionBand(SectionEnsembleResult{}, sec, s.inversion);
    host.Message(Pick(kAllFailed, ja));
    return 0;
  }
  const int kept = e.runs - e.failed;
  // Widths are fractions of the median: 0.25 is shown as 25 %.
  host.Message(Printf(Pick(kUncertainty2DResult, ja).data(), kept, e.failed, 100.0 * mean / cells, 100.0 * widest));
  s.showSectionWindow = 1;
  host.Redraw();
  return kept;
}

}  // namespace tavrin
