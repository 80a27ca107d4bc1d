/*
 * Runs the menu dialogues that read a section file into the session and write it back. Opening
 * fills s.section in place, reports what the reader noted, and passes control to TakeOverSection
 * only on result 0, so a failed read leaves the mode and the current curve alone. Saving touches
 * the session only after the write has succeeded.
 */
#include "io/section_file_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/new_data.h"
#include "core/point_table.h"
#include "core/units.h"
#include "io/field_reader.h"
#include "io/file_choice_command.h"
#include "io/io_texts.h"
#include "io/read_notes_command.h"
#include "io/section_file.h"
#include "io/text_scanner.h"
#include "io/valid_values.h"
#include "platform/text_output.h"

namespace tavrin {

void TakeOverSection(Session& s, Host& host, const CompareStep& compare) {
  if (TakeOverSectionState(s)) {
    // The state step has to come first: it brings the current curve inside the section before that
    // index is used here.
    if (compare)
      compare(s, host);
    else
      LoadCurve(s.data, s.section, s.data.currentCurve);
  }
  host.Redraw();
}

int OpenSectionCommand(Session& s, Host& host, const CompareStep& compare) {
  const auto path =
      host.OpenFile(MakeFileChoice("*.pvs", Pick(io_texts::kKelvotarFilter, s.japaneseMessages), "*.pvs"));
  if (!path) return 0;
  ReadNotes notes;
  const int r = ReadSection(s.section, *path, &notes);
  if (r == -1) host.Message(Pick(io_texts::kCannotOpenFile, s.japaneseMessages));
  if (r == -2)
    host.Message(Printf(Pick(io_texts::kNotASectionFile, s.japaneseMessages).data(), path->filename().string().c_str()));
  TellReadNotes(host, notes, *path, s.japaneseMessages);
  host.Message(Printf(Pick(io_texts::kCurveCount, s.japaneseMessages).data(), s.section.curveCount));
  if (r == 0) TakeOverSection(s, host, compare);
  return r;
}

int SaveSectionCommand(Session& s, Host& host) {
  const auto path =
      host.SaveFile(MakeFileChoice("*.pvs", Pick(io_texts::kKelvotarFilter, s.japaneseMessages), "*.pvs"));
  if (!path) return 0;
  std::string error;
  if (WriteSection(s.section, *path, 20, &error) != 0) {
    host.Message(Printf(Pick(io_texts::kCannotSave, s.japaneseMessages).data(), error.c_str()));
    return -1;
  }
  host.Message(Printf(Pick(io_texts::kCurveCount, s.japaneseMessages).data(), s.section.curveCount));
  // A single saved curve leaves dataKind as it was; two or more switch to section mode, as opening
  // such a file does.
  if (s.section.curveCount > 1) s.data.dataKind = DataKind::kSection;
  return 1;
}

}  // namespace tavrin
