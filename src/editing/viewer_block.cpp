/*
 * Creates, sizes and maps a named POSIX shared-memory region, and unmaps and unlinks it on
 * destruction. Create returns an object only once every system call has succeeded; on the failure
 * paths the descriptor is closed and the reason goes to *error.
 */
#include "editing/viewer_block.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavrin {

std::unique_ptr<ViewerBlock> ViewerBlock::Create(const std::string& name, std::size_t size,
                                                 std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<ViewerBlock> {
    if (error) *error = "Shared block " + name + ": " + what;
    return nullptr;
  };
  // The slash added below must be the only one in the name, and mmap rejects a length of zero.
  if (name.empty() || name.find('/') != std::string::npos || size == 0)
    return fail("invalid name or size");
  const std::string shmName = "/" + name;
  const int fd = ::shm_open(shmName.c_str(), O_RDWR | O_CREAT, 0600);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // The text is taken before close, which may itself change errno.
    const std::string why = std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  // A region left by an earlier run may be smaller; mapping past its end would fault on access.
  if (static_cast<std::size_t>(st.st_size) < size && ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    const std::string why = std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  // The mapping stays valid after the descriptor is closed, so the object need not keep it.
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  const int mapErrno = errno;
  ::close(fd);
  if (p == MAP_FAILED) return fail(std::strerror(mapErrno));
  return std::unique_ptr<ViewerBlock>(new ViewerBlock(shmName, static_cast<unsigned char*>(p), size));
}

ViewerBlock::~ViewerBlock() {
  if (data_) ::munmap(data_, size_);
  ::shm_unlink(name_.c_str());
}

}  // namespace tavrin
