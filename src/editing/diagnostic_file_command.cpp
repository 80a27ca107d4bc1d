/*
 * Saves a diagnostic text under the given name in the session's working folder; a failed write is
 * reported with the path and the reason, and returns false.
 */
#include "editing/diagnostic_file_command.h"

#include "editing/editing_texts.h"
#include "platform/text_output.h"

namespace tavrin {

bool WriteDiagnosticFile(const Session& s, Host& host, std::string_view name, const std::string& content) {
  const auto path = s.workingFolder / std::string(name);
  std::string error;
  if (SaveFileAtomically(path, content, &error)) return true;
  host.Message(Printf(Pick(editing_texts::kCannotWriteFile, s.japaneseMessages).data(), path.string().c_str(),
                      error.c_str()));
  return false;
}

}  // namespace tavrin
