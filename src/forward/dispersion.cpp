#include "forward/dispersion.h"

namespace tavrin {

int DispersionOnGrid(std::span<const SolverLayer>, std::span<const double>, std::span<const double>,
                     double, double, double, int, std::span<float>, std::span<float>,
                     const SolverOptions&) {
  return -1;
}

int DispersionAtFrequencies(std::span<const SolverLayer>, std::span<const double>,
                            std::span<const double>, std::span<const float>, std::span<float>, int,
                            int, std::span<ModeSet>, const SolverOptions&) {
  return -1;
}

}  // namespace tavrin
