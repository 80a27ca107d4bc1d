/*
 * Looks up the first argument among the registered commands, parses the remaining arguments by
 * that command's option lists and returns its exit code. General help and the version are answered
 * before the lookup. The options shared by all commands, quiet and threads, take effect just
 * before the command runs.
 */
#include <cstring>
#include <iostream>
#include <string>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "cli/cli.h"
#include "tavrin_version.h"

using tavrin::cli::Registry;

static void Usage() {
  std::cerr << "usage: tavrin-cli COMMAND [ARGS] [--threads N] [--quiet]\n"
               "       tavrin-cli --help | --version | help COMMAND\n\ncommands:\n";
  for (const auto& c : Registry()) std::cerr << "  " << c.usage << "\n";
}

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    Usage();
    // A call without arguments is a usage error and gives 2, while help that was asked for gives
    // 0.
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::cout << "tavrin-cli " << tavrin::kVersion << "\n";
    return 0;
  }
  if (std::strcmp(argv[1], "help") == 0) {
    if (argc == 2) {
      Usage();
      return 0;
    }
    for (const auto& c : Registry())
      if (c.name == argv[2]) {
        std::cout << "usage: tavrin-cli " << c.usage << "\n";
        return 0;
      }
    std::cerr << "tavrin-cli: unknown command '" << argv[2] << "'\n";
    Usage();
    return 2;
  }
  for (const auto& c : Registry()) {
    if (c.name != argv[1]) continue;
    tavrin::cli::Args args;
    std::string error;
    // Parsing starts at index 2, past the program and command names.
    if (!tavrin::cli::ParseArgs(argc, argv, 2, c, args, &error)) {
      std::cerr << "tavrin-cli " << c.name << ": " << error << "\nusage: tavrin-cli " << c.usage << "\n";
      return 2;
    }
    if (args.Has("help")) {
      std::cout << "usage: tavrin-cli " << c.usage << "\n";
      return 0;
    }
    // Sets a shared switch through the returned reference, so it must happen before the command
    // starts.
    tavrin::cli::QuietProgress() = args.Has("quiet");
    if (args.Has("threads")) {
      // A batch of many runs at once wants one thread each, not every core for each.
      int threads = 0;
      if (!args.GetInt("threads", threads)) return 2;
      if (threads < 1 || threads > 1024) {
        std::cerr << "tavrin-cli " << c.name << ": --threads must lie between 1 and 1024\n";
        return 2;
      }
#ifdef _OPENMP
      // In a build without OpenMP the count is still checked but changes nothing.
      omp_set_num_threads(threads);
#endif
    }
    return c.run(args);
  }
  std::cerr << "tavrin-cli: unknown command '" << argv[1] << "'\n";
  Usage();
  return 2;
}
