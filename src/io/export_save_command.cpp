/*
 * Saves exported text through SaveOrReport, giving it the exports' own failure message and the
 * session's language.
 */
#include "io/export_save_command.h"

#include "io/export_texts.h"
#include "platform/text_output.h"

namespace tavrin {

bool SaveExportFile(const Session& s, Host& host, const std::filesystem::path& path,
                    const std::string& content) {
  return SaveOrReport(host, path, content, export_texts::kExportNotSaved, s.japaneseMessages);
}

}  // namespace tavrin
