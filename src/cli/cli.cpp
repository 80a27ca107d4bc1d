#include "cli/cli.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/c_locale.h"

namespace tavrin::cli {

std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

std::optional<std::string> Args::Get(const std::string& name) const {
  auto it = options.find(name);
  if (it == options.end()) return std::nullopt;
  return it->second;
}

bool Args::GetNumber(const std::string& name, double& out) const {
  auto v = Get(name);
  if (!v) return true;
  ScopedCLocale c;
  char* end = nullptr;
  const double x = std::strtod(v->c_str(), &end);
  // nan and inf parse as numbers but make no sense as any option's value.
  if (v->empty() || *end != '\0' || !std::isfinite(x)) {
    std::cerr << "error: --" << name << " needs a number, got '" << *v << "'\n";
    return false;
  }
  out = x;
  return true;
}

bool Args::GetInt(const std::string& name, int& out) const {
  auto v = Get(name);
  if (!v) return true;
  char* end = nullptr;
  const long x = std::strtol(v->c_str(), &end, 10);
  if (v->empty() || *end != '\0' || x < -2147483647L || x > 2147483647L) {
    std::cerr << "error: --" << name << " needs an integer, got '" << *v << "'\n";
    return false;
  }
  out = static_cast<int>(x);
  return true;
}

std::optional<std::filesystem::path> OutputFolder(const Args& a, const std::filesystem::path& input) {
  std::filesystem::path out = a.Get("out").value_or(input.parent_path().string());
  if (out.empty()) out = ".";
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (!std::filesystem::is_directory(out)) {
    std::cerr << "error: cannot create the output folder " << out.string() << "\n";
    return std::nullopt;
  }
  return out;
}

bool JacobianOption(const Args& a, JacobianKind& kind) {
  const auto value = a.Get("jacobian");
  if (!value || *value == "difference") {
    kind = JacobianKind::kDifference;
    return true;
  }
  if (*value == "analytic") {
    kind = JacobianKind::kAnalytic;
    return true;
  }
  std::cerr << "error: --jacobian must be one of: difference analytic\n";
  return false;
}

bool InputFileExists(const std::filesystem::path& path) {
  if (std::filesystem::is_regular_file(path)) return true;
  std::cerr << "error: cannot open file " << path.string() << "\n";
  return false;
}

void SuggestDepth(double longestWavelength, double modelBottom) {
  const double reach = longestWavelength / 3.0;
  if (modelBottom > 0.0 && reach > 2.0 * modelBottom)
    std::printf("# note: the longest wavelength (%.0f m) samples down to about %.0f m, the model "
                "ends at %.1f m; --depth %.0f lets the inversion fit the low frequencies\n",
                longestWavelength, reach, modelBottom, reach);
  std::fflush(stdout);  // before the inversion's progress on stderr
}

Args ParseArgs(int argc, char** argv, int first, const std::vector<std::string>& flags) {
  Args a;
  for (int i = first; i < argc; ++i) {
    std::string s = argv[i];
    if (s.size() > 2 && s.rfind("--", 0) == 0) {
      std::string name = s.substr(2);
      if (auto eq = name.find('='); eq != std::string::npos) {
        a.options[name.substr(0, eq)] = name.substr(eq + 1);
        continue;
      }
      bool isFlag = false;
      for (const auto& f : flags) isFlag = isFlag || f == name;
      if (!isFlag && i + 1 < argc) {
        a.options[name] = argv[++i];
      } else {
        a.options[name] = "";
      }
    } else {
      a.positional.push_back(std::move(s));
    }
  }
  return a;
}

void CliHost::Message(std::string_view text) {
  messages.emplace_back(text);
  if (!quiet) std::cerr << text << (text.empty() || text.back() != '\n' ? "\n" : "");
}

bool CliHost::AskOkCancel(std::string_view text) {
  Message(text);
  return true;
}

int CliHost::AskTwoWay(const TwoWayQuestion& q) {
  Message(q.text);
  return 1;
}

std::optional<std::filesystem::path> CliHost::OpenFile(const FileChoice&) { return openPath; }
std::optional<std::filesystem::path> CliHost::SaveFile(const FileChoice&) { return savePath; }

bool CliHost::Edit(Form& form) {
  for (const auto& [label, value] : formValues) {
    FormField* f = form.Find(label);
    if (!f) continue;
    if (f->kind == FormField::Kind::Radio) {
      // By option label ("Append to present data") or by index.
      for (size_t i = 0; i < f->options.size(); ++i)
        if (f->options[i] == label) SetFieldValue(*f, static_cast<double>(i));
      if (f->label == label) SetFieldValue(*f, std::atof(value.c_str()));
    } else if (f->kind == FormField::Kind::Text) {
      SetFieldText(*f, value);
    } else {
      ScopedCLocale c;
      SetFieldValue(*f, std::strtod(value.c_str(), nullptr));
    }
  }
  return true;
}

void CliHost::Progress(int, int, std::string_view text) {
  if (!quiet) std::cerr << text << "\n";
}

}  // namespace tavrin::cli
