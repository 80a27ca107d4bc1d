#include "platform/text_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/c_locale.h"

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

bool SaveFileAtomically(const std::filesystem::path& requested, const std::string& content,
                        std::string* error) {
  // Saving through a symbolic link replaces the file it points to, not the link.
  std::error_code linkError;
  std::filesystem::path target = requested;
  if (std::filesystem::is_symlink(requested, linkError)) {
    const auto resolved = std::filesystem::weakly_canonical(requested, linkError);
    if (!linkError) target = resolved;
  }
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string name = ".";
  name += target.filename().string();
  name += ".XXXXXX";
  std::string tmpl = (folder / name).string();
  const int fd = mkstemp(tmpl.data());
  if (fd < 0) return fail("Cannot create a file in " + folder.string() + ": " + std::strerror(errno));
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t w = ::write(fd, content.data() + done, content.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      const std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(tmpl.c_str());
      return fail("Cannot write " + target.string() + ": " + why);
    }
    done += static_cast<size_t>(w);
  }
  // The descriptor is closed whichever of the two fails.
  const int synced = Sync(fd) == 0 ? 0 : errno;
  const int closed = ::close(fd) == 0 ? 0 : errno;
  if (synced != 0 || closed != 0) {
    const std::string why = std::strerror(synced != 0 ? synced : closed);
    ::unlink(tmpl.c_str());
    return fail("Cannot write " + target.string() + ": " + why);
  }
  // mkstemp creates 0600: keep the permissions of the file being replaced, or give a new file
  // the usual permissions of a user's document.
  struct stat existing;
  if (::stat(target.c_str(), &existing) == 0) {
    ::chmod(tmpl.c_str(), existing.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(tmpl.c_str(), 0666 & ~mask);
  }
  if (std::rename(tmpl.c_str(), target.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(tmpl.c_str());
    return fail("Cannot replace " + target.string() + ": " + why);
  }
  // The rename is in the folder's entries: without their sync a crash can bring the old file
  // back (or none). The new content is in place either way, so a failure here is not one of
  // the save.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    Sync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace tavrin
