#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "forward/dispersion.h"
#include "forward/layer_model_file.h"

namespace tavrin {
namespace {

// The bundled synthetic curve is the solver's curve of the bundled true model: an inversion of
// the example can only recover the model if both stay in step.
TEST(ExampleCurve, IsTheFundamentalModeOfTheBundledModel) {
  const std::filesystem::path dir = std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples";
  LayerModelText model;
  std::string error;
  ASSERT_TRUE(ReadLayerModel(dir / "synthetic_4layer_model.txt", model, &error)) << error;
  ASSERT_EQ(model.layers.size(), 4u);
  std::ifstream in(dir / "synthetic_4layer.pv");
  ASSERT_TRUE(in);
  std::vector<float> f, observed;
  double fr, v, w;
  while (in >> fr >> v >> w) {
    f.push_back(static_cast<float>(fr));
    observed.push_back(static_cast<float>(v));
    EXPECT_EQ(w, 1.0);
  }
  ASSERT_EQ(f.size(), 30u);
  EXPECT_FLOAT_EQ(f.front(), 5.0f);
  EXPECT_FLOAT_EQ(f.back(), 50.0f);
  std::vector<float> c(f.size(), 0.0f);
  ASSERT_EQ(DispersionAtFrequencies(model.layers, model.vp, model.density, f, c, 1, 0, {}), 0);
  for (size_t i = 0; i < f.size(); ++i) EXPECT_NEAR(c[i] * 1000.0, observed[i], 0.001) << f[i];
}

}  // namespace
}  // namespace tavrin
