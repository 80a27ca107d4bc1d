#include "io/export_save_command.h"

#include "io/export_texts.h"
#include "platform/text_output.h"

namespace tavrin {

bool SaveExportFile(const Session& s, Host& host, const std::filesystem::path& path,
                    const std::string& content) {
  std::string error;
  if (SaveFileAtomically(path, content, &error)) return true;
  host.Message(Printf(Pick(export_texts::kExportNotSaved, s.japaneseMessages).data(), path.string().c_str(),
                      error.c_str()));
  return false;
}

}  // namespace tavrin
