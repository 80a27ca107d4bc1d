/*
 * Shows the ground type and site numbers of the current model in one message. With a section on
 * show, the selected curve is loaded into the session data first, so the figures belong to that
 * curve. The ground type is computed on its own and opens the text; the site numbers follow only
 * if the profile is valid.
 */
#include "interpretation/site_numbers_command.h"

#include "core/point_table.h"
#include "interpretation/ground_class.h"
#include "interpretation/site_numbers.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

// The defined ground-type line exists in Japanese only; the English menus get it in English.
constexpr Text kPeriodFound{"Characteristic period = %f s : ground type = %d", "特性値 = %f s : 地盤種別 = %d"};
// Used when no bedrock was found: period and type are then lower bounds. Both languages take the
// same arguments, so their placeholders must keep the same order and types.
constexpr Text kPeriodLowerBound{"Characteristic period >= %f s : ground type >= %d",
                                 "特性値 >= %f s : 地盤種別 >= %d"};
constexpr Text kAverages{"Vs5 = %.1f m/s, Vs10 = %.1f m/s, Vs20 = %.1f m/s, Vs30 = %.1f m/s",
                         "Vs5 = %.1f m/s, Vs10 = %.1f m/s, Vs20 = %.1f m/s, Vs30 = %.1f m/s"};
constexpr Text kClasses{"NEHRP site class %c, Eurocode 8 ground type %c (from Vs30)",
                        "NEHRP地盤分類 %c、Eurocode 8 地盤種別 %c (Vs30による)"};
constexpr Text kDepthTo800{"Depth to 800 m/s: %.2f m", "S波速度800 m/s以上の層の上面深度: %.2f m"};
constexpr Text kNo800{"No layer of 800 m/s or more in the model", "S波速度800 m/s以上の層はﾓﾃﾞﾙ内にありません"};
constexpr Text kExtrapolated{"The model ends at %.2f m; below it the half-space is taken to carry on to 30 m",
                             "ﾓﾃﾞﾙは深さ %.2f m までです。それより深い部分は最下層が30 mまで続くものとしました"};

}  // namespace

int GroundClassWithSiteNumbersCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  if (d.dataKind == DataKind::kSection && d.currentCurve >= 0 && d.currentCurve < s.section.curveCount)
    LoadCurve(d, s.section, d.currentCurve);
  if (d.layerCount <= 0) return 0;
  const int jp = s.japaneseMessages;
  const GroundClass g = ClassifyGround(d);
  std::string text = Printf(Pick(g.bedrockFound ? kPeriodFound : kPeriodLowerBound, jp).data(), g.period, g.type);
  // The break goes before each added line, so the message has no trailing one, and an empty string
  // makes a blank line.
  auto line = [&text](const std::string& more) { text.append("\n").append(more); };
  // A profile refused here still leaves the first line to show and its type to return.
  if (const auto site = ComputeSiteNumbers(d)) {
    line("");
    line(Printf(Pick(kAverages, jp).data(), site->vs5, site->vs10, site->vs20, site->vs30));
    line(Printf(Pick(kClasses, jp).data(), site->nehrp, site->ec8));
    line(site->depthTo800M ? Printf(Pick(kDepthTo800, jp).data(), *site->depthTo800M) : std::string(Pick(kNo800, jp)));
    // Tells the reader that part of the 30 m average rests on the half-space velocity.
    if (site->extrapolated) line(Printf(Pick(kExtrapolated, jp).data(), site->profileDepthM));
  }
  host.Message(text);
  return g.type;
}

}  // namespace tavrin
