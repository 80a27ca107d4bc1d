#pragma once

// The velocity section of a 2D analysis is drawn by the section plotter (Stravel), a sibling
// program: this system writes the plot description "Stravel_flat_file_new.stv" and starts the
// plotter with a command line naming it. The file is a stream of little-endian 32-bit words
// (int or single-precision float) and texts; a text is its length and its bytes, no terminator:
//   length < 255      one length byte
//   length < 65534    byte 255, 16-bit length
//   otherwise         byte 255, 16-bit 65535, 32-bit length
// Layout: header 17 and the panel count; per panel the node grid (per column k = 0..NC the NE+1
// node x values then the NE+1 node elevations), the cell values (k = 0..NC-1, l = 0..NE-1), the
// value range, the 20 colour levels, the axis block and texts, the boreholes, the titles; then
// the trailer. The constant words between them belong to the plotter and are written as it
// expects them (see WriteSectionPlotFile).
#include <filesystem>
#include <string>
#include <vector>

#include "core/nvalue_profile.h"
#include "core/session.h"

namespace tavrin {

inline constexpr const char* kSectionPlotFileName = "Stravel_flat_file_new.stv";
inline constexpr const char* kDefaultSectionPlotterPath = "c:\\Program Files\\Brelmont\\Stravel.exe";
inline constexpr const char* kAlternativeSectionPlotterPath = "c:\\Program Files\\Brelmont_e\\Stravel.exe";

// The plotter's shared block: the working folder of a guided procedure goes in as a
// zero-terminated text at kPlotterFolderOffset, at most kPlotterFolderLength bytes with the zero.
inline constexpr std::size_t kPlotterBlockSize = 2570632;
inline constexpr std::size_t kPlotterFolderOffset = 2570332;
inline constexpr std::size_t kPlotterFolderLength = kPlotterBlockSize - kPlotterFolderOffset;

// The plotter's grid holds 301 node columns by 21 node rows.
inline constexpr int kPlotMaxColumns = 300;
inline constexpr int kPlotMaxLayers = 20;
inline constexpr int kPlotBoreholePairs = 100;
inline constexpr int kPlotColourLevels = 20;
inline constexpr int kPlotPanelSlots = 10;

struct SectionPlotBorehole {
  float position = 0.0f;      // m
  std::vector<DepthN> pairs;  // depth m and N, at most kPlotBoreholePairs
};

// One panel of the plot. Grids are stored column by column: node (k, l) at k * (NE + 1) + l,
// cell (k, l) at k * NE + l.
struct SectionPlotPanel {
  int flag = 0;  // 0: one cell fewer than nodes in each direction
  int columns = 0;  // NC
  int layers = 0;   // NE
  std::vector<float> nodeX;          // m, (NC + 1) x (NE + 1)
  std::vector<float> nodeElevation;  // m, (NC + 1) x (NE + 1)
  std::vector<float> cellValue;      // km/s, NC x NE
  float valueMin = 100000.0f;
  float valueMax = 0.0f;
  float colourLevel[kPlotColourLevels] = {};
  int xMode = 1;  // mode words; 2 and 1 when the procedure sets the axis ranges
  int yMode = 1;
  float xStart = 0.0f, xEnd = 0.0f, xInterval = 10.0f;
  int xTicks = 0;
  float yStart = 0.0f, yEnd = 0.0f, yInterval = 10.0f;
  int yTicks = 0;
  std::vector<SectionPlotBorehole> boreholes;
  std::string title;
  std::string unit = "(km/s)";
  std::string valueName;
};

struct SectionPlot {
  int panelCount = 1;
  SectionPlotPanel panel;  // the system fills panel 0 only
  int trailerWord7 = 1;    // 0 when a 2D procedure set the axis ranges
};

// The 20 colour levels of the panel from its value range: level 0 below every value, levels 1 ..
// 19 in 18 equal steps from valueMin, the last a little below valueMax.
void SetColourLevels(SectionPlotPanel& panel);

// Converts the section into the plot. Returns 0, or -1 when the section does not fit the
// plotter's grid (fewer than 2 or more than kPlotMaxColumns curves, fewer than 2 or more than
// kPlotMaxLayers layers, or arrays smaller than the counts) with *error saying why.
int BuildSectionPlot(const Session& s, SectionPlot& plot, std::string* error = nullptr);

// The file's bytes.
std::string FormatSectionPlotFile(const SectionPlot& plot);
// Writes the file, replacing the target only once it is complete. Returns 0, or -1 with *error.
int WriteSectionPlotFile(const SectionPlot& plot, const std::filesystem::path& path,
                         std::string* error = nullptr);

// The plotter's arguments (argv[1..]): "-0 -100 -20 -10 -0 -Stravel_flat_file_new.stv", and
// during a guided procedure "-1" instead of "-0" and the procedure's kind and status after it.
std::vector<std::string> SectionPlotterArguments(const Session& s);

// Writes the procedure's working folder into the plotter's block, opening the block the first
// time. Returns 0, or -1 when the block cannot be opened (*error says why).
int WritePlotterBlock(Session& s, std::string* error = nullptr);

// "Show 2D velocity model" needs a 2D model.
bool LaunchSectionPlotterEnabled(const Session& s);

}  // namespace tavrin
