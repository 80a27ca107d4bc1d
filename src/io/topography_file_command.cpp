/*
 * Shifts the section's layer boundaries by a ground profile the user picks. The model is changed
 * only after the points have been read and at least one was stored, since the interpolation needs
 * a point; cancelling, a failed read and an empty file all return before that.
 */
#include "io/topography_file_command.h"

#include <algorithm>
#include <cstdio>

#include "io/file_choice_command.h"
#include "io/io_texts.h"
#include "io/plain_records.h"
#include "io/read_notes_command.h"
#include "io/text_scanner.h"
#include "io/topography_file.h"
#include "io/valid_values.h"
#include "platform/text_output.h"

namespace tavrin {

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
    // The x of the first node stands for the whole column, so its nodes all rise by the same z and
    // the layer thicknesses stay: with z = 12, elevations 0 and -5 become 12 and 7.
    const float z = InterpolateElevation(points.data(), n, m.boundaryX[i][0]);
    for (int j = 0; j < nodes; ++j) m.boundaryElevation[i][j] += z;
  }
  host.Redraw();
  return n;
}

}  // namespace tavrin
