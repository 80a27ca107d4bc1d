/*
 * Checks the text parsers for layer models and frequency lists. One test sends a written file
 * through ReadLayerModel; the others mostly pass strings straight to ParseLayerModel and
 * ParseFrequencyList. Failures are compared with the whole error text, so rewording a message in
 * the parser means changing it here too.
 */
#include "forward/layer_model_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tavrin {
namespace {

TEST(LayerModelFile, ReadsLayersInSolverUnits) {
  test::TempDir dir;
  const auto path = dir / "model.txt";
  {
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // ReadLayerModel opens it. The rows mix spaces, a tab, a carriage return and trailing blanks,
    // none of which may change the values.
    std::ofstream(path) << "# thickness vs vp density\n"
                           "2 150 1456.5 1.82\n"
                           "\n"
                           "  4.5\t220 1534.2 1.85\r\n"
                           "0 500 1845 1.90   \n";
  }
  LayerModelText m;
  std::string error;
  ASSERT_TRUE(ReadLayerModel(path, m, &error)) << error;
  ASSERT_EQ(m.layers.size(), 3u);
  // Metres become kilometres and m/s become km/s (2 to 0.002, 150 to 0.15), while density stays in
  // g/cm3.
  EXPECT_DOUBLE_EQ(m.layers[0].thickness, 0.002);
  EXPECT_DOUBLE_EQ(m.layers[0].vs, 0.15);
  EXPECT_DOUBLE_EQ(m.vp[0], 1.4565);
  EXPECT_DOUBLE_EQ(m.density[0], 1.82);
  EXPECT_DOUBLE_EQ(m.layers[1].thickness, 0.0045);
  EXPECT_DOUBLE_EQ(m.layers[2].vs, 0.5);
}

TEST(LayerModelFile, MalformedModelsSayWhatIsWrong) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "a model needs at least one layer over the half-space (2 lines), found 0"},
      {"5 200 500 1.8\n", "a model needs at least one layer over the half-space (2 lines), found 1"},
      {"5 200 500\n0 600 1800 2\n", "line 1: expected two numbers (thickness m, Vs m/s) or four (and Vp m/s, density g/cm3)"},
      {"5 200 500 1.8 7\n0 600 1800 2\n", "line 1: expected two numbers (thickness m, Vs m/s) or four (and Vp m/s, density g/cm3)"},
      {"5 200 500 1.8\n0 6OO 1800 2\n", "line 2: expected two numbers (thickness m, Vs m/s) or four (and Vp m/s, density g/cm3)"},
      {"5 200,5 500 1.8\n0 600 1800 2\n", "line 1: expected two numbers (thickness m, Vs m/s) or four (and Vp m/s, density g/cm3)"},
      {"0 200 500 1.8\n0 600 1800 2\n", "line 1: values must be positive"},
      {"5 200 500 1.8\n0 600 -1800 2\n", "line 2: values must be positive (the half-space thickness excepted)"},
      {"5 nan 500 1.8\n0 600 1800 2\n", "line 1: expected two numbers (thickness m, Vs m/s) or four (and Vp m/s, density g/cm3)"},
  };
  for (const Case& c : cases) {
    LayerModelText m;
    std::string error;
    EXPECT_FALSE(ParseLayerModel(c.text, m, &error)) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
  }
}

// Each row is valid alone, so only the count fails: 100 rows exceed 99 with the half-space row
// included.
TEST(LayerModelFile, RefusesMoreLayersThanTheSolverHolds) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "1 200 500 1.8\n";
  LayerModelText m;
  std::string error;
  EXPECT_FALSE(ParseLayerModel(text, m, &error));
  EXPECT_EQ(error, "more than 99 layers");
}

TEST(LayerModelFile, MissingFileIsNamed) {
  LayerModelText m;
  std::string error;
  EXPECT_FALSE(ReadLayerModel("/nonexistent/model.txt", m, &error));
  EXPECT_EQ(error, "cannot open file /nonexistent/model.txt");
}

TEST(FrequencyList, ReadsOnePositiveFrequencyPerLine) {
  std::vector<float> f;
  std::string error;
  ASSERT_TRUE(ParseFrequencyList("# Hz\n5\n7.5\n\n10\n", 500, f, &error)) << error;
  EXPECT_EQ(f, (std::vector<float>{5.0f, 7.5f, 10.0f}));
  EXPECT_FALSE(ParseFrequencyList("5\n-2\n", 500, f, &error));
  EXPECT_EQ(error, "line 2: expected one positive frequency (Hz)");
  // The second argument caps the count: three values against a limit of 2.
  EXPECT_FALSE(ParseFrequencyList("1\n2\n3\n", 2, f, &error));
  EXPECT_EQ(error, "more than 2 frequencies");
}

}  // namespace
}  // namespace tavrin
