#include "io/topography_file.h"

#include <algorithm>
#include <cstdio>

#include "io/file_choice.h"
#include "io/io_texts.h"
#include "io/plain_records.h"
#include "io/text_scanner.h"
#include "io/valid_values.h"
#include "platform/text_output.h"

namespace tavrin {

int ReadTopographyText(std::string_view text, std::vector<TopographyPoint>& points, ReadNotes* notes) {
  points.assign(kMaxTopographyPoints, TopographyPoint{});
  const PlainRecords r = ReadPlainRecords(
      text, 2, kMaxTopographyPoints, [](const float* v) { return AllFinite({v[0], v[1]}); },
      [&](int i, const float* v) { points[i] = TopographyPoint{v[0], v[1]}; });
  points.resize(static_cast<std::size_t>(r.stored));
  if (notes) {
    if (r.inFile > kMaxTopographyPoints) notes->NoteCut(io_texts::kItemTopography, r.inFile, kMaxTopographyPoints);
    if (r.notANumber) notes->endedEarly = true;
    notes->invalidPoints += r.invalid;
  }
  return r.stored;
}

int ReadTopographyFile(const std::filesystem::path& path, std::vector<TopographyPoint>& points,
                       ReadNotes* notes) {
  std::string text;
  if (!ReadTextFile(path, text)) return -1;
  return ReadTopographyText(text, points, notes);
}

float InterpolateElevation(const TopographyPoint* p, int n, float x) {
  for (int k = 0; k + 1 < n; ++k)
    if (p[k].x <= x && x < p[k + 1].x)
      return p[k].elevation + (p[k + 1].elevation - p[k].elevation) * (x - p[k].x) / (p[k + 1].x - p[k].x);
  return x >= p[0].x ? p[n - 1].elevation : p[0].elevation;
}

bool TopographyEnabled(const Session& s) {
  return s.data.dataKind == DataKind::kSection && s.section.boundaryColumnCount > 0 && s.section.modelKind >= 7;
}

int OpenTopographyCommand(Session& s, Host& host) {
  if (!TopographyEnabled(s)) return 0;
  const auto path =
      host.OpenFile(MakeFileChoice("*.*", Pick(io_texts::kTopographyFilter, s.japaneseMessages), "*.*"));
  if (!path) return 0;
  std::vector<TopographyPoint> points;
  ReadNotes notes;
  const int n = ReadTopographyFile(*path, points, &notes);
  if (n < 0) {
    host.Message(Pick(io_texts::kCannotOpenFile, s.japaneseMessages));
    return -1;
  }
  TellReadNotes(host, notes, *path, s.japaneseMessages);
  host.Message(Printf(Pick(io_texts::kTopographyCount, s.japaneseMessages).data(), n));
  if (n == 0) return 0;  // no ground elevation is defined by an empty file
  SectionModel& m = s.section;
  const int columns = std::clamp(m.boundaryColumnCount, 0, static_cast<int>(m.boundaryColumnX.size()) - 1);
  const int nodes = std::clamp(m.layerNodes, 0, m.allocatedNodes());
  for (int i = 0; i < columns; ++i) {
    const float z = InterpolateElevation(points.data(), n, m.boundaryX[i][0]);
    for (int j = 0; j < nodes; ++j) m.boundaryElevation[i][j] += z;
  }
  host.Redraw();
  return n;
}

}  // namespace tavrin
