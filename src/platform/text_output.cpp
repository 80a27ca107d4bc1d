#include "platform/text_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/c_locale.h"
#include "platform/reporter.h"

namespace tavrin {

static void VAppend(std::string& out, const char* fmt, va_list ap) {
  ScopedCLocale c;
  va_list copy;
  va_copy(copy, ap);
  char buf[512];
  const int n = std::vsnprintf(buf, sizeof buf, fmt, copy);
  va_end(copy);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof buf) {
    out.append(buf, static_cast<size_t>(n));
    return;
  }
  const size_t old = out.size();
  out.resize(old + static_cast<size_t>(n) + 1);
  std::vsnprintf(out.data() + old, static_cast<size_t>(n) + 1, fmt, ap);
  out.resize(old + static_cast<size_t>(n));
}

std::string Printf(const char* fmt, ...) {
  std::string out;
  va_list ap;
  va_start(ap, fmt);
  VAppend(out, fmt, ap);
  va_end(ap);
  return out;
}

void AppendPrintf(std::string& out, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  VAppend(out, fmt, ap);
  va_end(ap);
}

int (*saveFileSync)(int fd) = nullptr;

namespace {

int Sync(int fd) { return saveFileSync ? saveFileSync(fd) : ::fsync(fd); }

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& requested) {
  // Saving through a symbolic link replaces the file it points to, not the link.
  std::error_code linkError;
  target_ = requested;
  if (std::filesystem::is_symlink(requested, linkError)) {
    const auto resolved = std::filesystem::weakly_canonical(requested, linkError);
    if (!linkError) target_ = resolved;
  }
  folder_ = target_.parent_path();
  if (folder_.empty()) folder_ = ".";
  std::string name = ".";
  name += target_.filename().string();
  name += ".XXXXXX";
  temporary_ = (folder_ / name).string();
  fd_ = mkstemp(temporary_.data());
  if (fd_ < 0) error_ = "Cannot create a file in " + folder_.string() + ": " + std::strerror(errno);
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(temporary_.c_str());
  fd_ = -1;
}

bool AtomicFileWriter::Fail(const std::string& why) {
  if (error_.empty()) error_ = why;
  Discard();
  return false;
}

bool AtomicFileWriter::Append(std::string_view bytes) {
  if (fd_ < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return Fail("Cannot write " + target_.string() + ": " + std::strerror(errno));
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

bool AtomicFileWriter::Commit(std::string* error) {
  auto fail = [&](const std::string& what) {
    Fail(what);
    if (error) *error = error_;
    return false;
  };
  if (fd_ < 0) return fail(error_);
  // The descriptor is closed whichever of the two fails.
  const int synced = Sync(fd_) == 0 ? 0 : errno;
  const int closed = ::close(fd_) == 0 ? 0 : errno;
  fd_ = -1;
  if (synced != 0 || closed != 0) {
    ::unlink(temporary_.c_str());
    return fail("Cannot write " + target_.string() + ": " + std::strerror(synced != 0 ? synced : closed));
  }
  // mkstemp creates 0600: keep the permissions of the file being replaced, or give a new file
  // the usual permissions of a user's document.
  struct stat existing;
  if (::stat(target_.c_str(), &existing) == 0) {
    ::chmod(temporary_.c_str(), existing.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temporary_.c_str(), 0666 & ~mask);
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temporary_.c_str());
    return fail("Cannot replace " + target_.string() + ": " + why);
  }
  // The rename is in the folder's entries: without their sync a crash can bring the old file
  // back (or none). The new content is in place either way, so a failure here is not one of
  // the save.
  const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    Sync(dir);
    ::close(dir);
  }
  return true;
}

bool SaveFileAtomically(const std::filesystem::path& target, const std::string& content, std::string* error) {
  AtomicFileWriter file(target);
  file.Append(content);
  return file.Commit(error);
}

bool SaveOrReport(Reporter& reporter, const std::filesystem::path& target, const std::string& content,
                  const Text& cannotSave, int japaneseMessages) {
  std::string why;
  if (SaveFileAtomically(target, content, &why)) return true;
  // The texts name the file and, where they have a second %s, the reason.
  reporter.Message(Printf(Pick(cannotSave, japaneseMessages).data(), target.string().c_str(), why.c_str()));
  return false;
}

}  // namespace tavrin
