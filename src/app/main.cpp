#include "app/tavrin_app.h"

int main(int argc, char** argv) {
  tavrin::CTavrinApp app(argc, argv);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  if (!app.InitInstance(args)) return 1;
  return app.exec();
}
