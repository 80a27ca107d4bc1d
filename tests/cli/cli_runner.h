#pragma once

// Runs the built tavrin-cli on a fixed argument vector (no shell) and collects what it says.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace tavrin::test {

struct CliRun {
  int exitCode = -1;  // -1: did not start or did not exit normally (a crash)
  std::string out, err;
};

// `env` entries ("NAME=value") replace inherited variables of the same name.
inline CliRun RunCli(const TempDir& dir, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}) {
  std::vector<std::string> argvText{TAVRIN_CLI_PATH};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envText = env;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    const std::string name(*e, eq ? static_cast<size_t>(eq - *e) : std::strlen(*e));
    bool replaced = false;
    for (const auto& v : env) replaced = replaced || v.rfind(name + "=", 0) == 0;
    if (!replaced) envText.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  const auto outPath = dir / ".cli_stdout", errPath = dir / ".cli_stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  CliRun run;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    run.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
    return run;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = TempDir::Read(outPath);
  run.err += TempDir::Read(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

// Lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The lines after the first one that starts with `heading`.
inline std::vector<std::string> LinesAfter(const std::string& text, const std::string& heading) {
  auto lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(heading, 0) == 0) return {lines.begin() + static_cast<long>(i) + 1, lines.end()};
  return {};
}

// The RMSE history (m/s) that analyze prints, one value per evaluated model.
inline std::vector<double> RmseHistory(const std::string& out) {
  std::vector<double> h;
  int i = 0;
  double v = 0;
  for (const auto& line : LinesAfter(out, "# RMSE history")) {
    if (std::sscanf(line.c_str(), "%d %lf", &i, &v) != 2) break;
    h.push_back(v);
  }
  return h;
}

// The rows of numbers of a table ("nan" as NaN), '#' lines and blank lines left out.
inline std::vector<std::vector<double>> NumberRows(const std::string& text) {
  std::vector<std::vector<double>> rows;
  for (const auto& line : Lines(text)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::vector<double> row;
    std::string word;
    while (in >> word) row.push_back(word == "nan" ? NAN : std::stod(word));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace tavrin::test
