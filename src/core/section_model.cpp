/*
 * Sizes, empties and frees the storage of a survey section. The grid layer owns the curve, layer,
 * shot and auxiliary arrays; the derived model adds N-value storage and runs the grid's version of
 * each operation first. Construction allocates at the capacity limits and destruction releases.
 * Reset zeroes counts and a few scalars only, so the arrays keep their sizes and old values until
 * overwritten.
 */
#include "core/section_model.h"

namespace tavrin {

SectionGrid::SectionGrid() { SectionGrid::Allocate(kMaxCurves, kMaxCurvePoints, kMaxLayerNodes); }

SectionGrid::~SectionGrid() { SectionGrid::Release(); }

void SectionGrid::Allocate(int curves, int points, int nodes) {
  allocCurves_ = curves;
  allocPoints_ = points;
  allocNodes_ = nodes;
  // One extra element per dimension makes the limit itself a valid index: 200 points give 201
  // slots, 0 to 200.
  const int c = curves + 1, p = points + 1, n = nodes + 1;
  curvePosition.assign(c, 0.0f);
  curveSpread.assign(c, 0.0f);
  curvePointCount.assign(c, 0);
  curveFrequency.Allocate(c, p);
  curveVelocity.Allocate(c, p);
  curveCalculated.Allocate(c, p);
  curveWeight.Allocate(c, p);
  curveTag.Allocate(c, p);
  boundaryColumnX.assign(c, 0.0f);
  boundaryElevation.Allocate(c, n);
  boundaryX.Allocate(c, n);
  velocityColumnX.assign(c, 0.0f);
  velocityBoundary.Allocate(c, n);
  columnVs.Allocate(c, n);
  shots.assign(c, ShotRecord{});
  for (auto& s : shots) {
    s.pickX.assign(p, 0.0f);
    s.pickY.assign(p, 0.0f);
  }
  auxSets.assign(c, AuxiliarySet{});
  // The auxiliary tables have fixed sizes, whatever limits the caller passes.
  for (auto& a : auxSets) a.rows.Allocate(201, 4);
  auxTable.Allocate(102, 4);
  curveCount = boundaryColumnCount = layerNodes = 0;
  velocityColumnCount = velocityLayerCount = shotCount = 0;
  auxSetCount = auxTableRowCount = 0;
}

void SectionGrid::Release() {
  curvePosition.clear();
  curveSpread.clear();
  curvePointCount.clear();
  curveFrequency.Release();
  curveVelocity.Release();
  curveCalculated.Release();
  curveWeight.Release();
  curveTag.Release();
  boundaryColumnX.clear();
  boundaryElevation.Release();
  boundaryX.Release();
  velocityColumnX.clear();
  velocityBoundary.Release();
  columnVs.Release();
  shots.clear();
  auxSets.clear();
  auxTable.Release();
  // Gives up this object's share of the mapping; exchangeBase points into it, so it is nulled in
  // the same step.
  exchangeBlock.reset();
  exchangeBase = nullptr;
  exchangeMapped = 0;
  allocCurves_ = allocPoints_ = allocNodes_ = 0;
}

void SectionGrid::Reset() {
  dataType = 0;
  curveCount = 0;
  boundaryColumnCount = 0;
  layerNodes = 0;
  velocityLayerCount = 0;
  velocityColumnCount = 0;
  shotCount = 0;
  reservedInt = 0;
  auxSetCount = 0;
  auxTableRowCount = 0;
}

// The base constructor has already allocated the grid; this call assigns it afresh and adds the
// N-value arrays.
SectionModel::SectionModel() { SectionModel::Allocate(kMaxCurves, kMaxCurvePoints, kMaxLayerNodes); }

SectionModel::~SectionModel() { SectionModel::Release(); }

void SectionModel::Allocate(int curves, int points, int nodes) {
  SectionGrid::Allocate(curves, points, nodes);
  columnNValue.Allocate(curves + 1, nodes + 1);
  nProfiles.assign(kMaxNProfiles, NValueProfile{});
  nProfileCount = 0;
}

void SectionModel::Release() {
  SectionGrid::Release();
  nProfiles.clear();
  nProfileCount = 0;
  columnNValue.Release();
}

void SectionModel::Reset() {
  SectionGrid::Reset();
  nProfileCount = 0;
}

}  // namespace tavrin
