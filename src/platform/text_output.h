#pragma once

#include <cstdarg>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/texts.h"

namespace tavrin {

// printf into a string with the "C" numeric conventions, whatever the user's locale.
std::string Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void AppendPrintf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Replaces `target` with `content` only once the new content is complete on disk: it is written
// to a temporary file in the same folder and renamed over the target. On failure the previous
// file is untouched, false is returned and *error says why.
bool SaveFileAtomically(const std::filesystem::path& target, const std::string& content,
                        std::string* error = nullptr);

// The same save for content that is written in parts as it grows (a long diagnostic log): the
// parts go to a temporary file in the target's folder, and Commit syncs it and renames it over
// the target. Destroyed without a Commit, it removes the temporary file and the target stays.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::filesystem::path& target);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // false once the file could not be created or a part not written; later parts are dropped.
  bool Append(std::string_view bytes);
  // Replaces the target; false with *error saying why (the first failure met) otherwise.
  bool Commit(std::string* error = nullptr);

 private:
  bool Fail(const std::string& why);
  void Discard();
  std::filesystem::path target_, folder_;
  std::string temporary_;
  int fd_ = -1;
  std::string error_;
};

class Reporter;

// Saves as SaveFileAtomically does; a file that cannot be saved is told to the user with
// `cannotSave` (printf: "%s" the file and, where the text has a second "%s", the reason), and
// false is returned. Every save that reports its failure goes through here.
bool SaveOrReport(Reporter& reporter, const std::filesystem::path& target, const std::string& content,
                  const Text& cannotSave, int japaneseMessages);

// The fsync SaveFileAtomically calls (the file's, then its folder's after the rename); tests
// replace it to see a failing disk. nullptr: the system's.
extern int (*saveFileSync)(int fd);

}  // namespace tavrin
