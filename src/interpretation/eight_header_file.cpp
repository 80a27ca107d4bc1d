#include "interpretation/eight_header_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "editing/viewer_bytes.h"

#include "platform/text_output.h"

namespace tavrin {

std::string EncodeEightHeaderTraces(std::span<const EightHeaderTrace> traces) {
  std::string bytes;
  for (const auto& t : traces) {
    unsigned char h[kEightHeaderBytes];
    StoreI32LE(h + 0, t.traceNumber);
    StoreI32LE(h + 4, t.offsetCm);
    StoreI32LE(h + 8, t.reserved2);
    StoreI32LE(h + 12, t.reserved3);
    StoreI32LE(h + 16, t.recordNumber);
    StoreI32LE(h + 20, t.reserved5);
    StoreF32LE(h + 24, t.sampleIntervalUs);
    StoreI32LE(h + 28, static_cast<std::int32_t>(t.samples.size()));
    bytes.append(reinterpret_cast<const char*>(h), sizeof h);
    for (float v : t.samples) {
      unsigned char b[4];
      StoreF32LE(b, v);
      bytes.append(reinterpret_cast<const char*>(b), 4);
    }
  }
  return bytes;
}

bool WriteEightHeaderFile(const std::filesystem::path& file, std::span<const EightHeaderTrace> traces,
                          std::string* error) {
  return SaveFileAtomically(file, EncodeEightHeaderTraces(traces), error);
}

int ReadEightHeaderFile(const std::filesystem::path& file, int maxTraces, int maxSamples,
                        EightHeaderContents& out) {
  out = EightHeaderContents{};
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    out.error = file.string() + ": cannot open the file";
    return -1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t at = 0;
  while (at < size) {
    if (static_cast<int>(out.traces.size()) >= std::max(maxTraces, 0)) {
      out.tracesCut = true;
      break;
    }
    const int index = static_cast<int>(out.traces.size()) + 1;
    if (size - at < kEightHeaderBytes) {
      out.error = Printf("%s: trace %d: the header is cut off", file.c_str(), index);
      break;
    }
    EightHeaderTrace t;
    t.traceNumber = LoadI32LE(p + at);
    t.offsetCm = LoadI32LE(p + at + 4);
    t.reserved2 = LoadI32LE(p + at + 8);
    t.reserved3 = LoadI32LE(p + at + 12);
    t.recordNumber = LoadI32LE(p + at + 16);
    t.reserved5 = LoadI32LE(p + at + 20);
    t.sampleIntervalUs = LoadF32LE(p + at + 24);
    const std::int32_t count = LoadI32LE(p + at + 28);
    at += kEightHeaderBytes;
    if (count < 0 || static_cast<std::uint64_t>(count) * 4 > size - at) {
      out.error = Printf("%s: trace %d: %d samples do not fit in the file", file.c_str(), index,
                         static_cast<int>(count));
      break;
    }
    const int kept = std::min<std::int32_t>(count, std::max(maxSamples, 0));
    if (kept < count) out.samplesCut = true;
    t.samples.resize(static_cast<std::size_t>(kept));
    for (int i = 0; i < kept; ++i) t.samples[static_cast<std::size_t>(i)] = LoadF32LE(p + at + 4 * static_cast<std::size_t>(i));
    at += static_cast<std::size_t>(count) * 4;
    out.recordCount = std::max(out.recordCount, static_cast<int>(t.recordNumber));
    out.traces.push_back(std::move(t));
  }
  return static_cast<int>(out.traces.size());
}

}  // namespace tavrin
