/*
 * Runs the two menu commands that read borehole files into the session. Both ask for a path, read
 * straight into session data while collecting notes, report a file that cannot be opened or what
 * was left out, and change the display only when something was read. The N-value command also
 * keeps a copy in the section's profile list and can move the current curve.
 */
#include "io/borehole_files_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/units.h"
#include "io/borehole_files.h"
#include "io/file_choice_command.h"
#include "io/io_texts.h"
#include "io/plain_records.h"
#include "io/read_notes_command.h"
#include "io/text_scanner.h"
#include "io/valid_values.h"
#include "platform/text_output.h"

namespace tavrin {

int OpenNValueFileCommand(Session& s, Host& host) {
  FileChoice choice = MakeFileChoice("*.n", io_texts::kNValueFilter.ja, "*.n *.dat");
  choice.moreFilters.emplace_back(std::string(io_texts::kAllFilesFilter.ja), "*.*");
  const auto path = host.OpenFile(choice);
  if (!path) return 0;
  NValueProfile& overlay = s.view.nValueOverlay;
  if (s.data.dataKind == DataKind::kSection) {
    float distance = 0.0f;
    Form form("Distance");
    form.Number("Distance = ", distance).Key("borehole.distance").ReadOnly("m");
    if (!host.Edit(form)) return 0;
    overlay.position = distance;
  }
  ReadNotes notes;
  // The overlay is the session's own profile, so a file without usable pairs still empties it,
  // although the command then stops before adding anything to the section.
  const int n = ReadNValueFile(*path, overlay, &notes);
  if (n < 0) {
    host.Message(Pick(io_texts::kCannotOpenFile, s.japaneseMessages));
    return -1;
  }
  TellReadNotes(host, notes, *path, s.japaneseMessages);
  if (n == 0) return 0;
  SectionModel& m = s.section;
  // With the list full the profile is not added, but it stays in the overlay and is still shown.
  if (m.nProfileCount >= 0 && m.nProfileCount < static_cast<int>(m.nProfiles.size()))
    m.nProfiles[m.nProfileCount++].CopyFrom(overlay);
  else
    host.Message(Pick(io_texts::kProfilesFull, s.japaneseMessages));
  s.view.showNValue = true;
  if (s.data.dataKind == DataKind::kSection) {
    const int nearest = NearestCurve(m, overlay.position);
    if (nearest >= 0) s.data.currentCurve = nearest;
  }
  host.Redraw();
  return n;
}

int OpenPsResultFileCommand(Session& s, Host& host) {
  const auto path =
      host.OpenFile(MakeFileChoice("*.*", Pick(io_texts::kPsFilter, s.japaneseMessages), "*.*"));
  if (!path) return 0;
  ReadNotes notes;
  const int n = ReadPsLogFile(*path, s.psLog, &notes);
  if (n < 0) {
    host.Message(Pick(io_texts::kCannotOpenFile, s.japaneseMessages));
    return -1;
  }
  TellReadNotes(host, notes, *path, s.japaneseMessages);
  if (n > 0) {
    s.psLog.loaded = true;
    // Modes from kModel upwards are kept; lower ones are raised to it.
    if (s.view.displayMode < DisplayMode::kModel) s.view.displayMode = DisplayMode::kModel;
    host.Redraw();
  }
  return n;
}

}  // namespace tavrin
