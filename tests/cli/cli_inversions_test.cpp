// tavrin-cli analyze and analyze2d: the model a run ends with when its misfit rises, the N-value
// relation fit and the inversions with free thicknesses.
#include <gtest/gtest.h>
#include <pty.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "platform/text_output.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// The number after `text` in `out`; NaN when `text` is absent.
double NumberAfter(const std::string& out, const std::string& text) {
  const auto at = out.find(text);
  if (at == std::string::npos) return NAN;
  return std::strtod(out.c_str() + at + text.size(), nullptr);
}

// Twelve points alternating between 200 and 350 m/s: no layered model follows the zigzag, and a
// full step (--alpha 1) soon overshoots, so the misfit rises after a few iterations.
std::string ZigzagCurve() {
  std::string text;
  for (int i = 0; i < 12; ++i) text += std::to_string(5 + 3 * i) + " " + (i % 2 ? "350" : "200") + " 1\n";
  return text;
}

// A run stopped by a rising misfit ends with the model before the rise: the final RMSE, the
// JSON's and the result file's model are those of the best model evaluated, not of the worse one.
TEST(CliMisfitRise, TheRunKeepsTheModelBeforeTheRise) {
  TempDir dir;
  const auto curve = dir.Write("zig.pv", ZigzagCurve());
  const CliRun r = RunCli(dir, {"analyze", curve.string(), "--layers", "4", "--depth", "20", "--alpha", "1",
                                "--iterations", "10", "--out", dir.path().string(), "--json", (dir / "z.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_NE(r.err.find("RMSE has increased"), std::string::npos) << r.err;
  const auto history = RmseHistory(r.out);
  ASSERT_GE(history.size(), 3u) << r.out;
  const std::size_t rise = history.size() - 1;
  ASSERT_GT(history[rise], history[rise - 1]);
  EXPECT_NE(r.out.find("# stopped at iteration " + std::to_string(rise) + ": the RMSE increased; the model of iteration " +
                       std::to_string(rise - 1) + " is kept"),
            std::string::npos)
      << r.out;
  const double finalRmse = NumberAfter(r.out, "# final RMSE ");
  EXPECT_NEAR(finalRmse, history[rise - 1], 0.002) << r.out;
  EXPECT_NEAR(NumberAfter(TempDir::Read(dir / "z.json"), "\"final_rmse_mps\": "), history[rise - 1], 0.002);
  // The result file's theoretical curve is that of the kept model: its RMSE over the points.
  const CliRun back = RunCli(dir, {"result", (dir / "zig.rst").string()});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  double sum = 0;
  int points = 0;
  for (const auto& line : Lines(back.out)) {
    double f = 0, obs = 0, calc = 0, w = 0;
    if (line.empty() || line[0] == '#') {
      if (points > 0) break;
      continue;
    }
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf", &f, &obs, &calc, &w) != 4) break;
    sum += (obs - calc) * (obs - calc);
    ++points;
  }
  ASSERT_EQ(points, 12) << back.out;
  EXPECT_NEAR(std::sqrt(sum / points), history[rise - 1], 0.01);
}

// The curve of a layered model (thickness m, Vs m/s; last line the half-space) at 4 to 40 Hz,
// by the dispersion command, as a .pv file.
fs::path CurveOfModel(const TempDir& dir, const std::string& name, const std::string& model, int points) {
  const auto file = dir.Write(name + "_truth.txt", model);
  const CliRun r = RunCli(dir, {"dispersion", file.string(), "--freq", "4:40:" + std::to_string(points)});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::string pv;
  for (const auto& row : NumberRows(r.out)) pv += Printf("%.6f %.4f 1\n", row.at(0), row.at(1));
  return dir.Write(name + ".pv", pv);
}

struct Layer {
  double top, bottom, vs, vp, density;  // m, m (-1: the half-space), m/s, m/s, g/cm3
};

std::vector<Layer> ModelRows(const std::string& out) {
  std::vector<Layer> rows;
  for (const auto& line : LinesAfter(out, "# top_m  bottom_m     Vs_m/s")) {
    if (line.empty() || line[0] == '#') break;
    Layer l{0, -1, 0, 0, 0};
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf", &l.top, &l.bottom, &l.vs, &l.vp, &l.density) != 5 &&
        std::sscanf(line.c_str(), "%lf - %lf %lf %lf", &l.top, &l.vs, &l.vp, &l.density) != 4)
      ADD_FAILURE() << line;
    rows.push_back(l);
  }
  return rows;
}

// Layers of 2 m over N-values 4, 9, 16 and 25 whose velocities follow Vs = 120 N^0.36 m/s: the
// fit from the default relation (0.314, 97) finds the exponent and the factor the curve was
// made with. The factor's derivative is small (Vs / b per m/s), so the damping must be too.
TEST(CliFitNValue, TheFitFindsTheRelationTheCurveWasMadeWith) {
  TempDir dir;
  std::string model;
  for (int n : {4, 9, 16, 25}) model += Printf("%d %.4f\n", n == 25 ? 0 : 2, 120.0 * std::pow(n, 0.36));
  const auto curve = CurveOfModel(dir, "nv", model, 20);
  const auto hole = dir.Write("hole.n", "1.0 4\n3.0 9\n5.0 16\n7.0 25\n");
  const std::vector<std::string> base{"analyze", curve.string(), "--layers", "4", "--depth", "8", "--thickness",
                                      "identical", "--fit-nvalue", hole.string(), "--out", dir.path().string()};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = base;
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCli(dir, args);
  };
  // No iteration: the relation stays as it was.
  const CliRun none = with({"--iterations", "0"});
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_NE(none.out.find("# N-value relation a=0.314000 b=97.000000"), std::string::npos) << none.out;

  const CliRun r = with({"--alpha", "0.5", "--epsilon", "1e-7", "--iterations", "15", "--json", (dir / "nv.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  double a = 0, b = 0;
  const auto at = r.out.find("# N-value relation ");
  ASSERT_NE(at, std::string::npos) << r.out;
  ASSERT_EQ(std::sscanf(r.out.c_str() + at, "# N-value relation a=%lf b=%lf", &a, &b), 2);
  EXPECT_NEAR(a, 0.36, 0.005);
  EXPECT_NEAR(b, 120.0, 2.0);
  EXPECT_LT(NumberAfter(r.out, "# final RMSE "), 2.0);
  // Each layer's velocity is the relation's at its N-value.
  const auto rows = ModelRows(r.out);
  ASSERT_EQ(rows.size(), 4u) << r.out;
  const int n[] = {4, 9, 16, 25};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(rows[i].vs, b * std::pow(n[i], a), 0.2) << i;
  const std::string json = TempDir::Read(dir / "nv.json");
  EXPECT_NEAR(NumberAfter(json, "\"nvalue_relation\": {\"exponent\": "), a, 1e-5) << json;
  EXPECT_NE(json.find("\"inversion\": \"nvalue_relation\""), std::string::npos) << json;
  // The fit converges and then overshoots once: the run stops and keeps the relation before.
  const auto history = RmseHistory(r.out);
  ASSERT_GE(history.size(), 5u);
  ASSERT_LT(history.size(), 15u) << r.out;
  EXPECT_NE(r.out.find(Printf("# stopped at iteration %zu: the RMSE increased", history.size() - 1)), std::string::npos)
      << r.out;
  EXPECT_NEAR(NumberAfter(r.out, "# final RMSE "), history[history.size() - 2], 0.002) << r.out;
  EXPECT_LT(history.back(), 0.1 * history.front());
}

TEST(CliFitNValue, OptionsThatCannotGoWithItAreRefused) {
  TempDir dir;
  const auto curve = dir.Write("c.pv", ZigzagCurve());
  const auto hole = dir.Write("hole.n", "1.0 4\n3.0 9\n");
  for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{
           {"--model", "linear"}, {"--nvalue", hole.string()}, {"--free-thickness"}, {"--ensemble", "3"}}) {
    std::vector<std::string> args{"analyze", curve.string(), "--fit-nvalue", hole.string(), "--out", dir.path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const CliRun r = RunCli(dir, args);
    EXPECT_EQ(r.exitCode, 2) << extra[0];
    EXPECT_NE(r.err.find("--fit-nvalue"), std::string::npos) << r.err;
  }
}

// Three layers, 3 m of 150 m/s over 5 m of 250 m/s over 400 m/s: from layers of 4 m the run
// with free thicknesses moves the interfaces to about 3 and 8 m.
TEST(CliFreeThickness, TheInterfacesMoveToWhereTheCurveWasMade) {
  TempDir dir;
  const auto curve = CurveOfModel(dir, "ft", "3 150\n5 250\n0 400\n", 25);
  const CliRun r = RunCli(dir, {"analyze", curve.string(), "--layers", "3", "--depth", "12", "--thickness",
                                "identical", "--free-thickness", "--iterations", "10", "--out", dir.path().string(),
                                "--json", (dir / "ft.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto rows = ModelRows(r.out);
  ASSERT_EQ(rows.size(), 3u) << r.out;
  EXPECT_NEAR(rows[0].bottom, 3.0, 0.3);
  EXPECT_NEAR(rows[1].bottom, 8.0, 0.5);
  EXPECT_NEAR(rows[0].vs, 150.0, 5.0);
  EXPECT_NEAR(rows[1].vs, 250.0, 8.0);
  const auto history = RmseHistory(r.out);
  ASSERT_EQ(history.size(), 10u);
  EXPECT_LT(history.back(), 0.25 * history.front());
  EXPECT_NE(TempDir::Read(dir / "ft.json").find("\"inversion\": \"free_thickness\""), std::string::npos);
  // The result file holds the fitted thicknesses.
  const CliRun back = RunCli(dir, {"result", (dir / "ft.rst").string()});
  const auto layers = LinesAfter(back.out, "# 3 layers:");
  ASSERT_GE(layers.size(), 2u) << back.out;
  double h = 0;
  ASSERT_EQ(std::sscanf(layers[0].c_str(), "%lf", &h), 1);
  EXPECT_NEAR(h, rows[0].bottom, 0.011);
  // "Fixed Vp and density": the velocities and thicknesses move, Vp and density stay those of
  // the initial model; without it Vp follows Vs.
  const std::vector<std::string> fixedRun{"analyze", curve.string(), "--layers", "3", "--depth", "12", "--thickness",
                                          "identical", "--free-thickness", "--out", (dir / "fixed").string()};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = fixedRun;
    args.insert(args.end(), extra.begin(), extra.end());
    const CliRun run = RunCli(dir, args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ModelRows(run.out);
  };
  const auto initial = with({"--iterations", "0"}), fixed = with({"--iterations", "5", "--fixed-vp"});
  ASSERT_EQ(initial.size(), 3u);
  ASSERT_EQ(fixed.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(fixed[i].vp, initial[i].vp) << i;
    EXPECT_DOUBLE_EQ(fixed[i].density, initial[i].density) << i;
    EXPECT_GT(std::abs(fixed[i].vs - initial[i].vs), 5.0) << i;
    EXPECT_NE(rows[i].vp, initial[i].vp) << i;
  }
  // More than seven layers is refused before any work.
  const CliRun many = RunCli(dir, {"analyze", curve.string(), "--layers", "8", "--free-thickness", "--out",
                                   (dir / "many").string()});
  EXPECT_EQ(many.exitCode, 2);
  EXPECT_NE(many.err.find("at most 7 layers"), std::string::npos) << many.err;
}

// A line of three curves 10 m apart (spread 20 m, midpoints 10, 20, 30 m), each the curve of
// 150 m/s over 5 m of 250 m/s over 400 m/s with a top layer of 2, 3 and 4 m, at ten frequencies
// of 4 to 40 Hz.
fs::path ThreeCurveLine(const TempDir& dir) {
  std::string text = "2000 7 3.0\n20 3 1.0\n";
  for (int k = 0; k < 3; ++k) {
    const auto model = dir.Write("m" + std::to_string(k) + ".txt", Printf("%d 150\n5 250\n0 400\n", 2 + k));
    const CliRun r = RunCli(dir, {"dispersion", model.string(), "--freq", "4:40:10"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    AppendPrintf(text, "%d 10 20\n", 10 * k);
    for (const auto& row : NumberRows(r.out)) AppendPrintf(text, "%.6f %.4f 0 1\n", row.at(0), row.at(1));
  }
  return dir.Write("line.pvs", text + "0 0\n");
}

// One column of the JSON's "columns": its position and its layers (top m, Vs m/s).
struct JsonColumn {
  double position = NAN;
  std::vector<std::pair<double, double>> layers;
};

std::vector<JsonColumn> Columns(const std::string& json) {
  std::vector<JsonColumn> columns;
  std::size_t at = json.find("\"columns\": [");
  const std::size_t end = json.find("\"rmse_history_mps\"");
  while ((at = json.find("\"position_m\": ", at)) != std::string::npos && at < end) {
    JsonColumn c;
    c.position = NumberAfter(json.substr(at), "\"position_m\": ");
    const std::size_t next = std::min(json.find("\"position_m\": ", at + 1), end);
    for (std::size_t l = json.find("\"top_m\": ", at); l < next; l = json.find("\"top_m\": ", l + 1))
      c.layers.emplace_back(NumberAfter(json.substr(l), "\"top_m\": "),
                            NumberAfter(json.substr(l), "\"vs_mps\": "));
    columns.push_back(c);
    at = next;
  }
  return columns;
}

// The JSON of a 2D run: every curve's RMSE, the columns at the curves' midpoints with their
// layers, the pooled RMSE and the history of the joint run; --depth auto takes a third of the
// longest wavelength of the line.
TEST(CliAnalyze2DJson, ColumnsWithTheirPositionsAndTheRunsRmse) {
  TempDir dir;
  const auto line = ThreeCurveLine(dir);
  const auto json = dir / "line.json";
  const CliRun r = RunCli(dir, {"analyze2d", line.string(), "--layers", "4", "--iterations", "3", "--depth", "auto",
                                "--out", dir.path().string(), "--json", json.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string text = TempDir::Read(json);
  // The longest wavelength is that of the lowest frequency of the curve that is slowest there.
  double longest = 0;
  for (const auto& row : NumberRows(TempDir::Read(line)))
    if (row.size() == 4 && row[0] > 0) longest = std::max(longest, row[1] / row[0]);
  EXPECT_NEAR(NumberAfter(text, "\"depth_m\": "), longest / 3.0, 0.01) << text;
  EXPECT_NE(r.out.find(Printf("# depth auto: %.2f m", longest / 3.0)), std::string::npos) << r.out;
  const auto columns = Columns(text);
  ASSERT_EQ(columns.size(), 3u) << text;
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(columns[k].position, 10.0 + 10.0 * k);
    ASSERT_EQ(columns[k].layers.size(), 4u);
    EXPECT_DOUBLE_EQ(columns[k].layers[0].first, 0.0);
  }
  EXPECT_NE(text.find("\"bottom_m\": null"), std::string::npos);
  for (const char* key : {"\"curves\": [{\"index\": 0, \"position_m\": 0, \"spread_m\": 20, \"midpoint_m\": 10, "
                          "\"points\": 10, \"initial_rmse_mps\": ",
                          "\"inversion\": \"joint\"", "\"horizontal\": "})
    EXPECT_NE(text.find(key), std::string::npos) << key << "\n" << text;
  EXPECT_NEAR(NumberAfter(text.substr(text.find("\"rmse_history_mps\"")), "\"final_rmse_mps\": "),
              NumberAfter(r.out, "# pooled final RMSE "), 0.006);
  const std::string history = text.substr(text.find("\"rmse_history_mps\": ["));
  EXPECT_EQ(std::count(history.begin(), history.begin() + history.find(']'), ','), 2) << history;
}

// One velocity profile for the whole line and thicknesses of each column's own: from layers of
// 4 m the top layer of each column grows to the 2, 3 and 4 m its curve was made with.
TEST(CliAnalyze2DFreeThickness, EachColumnFindsItsOwnInterfaces) {
  TempDir dir;
  const auto line = ThreeCurveLine(dir);
  const auto json = dir / "line.json";
  const CliRun r = RunCli(dir, {"analyze2d", line.string(), "--layers", "3", "--depth", "12", "--thickness",
                                "identical", "--free-thickness", "--iterations", "20", "--out", dir.path().string(),
                                "--json", json.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string text = TempDir::Read(json);
  const auto columns = Columns(text);
  ASSERT_EQ(columns.size(), 3u) << text;
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(columns[k].layers.size(), 3u);
    EXPECT_NEAR(columns[k].layers[1].first, 2.0 + k, 0.15) << k;
    EXPECT_NEAR(columns[k].layers[2].first, 7.0 + k, 0.3) << k;
    for (int l = 0; l < 3; ++l) EXPECT_DOUBLE_EQ(columns[k].layers[l].second, columns[0].layers[l].second) << k;
  }
  EXPECT_NEAR(columns[0].layers[0].second, 150.0, 3.0);
  EXPECT_NEAR(columns[0].layers[1].second, 250.0, 6.0);
  EXPECT_LT(NumberAfter(r.out, "# pooled final RMSE "), 2.0);
  EXPECT_NE(text.find("\"inversion\": \"free_thickness\""), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(dir / "matrix.txt"));
  EXPECT_TRUE(fs::is_regular_file(dir / "rms_error.txt"));
  const CliRun many = RunCli(dir, {"analyze2d", line.string(), "--layers", "8", "--free-thickness"});
  EXPECT_EQ(many.exitCode, 2);
  EXPECT_NE(many.err.find("at most 7 layers"), std::string::npos) << many.err;
  const CliRun fixed = RunCli(dir, {"analyze2d", line.string(), "--layers", "3", "--free-thickness", "--fixed-vp",
                                    "--iterations", "2", "--out", (dir / "fixed").string()});
  EXPECT_EQ(fixed.exitCode, 0) << fixed.err;
  for (const auto& [command, input] : {std::pair{"analyze2d", line}, std::pair{"analyze", dir / "m0.txt"}}) {
    const CliRun alone = RunCli(dir, {command, input.string(), "--fixed-vp"});
    EXPECT_EQ(alone.exitCode, 2) << command;
    EXPECT_NE(alone.err.find("goes with --free-thickness"), std::string::npos) << alone.err;
  }
}

// A borehole 10 m along the line pairs with the curve at 10 m: the relation is fitted to that
// curve alone, and the columns without a borehole are filled from it afterwards.
TEST(CliAnalyze2DFitNValue, TheRelationFitsThePairedCurveAndFillsTheRest) {
  TempDir dir;
  const auto line = ThreeCurveLine(dir);
  const auto hole = dir.Write("hole.n", "1.0 4\n3.0 9\n5.0 16\n7.0 25\n");
  const auto json = dir / "line.json";
  const CliRun r = RunCli(dir, {"analyze2d", line.string(), "--layers", "4", "--depth", "8", "--nvalue", hole.string(),
                                "--distance", "10", "--fit-nvalue", "--iterations", "5", "--out", dir.path().string(),
                                "--json", json.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  double a = 0, b = 0;
  const auto at = r.out.find("# N-value relation ");
  ASSERT_NE(at, std::string::npos) << r.out;
  ASSERT_EQ(std::sscanf(r.out.c_str() + at, "# N-value relation a=%lf b=%lf", &a, &b), 2);
  EXPECT_GT(std::abs(a - 0.314), 0.01);
  const std::string text = TempDir::Read(json);
  EXPECT_NEAR(NumberAfter(text, "\"nvalue_relation\": {\"exponent\": "), a, 1e-5);
  // The paired curve (index 1) fits better than it started; every column has a model.
  const std::string curve1 = text.substr(text.find("{\"index\": 1, "));
  EXPECT_LT(NumberAfter(curve1, "\"final_rmse_mps\": "), NumberAfter(curve1, "\"initial_rmse_mps\": "));
  EXPECT_EQ(text.find("\"final_rmse_mps\": null"), std::string::npos) << text;
  const auto history = text.substr(text.find("\"rmse_history_mps\": ["));
  EXPECT_LE(std::count(history.begin(), history.begin() + history.find(']'), ','), 4);
  // Without a borehole on the line there is nothing to fit.
  const CliRun none = RunCli(dir, {"analyze2d", line.string(), "--fit-nvalue", "--out", (dir / "none").string()});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("--fit-nvalue needs"), std::string::npos) << none.err;
}

// Runs the built program with standard error on a terminal (a pseudo-terminal) and standard
// output to a file; returns what the terminal received.
std::string TerminalErr(const TempDir& dir, const std::vector<std::string>& args) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "openpty failed";
  std::vector<std::string> argvText{TAVRIN_CLI_PATH};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto outPath = dir / ".tty_stdout";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, slave, 2);
  posix_spawn_file_actions_addclose(&actions, master);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(slave);
  std::string text;
  if (rc == 0) {
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  close(master);
  return text;
}

// Long runs show their progress: plain lines into a file, a bar redrawn in place on a terminal,
// nothing with --quiet.
TEST(CliProgress, PlainLinesABarOnATerminalAndNothingWhenQuiet) {
  TempDir dir;
  const auto curve = dir.Write("zig.pv", ZigzagCurve());
  const auto line = ThreeCurveLine(dir);
  const auto model = dir.Write("fdm_layers.txt", "2 150 1456.5 1.7738\n4 220 1534.2 1.7987\n0 500 1845 1.8936\n");
  struct Case {
    std::vector<std::string> args;
    std::string line;  // what a plain progress line of the run starts with
  };
  const std::vector<Case> cases = {
      {{"analyze", curve.string(), "--layers", "4", "--iterations", "3", "--ensemble", "4", "--out", dir.path().string()},
       "ensemble: 4 of 4 runs"},
      {{"fdm", model.string(), "--time", "200", "--out", (dir / "w.8hd").string()}, "time step "},
      {{"analyze", curve.string(), "--layers", "3", "--free-thickness", "--iterations", "3", "--out",
        dir.path().string()},
       "iter=2 "},
      {{"analyze2d", line.string(), "--layers", "3", "--per-curve", "--iterations", "2", "--out", dir.path().string()},
       "curve 3 of 3"},
  };
  for (Case c : cases) {
    c.args.insert(c.args.end(), {"--threads", "2"});
    const CliRun plain = RunCli(dir, c.args);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.err.find(c.line), std::string::npos) << plain.err;
    EXPECT_EQ(plain.err.find('\r'), std::string::npos);
    std::vector<std::string> quiet = c.args;
    quiet.push_back("--quiet");
    const CliRun silent = RunCli(dir, quiet);
    ASSERT_EQ(silent.exitCode, 0) << silent.err;
    EXPECT_EQ(silent.err.find(c.line), std::string::npos) << silent.err;
    // On a terminal: one bar, redrawn with a carriage return, its last state full.
    const std::string tty = TerminalErr(dir, c.args);
    EXPECT_NE(tty.find("\r\x1b[K["), std::string::npos) << tty;
    EXPECT_NE(tty.find("[##############################]"), std::string::npos) << tty;
  }
  // The time steps of fdm: a line at each tenth, the last one the run's end.
  const CliRun fdm = RunCli(dir, cases[1].args);
  int lines = 0;
  for (const auto& l : Lines(fdm.err)) lines += l.rfind("time step ", 0) == 0;
  EXPECT_EQ(lines, 11) << fdm.err;
  EXPECT_NE(fdm.err.find("time step 2000 of 2000"), std::string::npos) << fdm.err;
}

}  // namespace
}  // namespace tavrin::test
