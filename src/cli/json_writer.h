#pragma once

// A small JSON text builder for the commands' --json output: objects, arrays, strings (escaped),
// numbers (shortest form that reads back; NaN and infinities become null) and null.
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::cli {

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view name);  // inside an object, before each value
  JsonWriter& String(std::string_view text);
  JsonWriter& Number(double value);
  // A value held in single precision: its shortest form as a float (1500 m/s, not 1500.0000001).
  JsonWriter& Float(double value);
  JsonWriter& Integer(long long value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  // The finished text, with a final line break.
  std::string Text() const { return text_ + "\n"; }

 private:
  void BeforeValue();
  void AppendQuoted(std::string_view s);
  std::string text_;
  std::vector<bool> first_;  // per open container: no element written yet
  bool afterKey_ = false;
};

// Writes `text` to `path` (replacing it once complete); false with the reason on stderr.
bool WriteJsonFile(const std::string& path, const std::string& text);

}  // namespace tavrin::cli
