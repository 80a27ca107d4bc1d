/*
 * Sets the frequency band through a dialog or by moving its bounds with keys; both ways end in
 * ApplyFrequencyBand. The key editor keeps its phase in the session: StartBandEditorCommand begins
 * with the minimum, the first Return moves on to the maximum, and the second applies the band and
 * leaves the mode.
 */
#include "editing/frequency_band_command.h"

#include "editing/editing_texts.h"
#include "editing/frequency_band.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

constexpr double kMaxBandFrequency = 1.0e8;

}  // namespace

CountedResult SetFrequencyBandCommand(Session& s, Host& host) {
  // The form edits these copies, so a cancelled or refused dialog leaves the session's band as it
  // was.
  float lo = s.data.minFrequency, hi = s.data.maxFrequency;
  Form form{std::string(editing_texts::kBandDialogTitle)};
  form.Number(std::string(editing_texts::kBandDialogMinimum), lo, 0.0, kMaxBandFrequency)
      .Key("band.min")
      .ReadOnly(std::string(editing_texts::kBandDialogUnit))
      .Number(std::string(editing_texts::kBandDialogMaximum), hi, 0.0, kMaxBandFrequency)
      .Key("band.max")
      .ReadOnly(std::string(editing_texts::kBandDialogUnit));
  if (!host.Edit(form)) return {CommandResult::kCancelled, 0};
  // The desktop dialog keeps itself open on a number out of range; a host that cannot do that
  // gets the refusal here.
  for (const auto& f : form.fields) {
    double v = 0.0;
    // Only a number that can be read and lies out of range is refused; other fields are passed
    // over.
    if (f.kind != FormField::Kind::Number || !GetFieldValue(f, v) || FieldInRange(f, v)) continue;
    host.Message(Printf(Pick(editing_texts::kBandOutOfRange, s.japaneseMessages).data(), f.label.c_str()));
    return {CommandResult::kFailed, 0};
  }
  s.data.minFrequency = lo;
  s.data.maxFrequency = hi;
  const int points = ApplyFrequencyBand(s.data, s.section);
  host.Redraw();
  return {CommandResult::kDone, points};
}

CommandResult StartBandEditorCommand(Session& s, Host& host) {
  s.bandEditor.phase = 0;
  s.view.inputMode = InputMode::kBandEditor;
  if (s.data.dataKind == DataKind::kSection) {
    // The editor starts from the full extent of the section, with every point inside the band. A
    // section without points keeps the previous bounds.
    SectionFrequencyExtent(s.section, s.data.minFrequency, s.data.maxFrequency);
    s.view.curvePlotStyle = CurvePlotStyle::kAll;
  }
  host.Redraw();
  return CommandResult::kDone;
}

bool BandEditorKeyPress(Session& s, Host& host, BandEditorKey key) {
  // False tells the caller that the key was not used.
  if (s.view.inputMode != InputMode::kBandEditor) return false;
  FrequencyBandEditor& e = s.bandEditor;
  // A reference, so the arrow keys change the session's bound at once: at 10 with a step of 0.5,
  // Right gives 10.5. No point is removed until the second Return.
  float& bound = e.phase == 0 ? s.data.minFrequency : s.data.maxFrequency;
  switch (key) {
    case BandEditorKey::Left:
      bound -= e.step;
      break;
    case BandEditorKey::Right:
      bound += e.step;
      break;
    case BandEditorKey::Return:
      if (e.phase == 0) {
        e.phase = 1;
      } else {
        ApplyFrequencyBand(s.data, s.section);
        s.view.inputMode = InputMode::kNone;
      }
      break;
  }
  host.Redraw();
  return true;
}

}  // namespace tavrin
