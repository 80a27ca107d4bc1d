// The line's XML file is another program's document, so it is never written out through a
// DOM: serialising a parsed tree would expand character references, re-escape internal
// entities, requote attributes and change empty elements. pugixml only checks that the file is
// well-formed and finds the root element; the new element is then put into the file's own bytes
// just before the root's end tag, in the file's own encoding, and every other byte stays as read.
#include "io/xml_result_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <pugixml.hpp>

#include "io/export_texts.h"
#include "io/text_scanner.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

// Parsed as written: no escapes expanded, no line ends or attribute white space converted. The
// tree is only looked at, never saved.
constexpr unsigned kParseAsWritten =
    (pugi::parse_full & ~pugi::parse_escapes & ~pugi::parse_eol & ~pugi::parse_wconv_attribute);

// The file's text as code units of its encoding (1, 2 or 4 bytes each).
class Units {
 public:
  Units(std::string_view raw, pugi::xml_encoding e) : raw_(raw) {
    switch (e) {
      case pugi::encoding_utf16_le: width_ = 2; break;
      case pugi::encoding_utf16_be: width_ = 2, big_ = true; break;
      case pugi::encoding_utf32_le: width_ = 4; break;
      case pugi::encoding_utf32_be: width_ = 4, big_ = true; break;
      default: width_ = 1;
    }
  }
  std::size_t size() const { return raw_.size() / width_; }
  std::uint32_t operator[](std::size_t i) const {
    std::uint32_t u = 0;
    for (int b = 0; b < width_; ++b) {
      const auto byte = static_cast<unsigned char>(raw_[i * width_ + (big_ ? b : width_ - 1 - b)]);
      u = u << 8 | byte;
    }
    return u;
  }
  bool Matches(std::size_t at, std::string_view ascii) const {
    if (at + ascii.size() > size()) return false;
    for (std::size_t k = 0; k < ascii.size(); ++k)
      if ((*this)[at + k] != static_cast<unsigned char>(ascii[k])) return false;
    return true;
  }
  // The last place before `end` where `ascii` starts; npos when nowhere.
  std::size_t FindBack(std::string_view ascii, std::size_t end) const {
    for (std::size_t at = end; at-- > 0;)
      if (Matches(at, ascii)) return at;
    return std::string_view::npos;
  }
  // An ASCII text in the code units of the file.
  std::string Encode(std::string_view ascii) const {
    std::string out;
    for (char c : ascii)
      for (int b = 0; b < width_; ++b) out += (big_ ? b == width_ - 1 : b == 0) ? c : '\0';
    return out;
  }
  int width() const { return width_; }

 private:
  std::string_view raw_;
  int width_ = 1;
  bool big_ = false;
};

bool Space(std::uint32_t u) { return u == ' ' || u == '\t' || u == '\r' || u == '\n'; }

std::size_t SkipSpaceBack(const Units& u, std::size_t end) {
  while (end > 0 && Space(u[end - 1])) --end;
  return end;
}

// The short name as element text: markup characters escaped; other characters as they are when
// the file is UTF-8, else as character references (valid in every encoding).
std::string ElementText(std::string_view name, bool utf8File) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c < 0x80) out += static_cast<char>(c);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // One UTF-8 sequence; a damaged one stands for U+FFFD.
    const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    std::uint32_t cp = length == 1 ? 0xFFFD : (c & (0x7F >> length));
    bool ok = length > 1 && i + length <= name.size();
    for (int k = 1; ok && k < length; ++k) {
      const auto t = static_cast<unsigned char>(name[i + k]);
      ok = (t & 0xC0) == 0x80;
      cp = cp << 6 | (t & 0x3F);
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (utf8File && ok) out.append(name.substr(i, length));
    else AppendPrintf(out, "&#x%X;", static_cast<unsigned>(cp));
    i += ok ? length : 1;
  }
  return out;
}

bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view ShortName(std::string_view name) {
  // Names made on Windows may carry either separator.
  const size_t cut = name.find_last_of("/\\");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace

std::filesystem::path XmlResultPath(const std::filesystem::path& workingFolder, std::string_view lineId) {
  return workingFolder / ("sx" + std::string(lineId) + ".xml");
}

int AppendResultFileElementText(std::string_view raw, std::string_view resultFileName, std::string& out,
                                std::string* detail) {
  auto fail = [&](std::string why) {
    if (detail) *detail = std::move(why);
    return kXmlNotWellFormed;
  };
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(raw.data(), raw.size(), kParseAsWritten);
  if (!parsed) return fail(parsed.description());
  const pugi::xml_node root = doc.document_element();
  if (!root) return fail("No document element found");
  // After the root element only comments, processing instructions and white space may follow.
  std::vector<pugi::xml_node> after;
  for (pugi::xml_node n = root.next_sibling(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_comment && n.type() != pugi::node_pi) return fail("Content after the root element");
    after.push_back(n);
  }
  for (pugi::xml_node n = root.previous_sibling(); n; n = n.previous_sibling())
    if (n.type() == pugi::node_element || n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
      return fail("Content before the root element");

  // Walk back from the end of the file over what follows the root, to the '>' that ends it.
  const Units u(raw, parsed.encoding);
  std::size_t end = u.size();
  for (auto it = after.rbegin(); it != after.rend(); ++it) {
    end = SkipSpaceBack(u, end);
    const bool comment = it->type() == pugi::node_comment;
    if (end < 2 || !u.Matches(end - (comment ? 3 : 2), comment ? "-->" : "?>"))
      return fail("Unexpected text after the root element");
    const std::size_t start = u.FindBack(comment ? std::string("<!--") : std::string("<?") + it->name(), end);
    if (start == std::string_view::npos) return fail("Unexpected text after the root element");
    end = start;
  }
  end = SkipSpaceBack(u, end);
  if (end < 2 || u[end - 1] != '>') return fail("Unexpected text after the root element");
  // The tag that ends the root starts at the last '<' before its '>' (no '<' inside a tag).
  const std::size_t open = u.FindBack("<", end - 1);
  if (open == std::string_view::npos) return fail("Unexpected text after the root element");

  // UTF-8 text goes in as it is where the file is UTF-8; anywhere else as character references.
  bool utf8File = parsed.encoding == pugi::encoding_utf8;
  if (utf8File) {
    const pugi::xml_node declaration = doc.first_child();
    if (declaration.type() == pugi::node_declaration) {
      const char* e = declaration.attribute("encoding").value();
      utf8File = *e == '\0' || AsciiEqualNoCase(e, "UTF-8") || AsciiEqualNoCase(e, "UTF8");
    }
  }
  const std::string element =
      u.Encode("<resultfile>" + ElementText(ShortName(resultFileName), utf8File) + "</resultfile>");
  const std::size_t w = static_cast<std::size_t>(u.width());
  if (u[end - 2] == '/') {
    // An empty root "<survey .../>" opens and closes around the new element; the name is copied
    // from the file's own units.
    std::size_t nameEnd = open + 1;
    while (nameEnd < end && !Space(u[nameEnd]) && u[nameEnd] != '/' && u[nameEnd] != '>') ++nameEnd;
    out.assign(raw.substr(0, (end - 2) * w));
    out += u.Encode(">");
    out += element;
    out += u.Encode("</");
    out.append(raw.substr((open + 1) * w, (nameEnd - open - 1) * w));
    out += u.Encode(">");
    out.append(raw.substr(end * w));
  } else {
    out.assign(raw.substr(0, open * w));
    out += element;
    out.append(raw.substr(open * w));
  }
  return kXmlResultWritten;
}

int AppendResultFileElement(const std::filesystem::path& path, std::string_view resultFileName,
                            std::string* detail) {
  std::string raw;
  if (!ReadTextFile(path, raw)) {
    if (detail) *detail = std::strerror(errno);
    return kXmlCannotRead;
  }
  std::string out;
  const int r = AppendResultFileElementText(raw, resultFileName, out, detail);
  if (r != kXmlResultWritten) return r;
  std::string why;
  if (!SaveFileAtomically(path, out, &why)) {
    if (detail) *detail = why;
    return kXmlNotSaved;
  }
  return kXmlResultWritten;
}

}  // namespace tavrin
