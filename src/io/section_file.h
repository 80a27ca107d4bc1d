#pragma once

// The ".pvs" multi-curve file ("Kelvotar file") shared with the refraction program: the curves of
// a survey line, the 2D layer model, refraction shot records, auxiliary tables and N-value
// profiles, as free-format numbers (line breaks carry no meaning). Layout:
//   header      V K S; when V >= 1000 a second line T N lineSpacing, else T = V, N = K
//   N curves    position n spread, then n points: frequency velocity tag [calculated] [weight]
//               (calculated when T = 3, weight when V >= 2000)
//   boundaries  columns nodes; per column the node positions (V >= 1000; else one position)
//               and the node elevations
//   shots       count; per shot picks v1 v2 v3 and the pick pairs
//   velocities  columns layers; per column x, layers-1 boundary values, layers velocities km/s
//   reserved    one integer
//   aux sets    count flag; per set v1 rows v2 and rows of 4 (flag set) or 3 values
//   aux table   rows and rows of 4 values
//   N-values    count; per profile pairs position and the (depth m, N) pairs
// The file may end after any complete section; the sections after it are then empty (reading
// starts from an empty section, so nothing of an earlier file is mixed into the new one).
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "io/read_notes.h"

namespace tavrin {

// Reads a multi-curve file into the section. Returns 0; -1 when the file cannot be opened and
// -2 when it does not start with a multi-curve header (nothing changed in both cases). Counts
// above the capacities are cut, the excess skipped and noted in *notes, as is a file that ends
// inside a section or holds text where a number belongs (what was read before stands).
// A curve point whose frequency or velocity is not above 0, or with a value that is not a
// number, is dropped and counted (as are such N-value pairs); a NaN or an infinity among the
// model's coordinates and the carried records is damage and ends reading there.
int ReadSection(SectionModel& m, const std::filesystem::path& path, ReadNotes* notes = nullptr);
// The same from the text of a file.
int ReadSectionText(SectionModel& m, std::string_view text, ReadNotes* notes = nullptr);

// The file text of the section with data type T (version 2000). Point lines carry the weight;
// with T = 3 they also carry the calculated velocity so that the file reads back as written.
std::string FormatSection(const SectionModel& m, int dataType);
// Writes the file, replacing the target only once the new file is complete. Returns 0, or -1
// with *error saying why.
int WriteSection(const SectionModel& m, const std::filesystem::path& path, int dataType,
                 std::string* error = nullptr);

// Over all points of all curves: phase velocities in km/s (min 10000 and max 0 when there are
// none), their sum, and the one-third wavelength (km) of the last point visited.
struct SectionStats {
  float minVelocity = 10000.0f;
  float maxVelocity = 0.0f;
  float sumVelocity = 0.0f;
  float lastThirdWavelength = 0.0f;
};
// Returns the number of points.
int SectionStatistics(const SectionGrid& m, SectionStats& out);

// After a section has been read: another line's results forgotten, N-value display on when
// profiles came with it; with more than one curve the multi-curve mode (dataKind 2, no initial
// model, curve display) with the current curve kept inside the section. Returns true in
// multi-curve mode, where the current curve is to be shown.
bool TakeOverSectionState(Session& s);

}  // namespace tavrin
