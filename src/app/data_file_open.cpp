#include "app/data_file_open.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "forward/theoretical_curve_command.h"
#include "io/borehole_files.h"
#include "io/borehole_files_command.h"
#include "io/curve_table.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"
#include "io/result_file.h"
#include "io/result_file_command.h"
#include "io/section_file.h"
#include "io/section_file_command.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

inline constexpr Text kUnknownFile{"%s is not a file Tavrin can read.", "%s はTavrinで読めるﾌｧｲﾙではありません。"};

// The numbers of each line; a line holding anything else ends the look.
std::vector<std::vector<double>> NumberRows(std::string_view text, std::size_t maxRows, bool& textFound) {
  std::vector<std::vector<double>> rows;
  textFound = false;
  std::size_t pos = 0;
  while (pos < text.size() && rows.size() < maxRows) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(pos, end - pos));
    pos = end + 1;
    std::vector<double> row;
    const char* p = line.c_str();
    for (;;) {
      while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
      if (*p == '\0') break;
      char* after = nullptr;
      const double v = std::strtod(p, &after);
      if (after == p || !std::isfinite(v)) {
        textFound = true;
        break;
      }
      row.push_back(v);
      p = after;
    }
    if (textFound) break;
    if (!row.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

bool Whole(double v) { return std::floor(v) == v; }

void CompareCurrentCurve(Session& s, Host& host) { Compare(s, host); }

}  // namespace

std::string LowerExtension(const std::filesystem::path& p) {
  std::string e = p.extension().string();
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
  return e;
}

std::optional<std::filesystem::path> PresetFileHost::OpenFile(const FileChoice&) {
  if (used_) return std::nullopt;
  used_ = true;
  return path_;
}

DataFileKind DetectDataFile(std::string_view text, std::string_view ext) {
  if (text.find('\0') != std::string_view::npos) return DataFileKind::Unknown;  // binary
  if (ConvertCurveTable(text)) return DataFileKind::CurveTable;
  bool textFound = false;
  const auto rows = NumberRows(text, 40, textFound);
  if (rows.empty()) return DataFileKind::Unknown;
  const auto& r0 = rows[0];
  // A result starts with its point count alone on a line, then point lines of 3 or 4 numbers.
  if (r0.size() == 1) {
    if (Whole(r0[0]) && r0[0] >= 0 && (rows.size() == 1 || rows[1].size() >= 3 || rows[1].size() == 1))
      return DataFileKind::Result;
    return DataFileKind::Unknown;
  }
  // A multi-curve file: version (or type), a count and the line spacing; a version of 1000 and
  // above has a second header line of the same form, then curve headers "position count spread"
  // and point lines with a whole-number tag in the third place.
  if (r0.size() == 3 && Whole(r0[0]) && Whole(r0[1]) && rows.size() >= 2) {
    const std::size_t header = r0[0] >= 1000 ? 2 : 1;
    if (ext == ".pvs") return DataFileKind::Section;
    if (rows.size() > header + 1) {
      const auto& curve = rows[header];
      const auto& point = rows[header + 1];
      if (curve.size() == 3 && Whole(curve[1]) && point.size() >= 3 && Whole(point[2]) &&
          (header == 1 || (rows[1].size() == 3 && Whole(rows[1][0]) && Whole(rows[1][1]))))
        return DataFileKind::Section;
    }
  }
  if (ext == ".n") return DataFileKind::NValue;
  if (ext == ".rst") return DataFileKind::Result;
  if (ext == ".ps") return DataFileKind::PsLog;
  std::size_t threes = 0, twos = 0;
  double maxThird = 0.0, maxSecond = 0.0;
  for (const auto& r : rows) {
    if (r.size() >= 3) {
      ++threes;
      maxThird = std::max(maxThird, std::fabs(r[2]));
    }
    if (r.size() == 2) ++twos;
    maxSecond = std::max(maxSecond, std::fabs(r[1 % r.size()]));
  }
  if (threes >= twos) {
    // A curve's third column is a weight (0 to 1); a PS log's is an S-wave velocity in m/s.
    if (ext == ".pv") return DataFileKind::Curve;
    return maxThird <= 1.0 ? DataFileKind::Curve : DataFileKind::PsLog;
  }
  if (ext == ".pv") return DataFileKind::OldCurve;
  // Two columns: phase velocities are tens to thousands of m/s, N-values stay small.
  return maxSecond > 100.0 ? DataFileKind::OldCurve : DataFileKind::NValue;
}

DataFileKind DetectDataFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return DataFileKind::Unknown;
  std::string head(8192, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  // The last line may be cut: leave it out unless the whole file was read.
  if (head.size() == 8192) head.resize(head.rfind('\n') == std::string::npos ? 0 : head.rfind('\n'));
  return DetectDataFile(head, LowerExtension(path));
}

int OpenAnyDataFile(Session& s, Host& host, const std::filesystem::path& path) {
  PresetFileHost preset(host, path);
  switch (DetectDataFile(path)) {
    case DataFileKind::Curve: return OpenObservedCurveCommand(s, preset);
    case DataFileKind::OldCurve: return OpenObservedCurveOldCommand(s, preset);
    case DataFileKind::CurveTable: {
      const int n = OpenCurveFile(s, host, path, 1);
      if (n > 0) {
        s.view.displayMode = DisplayMode::kCurves;
        host.Redraw();
      }
      return n > 0 ? n : -1;
    }
    case DataFileKind::Section: {
      // The section reader gives 0 on success.
      const int r = OpenSectionCommand(s, preset, CompareCurrentCurve);
      return r == 0 && s.section.curveCount > 0 ? s.section.curveCount : (r == 0 ? -1 : r);
    }
    case DataFileKind::Result: return OpenAnalysisResultCommand(s, preset);
    case DataFileKind::NValue: return OpenNValueFileCommand(s, preset);
    case DataFileKind::PsLog: return OpenPsResultFileCommand(s, preset);
    case DataFileKind::Unknown: break;
  }
  host.Message(Printf(Pick(kUnknownFile, s.japaneseMessages).data(), path.string().c_str()));
  return -1;
}

}  // namespace tavrin
