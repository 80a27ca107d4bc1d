#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/texts.h"

namespace tavrin {

// What a reader had to leave out of a file: counts cut to a capacity (the excess is skipped),
// and whether the file ended early or held text where a number belongs. Told to the user once.
struct ReadNotes {
  struct Cut {
    Text what;
    long long inFile = 0;
    int kept = 0;
  };
  std::vector<Cut> cuts;
  bool endedEarly = false;
  // Points (or rows, pairs, columns) dropped for a value that cannot be a measurement: not a
  // number or infinite, or a frequency or velocity not above 0.
  int invalidPoints = 0;
  // Lines of a line-by-line format that held no point (numbered from 1).
  std::vector<int> skippedLines;
  int skippedLineCount = 0;
  // A three-column curve file whose lines all held two numbers, read as two columns.
  bool readAsTwoColumns = false;

  void NoteSkippedLine(int line);

  // Records one cut; the same kind of record is noted once, with the largest count seen.
  void NoteCut(const Text& what, long long inFile, int kept);
  bool empty() const {
    return cuts.empty() && !endedEarly && invalidPoints == 0 && skippedLineCount == 0 && !readAsTwoColumns;
  }
  // One message for everything noted, or "" when there is nothing to say.
  std::string Message(const std::filesystem::path& file, int japaneseMessages) const;
};

}  // namespace tavrin
