/*
 * Converts seismic traces to and from a byte stream in which each trace is a 32-byte header
 * followed by its float samples. Header fields are stored and loaded one by one at fixed offsets,
 * so the writer and the reader must agree on every offset. The reader walks the file with its own
 * byte position, checks each header against the bytes left, and keeps the traces already read when
 * a later one is bad.
 */
#include "interpretation/eight_header_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>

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
    // The count is taken from the samples themselves, so the header cannot disagree with the data
    // that follows.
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
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  // Only a failure to open or size the file gives -1. Later errors still return the number of
  // traces kept, so a caller has to look at the error text as well.
  if (!in || ec) {
    out.error = file.string() + ": cannot open the file";
    return -1;
  }
  // The file is read trace by trace; a count is checked against what is left of the file
  // before anything is allocated for it.
  std::uintmax_t at = 0;
  std::vector<unsigned char> buffer;
  while (at < size) {
    // This is tested only while bytes remain, so a file holding exactly maxTraces traces is not
    // marked as cut.
    if (static_cast<int>(out.traces.size()) >= std::max(maxTraces, 0)) {
      out.tracesCut = true;
      break;
    }
    const int index = static_cast<int>(out.traces.size()) + 1;
    unsigned char h[kEightHeaderBytes];
    if (size - at < kEightHeaderBytes || !in.read(reinterpret_cast<char*>(h), sizeof h)) {
      out.error = Printf("%s: trace %d: the header is cut off", file.c_str(), index);
      break;
    }
    at += kEightHeaderBytes;
    EightHeaderTrace t;
    t.traceNumber = LoadI32LE(h);
    t.offsetCm = LoadI32LE(h + 4);
    t.reserved2 = LoadI32LE(h + 8);
    t.reserved3 = LoadI32LE(h + 12);
    t.recordNumber = LoadI32LE(h + 16);
    t.reserved5 = LoadI32LE(h + 20);
    t.sampleIntervalUs = LoadF32LE(h + 24);
    const std::int32_t count = LoadI32LE(h + 28);
    // The position is already past the header here, so 1024 samples need 4096 further bytes.
    // Widening the count before multiplying keeps a huge value from overflowing, and the negative
    // test has to come before that conversion.
    if (count < 0 || static_cast<std::uintmax_t>(count) * 4 > size - at) {
      out.error = Printf("%s: trace %d: %d samples do not fit in the file", file.c_str(), index,
                         static_cast<int>(count));
      break;
    }
    const std::size_t kept = static_cast<std::size_t>(std::min<std::int32_t>(count, std::max(maxSamples, 0)));
    if (kept < static_cast<std::size_t>(count)) out.samplesCut = true;
    buffer.resize(kept * 4);
    if (!in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()))) {
      out.error = Printf("%s: trace %d: the samples cannot be read", file.c_str(), index);
      break;
    }
    t.samples.resize(kept);
    // A sample that is not a number or infinite cannot be drawn or written; it reads as 0 (no
    // motion), which keeps the trace's timing and every other sample.
    for (std::size_t i = 0; i < kept; ++i) {
      const float v = LoadF32LE(buffer.data() + 4 * i);
      if (std::isfinite(v)) {
        t.samples[i] = v;
      } else {
        t.samples[i] = 0.0f;
        ++out.invalidSamples;
      }
    }
    // The position moves by the full count, not by the samples kept: with 1000 samples and a limit
    // of 600, 2400 bytes are read but 4000 are passed. The seek then lands on the next header.
    at += static_cast<std::uintmax_t>(count) * 4;
    in.seekg(static_cast<std::streamoff>(at));
    out.recordCount = std::max(out.recordCount, static_cast<int>(t.recordNumber));
    out.traces.push_back(std::move(t));
  }
  return static_cast<int>(out.traces.size());
}

}  // namespace tavrin
