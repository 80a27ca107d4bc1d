/*
 * Runs the append on the line's XML file and turns a failure code into a message, while the code
 * itself goes back to the caller unchanged.
 */
#include "io/xml_result_file_command.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#include <pugixml.hpp>

#include "io/export_texts.h"
#include "io/text_scanner.h"
#include "io/xml_result_file.h"
#include "platform/text_output.h"

namespace tavrin {

int WriteXmlResult(Host& host, int japaneseMessages, const std::filesystem::path& workingFolder,
                   std::string_view lineId, std::string_view resultFileName) {
  const std::filesystem::path path = XmlResultPath(workingFolder, lineId);
  std::string why;
  const int r = AppendResultFileElement(path, resultFileName, &why);
  // Null stands for success and suppresses the message. Each text serves as a printf format given
  // the path, then the reason, so both languages must take them in that order.
  const Text* text = r == kXmlCannotRead      ? &export_texts::kXmlCannotRead
                     : r == kXmlNotWellFormed ? &export_texts::kXmlNotWellFormed
                     : r == kXmlNotSaved      ? &export_texts::kXmlNotSaved
                                              : nullptr;
  if (text) host.Message(Printf(Pick(*text, japaneseMessages).data(), path.string().c_str(), why.c_str()));
  return r;
}

}  // namespace tavrin
