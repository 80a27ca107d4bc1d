// tavrin-cli fdm MODEL.txt [--grid DX] [--time MS] [--frequency HZ] [--wave psv|sh]
//                [--wavelet ricker|3ricker|windowed] [--out FILE.8hd]
// Synthetic surface records of a layered model by "Finite-difference calculation": 48 traces in
// the 8 header format. "model.txt" of the run is left beside the output.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>

#include "cli/cli.h"
#include "cli/progress.h"
#include "core/conversions.h"
#include "core/session.h"
#include "forward/layer_model_file.h"
#include "platform/text_output.h"
#include "waveform/fd_command.h"

namespace tavrin::cli {
namespace {

// The time steps as a bar on a terminal, else a line at each tenth of the run; every step's
// line with --verbose.
class FdmHost : public CliHost {
 public:
  ProgressBar bar;
  void Progress(int x, int y, std::string_view text) override {
    if (!quiet) return CliHost::Progress(x, y, text);
    int step = 0, steps = 0;
    if (std::sscanf(std::string(text).c_str(), " %d/%d", &step, &steps) == 2)
      bar.Show(step, steps, Printf("time step %d of %d", step, steps));
  }
};

int RunFdm(const Args& a) {
  const char* usage =
      "usage: tavrin-cli fdm MODEL.txt [--grid DX] [--time MS] [--frequency HZ] [--wave psv|sh]\n"
      "                  [--wavelet ricker|3ricker|windowed] [--out FILE.8hd] [--verbose]\n";
  if (a.positional.size() != 1) {
    std::cerr << usage;
    return 2;
  }
  LayerModelText model;
  std::string error;
  if (!ReadLayerModel(a.positional[0], model, &error)) {
    std::cerr << "error: " << error << "\n";
    return 1;
  }
  const std::map<std::string, std::string> waves{{"psv", "0"}, {"sh", "1"}};
  const std::map<std::string, std::string> wavelets{{"ricker", "0"}, {"3ricker", "1"}, {"windowed", "2"}};
  FdmHost host;
  host.quiet = !a.Has("verbose");
  for (const auto& [option, label] : {std::pair{"grid", "fd.grid"}, std::pair{"time", "fd.time"},
                                      std::pair{"frequency", "fd.source_frequency"}}) {
    double v = 0;
    if (!a.GetNumber(option, v)) return 2;
    if (!a.Has(option)) continue;
    // A grid, a duration or a frequency of 0 or less has no meaning; the dialog's checks would
    // report them as something else.
    if (!(v > 0)) {
      std::cerr << "error: --" << option << " must be above 0\n";
      return 2;
    }
    host.formValues[label] = *a.Get(option);
  }
  for (const auto& [option, label, names] :
       {std::tuple{"wave", "fd.wave", &waves}, std::tuple{"wavelet", "fd.wavelet", &wavelets}}) {
    if (!a.Has(option)) continue;
    const auto it = names->find(*a.Get(option));
    if (it == names->end()) {
      std::cerr << "error: --" << option << " " << *a.Get(option) << " is not known\n" << usage;
      return 2;
    }
    host.formValues[label] = it->second;
  }

  auto s = MakeSession();
  s->japaneseMessages = 0;
  AnalysisData& d = s->data;
  d.layerCount = static_cast<int>(model.layers.size());
  for (int i = 0; i < d.layerCount; ++i) {
    d.solverLayers[i] = model.layers[i];
    d.solverVp[i] = model.vp[i];
    d.solverDensity[i] = model.density[i];
  }
  d.solverLayers[d.layerCount - 1].thickness = kHalfSpaceThicknessKm;
  SolverToProfile(d);
  d.theoryValid = 1;  // the solver form is the model as given

  const std::filesystem::path out = a.Get("out").value_or("waveform_data.8hd");
  s->workingFolder = out.has_parent_path() ? out.parent_path() : std::filesystem::path(".");
  const int samples = FiniteDifferenceCommand(*s, host);
  host.bar.Finish();
  if (!host.AllAnswersTaken()) return 2;
  for (const auto& m : host.messages)
    if (host.quiet && m.rfind("Waveform data has been saved", 0) != 0) std::cerr << m << "\n";
  if (samples <= 0) return 1;
  const std::filesystem::path written = s->workingFolder / "waveform_data.8hd";
  if (out.filename() != "waveform_data.8hd") {
    std::error_code ec;
    std::filesystem::rename(written, out, ec);
    if (ec) {
      std::cerr << "error: cannot write " << out.string() << ": " << ec.message() << "\n";
      return 1;
    }
  }
  std::cout << s->waveform.table.traceCount << " traces of " << samples << " samples at "
            << s->waveform.table.headers[0].sampleIntervalUs * 0.001 << " ms written to " << out.string() << "\n";
  return 0;
}

const Register reg({"fdm",
                    "fdm MODEL.txt [--grid DX] [--time MS] [--frequency HZ] [--wave psv|sh]\n"
                    "          [--wavelet ricker|3ricker|windowed] [--out FILE.8hd] [--verbose]\n"
                    "          finite-difference surface records (8 header file) of a layer-model file;\n"
                    "          the Finite-difference calculation defaults: grid 0.5 m, time 200 ms, source\n"
                    "          frequency 15 Hz, P-SV waves, Ricker wavelet; --out defaults to\n"
                    "          waveform_data.8hd in the current folder, --verbose prints every time step",
                    {"verbose"}, RunFdm,
                    {"grid", "time", "frequency", "wave", "wavelet", "out"}});

}  // namespace
}  // namespace tavrin::cli
