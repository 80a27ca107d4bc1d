#pragma once

// The free-format text files are read with the scanf conversions "%d" and "%f". TextScanner
// gives the same conversions over text in memory (a file read whole, a string, a fuzzer's
// bytes), so a reader needs no open file and never looks past the end of its text. Numbers are
// converted locale-free ('.' is the decimal point whatever the user's locale).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tavrin {

class TextScanner {
 public:
  explicit TextScanner(std::string_view text) : text_(text) {}

  // "%d": white space, an optional sign and decimal digits. A value beyond the range of int is
  // held at INT_MIN or INT_MAX. False, with the position at the offending text, when no number
  // is there.
  bool Int(int& out);
  // "%f": white space, then a decimal or hexadecimal number, "inf", "infinity" or "nan", with
  // an optional sign. A value beyond the range of float reads as an infinity (or 0 when it is
  // too small), as strtof gives it.
  bool Float(float& out);

  // True once a conversion reached the end of the text: after white space that ran to the end,
  // and also after a number with nothing behind it (what feof tells after fscanf).
  bool eof() const { return eof_; }
  // True when only white space is left.
  bool AtEndOfText();
  std::size_t position() const { return pos_; }
  std::string_view rest() const { return text_.substr(pos_); }

 private:
  void SkipSpace();

  std::string_view text_;
  std::size_t pos_ = 0;
  bool eof_ = false;
};

// One line of a text, without its line end ("\n", or "\r\n" read as one). Lines are numbered
// from 1. The last line may lack a line end; an empty text holds no line.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line);
  int lineNumber() const { return number_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

// Reads a whole file into `out`. A file larger than `limit` bytes is read up to the limit
// (*cut set); no reader of this program has a use for more. False when it cannot be opened or
// read.
inline constexpr std::size_t kTextFileLimit = std::size_t{64} << 20;
bool ReadTextFile(const std::filesystem::path& path, std::string& out, bool* cut = nullptr,
                  std::size_t limit = kTextFileLimit);

}  // namespace tavrin
