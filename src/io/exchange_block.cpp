/*
 * Turns the bytes of a shared block into the curves of a section and finds the value ranges used
 * for plotting. MapExchangeBlock has to succeed first: it leaves the base pointer and a mapped
 * flag in the section, which ReadExchangeBlock and ExchangeSectionLength test before touching the
 * memory. ReadExchangeBytes decodes any buffer that is long enough, drops values that cannot be
 * used, counts them in the notes, and refreshes the extents near its end because the curves have
 * changed.
 */
#include "io/exchange_block.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "io/io_texts.h"
#include "io/valid_values.h"
#include "platform/shared_memory.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

// Joins single bytes, lowest first, so neither alignment nor the host's byte order matters: 01 02
// 00 00 gives 0x0201, or 513. The caller keeps at + 3 inside the buffer.
std::uint32_t Word(const unsigned char* b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
int IntAt(const unsigned char* b, std::size_t at) { return static_cast<std::int32_t>(Word(b, at)); }
float FloatAt(const unsigned char* b, std::size_t at) { return std::bit_cast<float>(Word(b, at)); }

}  // namespace

int MapExchangeBlock(SectionGrid& g, std::string* error, const std::string& name) {
  // A section that is already mapped keeps its block, and the name passed in is ignored.
  if (g.exchangeMapped == 1 && g.exchangeBase) return 0;
  std::shared_ptr<SharedMemory> block = SharedMemory::OpenOrCreate(name, exchange::kSize, error);
  if (!block) return -1;
  block->RemoveNameOnCloseIfCreated();
  // The address is taken before the move, which leaves block null.
  g.exchangeBase = block->data();
  g.exchangeBlock = std::move(block);
  g.exchangeMapped = 1;
  return 1;
}

int ReadExchangeBytes(SectionGrid& g, const unsigned char* b, std::size_t size, std::string* nameText,
                      ReadNotes* notes) {
  using namespace exchange;
  if (!b || size < kSize) return -1;
  ReadNotes local;
  ReadNotes& n = notes ? *notes : local;
  const int curveCap = std::min({kCurves, kMaxCurves, static_cast<int>(g.curvePointCount.size()) - 1});
  const int pointCap = std::min(kMaxCurvePoints, g.allocatedPoints());
  const int declared = IntAt(b, kCurveCount);
  if (declared > curveCap) n.NoteCut(io_texts::kItemCurves, declared, curveCap);
  // A negative count means no curves; a count above the cap was noted just before and now yields
  // curveCap of them.
  const int curves = std::clamp(declared, 0, curveCap);
  // Curves and points that cannot be measurements are dropped and counted; the good ones close
  // up, so section curve i need not be block curve i.
  int stored = 0;
  for (int c = 0; c < curves; ++c) {
    // Held between 0 and 401 so that no offset built from it leaves the curve's row.
    const int blockPoints = std::clamp(IntAt(b, kPointCounts + 4 * c), 0, kPoints);
    const float position = FloatAt(b, kPositions + 4 * c);
    const float spread = FloatAt(b, kSpreads + 4 * c);
    // The tag is not checked, and calculated velocity and weight need only be finite, so zero
    // passes there.
    auto goodPoint = [&](int l) {
      return Positive(FloatAt(b, PointOffset(kFrequency, c, l))) && Positive(FloatAt(b, PointOffset(kVelocity, c, l))) &&
             AllFinite({FloatAt(b, PointOffset(kCalculated, c, l)), FloatAt(b, PointOffset(kWeight, c, l))});
    };
    const bool placed = AllFinite({position, spread});
    if (g.dataType == 3) {
      // The section's own curve c: a position that is not a number leaves the section's own.
      const int i = stored++;
      if (placed) {
        g.curvePosition[i] = position;
        g.curveSpread[i] = spread;
      } else {
        ++n.invalidPoints;
      }
      // The section holds the observed curves; the block brings the calculated ones.
      const int own = std::clamp(g.curvePointCount[i], 0, pointCap);
      // Bad points are counted in a pass of their own because the search below stops at its first
      // match.
      for (int l = 0; l < blockPoints; ++l)
        if (!goodPoint(l)) ++n.invalidPoints;
      for (int k = 0; k < own; ++k) {
        int match = -1;
        for (int l = 0; l < blockPoints && match < 0; ++l)
          if (std::fabs(g.curveFrequency[i][k] - FloatAt(b, PointOffset(kFrequency, c, l))) <= 0.01f && goodPoint(l))
            match = l;
        g.curveTag[i][k] = match < 0 ? 1 : IntAt(b, PointOffset(kTag, c, match));
        // Here the calculated velocity comes from the block's velocity array, not from its
        // calculated one.
        g.curveCalculated[i][k] = match < 0 ? 0.0f : FloatAt(b, PointOffset(kVelocity, c, match));
        g.curveWeight[i][k] = match < 0 ? 1.0f : FloatAt(b, PointOffset(kWeight, c, match));
      }
    } else {
      if (!placed) {
        // The whole curve is dropped; one without points still counts as 1, so its loss shows in
        // the notes.
        n.invalidPoints += std::max(blockPoints, 1);
        continue;
      }
      // Taken only after the position check, so when block curve 1 is refused, curves 0 and 2
      // become 0 and 1.
      const int i = stored++;
      g.curvePosition[i] = position;
      g.curveSpread[i] = spread;
      const int declaredPoints = IntAt(b, kPointCounts + 4 * c);
      if (declaredPoints > pointCap) n.NoteCut(io_texts::kItemCurvePoints, declaredPoints, pointCap);
      int count = 0;
      // The cap limits stored points, not scanned ones: with a cap of 3 and point 1 bad, points 0,
      // 2 and 3 are kept.
      for (int l = 0; l < blockPoints && count < pointCap; ++l) {
        if (!goodPoint(l)) {
          ++n.invalidPoints;
          continue;
        }
        g.curveFrequency[i][count] = FloatAt(b, PointOffset(kFrequency, c, l));
        g.curveTag[i][count] = IntAt(b, PointOffset(kTag, c, l));
        g.curveVelocity[i][count] = FloatAt(b, PointOffset(kVelocity, c, l));
        g.curveCalculated[i][count] = FloatAt(b, PointOffset(kCalculated, c, l));
        g.curveWeight[i][count] = FloatAt(b, PointOffset(kWeight, c, l));
        ++count;
      }
      g.curvePointCount[i] = count;
    }
  }
  // With dataType 3 this is the block's count after the cap, so section curves past it no longer
  // count.
  g.curveCount = stored;
  RecomputeSectionExtents(g);
  if (nameText) {
    const char* text = reinterpret_cast<const char*>(b + kName);
    // Without a zero byte the name is all 300 bytes.
    nameText->assign(text, std::find(text, text + kNameLength, '\0'));
  }
  return IntAt(b, kStatus);
}

