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
  // True when this object made the block (no program had it before).
  bool created() const { return created_; }
  // The name goes when this object is destroyed, if this object made the block: a block a
  // sibling program made stays for it.
  void RemoveNameOnCloseIfCreated() { removeOnClose_ = created_; }

 private:
  SharedMemory(unsigned char* data, std::size_t size, std::string name, bool created)
      : data_(data), size_(size), name_(std::move(name)), created_(created) {}
  unsigned char* data_;
  std::size_t size_;
  std::string name_;
  bool created_ = false;
  bool removeOnClose_ = false;
};

}  // namespace tavrin
