#pragma once

#include <bit>
#include <cstdint>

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

}  // namespace tavrin
