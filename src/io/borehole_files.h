#pragma once

// SPT N-value files (depth m, N per record) and PS-logging files (depth m, Vp m/s, Vs m/s per
// record; the depth is the bottom of the row's interval), read by the plain record rule of
// io/plain_records.h. N-value profiles are also associated with the curves of a section.
#include <filesystem>
#include <string_view>

#include "core/session.h"
#include "io/read_notes.h"

namespace tavrin {

// Reads at most 200 pairs into the profile (its storage grows to 200 pairs when smaller); the
// previous content is replaced, also by nothing. Returns the pairs read, -1 when the file cannot
// be opened (profile unchanged).
// Pairs with a value that is not a number, or a negative N-value, are dropped and counted.
int ReadNValueFile(const std::filesystem::path& path, NValueProfile& profile, ReadNotes* notes = nullptr);
int ReadNValueText(std::string_view text, NValueProfile& profile, ReadNotes* notes = nullptr);
// Reads at most 100 rows into the PsLog in km and km/s (rowCount = rows read; `loaded` is the
// caller's). Returns the rows read, -1 when the file cannot be opened (PsLog unchanged). Rows with a value that is not a number, or a velocity not above 0, are dropped and
// counted.
int ReadPsLogFile(const std::filesystem::path& path, PsLog& ps, ReadNotes* notes = nullptr);
int ReadPsLogText(std::string_view text, PsLog& ps, ReadNotes* notes = nullptr);

// The section curve whose start position is nearest to `position` (the first of equal
// distances); -1 without curves.
int NearestCurve(const SectionGrid& m, float position);
// Copies the profile nearest to curve k into `out` when that curve is also the one nearest to
// the profile (each profile belongs to at most one curve). Returns 1, or 0 with `out` unchanged.
int AssociateNValueProfile(const SectionModel& m, int k, NValueProfile& out);
// Copies profile i of the section into `out`; returns the pairs copied (0 for no such profile).
int CopyNValueProfile(const SectionModel& m, int i, NValueProfile& out);

}  // namespace tavrin
