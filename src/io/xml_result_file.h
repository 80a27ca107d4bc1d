#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tavrin {

// The survey line's XML file, "sx<lineId>.xml" in the procedure's working folder. The program
// that started the procedure creates and keeps it; this system only appends one element
// <resultfile> naming the saved multi-curve result, as the last child of the root element.
std::filesystem::path XmlResultPath(const std::filesystem::path& workingFolder, std::string_view lineId);

inline constexpr int kXmlResultWritten = 1;
inline constexpr int kXmlCannotRead = -1;      // missing or unreadable file
inline constexpr int kXmlNotWellFormed = -2;   // not XML, or no root element
inline constexpr int kXmlNotSaved = -3;        // the updated file could not be written

// Appends <resultfile>name</resultfile> to the root element of the file at `path`, with the
// short name of `resultFileName` (the result lies beside the XML file). Everything else is
// written back as read, in the file's own encoding. A file that cannot be read or is not
// well-formed is left alone; the file is replaced only once the update is complete on disk.
// Returns kXmlResultWritten or a negative code, *detail saying why.
int AppendResultFileElement(const std::filesystem::path& path, std::string_view resultFileName,
                            std::string* detail = nullptr);
// The same on the text of the file: `out` receives the updated text. Returns kXmlResultWritten
// or kXmlNotWellFormed.
int AppendResultFileElementText(std::string_view text, std::string_view resultFileName, std::string& out,
                                std::string* detail = nullptr);

}  // namespace tavrin
