#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/session.h"
#include "platform/settings_store.h"
#include "platform/system_shutdown.h"

namespace tavrin {

class CMainFrame;

// The application: owns the one Session of the program, the settings store, the shutdown
// request and the main window. The toolkit's application object (QApplication) is made before
// it, by main, so a test can run start-up in its own process-wide toolkit.
class CTavrinApp {
 public:
  CTavrinApp();
  CTavrinApp(std::unique_ptr<SettingsStore> store, std::unique_ptr<SystemShutdown> shutdown,
             std::unique_ptr<Session> session = nullptr);
  ~CTavrinApp();
  CTavrinApp(const CTavrinApp&) = delete;
  CTavrinApp& operator=(const CTavrinApp&) = delete;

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

// The toolkit's application object with the program's names (settings are kept under them).
void NameApplication();

}  // namespace tavrin
