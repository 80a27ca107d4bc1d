#pragma once

#include <QMainWindow>
#include <QPointer>
#include <filesystem>
#include <map>

#include "app/builtin_views.h"
#include "app/command_table.h"
#include "app/menu_model.h"
#include "app/tavrin_doc.h"
#include "app/unsaved_result.h"
#include "app/view_settings.h"
#include "platform/system_shutdown.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;

namespace tavrin {

class CTavrinView;
class PictureWindow;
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
  void ShowSection() override;
  void ShowPlotWindow() override;
  void OpenRecentFile(int index) override;
  void CommandDone(int id, int result) override;

  // Opens a data file of any kind the program reads (told apart by its content), names it in
  // the title bar and puts it first in the recent files. Returns what the reading command did.
  int OpenDataFile(const QString& path);
  // The program's own windows (nullptr until first shown).
  PictureWindow* sectionWindow() const { return sectionWindow_; }
  PictureWindow* plotWindow() const { return plotWindow_; }
  void ShowPlot(ViewerPlotKind kind);
  QMenu* recentFilesMenu() const { return recentMenu_; }
  ResultWatch& resultWatch() { return watch_; }
  // The question at exit when the result was not saved; true to go on closing.
  bool MayDiscardResult();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  QAction* MakeAction(int id, const QString& text);
  void AddMenu(QMenu* menu, const MenuNode& node);
  void BuildMenus();
  void BuildToolBar();
  void BuildStatusBar();
  void UpdateTitle();
  void RebuildRecentMenu();
  void FileOpened(const QString& path);
  QString Tr(const char* en, const char* ja) const;

  Session& s_;
  SettingsStore& store_;
  CTavrinDoc doc_;
  bool japaneseMenus_;
  CTavrinView* view_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QTimer* idle_ = nullptr;
  std::map<int, QAction*> actions_;
  bool settingsWritten_ = false;
  ResultWatch watch_;
  QMenu* recentMenu_ = nullptr;
  PictureWindow* sectionWindow_ = nullptr;
  PictureWindow* plotWindow_ = nullptr;
  QComboBox* plotChooser_ = nullptr;
  QAction* depthAxis_ = nullptr;
  QAction* bandWidth_ = nullptr;
  SentCurves sentCurves_;
  std::filesystem::path lastChosen_;  // the open dialogs' last answer, as last seen
  QPointer<HelpViewer> help_;
};

// True when the user's language (LANG, LC_ALL, the system locale) is Japanese.
bool UserLanguageIsJapanese();

}  // namespace tavrin
