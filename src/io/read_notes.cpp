#include "io/read_notes.h"

#include "io/io_texts.h"
#include "platform/text_output.h"

namespace tavrin {

void ReadNotes::NoteCut(const Text& what, long long inFile, int kept) {
  for (Cut& c : cuts) {
    if (c.what.en == what.en) {
      if (inFile > c.inFile) c.inFile = inFile;
      return;
    }
  }
  cuts.push_back(Cut{what, inFile, kept});
}

void ReadNotes::NoteSkippedLine(int line) {
  // The first lines name the places to look; the count tells the rest.
  if (skippedLines.size() < 10) skippedLines.push_back(line);
  ++skippedLineCount;
}

std::string ReadNotes::Message(const std::filesystem::path& file, int japaneseMessages) const {
  std::string out;
  const std::string name = file.filename().string();
  if (!cuts.empty()) {
    out += Printf(Pick(io_texts::kCapacityCut, japaneseMessages).data(), name.c_str());
    for (const Cut& c : cuts)
      AppendPrintf(out, "\n  %s: %lld -> %d", std::string(Pick(c.what, japaneseMessages)).c_str(),
                   c.inFile, c.kept);
  }
  auto line = [&](const std::string& text) {
    if (!out.empty()) out += "\n";
    out += text;
  };
  if (readAsTwoColumns) line(Printf(Pick(io_texts::kReadAsTwoColumns, japaneseMessages).data(), name.c_str()));
  if (skippedLineCount > 0) {
    std::string where;
    for (size_t i = 0; i < skippedLines.size(); ++i) AppendPrintf(where, i == 0 ? "%d" : ", %d", skippedLines[i]);
    if (skippedLineCount > static_cast<int>(skippedLines.size())) where += ", ...";
    line(Printf(Pick(io_texts::kSkippedLines, japaneseMessages).data(), name.c_str(), skippedLineCount, where.c_str()));
  }
  if (invalidPoints > 0)
    line(Printf(Pick(io_texts::kSkippedPoints, japaneseMessages).data(), name.c_str(), invalidPoints));
  if (endedEarly) line(Printf(Pick(io_texts::kEndedEarly, japaneseMessages).data(), name.c_str()));
  return out;
}

}  // namespace tavrin
