#include <QApplication>

#include "app/tavrin_app.h"

int main(int argc, char** argv) {
  QApplication toolkit(argc, argv);
  tavrin::NameApplication();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  tavrin::CTavrinApp app;
  if (!app.InitInstance(args)) return 1;
  return toolkit.exec();
}
