#include "app/tavrin_app.h"

#include "app/main_frame.h"
#include "app/qt_settings_store.h"
#include "app/start_up.h"
#include "app/tavrin_view.h"
#include "io/command_line.h"
#include "procedure/procedure.h"

namespace tavrin {

CTavrinApp::CTavrinApp(int& argc, char** argv)
    : QApplication(argc, argv),
      session_(MakeSession()),
      store_(std::make_unique<QtSettingsStore>()),
      shutdown_(std::make_unique<SpawnedShutdown>()) {
  setApplicationName(QStringLiteral("Tavrin"));
  setOrganizationName(QStringLiteral("Tavrin"));
}

CTavrinApp::~CTavrinApp() { frame_.reset(); }

bool CTavrinApp::InitInstance(const std::vector<std::string>& args) {
  // Before the settings are read: with no "Japanese" setting yet, the messages follow the
  // user's language.
  session_->japaneseMessages = UserLanguageIsJapanese() ? 1 : 0;
  frame_ = std::make_unique<CMainFrame>(*session_, *store_, *shutdown_, UserLanguageIsJapanese());
  frame_->show();
  const StartRequest request = ReadStartArguments(args);
  if (!request.dataFile.empty()) {
    frame_->OpenDataFile(QString::fromStdString(request.dataFile.string()));
    return true;
  }
  const int kind = ParseCommandLine(*session_, request.commandLineText);
  // 2 and 3: a sibling program asked for a guided procedure.
  if (kind == kProcedure1D || kind == kProcedure2D) {
    StartProcedure(*session_, frame_->view().host(), kind);
    // The results go to the program's working folder until a section hand-over names another.
    session_->procedure.workingFolder = session_->workingFolder.string();
  }
  return true;
}

}  // namespace tavrin
