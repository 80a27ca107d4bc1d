#include "interpretation/amplification.h"
#include "interpretation/amplification_command.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "editing/viewer_bytes.h"
#include "editing/viewer_link.h"
#include "interpretation/eight_header_file.h"
#include "platform/shared_memory.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"
#include "support/viewer_stand_in.h"

namespace tavrin {
namespace {

double DefaultDensity(double vs) {
  const double vp = std::max(1.11 * vs + 1.29, 1.8 * vs);
  return 1.2475 + 0.3992 * vp - 0.026 * vp * vp;
}

template <int N>
std::vector<std::array<double, N>> ReadRows(const std::filesystem::path& file, std::size_t skip = 0) {
  std::ifstream in(file);
  std::string line;
  for (std::size_t i = 0; i < skip; ++i) std::getline(in, line);
  std::vector<std::array<double, N>> rows;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::array<double, N> r{};
    for (auto& v : r) ls >> v;
    if (ls) rows.push_back(r);
  }
  return rows;
}

// 10 m of 200 m/s soil over 600 m/s; the extension below keeps the half-space velocity, so the
// site is a single layer over a half-space.
struct AmplificationTest : ::testing::Test {
  void SetUp() override {
    s = MakeSession();
    s->workingFolder = dir.path();
    s->viewers.view.path = viewer.program().string();
    s->viewers.view.blockName = test::UniqueBlockName("amp");
    AnalysisData& d = s->data;
    d.layerCount = 2;
    d.depth[1] = 0.010f;
    d.vs[0] = 0.2f;
    d.vs[1] = 0.6f;
    d.ampBaseVelocity = 600.0f;
    // 33 m below the layer shared by 11 layers of 3 m; the last of them is the half-space
    // itself, so the wave crosses 30 m of half-space material (50 ms) before the layer.
    d.ampModelDepth = 43.0f;
  }
  double ImpedanceRatio() const { return DefaultDensity(0.2) * 200.0 / (DefaultDensity(0.6) * 600.0); }

