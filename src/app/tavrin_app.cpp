#include "app/tavrin_app.h"

#include <QApplication>

#include "app/main_frame.h"
#include "app/qt_settings_store.h"
#include "app/start_up.h"
#include "app/tavrin_view.h"
#include "io/command_line.h"
#include "procedure/procedure_command.h"

namespace tavrin {

void NameApplication() {
  QApplication::setApplicationName(QStringLiteral("Tavrin"));
  QApplication::setOrganizationName(QStringLiteral("Tavrin"));
}

CTavrinApp::CTavrinApp() : CTavrinApp(std::make_unique<QtSettingsStore>(), std::make_unique<SpawnedShutdown>()) {}

CTavrinApp::CTavrinApp(std::unique_ptr<SettingsStore> store, std::unique_ptr<SystemShutdown> shutdown,
                       std::unique_ptr<Session> session)
    : session_(session ? std::move(session) : MakeSession()),
      store_(std::move(store)),
      shutdown_(std::move(shutdown)) {}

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
  if (request.commandLineText.empty()) return true;
  const int kind = ParseCommandLine(*session_, request.commandLineText);
  // 2 and 3: a sibling program asked for a guided procedure. Its dialogs let the first paint
  // run, which may already have taken the section over.
  if (kind == kProcedure1D || kind == kProcedure2D) StartProcedure(*session_, frame_->view().host(), kind);
  return true;
}

}  // namespace tavrin