int ReadExchangeBlock(SectionGrid& g, std::string* nameText, ReadNotes* notes) {
  if (g.exchangeMapped != 1 || !g.exchangeBase) return -1;
  return ReadExchangeBytes(g, g.exchangeBase, exchange::kSize, nameText, notes);
}

float ExchangeSectionLength(const SectionGrid& g) {
  if (g.exchangeMapped != 1 || !g.exchangeBase) return 0.0f;
  const float length = FloatAt(g.exchangeBase, exchange::kSectionLength);
  return std::isfinite(length) ? length : 0.0f;
}

void RecomputeSectionExtents(SectionGrid& g) {
  // Maxima start low and minima high so that real values replace them; with no curve points the
  // frequency range stays inverted, from 1e7 down to -1e7.
  g.maxCurveFrequency = -1.0e7f;
  g.minCurveFrequency = 1.0e7f;
  g.maxCurveVelocity = 0.0f;
  g.maxElevation = -10000.0f;
  g.minElevation = 10000.0f;
  g.maxColumnVs = 0.0f;
  g.minColumnVs = 10000.0f;
  const int curves = std::clamp(g.curveCount, 0, static_cast<int>(g.curvePointCount.size()) - 1);
  for (int k = 0; k < curves; ++k) {
    const int n = std::clamp(g.curvePointCount[k], 0, g.allocatedPoints());
    for (int i = 0; i < n; ++i) {
      g.maxCurveFrequency = std::max(g.maxCurveFrequency, g.curveFrequency[k][i]);
      g.minCurveFrequency = std::min(g.minCurveFrequency, g.curveFrequency[k][i]);
      g.maxCurveVelocity = std::max(g.maxCurveVelocity, g.curveVelocity[k][i]);
    }
  }
  g.minCurveVelocity = 0.0f;
  const int nodes = std::clamp(g.layerNodes, 0, g.allocatedNodes());
  const int columns = std::clamp(g.boundaryColumnCount, 0, static_cast<int>(g.boundaryColumnX.size()) - 1);
  for (int j = 0; j < columns; ++j)
    for (int i = 0; i < nodes; ++i) {
      g.maxElevation = std::max(g.maxElevation, g.boundaryElevation[j][i]);
      g.minElevation = std::min(g.minElevation, g.boundaryElevation[j][i]);
    }
  const int vColumns = std::clamp(g.velocityColumnCount, 0, static_cast<int>(g.velocityColumnX.size()) - 1);
  const int vLayers = std::clamp(g.velocityLayerCount, 0, g.allocatedNodes());
  for (int j = 0; j < vColumns; ++j)
    for (int i = 0; i < vLayers; ++i) {
      g.maxColumnVs = std::max(g.maxColumnVs, g.columnVs[j][i]);
      g.minColumnVs = std::min(g.minColumnVs, g.columnVs[j][i]);
    }
  g.plotLimit1 = g.plotLimit2 = g.plotLimit3 = 0.0f;
}

}  // namespace tavrin
