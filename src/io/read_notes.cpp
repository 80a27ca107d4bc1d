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

std::string ReadNotes::Message(const std::filesystem::path& file, int japaneseMessages) const {
  std::string out;
  const std::string name = file.filename().string();
  if (!cuts.empty()) {
    out += Printf(Pick(texts::kCapacityCut, japaneseMessages).data(), name.c_str());
    for (const Cut& c : cuts)
      AppendPrintf(out, "\n  %s: %lld -> %d", std::string(Pick(c.what, japaneseMessages)).c_str(),
                   c.inFile, c.kept);
  }
  if (endedEarly) {
    if (!out.empty()) out += "\n";
    out += Printf(Pick(texts::kEndedEarly, japaneseMessages).data(), name.c_str());
  }
  return out;
}

void TellReadNotes(Host& host, const ReadNotes& notes, const std::filesystem::path& file,
                   int japaneseMessages) {
  const std::string text = notes.Message(file, japaneseMessages);
  if (!text.empty()) host.Message(text);
}

}  // namespace tavrin
