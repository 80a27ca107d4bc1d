/*
 * Classifies the ground of the current model by its characteristic period and shows period and
 * class in a message.
 */
#include "interpretation/ground_class_command.h"

#include <algorithm>
#include <vector>

#include "core/point_table.h"
#include "core/units.h"
#include "interpretation/ground_class.h"
#include "interpretation/interpretation_texts.h"
#include "platform/text_output.h"

namespace tavrin {

bool GroundClassEnabled(const Session& s) { return s.data.layerCount > 0; }

int GroundClassCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  if (d.dataKind == DataKind::kSection && d.currentCurve >= 0 && d.currentCurve < s.section.curveCount)
    LoadCurve(d, s.section, d.currentCurve);
  // Zero means no model, since the classes themselves run from 1 to 3.
  if (d.layerCount <= 0) return 0;
  const GroundClass g = ClassifyGround(d);
  const Text& text = g.bedrockFound ? interpretation_texts::kGroundTypeFound : interpretation_texts::kGroundTypeLowerBound;
  // The chosen text serves as the format string, so both variants must take the period as a
  // double, then the type as an int.
  host.Message(Printf(text.en.data(), g.period, g.type));
  return g.type;
}

}  // namespace tavrin
