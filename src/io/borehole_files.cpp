/*
 * Fills N-value profiles and PS logs from plain text and matches profiles with the curves of a
 * section. The file readers load the text and call their text counterparts, which share one helper
 * that passes a check and a store callback to the record reader and adds what was left out to the
 * notes. The matching functions share one nearest-position search and clamp the model's counts to
 * its arrays before an index is used.
 */
#include "io/borehole_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/units.h"
#include "io/io_texts.h"
#include "io/plain_records.h"
#include "io/text_scanner.h"
#include "io/valid_values.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

// Reads the records of a plain text; what was left out goes to *notes.
int ReadPlainText(std::string_view text, int values, int capacity, const Text& what, ReadNotes* notes,
                  const std::function<bool(const float*)>& valid,
                  const std::function<void(int, const float*)>& store) {
  const PlainRecords r = ReadPlainRecords(text, values, capacity, valid, store);
  if (notes) {
    if (r.inFile > capacity) notes->NoteCut(what, r.inFile, capacity);
    if (r.notANumber) notes->endedEarly = true;
    notes->invalidPoints += r.invalid;
  }
  return r.stored;
}

// A depth is any finite number; a blow count is never negative (the velocity relations raise
// it to a fractional power).
bool ValidPair(const float* v) { return AllFinite({v[0], v[1]}) && v[1] >= 0.0f; }
// Depth, Vp and Vs: the velocities must be above 0.
bool ValidPsRow(const float* v) { return AllFinite({v[0]}) && Positive(v[1]) && Positive(v[2]); }

// Gives the index of the position closest to the given one, or -1 when none is nearer than start,
// which acts as an exclusive limit. The strict comparison keeps the first of equal distances and
// passes over NaN.
int NearestTo(float position, int count, const std::function<float(int)>& positionOf, float start) {
  float best = start;
  int nearest = -1;
  for (int i = 0; i < count; ++i) {
    const float d = std::fabs(positionOf(i) - position);
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  return nearest;
}

int ProfileCount(const SectionModel& m) {
  return std::clamp(m.nProfileCount, 0, static_cast<int>(m.nProfiles.size()));
}

int CurveCount(const SectionGrid& m) {
  return std::clamp(m.curveCount, 0, static_cast<int>(m.curvePosition.size()) - 1);
}

}  // namespace

int ReadNValueText(std::string_view text, NValueProfile& profile, ReadNotes* notes) {
  if (profile.capacity < kOverlayPairs || static_cast<int>(profile.points.size()) < kOverlayPairs) {
    // A caller may set the position before reading, so it is carried across the reallocation.
    const float position = profile.position;
    profile.Reallocate(kOverlayPairs);
    profile.position = position;
  }
  const int n = ReadPlainText(text, 2, kOverlayPairs, io_texts::kItemPairs, notes, ValidPair,
                              [&](int i, const float* v) { profile.points[i] = DepthN{v[0], v[1]}; });
  profile.pointCount = n;
  return n;
}

int ReadNValueFile(const std::filesystem::path& path, NValueProfile& profile, ReadNotes* notes) {
  std::string text;
  if (!ReadTextFile(path, text)) return -1;
  return ReadNValueText(text, profile, notes);
}

int ReadPsLogText(std::string_view text, PsLog& ps, ReadNotes* notes) {
  // The copy carries over what the file does not give, such as loaded; rows past rowCount keep
  // their earlier values.
  PsLog read = ps;
  const int n = ReadPlainText(text, 3, kMaxPsRows, io_texts::kItemPsRows, notes, ValidPsRow, [&](int i, const float* v) {
    read.depth[i] = KmFromM(v[0]);
    read.velocity1[i] = KmFromM(v[1]);
    read.velocity2[i] = KmFromM(v[2]);
  });
  read.rowCount = n;
  ps = read;
  return n;
}

int ReadPsLogFile(const std::filesystem::path& path, PsLog& ps, ReadNotes* notes) {
  std::string text;
  if (!ReadTextFile(path, text)) return -1;
  return ReadPsLogText(text, ps, notes);
}

int NearestCurve(const SectionGrid& m, float position) {
  return NearestTo(position, CurveCount(m), [&](int c) { return m.curvePosition[c]; }, 1.0e9f);
}

int AssociateNValueProfile(const SectionModel& m, int k, NValueProfile& out) {
  if (k < 0 || k >= CurveCount(m)) return 0;
  // The match must hold both ways. With curves at 0 and 10 and one profile at 4, curve 1 finds the
  // profile, but the profile is 4 from curve 0 and 6 from curve 1, so only curve 0 gets it.
  const int i = NearestTo(m.curvePosition[k], ProfileCount(m), [&](int p) { return m.nProfiles[p].position; }, 1.0e10f);
  if (i < 0) return 0;
  const int j = NearestTo(m.nProfiles[i].position, CurveCount(m), [&](int c) { return m.curvePosition[c]; }, 1.0e10f);
  if (j != k) return 0;
  out.CopyFrom(m.nProfiles[i]);
  return 1;
}

int CopyNValueProfile(const SectionModel& m, int i, NValueProfile& out) {
  if (i < 0 || i >= ProfileCount(m)) return 0;
  out.CopyFrom(m.nProfiles[i]);
  return out.pointCount;
}

}  // namespace tavrin
