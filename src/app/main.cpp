/*
 * Answers a lone --version or --help on standard output, and otherwise hands all arguments to the
 * application object and runs the Qt event loop.
 */
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/tavrin_app.h"
#include "tavrin_version.h"

int main(int argc, char** argv) {
  // Answered before the toolkit starts, so that they need no display.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("tavrin %s\n", tavrin::kVersion);
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("usage: tavrin [FILE.pv|FILE.pvs|FILE.rst]\n       tavrin --help | --version\n"
                "The desktop program of Tavrin; see man tavrin, and Help > Help for the guide.\n");
    return 0;
  }
  // Declared before `app`, so it is destroyed after it.
  QApplication toolkit(argc, argv);
  tavrin::NameApplication();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  tavrin::CTavrinApp app;
  // A failed start ends with code 1 before the event loop begins.
  if (!app.InitInstance(args)) return 1;
  return toolkit.exec();
}
