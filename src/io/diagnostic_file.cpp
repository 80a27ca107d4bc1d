/*
 * Joins the name to the session's working folder and hands the content to SaveOrReport with the
 * diagnostic files' failure text.
 */
#include "io/diagnostic_file.h"

#include "io/io_texts.h"
#include "platform/text_output.h"

namespace tavrin {

bool WriteDiagnosticFile(const Session& s, Reporter& reporter, std::string_view name, const std::string& content) {
  return SaveOrReport(reporter, s.workingFolder / std::string(name), content, io_texts::kCannotWriteFile,
                      s.japaneseMessages);
}

}  // namespace tavrin
