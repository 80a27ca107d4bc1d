// "ombrascope.txt" holds one line "%d %f %f \n" per point sent (code, x, y); the block layout is
// in viewer_link.h. The viewer is started as "<path> -Tavrin" and reads the block itself.
#include "editing/viewer_link.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "editing/viewer_bytes.h"
#include "editing/viewer_texts.h"
#include "platform/process_start.h"
#include "platform/shared_memory.h"
#include "platform/text_output.h"

namespace tavrin {

namespace vb = viewer_block;

namespace {

// The links of this process that name the same block share one mapping; the name is removed
// when the last of them goes, if this process made it (a viewer that has the block mapped
// keeps its mapping).
std::mutex blocksMutex;
std::map<std::string, std::weak_ptr<SharedMemory>> openBlocks;

std::shared_ptr<SharedMemory> SharedBlock(const std::string& name, std::string* error) {
  std::lock_guard<std::mutex> lock(blocksMutex);
  if (auto existing = openBlocks[name].lock()) return existing;
  std::unique_ptr<SharedMemory> b = SharedMemory::OpenOrCreate(name, vb::kSize, error);
  if (!b) {
    openBlocks.erase(name);
    return nullptr;
  }
  // A block a viewer made before is the viewer's; one made here goes with its last link.
  b->RemoveNameOnCloseIfCreated();
  std::shared_ptr<SharedMemory> block(b.release(), [name](SharedMemory* m) {
    delete m;
    std::lock_guard<std::mutex> lock(blocksMutex);
    auto it = openBlocks.find(name);
    if (it != openBlocks.end() && it->second.expired()) openBlocks.erase(it);
  });
  openBlocks[name] = block;
  return block;
}

}  // namespace

bool ViewerLink::EnsureBlock(std::string* error) {
  if (block_) return true;
  block_ = SharedBlock(blockName, error);
  if (!block_) return false;
  created = 1;
  return true;
}

void ViewerLink::SetPoint(int i, float x, float y) {
  if (i < 0 || i >= vb::kMaxPoints) return;
  if (sentX.size() <= static_cast<std::size_t>(i)) {
    sentX.resize(static_cast<std::size_t>(i) + 1, 0.0f);
    sentY.resize(static_cast<std::size_t>(i) + 1, 0.0f);
  }
  sentX[static_cast<std::size_t>(i)] = x;
  sentY[static_cast<std::size_t>(i)] = y;
  if (!block_) return;
  unsigned char* p = block_->data();
  StoreF32LE(p + vb::kX + 4 * static_cast<std::size_t>(i), x);
  StoreF32LE(p + vb::kY + 4 * static_cast<std::size_t>(i), y);
  StoreI32LE(p + vb::kCode + 4 * static_cast<std::size_t>(i), 0);
}

void ViewerLink::SetCount(int n) {
  const std::size_t kept = static_cast<std::size_t>(std::clamp(n, 0, vb::kMaxPoints));
  sentX.resize(kept, 0.0f);
  sentY.resize(kept, 0.0f);
  if (!block_) return;
  StoreI32LE(block_->data() + vb::kCount, std::clamp(n, 0, vb::kMaxPoints));
}

void ViewerLink::SetPlotCode(int code) {
  if (block_) StoreI32LE(block_->data() + vb::kPlotCode, code);
}

static void CopyLabel(unsigned char* field, std::string_view label) {
  const std::size_t n = std::min(label.size(), vb::kLabelSize - 1);
  std::memcpy(field, label.data(), n);
  std::memset(field + n, 0, vb::kLabelSize - n);
}

void ViewerLink::SetLabels(std::string_view xLabel, std::string_view yLabel) {
  sentXLabel = std::string(xLabel);
  sentYLabel = std::string(yLabel);
  if (!block_) return;
  CopyLabel(block_->data() + vb::kXLabel, xLabel);
  CopyLabel(block_->data() + vb::kYLabel, yLabel);
}

const unsigned char* ViewerLink::BlockBytes() const { return block_ ? block_->data() : nullptr; }

int ViewerLink::SendPlot(Host& host, const std::filesystem::path& folder, int n, const float* x,
                         const float* y, std::string_view xLabel, std::string_view yLabel,
                         int plotCode, int japaneseMessages) {
  if (n > vb::kMaxPoints - 1) n = vb::kMaxPoints;
  if (n < 0 || !x || !y) n = 0;
  std::string why;
  if (!EnsureBlock(&why)) {
    host.Message(Printf(Pick(texts::kViewerBlockFailed, japaneseMessages).data(), why.c_str()));
    return -1;
  }
  std::string lines;
  sentX.clear();
  sentY.clear();
  for (int i = 0; i < n; ++i) {
    SetPoint(i, x[i], y[i]);
    AppendPrintf(lines, "%d %f %f \n", 0, x[i], y[i]);
  }
  SetCount(n);
  SetPlotCode(plotCode);
  const std::filesystem::path file = folder / "ombrascope.txt";
  if (!SaveFileAtomically(file, lines))
    host.Message(Printf(Pick(texts::kCannotWriteFile, japaneseMessages).data(), file.c_str()));
  if (n > 1) {
    SetLabels(xLabel, yLabel);
    Launch(host, japaneseMessages);
  }
  return n;
}

bool ViewerLink::Launch(Host& host, int japaneseMessages) {
  if (builtIn == 2) {
    showBuiltIn = 1;
    return false;
  }
  for (;;) {
    if (StartProgram(path, {"-Tavrin"}) == 0) return true;
    if (builtIn == 1) {
      const int jp = japaneseMessages;
      const TwoWayQuestion q{"", std::string(Pick(texts::kViewerNotStarted, jp)),
                             std::string(Pick(texts::kShowInTavrin, jp)), std::string(Pick(texts::kLocateViewer, jp))};
      if (host.AskTwoWay(q) == 1) {
        showBuiltIn = 1;
        return false;
      }
    } else {
      host.Message(texts::kCannotLaunchViewer.en);
    }
    FileChoice choice;
    choice.initialName = std::string(texts::kViewerProgramName.en);
    choice.filterLabel = std::string(texts::kViewerProgramName.en);
    // The program carries no ".exe" on this system; both names are offered.
    choice.filterPattern = "Ombrascope.exe Ombrascope";
    const auto chosen = host.OpenFile(choice);
    // The same program again would fail again: a host that always gives one answer must not
    // keep the command waiting for ever.
    if (!chosen || chosen->string() == path) return false;
    path = chosen->string();
  }
}

ViewerLinks::ViewerLinks() {
  std::error_code ec;
  view.path = (std::filesystem::current_path(ec) / "Ombrascope").string();
}

}  // namespace tavrin
