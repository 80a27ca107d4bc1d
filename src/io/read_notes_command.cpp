#include "io/read_notes_command.h"

#include "io/io_texts.h"
#include "io/read_notes.h"
#include "platform/text_output.h"

namespace tavrin {

void TellReadNotes(Host& host, const ReadNotes& notes, const std::filesystem::path& file,
                   int japaneseMessages) {
  const std::string text = notes.Message(file, japaneseMessages);
  if (!text.empty()) host.Message(text);
}

}  // namespace tavrin
