#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tavrin {

// Little-endian 32-bit fields, as the exchange blocks and binary files define them, whatever the
// byte order of this machine.
inline void StoreU32LE(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}
inline std::uint32_t LoadU32LE(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
inline void StoreI32LE(unsigned char* p, std::int32_t v) { StoreU32LE(p, static_cast<std::uint32_t>(v)); }
inline std::int32_t LoadI32LE(const unsigned char* p) { return static_cast<std::int32_t>(LoadU32LE(p)); }
inline void StoreF32LE(unsigned char* p, float v) { StoreU32LE(p, std::bit_cast<std::uint32_t>(v)); }
inline float LoadF32LE(const unsigned char* p) { return std::bit_cast<float>(LoadU32LE(p)); }

// A named POSIX shared-memory region of fixed size, mapped for reading and writing, through which
// another program of the user reads what this one writes. The region is removed from the name
// space when the block is destroyed (programs that mapped it keep their mapping).
class ViewerBlock {
 public:
  // Opens or creates the region "/<name>" with `size` bytes. nullptr on failure, *error says why.
  static std::unique_ptr<ViewerBlock> Create(const std::string& name, std::size_t size,
                                             std::string* error = nullptr);
  ~ViewerBlock();
  ViewerBlock(const ViewerBlock&) = delete;
  ViewerBlock& operator=(const ViewerBlock&) = delete;

  unsigned char* data() { return data_; }
  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }
  const std::string& name() const { return name_; }

 private:
  ViewerBlock(std::string name, unsigned char* data, std::size_t size)
      : name_(std::move(name)), data_(data), size_(size) {}
  std::string name_;
  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace tavrin
