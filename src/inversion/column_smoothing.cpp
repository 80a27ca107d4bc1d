/*
 * Averages and smooths a grid of columns in place and writes its roughness as text. Every routine
 * first cuts the requested counts to the allocated grid. The two filters read from a copy taken
 * before the pass, so the outcome does not depend on the order in which columns or layers are
 * visited.
 */
#include "inversion/column_smoothing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/text_output.h"

namespace tavrin {

namespace {

constexpr float kThird = 0.33333334f;

int UsedColumns(const Table2<float>& v, int columns) { return std::clamp(columns, 0, v.rows()); }
// `layers` is the last index, not a count, so a grid with 5 entries per column allows at most 4.
int UsedLayers(const Table2<float>& v, int layers) { return std::clamp(layers, 0, std::max(v.cols() - 1, 0)); }

// Copy of entries 0..layers of every column, taken before a pass.
std::vector<float> Snapshot(const Table2<float>& v, int columns, int layers) {
  std::vector<float> copy;
  copy.reserve(static_cast<size_t>(columns) * (layers + 1));
  for (int j = 0; j < columns; ++j) copy.insert(copy.end(), v[j], v[j] + layers + 1);
  return copy;
}

}  // namespace

int AverageColumnsHorizontally(Table2<float>& v, int columns, int layers) {
  const int m = UsedColumns(v, columns), l = UsedLayers(v, layers);
  if (m == 0) return 0;
  for (int k = 0; k <= l; ++k) {
    float sum = 0.0f;
    for (int j = 0; j < m; ++j) sum += v[j][k];
    const float mean = sum / static_cast<float>(m);
    for (int j = 0; j < m; ++j) v[j][k] = mean;
  }
  return m;
}

int SmoothColumnsHorizontally(Table2<float>& v, int columns, int layers) {
  const int m = UsedColumns(v, columns), l = UsedLayers(v, layers);
  if (m < 2) return m;
  // Filtering from v itself would feed already smoothed neighbours into the next column.
  const std::vector<float> old = Snapshot(v, m, l);
  auto at = [&](int j, int k) { return old[static_cast<size_t>(j) * (l + 1) + k]; };
  for (int k = 0; k <= l; ++k)
    for (int j = 0; j < m; ++j) {
      // With two columns both end cases apply: values 1 and 4 become (2 + 4) / 3 = 2 and (1 + 8) /
      // 3 = 3.
      if (j == 0)
        v[j][k] = (2.0f * at(0, k) + at(1, k)) * kThird;
      else if (j == m - 1)
        v[j][k] = (at(j - 1, k) + 2.0f * at(j, k)) * kThird;
      else
        v[j][k] = (at(j - 1, k) + 2.0f * at(j, k) + at(j + 1, k)) * 0.25f;
    }
  return m;
}

int SmoothColumnsVertically(Table2<float>& v, int columns, int layers) {
  const int m = UsedColumns(v, columns), l = UsedLayers(v, layers);
  const std::vector<float> old = Snapshot(v, m, l);
  auto at = [&](int j, int k) { return old[static_cast<size_t>(j) * (l + 1) + k]; };
  // k = l - 1 is the half-space and k = l its repetition: both stay.
  for (int j = 0; j < m; ++j)
    for (int k = 0; k < l - 1; ++k) {
      if (k == 0)
        v[j][0] = (2.0f * at(j, 0) + at(j, 1)) * kThird;
      else
        v[j][k] = (at(j, k - 1) + 2.0f * at(j, k) + at(j, k + 1)) * 0.25f;
    }
  return m;
}

bool SmoothnessText(const Table2<float>& v, int columns, int layers, std::string* text) {
  text->clear();
  const int m = UsedColumns(v, columns), l = UsedLayers(v, layers);
  if (m < 1 || l < 1) return false;
  auto lateral = [&](int k) {
    if (m < 2) return 0.0;
    double sum = 0.0;
    // Dividing each term by the number of pairs makes the sum a mean; m < 2 has returned before m
    // - 1 could be zero.
    for (int j = 0; j + 1 < m; ++j) sum += std::pow(static_cast<double>(v[j][k]) - v[j + 1][k], 2) / (m - 1);
    return std::sqrt(sum);
  };
  auto vertical = [&](int k) {
    double sum = 0.0;
    for (int j = 0; j < m; ++j) sum += std::pow(static_cast<double>(v[j][k]) - v[j][k + 1], 2) / m;
    return std::sqrt(sum);
  };
  // For l = 3 this prints k = 0 and 1, the second comparing the last layer with the half-space at
  // k = 2, whose lateral value follows alone.
  for (int k = 0; k + 1 < l; ++k) AppendPrintf(*text, "%f %f \n", lateral(k), vertical(k));
  AppendPrintf(*text, "%f \n", lateral(l - 1));
  return true;
}

}  // namespace tavrin
