/*
 * Runs the model-building and finite-difference commands from dialog to output files and checks
 * what they return, say, store and write. A test points a session at a temporary folder, queues
 * answers on a scripted host in the order the dialogs open, and then calls the command.
 * FiniteDifferenceCommand returns the samples per trace on success, 0 when a dialog is cancelled
 * and -1 when it refuses the run, so the tests tell these outcomes apart by sign.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/conversions.h"
#include "core/session.h"
#include "interpretation/eight_header_file.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"
#include "waveform/fd_command.h"

namespace tavrin {
namespace {

std::unique_ptr<Session> SessionIn(const test::TempDir& dir) {
  auto s = MakeSession();
  // The dialog titles, field labels and messages expected below are the English ones.
  s->japaneseMessages = 0;
  s->workingFolder = dir.path();
  return s;
}

TEST(Modeling1D, BuildsTheSyntheticModelFromTheDialog) {
  test::TempDir dir;
  auto s = SessionIn(dir);
  test::ScriptedHost host;
  // The callback first reads the defaults the dialog offers, then overwrites them. A failing
  // ASSERT inside it leaves the lambda and not the test, so the command would still run on with
  // the fields as they stood.
  host.FormWith("1D model", [](Form& f) {
    double v = 0;
    ASSERT_TRUE(GetFieldValue(*f.Find("Depth ="), v));
    EXPECT_DOUBLE_EQ(v, 25.0);
    ASSERT_TRUE(GetFieldValue(*f.Find("Number of frequency = "), v));
    EXPECT_DOUBLE_EQ(v, 60.0);
    SetFieldValue(*f.Find("Depth ="), 20.0);
    SetFieldValue(*f.Find("Frequency"), 5.0);
    SetFieldValue(*f.Find("to"), 40.0);
    SetFieldValue(*f.Find("Number of frequency = "), 36.0);
  });
  // Starts in another mode, so that finding kModel afterwards proves the command switched it.
  s->view.displayMode = DisplayMode::kCurves;
  EXPECT_EQ(Modeling1DCommand(*s, host), CommandResult::kDone);
  const AnalysisData& d = s->data;
  EXPECT_FLOAT_EQ(d.modelDepth, 20.0f);
  EXPECT_FLOAT_EQ(d.modelMinFrequency, 5.0f);
  EXPECT_FLOAT_EQ(d.modelMaxFrequency, 40.0f);
  EXPECT_EQ(d.pointCount, 36);
  // With 36 points index 35 is the last one, and it has to land on the upper limit itself, not one
  // step short of it.
  EXPECT_FLOAT_EQ(d.frequency[35], 40.0f);
  EXPECT_EQ(d.layerCount, 10);
  // Layer 9 is the half-space under the ten-layer model and carries 99.0 in place of a real
  // thickness.
  EXPECT_DOUBLE_EQ(d.solverLayers[9].thickness, 99.0);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  EXPECT_EQ(host.redraws, 1);
}

TEST(Modeling1D, CancelStillShowsTheModel) {
  test::TempDir dir;
  auto s = SessionIn(dir);
  test::ScriptedHost host;
  host.CancelForm("1D model");
  EXPECT_EQ(Modeling1DCommand(*s, host), CommandResult::kCancelled);
  // No layers were built, yet the view still changes and is drawn once.
  EXPECT_EQ(s->data.layerCount, 0);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  EXPECT_EQ(host.redraws, 1);
}

// The synthetic model (ten layers of 150 m/s) with the default grid.
std::unique_ptr<Session> SyntheticModelIn(const test::TempDir& dir) {
  auto s = SessionIn(dir);
  // The 25.0 and 60 match the defaults that the 1D model dialog offers in the first test.
  BuildSyntheticModel(s->data, 25.0f, 4.5f, 30.0f, 60);
  return s;
}

TEST(FiniteDifference, DefaultRunSavesFortyEightTraces) {
  test::TempDir dir;
  auto s = SyntheticModelIn(dir);
  s->waveform.waveType = 1;  // remembered from an earlier run
  test::ScriptedHost host;
  host.Form("Finite-difference gridding");
  host.FormWith("Finite-difference calculation", [](Form& f) {
    double v = 0;
    ASSERT_TRUE(GetFieldValue(*f.Find("Maximum frequency"), v));
    // The grid has 0.5 m cells, and 150 m/s over ten of them gives 30 Hz. The source frequency
    // offered below is half of that.
    EXPECT_DOUBLE_EQ(v, 30.0);
    ASSERT_TRUE(GetFieldValue(*f.Find("Source frequency"), v));
    EXPECT_DOUBLE_EQ(v, 15.0);
    ASSERT_TRUE(GetFieldValue(*f.Find("Wave type"), v));
    // The remembered wave type 1 must appear as the default here; the callback then sets 0, which
    // has to be written back to the session.
    EXPECT_DOUBLE_EQ(v, 1.0);
    ASSERT_TRUE(GetFieldValue(*f.Find("Wavelet type"), v));
    EXPECT_DOUBLE_EQ(v, 0.0);
    SetFieldValue(*f.Find("Time"), 200.0);
    SetFieldValue(*f.Find("Wave type"), 0.0);
  });
  // 200 ms at 0.1 ms a step makes 2000 steps, and keeping every tenth one including step 0 gives
  // 2000 / 10 + 1 = 201 samples.
  EXPECT_EQ(FiniteDifferenceCommand(*s, host), 201);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], "nx=200 nz=100 nt=2000");
  EXPECT_EQ(host.messages[1], "Waveform data has been saved into waveform_data.8hd");
  // One report for each step from 0 to 2000 inclusive. The last number in the text is the wavelet
  // length, 2001 here.
  ASSERT_EQ(host.progress.size(), 2001u);
  EXPECT_EQ(host.progress[0], " 0/2000 2001");
  EXPECT_EQ(host.progress[2000], " 2000/2000 2001");
  EXPECT_EQ(s->waveform.waveType, 0);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kWaveforms);
  EXPECT_EQ(host.redraws, 1);

  EightHeaderContents file;
  // An ASSERT, because the loop below indexes 48 traces.
  ASSERT_EQ(ReadEightHeaderFile(dir / "waveform_data.8hd", 100, 8200, file), 48);
  EXPECT_TRUE(file.error.empty());
  for (int r = 0; r < 48; ++r) {
    const EightHeaderTrace& t = file.traces[r];
    EXPECT_EQ(t.traceNumber, r + 1);
    EXPECT_EQ(t.offsetCm, 100 * r);  // 1 m apart
    EXPECT_EQ(t.reserved2, 0);
    EXPECT_EQ(t.recordNumber, 1);
    EXPECT_FLOAT_EQ(t.sampleIntervalUs, 1000.0f);  // 1 ms
    ASSERT_EQ(t.samples.size(), 201u);
    // Compares bytes, so the file must hold the floats exactly as they are in the table. The size
    // check before it keeps memcmp inside the vector.
    EXPECT_EQ(std::memcmp(t.samples.data(), s->waveform.table.Trace(r), 201 * sizeof(float)), 0);
  }
  // 32 header bytes and 201 samples per trace.
  EXPECT_EQ(std::filesystem::file_size(dir / "waveform_data.8hd"), 48u * (32 + 4 * 201));
  // Energy reached every receiver.
  const WaveformTraces shown = s->waveform.table.Traces();
  EXPECT_EQ(shown.traceCount, 48);
  EXPECT_EQ(shown.sampleCount, 201);
  float farthest = 0.0f;
  // Trace r starts at r * stride in one flat array, and the stride need not equal the sample
  // count. Trace 47 is farthest from the source and so the last to be reached.
  for (int j = 0; j < 201; ++j) farthest = std::max(farthest, std::fabs(shown.samples[47 * shown.stride + j]));
  EXPECT_GT(farthest, 0.0f);

  const std::string model = test::TempDir::Read(dir / "model.txt");
  // One line per grid row, nz = 100.
  EXPECT_EQ(std::count(model.begin(), model.end(), '\n'), 100);
  EXPECT_EQ(model.substr(0, 9), "0 0 1456.");
}

TEST(FiniteDifference, CancelEndsTheCommandWithoutRecords) {
  for (int dialog : {0, 1}) {
    test::TempDir dir;
    auto s = SyntheticModelIn(dir);
    test::ScriptedHost host;
    if (dialog == 0) {
      host.CancelForm("Finite-difference gridding");
    } else {
      host.Form("Finite-difference gridding");
      host.CancelForm("Finite-difference calculation");
    }
    // A mode other than kWaveforms, so that an unwanted switch would show.
    s->view.displayMode = DisplayMode::kModel;
    EXPECT_EQ(FiniteDifferenceCommand(*s, host), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "waveform_data.8hd"));
    EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
    EXPECT_EQ(s->waveform.table.traceCount, 0);
  }
}

TEST(FiniteDifference, RefusesRunsItCannotMake) {
  struct Case {
    const char* what;
    float halfSpaceVs;  // km/s
    double timeMs;
    int wavelet;
    const char* message;
    // The default lets the rows that do not test the source frequency leave it out.
    double sourceHz = 15.0;
  };
  // 9000 ms at 0.1 ms a step would be 90000 steps. The limit of 81999 still gives 81999 / 10 + 1 =
  // 8200 samples in integer arithmetic, while 82000 would give 8201.
  const Case cases[] = {
      // Vp 3.6 km/s: Vp dt/dx = 0.72 with the time step of the grid size.
      {"too fast", 2.0f, 100.0, 0, "The time step is unstable for Vp = 3600.0 m/s"},
      {"too long", 0.15f, 9000.0, 0, "Time is too long: at most 81999 time steps"},
      {"no such wavelet", 0.15f, 10.0, 4, "Error: wavlet: ichoix = 4 is not implemented."},
      {"no source frequency", 0.15f, 10.0, 0, "Source frequency -1.000000 Hz: it must be above 0", -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    auto s = SyntheticModelIn(dir);
    s->data.vs[9] = c.halfSpaceVs;
    // The grid is built from the solver arrays, so a changed profile velocity has no effect until
    // it is converted.
    ProfileToSolver(s->data);
    test::ScriptedHost host;
    host.Form("Finite-difference gridding");
    host.FormWith("Finite-difference calculation", [&](Form& f) {
      SetFieldValue(*f.Find("Time"), c.timeMs);
      SetFieldValue(*f.Find("Wavelet type"), c.wavelet);
      SetFieldValue(*f.Find("Source frequency"), c.sourceHz);
    });
    EXPECT_EQ(FiniteDifferenceCommand(*s, host), -1);
    // back() on an empty vector is undefined, hence the test for empty before it is printed.
    EXPECT_TRUE(host.Said(c.message)) << (host.messages.empty() ? "" : host.messages.back());
    EXPECT_FALSE(std::filesystem::exists(dir / "waveform_data.8hd"));
  }
}

TEST(FiniteDifference, AnShRunIsLimitedByTheSWaveVelocityOnly) {
  // dt / dx = 0.0002 s/m whatever the grid size; the limit of the staggered fourth-order grid
  // is 1 / (sqrt(2) (9/8 + 1/24)) = 0.606.
  struct Case {
    float halfSpaceVs;  // km/s; the model gives Vp 3.6 km/s to a 2.0 km/s half-space
    int waveType;
    // 1 stands for any positive sample count; the comparison below folds the returned value to
    // match.
    int result;
    const char* message;  // of a refusal
  } cases[] = {
      {2.0f, 1, 1, nullptr},   // Vs dt/dx 0.400, Vp dt/dx 0.720: SH is stable, P-SV is not
      {2.0f, 0, -1, "The time step is unstable for Vp = 3600.0 m/s"},
      {3.2f, 1, -1, "The time step is unstable for Vs = 3200.0 m/s"},  // 0.640
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.waveType);
    test::TempDir dir;
    auto s = SyntheticModelIn(dir);
    s->data.vs[9] = c.halfSpaceVs;
    ProfileToSolver(s->data);
    test::ScriptedHost host;
    host.Form("Finite-difference gridding");
    host.FormWith("Finite-difference calculation", [&](Form& f) {
      SetFieldValue(*f.Find("Time"), 10.0);
      SetFieldValue(*f.Find("Wave type"), c.waveType);
    });
    const int result = FiniteDifferenceCommand(*s, host);
    EXPECT_EQ(result > 0 ? 1 : result, c.result) << (host.messages.empty() ? "" : host.messages.back());
    if (c.message) EXPECT_TRUE(host.Said(c.message)) << host.messages.back();
    EXPECT_EQ(std::filesystem::exists(dir / "waveform_data.8hd"), c.result > 0);
  }
}

// A run longer than the longest wavelet: the source acts for its first 16384 steps and the
// traces take every tenth step to the end.
TEST(FiniteDifference, RunsBeyondTheLongestWavelet) {
  test::TempDir dir;
  auto s = SyntheticModelIn(dir);
  test::ScriptedHost host;
  host.Form("Finite-difference gridding");
  host.Form("Finite-difference calculation", {{"Time", 1700.0}, {"SH", 1}});
  // 1700 ms is 17000 steps, so 17000 / 10 + 1 = 1701 samples. The traces must not stop where the
  // wavelet does.
  EXPECT_EQ(FiniteDifferenceCommand(*s, host), 1701);
  EXPECT_EQ(host.messages.front(), "nx=200 nz=100 nt=17000");
  EXPECT_EQ(host.progress.back(), " 17000/17000 16384");
  EXPECT_EQ(s->waveform.table.sampleCount, 1701);
  // The count is held in the table and again in the trace header, and the two must agree.
  EXPECT_EQ(s->waveform.table.headers[0].sampleCount, 1701);
}

TEST(FiniteDifference, NoModelIsReported) {
  test::TempDir dir;
  auto s = SessionIn(dir);
  test::ScriptedHost host;
  // Just the gridding dialog is queued: the absent model has to be reported after it and before
  // the calculation dialog opens.
  host.Form("Finite-difference gridding");
  EXPECT_EQ(FiniteDifferenceCommand(*s, host), -1);
  EXPECT_TRUE(host.Said("No velocity model"));
}

}  // namespace
}  // namespace tavrin
