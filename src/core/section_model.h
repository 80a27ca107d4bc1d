#pragma once

#include <memory>
#include <vector>

#include "core/capacities.h"
#include "core/nvalue_profile.h"
#include "core/table2.h"

namespace tavrin {

// Refraction shot record carried unchanged through the multi-curve file.
struct ShotRecord {
  int pickCount = 0;
  float value[3] = {0.0f, 0.0f, 0.0f};
  std::vector<float> pickX;  // allocated 0..201
  std::vector<float> pickY;
};

// Auxiliary profile set carried unchanged through the multi-curve file.
struct AuxiliarySet {
  float value1 = 0.0f;
  int rowCount = 0;
  float value2 = 0.0f;
  Table2<float> rows;  // rows 0..200, four values each
};

// Base section grid: curves of a survey line and the 2D layer model. Curve velocities m/s,
// positions and elevations m, column velocities km/s.
class SectionGrid {
 public:
  SectionGrid();
  virtual ~SectionGrid();
  SectionGrid(const SectionGrid&) = delete;
  SectionGrid& operator=(const SectionGrid&) = delete;

  // Allocates every array for the given numbers of curves, points per curve and layer nodes;
  // index ranges are inclusive (0..curves, 0..points, 0..nodes).
  virtual void Allocate(int curves, int points, int nodes);
  virtual void Release();
  virtual void Reset();

  int allocatedCurves() const { return allocCurves_; }
  int allocatedPoints() const { return allocPoints_; }
  int allocatedNodes() const { return allocNodes_; }

  // Curves.
  int curveCount = 0;
  std::vector<float> curvePosition;
  std::vector<float> curveSpread;
  std::vector<int> curvePointCount;
  Table2<float> curveFrequency;
  Table2<float> curveVelocity;
  Table2<float> curveCalculated;
  Table2<float> curveWeight;
  Table2<int> curveTag;
  int dataType = 0;
  float lineSpacing = 0.0f;

  // Velocity section.
  int modelKind = 8;
  int boundaryColumnCount = 0;
  int layerNodes = 0;
  std::vector<float> boundaryColumnX;
  Table2<float> boundaryElevation;
  Table2<float> boundaryX;
  int velocityColumnCount = 0;
  int velocityLayerCount = 0;
  std::vector<float> velocityColumnX;
  Table2<float> velocityBoundary;
  Table2<float> columnVs;

  // Extents.
  float maxCurveFrequency = -1.0e7f;
  float minCurveFrequency = 1.0e7f;
  float maxCurveVelocity = 0.0f;
  float minCurveVelocity = 0.0f;
  float maxElevation = -10000.0f;
  float minElevation = 10000.0f;
  float maxColumnVs = 0.0f;
  float minColumnVs = 10000.0f;
  float plotLimit1 = 0.0f;
  float plotLimit2 = 10000.0f;
  float plotLimit3 = -10000.0f;
  float fixedLimitHigh = 7000.0f;
  float fixedLimitLow = -1000.0f;

  // Refraction records and auxiliary tables carried by the multi-curve file.
  int shotCount = 0;
  std::vector<ShotRecord> shots;  // 0..201
  int reservedInt = 0;
  int auxSetCount = 0;
  int auxColumnFlag = 0;
  std::vector<AuxiliarySet> auxSets;  // 0..201
  int auxTableRowCount = 0;
  Table2<float> auxTable;  // rows 0..101, four values each

  // Exchange link (the block stays mapped until exit).
  int exchangeMapped = 0;
  // Type-erased owner of the mapping (its deleter unmaps); exchangeBase points at byte 0.
  std::shared_ptr<void> exchangeBlock;
  unsigned char* exchangeBase = nullptr;

 private:
  int allocCurves_ = 0;
  int allocPoints_ = 0;
  int allocNodes_ = 0;
};

// The section model proper: the grid plus N-value profiles and per-column N-values.
class SectionModel : public SectionGrid {
 public:
  SectionModel();
  ~SectionModel() override;

  void Allocate(int curves, int points, int nodes) override;
  void Release() override;
  void Reset() override;

  int nProfileCount = 0;
  std::vector<NValueProfile> nProfiles;  // kMaxNProfiles
  Table2<float> columnNValue;
  int nValuesAttached = 0;
};

}  // namespace tavrin
