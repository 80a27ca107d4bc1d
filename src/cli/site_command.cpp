// tavrin-cli site RESULT.rst [--json FILE]: the site numbers of an analysis result's profile.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <iostream>

#include "cli/cli.h"
#include "cli/json_writer.h"
#include "core/conversions.h"
#include "core/session.h"
#include "interpretation/site_numbers.h"
#include "inversion/ensemble.h"
#include "io/result_file.h"
#include "io/result_file_command.h"
#include "tavrin_version.h"

namespace tavrin::cli {
namespace {

constexpr const char* kUsage =
    "site RESULT.rst [--json FILE]   Vs30 and VsZ (Z = 5, 10, 20 m), NEHRP site class, Eurocode 8\n"
    "          ground type, depth to 800 m/s, characteristic period and ground type of a result";

// Adds members to an object the caller has already opened and will close, so it can be followed by
// further keys. Units are part of the key names.
void WriteSiteJson(JsonWriter& j, const SiteNumbers& s) {
  j.Key("vs5_mps").Number(s.vs5).Key("vs10_mps").Number(s.vs10).Key("vs20_mps").Number(s.vs20);
  j.Key("vs30_mps").Number(s.vs30);
  j.Key("profile_depth_m").Number(s.profileDepthM).Key("half_space_extended").Bool(s.extrapolated);
  j.Key("nehrp").String(std::string(1, s.nehrp)).Key("ec8").String(std::string(1, s.ec8));
  // The key is written either way, with null when 800 m/s is not reached, so a reader can rely on
  // its presence.
  j.Key("depth_to_800_mps_m");
  if (s.depthTo800M) j.Number(*s.depthTo800M);
  else j.Null();
  j.Key("ground_period_s").Number(s.ground.period).Key("ground_type").Integer(s.ground.type);
  j.Key("ground_period_is_lower_bound").Bool(!s.ground.bedrockFound);
}

// Vs30 of every run in "<result>_ensemble.csv" beside the result (written by analyze
// --ensemble), with the result's layer thicknesses; empty when there is no such file or its
// rows do not fit the model.
std::vector<double> EnsembleVs30(const std::filesystem::path& result, const AnalysisData& d) {
  std::vector<double> out;
  // For site.rst this is site_ensemble.csv in the same folder. If it cannot be opened, the first
  // getline fails and the empty list is returned.
  std::ifstream in(result.parent_path() / (result.stem().string() + "_ensemble.csv"));
  std::string line;
  while (std::getline(in, line)) {
    // Skips blank lines, # comments and the heading, which is known by its leading v.
    if (line.empty() || line[0] == '#' || line[0] == 'v') continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    std::vector<SiteLayer> layers;
    double v = 0;
    // Field i is the velocity of layer i, paired with the thickness between depths i and i + 1,
    // turned from km to m: 0.002 and 0.005 give 3 m. The last layer gets thickness 0 as the
    // half-space, and so does any surplus field, which keeps the depth lookup within the model's
    // layers.
    for (int i = 0; fields >> v; ++i)
      layers.push_back({i + 1 < d.layerCount ? (d.depth[i + 1] - d.depth[i]) * 1000.0 : 0.0, v});
    // One row with the wrong number of fields discards the runs already gathered as well, since
    // the file then belongs to a different model.
    if (static_cast<int>(layers.size()) != d.layerCount) return {};
    // A run that yields no site numbers is left out, so the count printed later can be smaller
    // than the number of rows.
    if (auto s = ComputeSiteNumbers(layers)) out.push_back(s->vs30);
  }
  return out;
}

int RunSite(const Args& a) {
  for (const auto& [name, value] : a.options)
    if (name != "json") {
      std::cerr << "error: site has no option --" << name << "\nusage: tavrin-cli " << kUsage << "\n";
      return 2;
    }
  if (a.positional.size() != 1 || (a.Has("json") && a.Get("json")->empty())) {
    std::cerr << "usage: tavrin-cli " << kUsage << "\n";
    return 2;
  }
  const std::filesystem::path path = a.positional[0];
  if (!InputFileExists(path)) return 1;
  auto session = MakeSession();
  session->japaneseMessages = 0;
  CliHost host;
  if (ReadAnalysisResult(*session, host, path) < 0) return 1;  // the reader has said why
  AnalysisData& d = session->data;
  // Comes before ComputeSiteNumbers() and EnsembleVs30(), as both work from the profile in d.
  SolverToProfile(d);
  const auto s = ComputeSiteNumbers(d);
  if (d.layerCount < 1 || !s) {
    std::cerr << "error: " << path.string() << " holds no layered model with velocities above 0\n";
    return 1;
  }
  std::printf("# %s: %d layers, half-space from %.2f m\n", path.string().c_str(), d.layerCount, s->profileDepthM);
  std::printf("Vs5 %.1f m/s\nVs10 %.1f m/s\nVs20 %.1f m/s\nVs30 %.1f m/s\n", s->vs5, s->vs10, s->vs20, s->vs30);
  const std::vector<double> runs = EnsembleVs30(path, d);
  if (!runs.empty())
    std::printf("Vs30 5-95 %% %.1f - %.1f m/s (%zu runs of the ensemble)\n", Percentile(runs, 5), Percentile(runs, 95),
                runs.size());
  std::printf("NEHRP %c\nEC8 %c\n", s->nehrp, s->ec8);
  if (s->depthTo800M) std::printf("Depth to 800 m/s %.2f m\n", *s->depthTo800M);
  else std::printf("Depth to 800 m/s not reached\n");
  // Without bedrock in the profile the period is only a lower bound, shown by >= here and by
  // ground_period_is_lower_bound in the JSON.
  std::printf("Ground period %s %.4f s, ground type %s %d\n", s->ground.bedrockFound ? "=" : ">=", s->ground.period,
              s->ground.bedrockFound ? "=" : ">=", s->ground.type);
  if (s->extrapolated)
    std::printf("# note: the profile ends at %.2f m; below it the half-space is taken to carry on to 30 m\n",
                s->profileDepthM);
  if (auto json = a.Get("json")) {
    JsonWriter j;
    j.BeginObject().Key("tavrin_version").String(kVersion).Key("file").String(path.string());
    WriteSiteJson(j, *s);
    // These two keys are absent, not null, when there are no ensemble runs.
    if (!runs.empty()) j.Key("vs30_p05_mps").Number(Percentile(runs, 5)).Key("vs30_p95_mps").Number(Percentile(runs, 95));
    j.EndObject();
    // The printed numbers are already out by now; a failed write changes only the exit code.
    if (!WriteJsonFile(*json, j.Text())) return 1;
  }
  return 0;
}

const Register reg({"site", kUsage, {}, RunSite,
                    {"json"}});

}  // namespace
}  // namespace tavrin::cli
