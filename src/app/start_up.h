#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// What the program's arguments ask for: a data file to open (a file manager's "open with"), or
// the sibling programs' command-line text for ParseCommandLine. Anything else is not for the
// parser: a path holds '-' as freely as the sibling form does.
struct StartRequest {
  std::filesystem::path dataFile;     // empty: none
  bool dataFileMissing = false;       // dataFile names no readable file
  std::string commandLineText;        // the arguments joined by spaces; empty unless a sibling form
};

StartRequest ReadStartArguments(const std::vector<std::string>& args);
// True for the file kinds the program opens from its command line: ".pv", ".pvs", ".rst".
bool IsOpenableDataFile(const std::filesystem::path& p);

// True when an argument is the sibling programs' form: "-MASW1D..." or "-MASW2D...".
bool IsSiblingArgument(std::string_view arg);

// Opens a data file named on the command line as its menu command would, and returns what that
// command returns (a negative value when nothing could be read); a file that is not there says
// "Cannot open file" and changes nothing.
int OpenDataFileOnStart(Session& s, Host& host, const std::filesystem::path& path);

// The hand-over at the first paint: a curve passed on the command line becomes the current
// curve and the dispersion display; a section announced by "MASW2D" is read from the exchange
// block and shown with all its curves.
void FirstPaintHandOver(Session& s, Host& host);
// True when the hand-over may ask or tell the user something (the section exchange), so the
// view runs it after the paint rather than inside it.
bool HandOverNeedsDialogs(const Session& s);

}  // namespace tavrin