  test::TempDir dir;
  test::ViewerStandIn viewer{dir};
  test::ScriptedHost host;
  std::unique_ptr<Session> s;
};

TEST_F(AmplificationTest, FrequencyResponseOfALayerOverAHalfSpace) {
  ASSERT_TRUE(AmplificationEnabled(*s));
  EXPECT_EQ(AmplificationCommand(*s, host), (CountedResult{CommandResult::kDone, 201}));
  EXPECT_TRUE(host.messages.empty());

  EXPECT_EQ(ReadRows<6>(dir / "model.txt").size(), 12u);
  const auto rows = ReadRows<5>(dir / "Frequency.dat");
  ASSERT_EQ(rows.size(), 201u);
  EXPECT_EQ(rows[0][0], 1);
  EXPECT_DOUBLE_EQ(rows[0][1], 0.0001);  // 0 Hz is not computed
  const double a = ImpedanceRatio();
  for (const auto& r : rows) {
    const double kh = 2.0 * std::numbers::pi * r[1] / 200.0 * 10.0;
    const double expected = 2.0 / std::sqrt(std::cos(kh) * std::cos(kh) + a * a * std::sin(kh) * std::sin(kh));
    EXPECT_NEAR(r[2], expected, 2e-3 * expected) << r[1] << " Hz";
    EXPECT_EQ(r[4], r[2]);
    EXPECT_LT(r[3], 1e-5);
  }
  // Peaks at Vs / 4H = 5 Hz and 3 Vs / 4H = 15 Hz, of twice the inverse impedance ratio.
  EXPECT_DOUBLE_EQ(rows[50][1], 5.0);
  EXPECT_NEAR(rows[50][2], 2.0 / a, 4e-3 / a);
  EXPECT_NEAR(rows[150][2], 2.0 / a, 4e-3 / a);

  // The plot handed to the viewer.
  auto block = SharedMemory::OpenOrCreate(s->viewers.view.blockName, viewer_block::kSize);
  const unsigned char* b = block->data();
  EXPECT_EQ(LoadI32LE(b), 201);
  EXPECT_FLOAT_EQ(LoadF32LE(b + viewer_block::kX + 4 * 50), 5.0f);
  EXPECT_NEAR(LoadF32LE(b + viewer_block::kY + 4 * 50), rows[50][2], 1e-5);
  EXPECT_EQ(LoadI32LE(b + viewer_block::kPlotCode), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(b + viewer_block::kXLabel), "Frequency");
  EXPECT_STREQ(reinterpret_cast<const char*>(b + viewer_block::kYLabel), "Amplification");
  EXPECT_EQ(viewer.ReceivedArguments(), "-Tavrin\n");
  EXPECT_EQ(ReadRows<3>(dir / "ombrascope.txt").size(), 201u);
}

TEST_F(AmplificationTest, TheWaveformIsTheTrainOfReverberationsInTheLayer) {
  EXPECT_EQ(AmplificationWaveformCommand(*s, host), (CountedResult{CommandResult::kDone, 1024}));
  EXPECT_TRUE(host.messages.empty());

  // Spectrum: 0 at 0 Hz, Hermitian about the Nyquist entry, which has no partner.
  const auto spectrum = ReadRows<3>(dir / "TimeDomain.dat");
  ASSERT_EQ(spectrum.size(), 1024u);  // then the 1024 rows of the series, of two numbers
  EXPECT_EQ(spectrum[0][1], 0.0);
  EXPECT_EQ(spectrum[0][2], 0.0);
  for (int k = 1; k < 512; ++k) {
    EXPECT_EQ(spectrum[1024 - k][1], spectrum[k][1]) << k;
    EXPECT_EQ(spectrum[1024 - k][2], -spectrum[k][2]) << k;
  }
  const auto freq = ReadRows<5>(dir / "Frequency.dat");
  ASSERT_EQ(freq.size(), 512u);
  EXPECT_NEAR(freq[511][1], 50.0, 1e-4);
  EXPECT_NEAR(std::hypot(spectrum[512][1], spectrum[512][2]), freq[511][2], 2e-6);

  // Impulses at 50 ms + 50 ms + n x 100 ms (up through the half-space material and the layer,
  // then each round trip in the layer), of 2 T R^n with the layer's transmission and reflection
  // coefficients. The first component has the opposite polarity of the incident displacement
  // (it is -2 at 0 Hz), and the missing 0 Hz entry shifts every sample by 2 / 1024.
  const double z1 = DefaultDensity(0.2) * 200.0, z2 = DefaultDensity(0.6) * 600.0;
  const double t = 2.0 * z2 / (z1 + z2), r = (z1 - z2) / (z1 + z2);
  std::vector<double> expected(1024, 2.0 / 1024.0);
  for (int n = 0; 10 + 10 * n < 1024; ++n) expected[10 + 10 * n] -= 2.0 * t * std::pow(r, n);
  std::ifstream in(dir / "TimeDomain.dat");
  std::string line;
  for (int i = 0; i < 1024; ++i) std::getline(in, line);
  std::vector<double> series;
  for (int m = 0; m < 1024; ++m) {
    double time = 0, x = 0;
    in >> time >> x;
    EXPECT_NEAR(time, m * 0.01, 1e-9);
    EXPECT_NEAR(x, expected[m], 2e-4) << "sample " << m;
    series.push_back(x);
  }

  // The same series as one trace of the 8 header file.
  EightHeaderContents c;
  ASSERT_EQ(ReadEightHeaderFile(dir / "TimeDomain.8hd", 100, 8200, c), 1);
  EXPECT_EQ(std::filesystem::file_size(dir / "TimeDomain.8hd"), 32u + 4096u);
  EXPECT_EQ(c.traces[0].traceNumber, 1);
  EXPECT_EQ(c.recordCount, 1);
  EXPECT_EQ(c.traces[0].sampleIntervalUs, 10000.0f);
  ASSERT_EQ(c.traces[0].samples.size(), 1024u);
  for (int m = 0; m < 1024; ++m) EXPECT_NEAR(c.traces[0].samples[m], series[m], 1e-6);

  // The viewer gets the time in milliseconds, as its axis label says.
  auto block = SharedMemory::OpenOrCreate(s->viewers.view.blockName, viewer_block::kSize);
  const unsigned char* b = block->data();
  EXPECT_EQ(LoadI32LE(b), 1024);
  EXPECT_FLOAT_EQ(LoadF32LE(b + viewer_block::kX + 4 * 10), 100.0f);
  EXPECT_NEAR(LoadF32LE(b + viewer_block::kY + 4 * 10), series[10], 1e-6);
  EXPECT_STREQ(reinterpret_cast<const char*>(b + viewer_block::kXLabel), "Time(msec)");
  EXPECT_STREQ(reinterpret_cast<const char*>(b + viewer_block::kYLabel), "Amplitude");
  EXPECT_EQ(viewer.ReceivedArguments(), "-Tavrin\n");
}

TEST(AmplificationGrid, ReferenceFrequencyIsTheMiddleEntry) {
  const std::vector<float> f = AmplificationFrequencies();
  EXPECT_FLOAT_EQ(ReferenceFrequency(f), 10.0f);
  std::vector<float> waveform(512);
  for (int k = 1; k <= 512; ++k) waveform[k - 1] = static_cast<float>(k * kWaveformFrequencyStep);
  EXPECT_FLOAT_EQ(ReferenceFrequency(waveform), static_cast<float>(257 * kWaveformFrequencyStep));
  const float one[] = {3.0f};
  EXPECT_EQ(ReferenceFrequency(one), 3.0f);
}

TEST_F(AmplificationTest, WithoutAModelNothingIsComputed) {
  s->data.layerCount = 0;
  EXPECT_FALSE(AmplificationEnabled(*s));
  EXPECT_EQ(AmplificationCommand(*s, host), (CountedResult{CommandResult::kCancelled, 0}));
  EXPECT_EQ(AmplificationWaveformCommand(*s, host), (CountedResult{CommandResult::kCancelled, 0}));
  EXPECT_FALSE(std::filesystem::exists(dir / "model.txt"));
  EXPECT_FALSE(viewer.Ran());
}

TEST_F(AmplificationTest, AnUnwritableWorkingFolderIsReported) {
  s->workingFolder = dir / "gone";
  EXPECT_EQ(AmplificationCommand(*s, host).result, CommandResult::kFailed);
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("model.txt"), std::string::npos);
  EXPECT_FALSE(viewer.Ran());
}

TEST_F(AmplificationTest, ASectionAnalysisUsesTheCurrentColumn) {
  SectionModel& sec = s->section;
  sec.curveCount = 1;
  sec.layerNodes = 2;
  sec.boundaryElevation[0][0] = 0.0f;
  sec.boundaryElevation[0][1] = -20.0f;  // 20 m of 200 m/s: first peak at 2.5 Hz
  sec.boundaryElevation[0][2] = -40.0f;
  sec.columnVs[0][0] = 0.2f;
  sec.columnVs[0][1] = sec.columnVs[0][2] = 0.6f;
  s->data.dataKind = DataKind::kSection;
  s->data.currentCurve = 0;
  EXPECT_EQ(AmplificationCommand(*s, host), (CountedResult{CommandResult::kDone, 201}));
  const auto rows = ReadRows<5>(dir / "Frequency.dat");
  EXPECT_DOUBLE_EQ(rows[25][1], 2.5);
  EXPECT_NEAR(rows[25][2], 2.0 / ImpedanceRatio(), 4e-3 / ImpedanceRatio());
  EXPECT_NEAR(rows[50][2], 2.0, 4e-3);  // a half wavelength in the layer: transparent
  viewer.ReceivedArguments();
}

}  // namespace
}  // namespace tavrin
