#pragma once

// The last save step of a guided 2D procedure, told to the user when it fails.
#include "core/session.h"
#include "io/xml_result_file.h"
#include "platform/host.h"

namespace tavrin {

// The last save step of a guided 2D procedure: records the result file in the line's XML file
// and tells the user when that was not possible. Returns what AppendResultFileElement returned.
int WriteXmlResult(Host& host, int japaneseMessages, const std::filesystem::path& workingFolder,
                   std::string_view lineId, std::string_view resultFileName);

}  // namespace tavrin
