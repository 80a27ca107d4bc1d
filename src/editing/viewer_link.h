#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace tavrin {

class SharedMemory;

// Layout of the block "DataCorrelation" that the data viewer reads (little-endian).
namespace viewer_block {
inline constexpr std::size_t kSize = 98548;
inline constexpr int kMaxPoints = 8192;
inline constexpr std::size_t kCount = 0;         // int32 number of points
inline constexpr std::size_t kX = 4;             // float32[8192]
inline constexpr std::size_t kY = 32772;         // float32[8192]
inline constexpr std::size_t kCode = 65540;      // 32-bit[8192], always 0
inline constexpr std::size_t kPlotCode = 98308;  // int32
inline constexpr std::size_t kXLabel = 98388;    // char[80], zero-terminated
inline constexpr std::size_t kYLabel = 98468;    // char[80], zero-terminated
inline constexpr std::size_t kLabelSize = 80;
}  // namespace viewer_block

// Hands x-y data to the data viewer: the points go into the shared block (created on first use
// and kept while the link lives), then the viewer program is started with the tag "-Tavrin".
class ViewerLink {
 public:
  std::string path;                          // the viewer program
  std::string blockName = "DataCorrelation";  // name of the shared block
  int created = 0;                           // 1 once the block exists
  // The program's own plot window: 0 there is none (the CLI); 1 offered when the viewer cannot
  // be started; 2 used instead of the viewer. showBuiltIn becomes 1 when what was sent should
  // be shown there; the window's owner clears it.
  int builtIn = 0;
  int showBuiltIn = 0;
  // What was last sent, kept whether or not the block exists: the points and the axis labels.
  std::vector<float> sentX, sentY;
  std::string sentXLabel, sentYLabel;

  // Creates the block if needed. False (and *error) when it cannot be created.
  bool EnsureBlock(std::string* error = nullptr);
  // Writers of the block's fields; they do nothing before EnsureBlock succeeded. Index and
  // count are kept inside the block's 8192 points, labels inside their 80 bytes.
  void SetPoint(int i, float x, float y);
  void SetCount(int n);
  void SetPlotCode(int code);
  void SetLabels(std::string_view xLabel, std::string_view yLabel);
  // The block's bytes (nullptr before it exists), for readers of the hand-over.
  const unsigned char* BlockBytes() const;

  // Writes "ombrascope.txt" into `folder` and the block, and starts the viewer when there are
  // at least two points. More than 8191 points are sent as 8192. Returns the number of points
  // sent, or -1 when the block cannot be created (a message says why).
  int SendPlot(Host& host, const std::filesystem::path& folder, int n, const float* x, const float* y,
               std::string_view xLabel, std::string_view yLabel, int plotCode,
               int japaneseMessages = 0);

  // Starts the viewer at `path`; when that fails, says so and lets the user locate the program
  // until a start succeeds or the user cancels (or chooses the same program again). Returns
  // true when the viewer was started.
  bool Launch(Host& host, int japaneseMessages = 0);

 private:
  std::shared_ptr<SharedMemory> block_;
};

// The two links of a session: the one of the analysis (N-value comparison; its path is
// AnalysisData::viewerPath) and the one of the view (amplification plots).
struct ViewerLinks {
  ViewerLinks();
  ViewerLink analysis;
  ViewerLink view;
  std::string viewPathAtStart;  // the view link's path as the settings gave it
  void SetBuiltIn(int mode) { analysis.builtIn = view.builtIn = mode; }
};

}  // namespace tavrin
