#pragma once

#include <cstdarg>
#include <filesystem>
#include <string>

namespace tavrin {

// printf into a string with the "C" numeric conventions, whatever the user's locale.
std::string Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void AppendPrintf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Replaces `target` with `content` only once the new content is complete on disk: it is written
// to a temporary file in the same folder and renamed over the target. On failure the previous
// file is untouched, false is returned and *error says why.
bool SaveFileAtomically(const std::filesystem::path& target, const std::string& content,
                        std::string* error = nullptr);

// The fsync SaveFileAtomically calls (the file's, then its folder's after the rename); tests
// replace it to see a failing disk. nullptr: the system's.
extern int (*saveFileSync)(int fd);

}  // namespace tavrin
