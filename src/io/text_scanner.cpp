/*
 * Scans numbers and lines out of text held in memory and loads such text from disk. Int and Float
 * both skip white space first and step past a number only on success, so after a failure rest()
 * begins at the offending text. Once eof_ is set it stays set. TextScanner and LineSplitter hold
 * only views, so the text must outlive them.
 */
#include "io/text_scanner.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <system_error>

namespace tavrin {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// strtof's reading of a number from_chars found out of range: an infinity or a value rounded
// towards 0, as the scanf conversion gives it.
float OutOfRange(std::string_view token) {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  // strtof needs a terminated string, and a view into the text has no terminator of its own.
  const std::string copy(token);
  return c ? strtof_l(copy.c_str(), nullptr, c) : std::strtof(copy.c_str(), nullptr);
}

}  // namespace

void TextScanner::SkipSpace() {
  while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  if (pos_ >= text_.size()) eof_ = true;
}

bool TextScanner::AtEndOfText() {
  // Looks ahead on a copy, so neither pos_ nor eof_ changes.
  std::size_t p = pos_;
  while (p < text_.size() && IsSpace(text_[p])) ++p;
  return p >= text_.size();
}

bool TextScanner::Int(int& out) {
  SkipSpace();
  const char* const begin = text_.data() + pos_;
  const char* const end = text_.data() + text_.size();
  const char* p = begin;
  if (p < end && (*p == '+' || *p == '-')) ++p;
  const char* digits = p;
  while (p < end && *p >= '0' && *p <= '9') ++p;
  if (p == digits) return false;
  long long v = 0;
  const auto r = std::from_chars(digits, p, v);
  const bool negative = *begin == '-';
  // Only the digits were converted, so v is not negative here. For -2147483648 v is 2147483648,
  // above INT_MAX, and the negative case gives INT_MIN, which is the exact value.
  if (r.ec == std::errc::result_out_of_range || v > INT_MAX) {
    out = negative ? INT_MIN : INT_MAX;
  } else {
    out = static_cast<int>(negative ? -v : v);
  }
  pos_ = static_cast<std::size_t>(p - text_.data());
  if (pos_ >= text_.size()) eof_ = true;
  return true;
}

bool TextScanner::Float(float& out) {
  SkipSpace();
  const char* const begin = text_.data() + pos_;
  const char* const end = text_.data() + text_.size();
  const char* p = begin;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  float v = 0.0f;
  std::from_chars_result r{};
  if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    r = std::from_chars(p + 2, end, v, std::chars_format::hex);
    // "0x" without hexadecimal digits is the number 0 followed by the letter x.
    if (r.ec == std::errc::invalid_argument) r = std::from_chars(p, p + 1, v);
  } else {
    // A sign was taken above; from_chars would accept a second one.
    if (p < end && (*p == '+' || *p == '-')) return false;
    r = std::from_chars(p, end, v);
  }
  if (r.ec == std::errc::invalid_argument) return false;
  // The token starts at begin and so includes the sign, which strtof applies itself: -1e99 gives
  // minus infinity. Negating it again would flip the result.
  if (r.ec == std::errc::result_out_of_range) v = OutOfRange(std::string_view(begin, r.ptr - begin));
  else if (negative) v = -v;
  out = v;
  pos_ = static_cast<std::size_t>(r.ptr - text_.data());
  if (pos_ >= text_.size()) eof_ = true;
  return true;
}

bool LineSplitter::Next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  std::size_t stop = text_.find('\n', pos_);
  std::size_t next = stop == std::string_view::npos ? text_.size() : stop + 1;
  if (stop == std::string_view::npos) stop = text_.size();
  std::size_t last = stop;
  // The test against pos_ keeps an empty line from looking at the character before its start.
  if (last > pos_ && text_[last - 1] == '\r') --last;
  line = text_.substr(pos_, last - pos_);
  pos_ = next;
  ++number_;
  return true;
}

bool ReadTextFile(const std::filesystem::path& path, std::string& out, bool* cut, std::size_t limit) {
  out.clear();
  if (cut) *cut = false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // out never grows beyond limit, so the subtraction below cannot wrap. A file of exactly limit
    // bytes is not marked as cut.
    if (out.size() + n > limit) {
      out.append(buf, limit - out.size());
      if (cut) *cut = true;
      break;
    }
    out.append(buf, n);
  }
  // The error flag has to be read before fclose ends the stream.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return !failed;
}

}  // namespace tavrin
