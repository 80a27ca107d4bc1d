#pragma once

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "core/session.h"
#include "platform/settings_store.h"
#include "platform/system_shutdown.h"

namespace tavrin {

class CMainFrame;

// The application: owns the one Session of the program, the settings store, the shutdown
// request and the main window.
class CTavrinApp : public QApplication {
 public:
  CTavrinApp(int& argc, char** argv);
  ~CTavrinApp() override;

  // Creates the main window and the view (which read the settings), then acts on the
  // arguments: a data file is opened, the sibling programs' text is parsed. False when the
  // window cannot be created.
  bool InitInstance(const std::vector<std::string>& args);

  Session& session() { return *session_; }
  CMainFrame* frame() { return frame_.get(); }

 private:
  std::unique_ptr<Session> session_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<SystemShutdown> shutdown_;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace tavrin
