#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace tavrin {

// A named shared-memory block (POSIX shm_open + mmap), mapped for reading and writing for as
// long as the object lives. Names are given without the leading '/' ("KelvotarData").
class SharedMemory {
 public:
  // Creates the block or opens the existing one, making it at least `size` bytes. nullptr on
  // failure, with *error saying why.
  static std::unique_ptr<SharedMemory> OpenOrCreate(const std::string& name, std::size_t size,
                                                    std::string* error = nullptr);
  // Removes the name (the creator's job when it is done with the block).
  static void Unlink(const std::string& name);

  ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  SharedMemory(unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  unsigned char* data_;
  std::size_t size_;
};

}  // namespace tavrin
