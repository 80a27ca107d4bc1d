/*
 * Runs the notes-taking overload of the same name, then reports its notes labelled MASW1D.
 */
#include "io/command_line_command.h"

#include "io/read_notes_command.h"

namespace tavrin {

int TakeCommandLineCurve(Session& s, Host& host) {
  ReadNotes notes;
  const int n = TakeCommandLineCurve(s, &notes);
  TellReadNotes(host, notes, "MASW1D", s.japaneseMessages);
  return n;
}

}  // namespace tavrin
