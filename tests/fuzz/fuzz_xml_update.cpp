// Any bytes as the line's XML file: an update either refuses the file or adds exactly the new
// element and keeps every other byte, and the result is again a file it can update.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "io/xml_result_file.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  std::string out;
  if (AppendResultFileElementText(text, "sxaa_analysis_result.pvs", out) != kXmlResultWritten) return 0;
  if (out.size() <= text.size()) std::abort();
  // Everything but the inserted element comes back: the text is a prefix and a suffix of it.
  std::size_t prefix = 0;
  while (prefix < text.size() && text[prefix] == out[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < text.size() - prefix && text[text.size() - 1 - suffix] == out[out.size() - 1 - suffix]) ++suffix;
  // An empty root loses only its '/' (in the units of the file's encoding).
  if (prefix + suffix > text.size()) std::abort();
  const std::string_view removed = text.substr(prefix, text.size() - prefix - suffix);
  if (removed.size() > 4 || removed.find_first_not_of(std::string_view("/\0", 2)) != std::string_view::npos) std::abort();
  std::string again;
  if (AppendResultFileElementText(out, "sxaa_analysis_result.pvs", again) != kXmlResultWritten) std::abort();
  return 0;
}
