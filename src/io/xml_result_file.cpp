// The line's XML file is another program's document: it is parsed keeping comments,
// processing instructions, the declaration, the document type, CDATA and the white space
// between elements, and without line-end conversion, so that the file comes back as it was
// apart from the added element. pugixml keeps no white space between the top-level nodes; the
// file's own line end is put back there.
#include "io/xml_result_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <pugixml.hpp>

#include "io/export_texts.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

constexpr unsigned kParseAsWritten = (pugi::parse_full | pugi::parse_ws_pcdata) & ~pugi::parse_eol;

bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string& why) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    why = std::strerror(errno);
    return false;
  }
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  if (failed) why = std::strerror(errno);
  std::fclose(f);
  return !failed;
}

// An ASCII character as the code units of the file's encoding.
std::string Encoded(char c, pugi::xml_encoding encoding) {
  switch (encoding) {
    case pugi::encoding_utf16_le: return std::string{c, '\0'};
    case pugi::encoding_utf16_be: return std::string{'\0', c};
    case pugi::encoding_utf32_le: return std::string{c, '\0', '\0', '\0'};
    case pugi::encoding_utf32_be: return std::string{'\0', '\0', '\0', c};
    default: return std::string(1, c);
  }
}

bool StartsWithBom(const std::string& raw, pugi::xml_encoding encoding) {
  auto starts = [&](std::string_view bom) { return raw.compare(0, bom.size(), bom) == 0; };
  switch (encoding) {
    case pugi::encoding_utf8: return starts("\xEF\xBB\xBF");
    case pugi::encoding_utf16_le: return starts("\xFF\xFE");
    case pugi::encoding_utf16_be: return starts("\xFE\xFF");
    case pugi::encoding_utf32_le: return starts(std::string_view("\xFF\xFE\0\0", 4));
    case pugi::encoding_utf32_be: return starts(std::string_view("\0\0\xFE\xFF", 4));
    default: return false;
  }
}

// Line ends between and after the top-level nodes, as the file had them.
void RestoreTopLevelLineEnds(pugi::xml_document& doc, const std::string& raw, pugi::xml_encoding encoding) {
  const std::string lf = Encoded('\n', encoding);
  const bool crlf = raw.find(Encoded('\r', encoding) + lf) != std::string::npos;
  const char* lineEnd = crlf ? "\r\n" : "\n";
  for (pugi::xml_node node = doc.first_child(); node;) {
    const pugi::xml_node next = node.next_sibling();
    if (next) doc.insert_child_after(pugi::node_pcdata, node).set_value(lineEnd);
    node = next;
  }
  if (raw.size() >= lf.size() && raw.compare(raw.size() - lf.size(), lf.size(), lf) == 0)
    doc.append_child(pugi::node_pcdata).set_value(lineEnd);
}

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

std::string_view ShortName(std::string_view name) {
  // Names made on Windows may carry either separator.
  const size_t cut = name.find_last_of("/\\");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace

std::filesystem::path XmlResultPath(const std::filesystem::path& workingFolder, std::string_view lineId) {
  return workingFolder / ("sx" + std::string(lineId) + ".xml");
}

int AppendResultFileElement(const std::filesystem::path& path, std::string_view resultFileName,
                            std::string* detail) {
  auto fail = [&](int code, std::string why) {
    if (detail) *detail = std::move(why);
    return code;
  };
  std::string raw, why;
  if (!ReadWholeFile(path, raw, why)) return fail(kXmlCannotRead, why);

  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(raw.data(), raw.size(), kParseAsWritten);
  if (!parsed) return fail(kXmlNotWellFormed, parsed.description());
  pugi::xml_node root = doc.document_element();
  if (!root) return fail(kXmlNotWellFormed, "No document element found");

  root.append_child("resultfile").append_child(pugi::node_pcdata).set_value(std::string(ShortName(resultFileName)).c_str());
  RestoreTopLevelLineEnds(doc, raw, parsed.encoding);

  StringWriter out;
  unsigned flags = pugi::format_raw | pugi::format_no_declaration;
  if (StartsWithBom(raw, parsed.encoding)) flags |= pugi::format_write_bom;
  doc.save(out, "", flags, parsed.encoding);
  if (!SaveFileAtomically(path, out.text, &why)) return fail(kXmlNotSaved, why);
  return kXmlResultWritten;
}

int WriteXmlResult(Host& host, int japaneseMessages, const std::filesystem::path& workingFolder,
                   std::string_view lineId, std::string_view resultFileName) {
  const std::filesystem::path path = XmlResultPath(workingFolder, lineId);
  std::string why;
  const int r = AppendResultFileElement(path, resultFileName, &why);
  const Text* text = r == kXmlCannotRead      ? &texts::kXmlCannotRead
                     : r == kXmlNotWellFormed ? &texts::kXmlNotWellFormed
                     : r == kXmlNotSaved      ? &texts::kXmlNotSaved
                                              : nullptr;
  if (text) host.Message(Printf(Pick(*text, japaneseMessages).data(), path.string().c_str(), why.c_str()));
  return r;
}

}  // namespace tavrin
