#pragma once

#include <QMainWindow>
#include <QPointer>
#include <map>

#include "app/command_table.h"
#include "app/menu_model.h"
#include "app/tavrin_doc.h"
#include "app/view_settings.h"
#include "platform/system_shutdown.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;

namespace tavrin {

class CTavrinView;
class HelpViewer;

// The main window: menu bar in the user's language, toolbar, status bar and the view.
class CMainFrame : public QMainWindow, public Shell {
 public:
  CMainFrame(Session& s, SettingsStore& store, SystemShutdown& shutdown, bool japaneseMenus,
             QWidget* parent = nullptr);
  ~CMainFrame() override;

  CTavrinView& view() { return *view_; }
  CTavrinDoc& document() { return doc_; }
  QToolBar* toolBar() { return toolBar_; }
  // The action of a command id (shared by the menu and the toolbar); nullptr if none.
  QAction* Action(int id) const;
  bool japaneseMenus() const { return japaneseMenus_; }
  // Evaluates every enabling and check rule now.
  void UpdateCommandUi();

  // Shell
  void Print() override;
  void PrintPreview() override;
  void PageSetup() override;
  void About() override;
  void Help() override;
  void Exit() override;
  void NewDocument() override;
  void OpenDocument() override;
  void SaveSettings() override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  QAction* MakeAction(int id, const QString& text);
  void AddMenu(QMenu* menu, const MenuNode& node);
  void BuildMenus();
  void BuildToolBar();
  void BuildStatusBar();
  void UpdateTitle();

  Session& s_;
  SettingsStore& store_;
  CTavrinDoc doc_;
  bool japaneseMenus_;
  CTavrinView* view_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QTimer* idle_ = nullptr;
  std::map<int, QAction*> actions_;
  bool settingsWritten_ = false;
  QPointer<HelpViewer> help_;
};

// True when the user's language (LANG, LC_ALL, the system locale) is Japanese.
bool UserLanguageIsJapanese();

}  // namespace tavrin
