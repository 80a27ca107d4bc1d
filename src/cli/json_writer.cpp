/*
 * Builds JSON by appending to a single string. A stack with one flag per open container, together
 * with a flag for a key just written, decides where commas go, so callers never write separators.
 * Values, keys and opening brackets pass through BeforeValue first, and closing brackets pop the
 * stack. Nesting is not checked: callers must pair each Begin with its End.
 */
#include "cli/json_writer.h"

#include <charconv>
#include <cmath>
#include <iostream>

#include "platform/text_output.h"

namespace tavrin::cli {

// A value that follows a key takes no comma, since the key has already placed it. At the top level
// the stack is empty and nothing is added.
void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) text_ += ", ";
    first_.back() = false;
  }
}

JsonWriter& JsonWriter::BeginObject() {
  BeforeValue();
  text_ += '{';
  first_.push_back(true);
  return *this;
}
JsonWriter& JsonWriter::EndObject() {
  text_ += '}';
  // Needs an open container, because pop_back on an empty vector is undefined.
  first_.pop_back();
  return *this;
}
JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  text_ += '[';
  first_.push_back(true);
  return *this;
}
JsonWriter& JsonWriter::EndArray() {
  text_ += ']';
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
  BeforeValue();
  AppendQuoted(name);
  text_ += ": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view s) {
  BeforeValue();
  AppendQuoted(s);
  return *this;
}

void JsonWriter::AppendQuoted(std::string_view s) {
  text_ += '"';
  // Unsigned, so bytes of 0x80 and above do not turn negative and get escaped as control
  // characters. UTF-8 text passes through unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"': text_ += "\\\""; break;
      case '\\': text_ += "\\\\"; break;
      case '\n': text_ += "\\n"; break;
      case '\r': text_ += "\\r"; break;
      case '\t': text_ += "\\t"; break;
      default:
        if (c < 0x20) text_ += Printf("\\u%04x", c);
        else text_ += static_cast<char>(c);
    }
  }
  text_ += '"';
}

JsonWriter& JsonWriter::Number(double v) {
  BeforeValue();
  if (!std::isfinite(v)) {
    text_ += "null";
    return *this;
  }
  char buf[32];
  // to_chars writes no terminating zero, so the length comes from r.ptr.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  text_.append(buf, r.ptr);
  return *this;
}

JsonWriter& JsonWriter::Float(double v) {
  BeforeValue();
  // Narrowed before formatting: the float nearest 0.1 prints as 0.1, while as a double it would
  // print as 0.10000000149011612.
  const float f = static_cast<float>(v);
  if (!std::isfinite(f)) {
    text_ += "null";
    return *this;
  }
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, f);
  text_.append(buf, r.ptr);
  return *this;
}

JsonWriter& JsonWriter::Integer(long long v) {
  BeforeValue();
  text_ += std::to_string(v);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool v) {
  BeforeValue();
  text_ += v ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  text_ += "null";
  return *this;
}

bool WriteJsonFile(const std::string& path, const std::string& text) {
  std::string error;
  if (SaveFileAtomically(path, text, &error)) return true;
  std::cerr << "error: cannot write " << path << ": " << error << "\n";
  return false;
}

}  // namespace tavrin::cli
