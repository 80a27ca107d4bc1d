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

bool EnsureBlock(ViewerLink& link, std::string* error) {
  if (link.block) return true;
  link.block = SharedBlock(link.blockName, error);
  if (!link.block) return false;
  link.created = 1;
  return true;
}

void SetPoint(ViewerLink& link, int i, float x, float y) {
  if (i < 0 || i >= vb::kMaxPoints) return;
  if (link.sentX.size() <= static_cast<std::size_t>(i)) {
    link.sentX.resize(static_cast<std::size_t>(i) + 1, 0.0f);
    link.sentY.resize(static_cast<std::size_t>(i) + 1, 0.0f);
  }
  link.sentX[static_cast<std::size_t>(i)] = x;
  link.sentY[static_cast<std::size_t>(i)] = y;
  if (!link.block) return;
  unsigned char* p = link.block->data();
  StoreF32LE(p + vb::kX + 4 * static_cast<std::size_t>(i), x);
  StoreF32LE(p + vb::kY + 4 * static_cast<std::size_t>(i), y);
  StoreI32LE(p + vb::kCode + 4 * static_cast<std::size_t>(i), 0);
}

void SetCount(ViewerLink& link, int n) {
  const std::size_t kept = static_cast<std::size_t>(std::clamp(n, 0, vb::kMaxPoints));
  link.sentX.resize(kept, 0.0f);
  link.sentY.resize(kept, 0.0f);
  if (!link.block) return;
  StoreI32LE(link.block->data() + vb::kCount, std::clamp(n, 0, vb::kMaxPoints));
}

void SetPlotCode(ViewerLink& link, int code) {
  if (link.block) StoreI32LE(link.block->data() + vb::kPlotCode, code);
}

static void CopyLabel(unsigned char* field, std::string_view label) {
  const std::size_t n = std::min(label.size(), vb::kLabelSize - 1);
  std::memcpy(field, label.data(), n);
  std::memset(field + n, 0, vb::kLabelSize - n);
}

void SetLabels(ViewerLink& link, std::string_view xLabel, std::string_view yLabel) {
  link.sentXLabel = std::string(xLabel);
  link.sentYLabel = std::string(yLabel);
  if (!link.block) return;
  CopyLabel(link.block->data() + vb::kXLabel, xLabel);
  CopyLabel(link.block->data() + vb::kYLabel, yLabel);
}

const unsigned char* BlockBytes(const ViewerLink& link) { return link.block ? link.block->data() : nullptr; }

}  // namespace tavrin
