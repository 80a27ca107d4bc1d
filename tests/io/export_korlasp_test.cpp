/*
 * Checks that a solver-form layer model becomes the exact KORLASP text, and that the command
 * around the formatter saves that text or leaves the folder empty. The fixture gives each test a
 * fresh session, a scripted host that answers the file dialogue and collects messages, and a
 * temporary folder. One expected text, kTwoLayerFile, serves the formatter, command and locale
 * tests, so a change of layout has to be made there. The command returns the layer count, 0 when
 * there is no model or the user cancels, and -1 when saving fails.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "core/session.h"
#include "io/export_test_support.h"
#include "io/korlasp_file.h"
#include "io/korlasp_file_command.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

class Korlasp : public ::testing::Test {
 protected:
  std::unique_ptr<Session> s = MakeSession();
  test::ScriptedHost host;
  test::TempDir dir;

  void TwoLayers() {
    // The rows are in km and km/s, so 0.002 and 0.2 have to come out as 2.00 m and 200.0 m/s.
    test::SetSolverModel(s->data, {{0.002, 0.2, 1.5, 1.79}, {99.0, 0.4, 1.8, 1.9}});
  }
};

const char* const kTwoLayerFile =
    "Number of Layers: 2 \n"
    "No. of Layer    Thickness     Vp         Vs     Poisson's Ratio   Mass Density\n"
    "     1            2.00      1500.0     200.0    0.4909502          1.79 \n"
    "     2        99000.00      1800.0     400.0    0.4740260          1.90 \n"
    "unit = 2\n";

TEST_F(Korlasp, LayersInMetresAndMetresPerSecondWithPoissonsRatio) {
  TwoLayers();
  // For layer 1 the ratio is (1500² - 2·200²) / (2·(1500² - 200²)) = 2170000 / 4420000 =
  // 0.4909502.
  EXPECT_EQ(FormatKorlasp(s->data), kTwoLayerFile);
}

TEST_F(Korlasp, PoissonsRatioOfKnownVelocityRatios) {
  struct Case {
    long double vp, vs, ratio;
  };
  const Case cases[] = {
      {std::sqrt(3.0L), 1.0L, 0.25L},  // a Poisson solid
      {2.0L, 1.0L, 1.0L / 3.0L},
      {std::sqrt(2.0L), 1.0L, 0.0L},
      {1500.0L, 0.0L, 0.5L},  // a fluid
  };
  for (const Case& c : cases) EXPECT_NEAR(static_cast<double>(PoissonRatio(c.vp, c.vs)), static_cast<double>(c.ratio), 1e-15);
}

TEST_F(Korlasp, CommandWritesTheChosenFileWithoutTouchingTheModel) {
  TwoLayers();
  s->data.dataKind = DataKind::kSection;  // no section curve is loaded for this export
  // The section's 5 nodes disagree with the 2 layers set above, so loading its curve would show in
  // the count, the text or layerCount.
  s->section.curveCount = 1;
  s->section.layerNodes = 5;
  host.Save(dir / "model.dat");
  EXPECT_EQ(SaveKorlaspCommand(*s, host), 2);
  ASSERT_EQ(host.fileChoices.size(), 1u);
  EXPECT_EQ(host.fileChoices[0].initialName, "*.dat");
  EXPECT_EQ(host.fileChoices[0].filterLabel, "KORLASP file(*.dat)");
  EXPECT_EQ(host.fileChoices[0].filterPattern, "*.dat");
  EXPECT_EQ(test::TempDir::Read(dir / "model.dat"), kTwoLayerFile);
  EXPECT_EQ(s->data.layerCount, 2);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Korlasp, EnabledOnlyWithAModel) {
  EXPECT_FALSE(SaveKorlaspEnabled(*s));
  EXPECT_EQ(SaveKorlaspCommand(*s, host), 0);  // asks nothing
  TwoLayers();
  EXPECT_TRUE(SaveKorlaspEnabled(*s));
}

TEST_F(Korlasp, CancelAndFailedSave) {
  TwoLayers();
  host.CancelSave();
  EXPECT_EQ(SaveKorlaspCommand(*s, host), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_TRUE(host.messages.empty());

  host.Save(dir / "no" / "model.dat");
  EXPECT_EQ(SaveKorlaspCommand(*s, host), -1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("model.dat"), std::string::npos);
}

TEST_F(Korlasp, CommaDecimalLocaleWritesPoints) {
  TwoLayers();
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
  const std::string text = FormatKorlasp(s->data);
  // The locale is process-wide, so it goes back to C before later tests run.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(text, kTwoLayerFile);
}

TEST_F(Korlasp, OversizedLayerCountsStayInsideTheSolverForm) {
  s->data.layerCount = 100;
  for (int i = 0; i < kMaxSolverLayers; ++i) {
    s->data.solverLayers[i] = {0.2, 0.001};
    s->data.solverVp[i] = 1.5;
  }
  const std::string text = FormatKorlasp(s->data);
  // A count of 100 is cut to 99 in the heading and in the rows alike.
  EXPECT_EQ(text.rfind("Number of Layers: 99 \n", 0), 0u);
  EXPECT_NE(text.find("\n    99 "), std::string::npos);
  EXPECT_EQ(text.find("\n   100 "), std::string::npos);
}

}  // namespace
}  // namespace tavrin
