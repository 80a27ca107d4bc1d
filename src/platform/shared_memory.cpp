#include "platform/shared_memory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

std::string PosixName(const std::string& name) { return "/" + name; }

}  // namespace

std::unique_ptr<SharedMemory> SharedMemory::OpenOrCreate(const std::string& name, std::size_t size,
                                                         std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + " " + name + ": " + std::strerror(errno);
    return nullptr;
  };
  if (name.empty() || name.find('/') != std::string::npos || size == 0) {
    errno = EINVAL;
    return fail("invalid shared memory name");
  }
  // Made here or found: only a block this program made is its own to remove.
  bool created = true;
  int fd = ::shm_open(PosixName(name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = ::shm_open(PosixName(name).c_str(), O_RDWR, 0600);
  }
  if (fd < 0) return fail("cannot open shared memory");
  // A block made here that cannot be used is not left behind.
  auto failMade = [&](const char* what) {
    const int e = errno;
    if (created) ::shm_unlink(PosixName(name).c_str());
    errno = e;
    return fail(what);
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return failMade("cannot inspect shared memory");
  }
  // A block smaller than its layout (new, or made by another program) is grown, so every
  // offset of the layout lies inside the mapping.
  if (static_cast<std::size_t>(st.st_size) < size && ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return failMade("cannot size shared memory");
  }
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  const int e = errno;
  ::close(fd);
  errno = e;
  if (p == MAP_FAILED) return failMade("cannot map shared memory");
  return std::unique_ptr<SharedMemory>(new SharedMemory(static_cast<unsigned char*>(p), size, name, created));
}

void SharedMemory::Unlink(const std::string& name) { ::shm_unlink(PosixName(name).c_str()); }

SharedMemory::~SharedMemory() {
  if (data_) ::munmap(data_, size_);
  if (removeOnClose_) Unlink(name_);
}

}  // namespace tavrin
