#include "app/main_frame.h"

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "app/about_dialog.h"
#include "app/help_viewer.h"
#include "app/tavrin_view.h"
#include "app/toolbar_icons.h"

namespace tavrin {

// The language of the user interface (LANGUAGE, LC_MESSAGES, LANG), not that of number formats.
bool UserLanguageIsJapanese() {
  const QStringList ui = QLocale::system().uiLanguages();
  if (!ui.isEmpty()) return ui.first().startsWith(QStringLiteral("ja"), Qt::CaseInsensitive);
  return QLocale::system().language() == QLocale::Japanese;
}

CMainFrame::CMainFrame(Session& s, SettingsStore& store, SystemShutdown& shutdown, bool japaneseMenus,
                       QWidget* parent)
    : QMainWindow(parent), s_(s), store_(store), japaneseMenus_(japaneseMenus) {
  // The placement is taken before the window is shown.
  const WindowPlacement w = ReadWindowPlacement(store_);
  move(w.x, w.y);
  resize(std::max(100, w.width), std::max(100, w.height));
  setWindowIcon(ProgramIcon());

  view_ = new CTavrinView(s_, store_, shutdown, doc_, this);
  view_->SetShell(this);
  setCentralWidget(view_);
  BuildMenus();
  BuildToolBar();
  BuildStatusBar();
  UpdateTitle();

  // Rules are evaluated when a menu opens and while the program is idle.
  idle_ = new QTimer(this);
  idle_->setInterval(250);
  connect(idle_, &QTimer::timeout, this, &CMainFrame::UpdateCommandUi);
  idle_->start();
  UpdateCommandUi();
  view_->setFocus();
}

CMainFrame::~CMainFrame() {
  if (!settingsWritten_) SaveSettings();
}

QAction* CMainFrame::Action(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

QAction* CMainFrame::MakeAction(int id, const QString& text) {
  if (QAction* a = Action(id)) return a;
  auto* a = new QAction(text, this);
  a->setData(id);
  const CommandEntry* entry = FindCommand(id);
  a->setCheckable(entry && entry->checked);
  connect(a, &QAction::triggered, this, [this, id] {
    view_->RunCommandId(id);
    UpdateCommandUi();
  });
  actions_[id] = a;
  return a;
}

void CMainFrame::AddMenu(QMenu* menu, const MenuNode& node) {
  for (const MenuNode& child : node.children) {
    switch (child.kind) {
      case MenuNode::Kind::Separator:
        menu->addSeparator();
        break;
      case MenuNode::Kind::Submenu:
        AddMenu(menu->addMenu(QString::fromStdString(child.text)), child);
        break;
      case MenuNode::Kind::Command:
        menu->addAction(MakeAction(child.id, QString::fromStdString(child.text)));
        break;
    }
  }
}

void CMainFrame::BuildMenus() {
  for (const MenuNode& top : MenuBar(japaneseMenus_)) {
    QMenu* menu = menuBar()->addMenu(QString::fromStdString(top.text));
    AddMenu(menu, top);
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
  }
  // Accelerators of the frame: print, band editor, and the document's New, Open and Save.
  const std::pair<int, QKeySequence> keys[] = {
      {cmd::kPrint, QKeySequence(Qt::CTRL | Qt::Key_P)}, {cmd::kBandEditor, QKeySequence(Qt::CTRL | Qt::Key_X)},
      {cmd::kNew, QKeySequence(Qt::CTRL | Qt::Key_N)},   {cmd::kOpen, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {cmd::kSave, QKeySequence(Qt::CTRL | Qt::Key_S)}};
  for (const auto& [id, key] : keys) {
    QAction* a = MakeAction(id, ToolbarTip(id, japaneseMenus_));
    a->setShortcut(key);
    addAction(a);
  }
}

void CMainFrame::BuildToolBar() {
  toolBar_ = addToolBar(QStringLiteral("Toolbar"));
  toolBar_->setObjectName(QStringLiteral("toolbar128"));
  toolBar_->setMovable(true);
  toolBar_->setFloatable(true);
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  toolBar_->setIconSize(QSize(24, 24));
  for (int id : ToolbarLayout()) {
    if (id == 0) {
      toolBar_->addSeparator();
      continue;
    }
    const QString tip = ToolbarTip(id, japaneseMenus_);
    QAction* a = MakeAction(id, tip);
    a->setIcon(ToolbarIcon(id));
    a->setToolTip(tip);
    a->setStatusTip(tip);
    toolBar_->addAction(a);
  }
}

void CMainFrame::BuildStatusBar() {
  statusBar()->showMessage(japaneseMenus_ ? QString::fromUtf8("レディ") : QStringLiteral("Ready"));
  // Indicator panes of the keyboard states, as the frame always shows them.
  for (const char* name : {"KANA", "CAP", "NUM", "SCRL"}) {
    auto* pane = new QLabel(this);
    pane->setObjectName(QString::fromLatin1(name));
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromLatin1(name)) + 8);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addPermanentWidget(pane);
  }
}

void CMainFrame::UpdateTitle() { setWindowTitle(doc_.title + QStringLiteral(" - Tavrin")); }

void CMainFrame::UpdateCommandUi() {
  const Session& s = view_->session();
  for (auto& [id, a] : actions_) {
    a->setEnabled(CommandEnabled(id, s));
    if (a->isCheckable()) a->setChecked(CommandChecked(id, s));
  }
}

void CMainFrame::Print() { view_->Print(); }
void CMainFrame::PrintPreview() { view_->PrintPreview(); }
void CMainFrame::PageSetup() { view_->PageSetup(); }

void CMainFrame::About() {
  AboutDialog dialog(this);
  dialog.exec();
}

// The guide follows the language of the menus; one reader window at a time.
void CMainFrame::Help() {
  if (help_) {
    help_->raise();
    help_->activateWindow();
    return;
  }
  const QStringList folders = GuideFolders(QCoreApplication::applicationDirPath());
  const QString guide = FindGuide(folders, japaneseMenus_);
  if (guide.isEmpty()) {
    QMessageBox::information(this, QStringLiteral("Tavrin"),
                             (japaneseMenus_ ? QStringLiteral("ユーザーズガイドが見つかりません:\n")
                                             : QStringLiteral("The user's guide is not installed:\n")) +
                                 folders.join(QLatin1Char('\n')));
    return;
  }
  help_ = new HelpViewer(guide, japaneseMenus_, this);
  help_->setAttribute(Qt::WA_DeleteOnClose);
  help_->show();
}

// A close request posted to the window, as the toolkit's Exit does.
void CMainFrame::Exit() { QTimer::singleShot(0, this, &QWidget::close); }

void CMainFrame::NewDocument() {
  doc_.title = QStringLiteral("Untitled");
  UpdateTitle();
}

void CMainFrame::OpenDocument() {
  // The document holds no analysis data: opening only names it.
  const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("All files (*)"));
  if (path.isEmpty()) return;
  doc_.title = QFileInfo(path).fileName();
  UpdateTitle();
}

void CMainFrame::SaveSettings() { view_->WriteSettings(WindowPlacement{x(), y(), width(), height()}); }

void CMainFrame::closeEvent(QCloseEvent* e) {
  SaveSettings();
  settingsWritten_ = true;
  e->accept();
}

}  // namespace tavrin
