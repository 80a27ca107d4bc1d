#include "interpretation/uncertainty_command.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/point_table.h"
#include "interpretation/site_numbers.h"
#include "inversion/ensemble.h"
#include "inversion/inversion1d.h"
#include "inversion/inversion1d_command.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

constexpr Text kUncertaintyTitle{"Uncertainty", "不確かさ"};
constexpr Text kNeedModel{"Uncertainty needs an observed curve and an inverted model.",
                          "不確かさの計算には観測分散曲線とインバージョン後のモデルが必要です。"};
constexpr Text kUncertaintyResult{"Uncertainty: %d runs of the inversion (%d failed).\nVs30 %.1f m/s (5-95 %%: %.1f - %.1f m/s)",
                                  "不確かさ: インバージョン %d 回 (失敗 %d 回)\nVs30 %.1f m/s (5-95 %%: %.1f - %.1f m/s)"};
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
  int runs = 30, seed = 1;
  // The noise: the last fit's RMSE where there is one (m/s).
  double noise = set.lastRmsHistory.empty() ? 10.0 : std::max(0.1, set.lastRmsHistory.back() * 1000.0);
  Form form(std::string(kUncertaintyTitle.en));
  form.Integer("Number of runs =", runs, 2, 1000).Integer("Seed =", seed, 0, 2147483647)
      .Number("Noise (m/s) =", noise, 0.0, 1.0e4);
  if (!host.Edit(form)) return 0;

  EnsembleSettings settings;
  settings.runs = runs;
  settings.seed = static_cast<std::uint64_t>(seed);
  const double sigma[] = {noise * 0.001};
  InversionRun run = InversionRunFrom(set, d);
  EnsembleResult e;
  {
    NowCalculatingWindow window(host, runs, Pick(kUncertaintyTitle, ja));
    int shown = 0;
    e = RunEnsemble(d, run, set.options, sigma, settings, [&](int done) {
      for (; shown < done; ++shown) window.Step();
    });
  }
  set.lastEnsembleP05.clear();
  set.lastEnsembleP95.clear();
  set.lastEnsembleVs.clear();
  if (e.vs.empty()) {
    host.Message(Pick(kAllFailed, ja));
    return 0;
  }
  for (int j = 0; j < d.layerCount; ++j) {
    set.lastEnsembleP05.push_back(e.p05[j]);
    set.lastEnsembleP95.push_back(e.p95[j]);
    set.lastEnsembleVs.push_back(static_cast<float>(d.solverLayers[j].vs));
  }
  std::vector<double> vs30;
  auto layersOf = [&](const std::vector<float>& vsKmS) {
    std::vector<SiteLayer> l;
    for (int i = 0; i < d.layerCount; ++i)
      l.push_back({i + 1 < d.layerCount ? d.solverLayers[i].thickness * 1000.0 : 0.0, vsKmS[i] * 1000.0});
    return l;
  };
  for (const auto& m : e.vs)
    if (auto site = ComputeSiteNumbers(layersOf(m))) vs30.push_back(site->vs30);
  std::vector<float> central;
  for (int i = 0; i < d.layerCount; ++i) central.push_back(static_cast<float>(d.solverLayers[i].vs));
  const auto site = ComputeSiteNumbers(layersOf(central));
  host.Message(Printf(Pick(kUncertaintyResult, ja).data(), static_cast<int>(e.vs.size()), e.failed,
                      site ? site->vs30 : 0.0, Percentile(vs30, 5), Percentile(vs30, 95)));
  s.view.displayMode = DisplayMode::kModel;
  host.Redraw();
  return static_cast<int>(e.vs.size());
}

}  // namespace tavrin
