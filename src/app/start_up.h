#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// What the program's arguments ask for: a data file to open (a file manager's "open with"), or
// the sibling programs' command-line text for ParseCommandLine.
struct StartRequest {
  std::filesystem::path dataFile;  // empty: none
  std::string commandLineText;     // the arguments joined by spaces
};

StartRequest ReadStartArguments(const std::vector<std::string>& args);
// True for the file kinds the program opens from its command line: ".pv", ".pvs", ".rst".
bool IsOpenableDataFile(const std::filesystem::path& p);

// Opens a data file named on the command line as its menu command would, and returns what that
// command returns (a negative value when nothing could be read).
int OpenDataFileOnStart(Session& s, Host& host, const std::filesystem::path& path);

// The hand-over at the first paint: a curve passed on the command line becomes the current
// curve and the dispersion display; a section announced by "MASW2D" is read from the exchange
// block and shown with all its curves.
void FirstPaintHandOver(Session& s, Host& host);
// True when the hand-over may ask or tell the user something (the section exchange), so the
// view runs it after the paint rather than inside it.
bool HandOverNeedsDialogs(const Session& s);

}  // namespace tavrin
