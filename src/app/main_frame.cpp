/*
 * Assembles the main window around one central view and keeps title, recent files, menus and
 * secondary windows in step with the commands that run. Menus, toolbar and shortcuts share one
 * QAction per command id, held in actions_; triggering it runs the command through the view and
 * then evaluates the enabling rules again. CommandDone reacts to a finished command: it names the
 * window after a newly read file and opens or refreshes the section and plot windows. Files opened
 * by path go through OpenDataFile, which reaches the same FileOpened step. The view must exist
 * before any rule is evaluated, because the rules read its session.
 */
#include "app/main_frame.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

#include "app/about_dialog.h"
#include "app/data_file_open.h"
#include "app/picture_window.h"
#include "app/recent_files.h"
#include "app/start_up.h"
#include "app/help_viewer.h"
#include "app/tavrin_view.h"
#include "app/toolbar_icons.h"
#include "display/axis_fit.h"

namespace tavrin {

namespace {

// Commands that read a data file into the analysis: the file they read names the window.
bool OpensDataFile(int id) {
  // An id missing from this list leaves title, recent files and axes alone when CommandDone
  // handles it, so a new file-reading command has to be added here.
  switch (id) {
    case cmd::kOpenCurve:
    case cmd::kOpenCurveOld:
    case cmd::kOpenAnalysisResult:
    case cmd::kOpenAnalysisResultOld:
    case cmd::kOpenSection:
    case cmd::kOpenNValue:
    case cmd::kOpenPsResult:
      return true;
    default:
      return false;
  }
}

// The toolkit's own dialogs (file, print) in Japanese too, when its translations are installed.
void InstallToolkitTranslation() {
  // The static pointer limits this to one attempt per process, even when loading fails. The
  // application object owns the translator, so nothing is done before that object exists.
  static QTranslator* translator = nullptr;
  if (translator || !QCoreApplication::instance()) return;
  translator = new QTranslator(QCoreApplication::instance());
  // A failed load leaves the translator uninstalled and the toolkit's dialogs in their default
  // language.
  if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
}

}  // namespace

// The language of the user interface (LANGUAGE, LC_MESSAGES, LANG), not that of number formats.
bool UserLanguageIsJapanese() {
  const QStringList ui = QLocale::system().uiLanguages();
  // The first entry alone decides: "ja-JP" gives true, while a list of "en-US" followed by "ja"
  // gives false. The system locale's language is the fallback for an empty list.
  if (!ui.isEmpty()) return ui.first().startsWith(QStringLiteral("ja"), Qt::CaseInsensitive);
  return QLocale::system().language() == QLocale::Japanese;
}

// The menu language and the message language are separate: menus and tool tips follow
// japaneseMenus, texts from Tr follow s_.japaneseMessages. Session and store are held by reference
// and must outlive the frame, since the destructor may still write settings.
CMainFrame::CMainFrame(Session& s, SettingsStore& store, SystemShutdown& shutdown, bool japaneseMenus,
                       QWidget* parent)
    : QMainWindow(parent), s_(s), store_(store), japaneseMenus_(japaneseMenus) {
  // The placement is taken before the window is shown.
  const WindowPlacement w = ReadWindowPlacement(store_);
  move(w.x, w.y);
  // A stored width or height below 100, zero and negative included, becomes 100, so the window
  // stays large enough to grab.
  resize(std::max(100, w.width), std::max(100, w.height));
  setWindowIcon(ProgramIcon());

  // Created before the menus and the first UpdateCommandUi, which dereferences view_ to reach the
  // session.
  view_ = new CTavrinView(s_, store_, shutdown, doc_, this);
  view_->SetShell(this);
  if (s_.japaneseMessages == 1) InstallToolkitTranslation();
  setCentralWidget(view_);
  // Menus come before the toolbar because MakeAction keeps the text of its first call; in the
  // other order the toolbar tips would become the menu texts.
  BuildMenus();
  BuildToolBar();
  BuildStatusBar();
  UpdateTitle();

  // Rules are evaluated when a menu opens and while the program is idle.
  idle_ = new QTimer(this);
  // Four evaluations a second pick up session changes that no action of the frame caused.
  idle_->setInterval(250);
  connect(idle_, &QTimer::timeout, this, &CMainFrame::UpdateCommandUi);
  idle_->start();
  // Sets the states now, so the window does not show unevaluated actions until the first timer
  // tick.
  UpdateCommandUi();
  view_->setFocus();
}

CMainFrame::~CMainFrame() {
  // Covers a frame destroyed without an accepted close event. The view is a child widget, deleted
  // later by the base class destructor, so it can still write here.
  if (!settingsWritten_) SaveSettings();
}

QAction* CMainFrame::Action(int id) const {
  // Uses find, not the index operator, which would insert a null action that UpdateCommandUi would
  // then dereference.
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// Returns the existing action unchanged when the id is already known, ignoring text; that is how
// menu, toolbar and shortcuts come to share one action.
QAction* CMainFrame::MakeAction(int id, const QString& text) {
  if (QAction* a = Action(id)) return a;
  auto* a = new QAction(text, this);
  a->setData(id);
  const CommandEntry* entry = FindCommand(id);
  // An id without a command table entry gets an action that cannot be checked.
  a->setCheckable(entry && entry->checked);
  // The toolkit flips a checkable action before it emits triggered, so the rules are evaluated
  // afterwards to put the mark back to what the session says.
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
        // The recent files submenu is recognised by its id and filled from the settings store
        // instead of from child nodes. recentMenu_ has to be set first, as RebuildRecentMenu
        // returns at once while it is null.
        if (child.id == kRecentFilesMenu) {
          recentMenu_ = menu->addMenu(QString::fromStdString(child.text));
          RebuildRecentMenu();
          break;
        }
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
    // Connected for the top-level menus; opening one also refreshes the actions in its submenus,
    // because the update covers the whole action map.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
  }
  // Accelerators of the frame: print, band editor, and the document's New, Open and Save.
  const std::pair<int, QKeySequence> keys[] = {
      {cmd::kPrint, QKeySequence(Qt::CTRL | Qt::Key_P)}, {cmd::kBandEditor, QKeySequence(Qt::CTRL | Qt::Key_X)},
      {cmd::kNew, QKeySequence(Qt::CTRL | Qt::Key_N)},   {cmd::kOpen, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {cmd::kSave, QKeySequence(Qt::CTRL | Qt::Key_S)}};
  for (const auto& [id, key] : keys) {
    // Commands already in a menu keep their menu text. kNew and kSave have no menu entry, so their
    // action is created here with the toolbar tip as its text.
    QAction* a = MakeAction(id, ToolbarTip(id, japaneseMenus_));
    a->setShortcut(key);
    // A shortcut works only while its action belongs to a widget; adding it to the frame activates
    // the keys of commands that no menu holds.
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
    // Id 0 in the layout stands for a separator.
    if (id == 0) {
      toolBar_->addSeparator();
      continue;
    }
    const QString tip = ToolbarTip(id, japaneseMenus_);
    // For a command that is also in a menu this is the same action, so the icon and status tip set
    // below appear there too.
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
    // The name's width plus 8 pixels keeps room for a pane without text: a name 30 pixels wide
    // gives at least 38.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromLatin1(name)) + 8);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addPermanentWidget(pane);
  }
}

void CMainFrame::UpdateTitle() { setWindowTitle(doc_.title + QStringLiteral(" - Tavrin")); }

// Only the value 1 selects Japanese. Both texts are decoded as UTF-8.
QString CMainFrame::Tr(const char* en, const char* ja) const {
  return QString::fromUtf8(s_.japaneseMessages == 1 ? ja : en);
}

void CMainFrame::RebuildRecentMenu() {
  if (!recentMenu_) return;
  // Clearing a menu deletes only actions the menu owns. These belong to the frame, so the pointers
  // in actions_ stay valid and are reused below.
  recentMenu_->clear();
  const std::vector<std::string> files = ReadRecentFiles(store_);
  for (int i = 0; i < cmd::kRecentFileCount; ++i) {
    const int id = cmd::kRecentFile1 + i;
    QAction* a = MakeAction(id, QString());
    // A slot without a file still has its action, hidden and left out of the menu, ready for when
    // the list grows.
    if (i >= static_cast<int>(files.size())) {
      a->setVisible(false);
      continue;
    }
    const QString path = QString::fromStdString(files[i]);
    // The first file, a.pv, becomes "&1 a.pv", with 1 as its access key. The name is substituted
    // last, so a percent sign in it is not taken for a placeholder.
    a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
    a->setToolTip(QDir::toNativeSeparators(path));
    a->setStatusTip(QDir::toNativeSeparators(path));
    a->setVisible(true);
    recentMenu_->addAction(a);
  }
  recentMenu_->setEnabled(!files.empty());
}

void CMainFrame::FileOpened(const QString& path) {
  doc_.title = QFileInfo(path).fileName();
  UpdateTitle();
  // The absolute path keeps the entry usable from another working directory. The store is updated
  // before the menu is rebuilt, since the menu is read back from it.
  AddRecentFile(store_, QFileInfo(path).absoluteFilePath().toStdString());
  RebuildRecentMenu();
  // Data beyond the frames get frames that hold them; an empty view keeps its axes.
  if (s_.fitAxesOnOpen == 1)
    for (DisplayMode mode : {DisplayMode::kCurves, DisplayMode::kModel})
      if (ViewDataOutsideAxes(s_, mode)) FitAxesToData(s_, mode);
  view_->RequestRedraw();
}

// Only a positive result changes folder, data file, title and recent list; any other result is
// returned with those as they were.
int CMainFrame::OpenDataFile(const QString& path) {
  const int r = OpenDataFileOnStart(s_, view_->host(), path.toStdString());
  if (r > 0) {
    view_->host().folder = QFileInfo(path).absolutePath().toStdString();
    view_->host().dataFile = path.toStdString();
    FileOpened(path);
    watch_.Accept(s_);
  }
  return r;
}

void CMainFrame::OpenRecentFile(int index) {
  const std::vector<std::string> files = ReadRecentFiles(store_);
  // The index counts from 0 and matches the slot order of RebuildRecentMenu; one outside the
  // stored list is ignored.
  if (index < 0 || index >= static_cast<int>(files.size())) return;
  const QString path = QString::fromStdString(files[index]);
  // A vanished file, or a path that is now a folder, is reported and dropped from the list instead
  // of being read.
  if (!QFileInfo(path).isFile()) {
    view_->host().Message(Tr("The file %1 no longer exists.", "ﾌｧｲﾙ %1 が見つかりません。")
                              .arg(QDir::toNativeSeparators(path))
                              .toStdString());
    RemoveRecentFile(store_, files[index]);
    RebuildRecentMenu();
    return;
  }
  OpenDataFile(path);
}

void CMainFrame::CommandDone(int id, int result) {
  watch_.AfterCommand(id, result, s_);
  KeepSentCurves(s_, sentCurves_);
  // A file was read when its dialog was answered and the command did not fail (the section
  // reader gives 0 on success, the others a count).
  const std::filesystem::path chosen = view_->host().lastOpened;
  const bool answered = chosen != lastChosen_;
  // Updated after every command, not just the file readers, so a path set by some other command is
  // not taken for the next reader's answer.
  lastChosen_ = chosen;
  // Zero counts as success for the section alone, and only with curves present: kOpenSection
  // returning 0 with 12 curves is a read file, kOpenCurve returning 0 is not.
  if (OpensDataFile(id) && answered && (result > 0 || (id == cmd::kOpenSection && result == 0 && s_.section.curveCount > 0))) {
    FileOpened(QString::fromStdString(chosen.string()));
    if (id != cmd::kOpenNValue && id != cmd::kOpenPsResult) {  // borehole data leave the model as it was
      watch_.Accept(s_);
      view_->host().dataFile = chosen;
    }
  }
  // What a sibling program could not show goes to the program's own windows.
  if (s_.showSectionWindow == 1) {
    // The request is cleared before it is served, otherwise each later command would bring the
    // window up again.
    s_.showSectionWindow = 0;
    ShowSection();
    // Must follow ShowSection, which creates bandWidth_ on first use. A change of the check mark
    // refreshes the picture through the toggled connection.
    if (id == cmd::kUncertainty2D && result > 0) bandWidth_->setChecked(true);
  }
  if (s_.viewers.analysis.showBuiltIn == 1 || s_.viewers.view.showBuiltIn == 1) {
    const ViewerPlotKind kind = KindOfLastSent(s_);
    s_.viewers.analysis.showBuiltIn = 0;
    s_.viewers.view.showBuiltIn = 0;
    ShowPlot(kind);
  }
  if (id == cmd::kPsComparison && result > 0) ShowPlot(ViewerPlotKind::PsComparison);
  // The command may have changed the session, so visible windows are redrawn. Hidden ones are
  // skipped, as ShowSection and ShowPlot refresh an existing window before showing it.
  if (sectionWindow_ && sectionWindow_->isVisible()) sectionWindow_->Refresh();
  if (plotWindow_ && plotWindow_->isVisible()) plotWindow_->Refresh();
}

// The window is built on first use and kept. Both toggle actions are created before SetRender,
// because the render function dereferences them.
void CMainFrame::ShowSection() {
  if (!sectionWindow_) {
    sectionWindow_ = new PictureWindow(QStringLiteral("sectionWindow"), s_.japaneseMessages, this);
    sectionWindow_->setWindowTitle(Tr("2D velocity section - Tavrin", "二次元速度断面 - Tavrin"));
    // The section has no data table of its own to export.
    sectionWindow_->csvAction()->setVisible(false);
    sectionWindow_->toolBar()->addSeparator();
    depthAxis_ = sectionWindow_->toolBar()->addAction(Tr("Depth axis", "深度で表示"));
    depthAxis_->setCheckable(true);
    connect(depthAxis_, &QAction::toggled, sectionWindow_, &PictureWindow::Refresh);
    // The second picture: how wide each cell's 5-95 % band is, from the 2D "Uncertainty".
    bandWidth_ = sectionWindow_->toolBar()->addAction(Tr("Band width", "不確かさの幅"));
    bandWidth_->setObjectName(QStringLiteral("bandWidth"));
    bandWidth_->setCheckable(true);
    connect(bandWidth_, &QAction::toggled, sectionWindow_, &PictureWindow::Refresh);
    sectionWindow_->SetRender(
        [this](std::string& csv) {
          csv.clear();
          std::string why;
          // Without a guided procedure the line is named after its file.
          const std::string line =
              doc_.title == QStringLiteral("Untitled") ? std::string() : QFileInfo(doc_.title).completeBaseName().toStdString();
          // A title of line3.pvs names the line "line3"; an untitled document passes an empty
          // name.
          RecordingCanvas picture = SectionWindowPicture(s_, depthAxis_->isChecked(), line, &why, bandWidth_->isChecked());
          sectionWindow_->statusBar()->showMessage(QString::fromStdString(why));
          return picture;
        },
        QStringLiteral("section"));
  } else {
    sectionWindow_->Refresh();
  }
  sectionWindow_->show();
  sectionWindow_->raise();
}

void CMainFrame::ShowPlotWindow() { ShowPlot(KindOfLastSent(s_)); }

void CMainFrame::ShowPlot(ViewerPlotKind kind) {
  if (!plotWindow_) {
    plotWindow_ = new PictureWindow(QStringLiteral("plotWindow"), s_.japaneseMessages, this);
    plotWindow_->setWindowTitle(Tr("Plot - Tavrin", "ｸﾞﾗﾌ - Tavrin"));
    plotChooser_ = new QComboBox(plotWindow_);
    plotChooser_->setObjectName(QStringLiteral("plotKind"));
    // Items are added in enum order, so the chooser's index and the plot kind convert by a plain
    // cast. The kinds must therefore run from 0 without gaps.
    for (int k = 0; k < kViewerPlotKinds; ++k)
      plotChooser_->addItem(QString::fromStdString(ViewerPlotName(static_cast<ViewerPlotKind>(k), s_.japaneseMessages)));
    plotWindow_->toolBar()->insertWidget(plotWindow_->toolBar()->actions().value(0), plotChooser_);
    // The chooser is now action 0, so the separator goes in front of action 1, the former first
    // one.
    plotWindow_->toolBar()->insertSeparator(plotWindow_->toolBar()->actions().value(1));
    plotWindow_->SetRender(
        [this](std::string& csv) {
          return ViewerPlotPicture(s_, static_cast<ViewerPlotKind>(plotChooser_->currentIndex()), sentCurves_, csv);
        },
        QStringLiteral("plot"));
    connect(plotChooser_, &QComboBox::currentIndexChanged, plotWindow_, &PictureWindow::Refresh);
  }
  {
    // Blocks the index signal, which would already refresh the window. The explicit Refresh below
    // then draws once, also when the kind has not changed.
    const QSignalBlocker quiet(plotChooser_);
    plotChooser_->setCurrentIndex(static_cast<int>(kind));
  }
  plotWindow_->Refresh();
  plotWindow_->show();
  plotWindow_->raise();
}

bool CMainFrame::MayDiscardResult() {
  // A guided procedure saves its own results and asks its own question before closing.
  if (s_.procedure.active == 1 || !watch_.Unsaved(s_)) return true;
  QMessageBox box(QMessageBox::Question, QStringLiteral("Tavrin"),
                  Tr("The analysis result has not been saved. Exit and discard it?",
                     "解析結果が保存されていません。保存せずに終了しますか？"),
                  QMessageBox::Ok | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("unsavedResult"));
  box.button(QMessageBox::Cancel)->setText(Tr("Cancel", "ｷｬﾝｾﾙ"));
  // Enter therefore keeps the result; discarding takes a deliberate OK.
  box.setDefaultButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

void CMainFrame::UpdateCommandUi() {
  const Session& s = view_->session();
  for (auto& [id, a] : actions_) {
    a->setEnabled(CommandEnabled(id, s));
    // setChecked emits toggled, not triggered, so updating a mark does not run its command.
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
  // Closing deletes the viewer and the QPointer turns null, so the next call builds a new one
  // instead of raising a dead window.
  help_->setAttribute(Qt::WA_DeleteOnClose);
  help_->show();
}

// A close request posted to the window, as the toolkit's Exit does.
void CMainFrame::Exit() { QTimer::singleShot(0, this, &QWidget::close); }

void CMainFrame::NewDocument() {
  // ShowSection compares against this exact text to tell that no file names the line, so both
  // places must change together.
  doc_.title = QStringLiteral("Untitled");
  UpdateTitle();
}

void CMainFrame::OpenDocument() {
  // Any file the program reads; what it is comes from its content, not its name.
  const QString filter = Tr("Tavrin data (*.pv *.pvs *.rst *.n *.ps *.dat *.txt);;All files (*)",
                            "Tavrinのﾃﾞｰﾀ (*.pv *.pvs *.rst *.n *.ps *.dat *.txt);;すべてのﾌｧｲﾙ (*)");
  const QString path = QFileDialog::getOpenFileName(this, Tr("Open", "開く"),
                                                    QString::fromStdString(view_->host().folder.string()), filter);
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  OpenDataFile(path);
}

// Position and size are taken the way the constructor restores them with move and resize, so a
// placement survives a restart unchanged.
void CMainFrame::SaveSettings() { view_->WriteSettings(WindowPlacement{x(), y(), width(), height()}); }

void CMainFrame::closeEvent(QCloseEvent* e) {
  if (!MayDiscardResult()) {
    e->ignore();
    return;
  }
  SaveSettings();
  // Tells the destructor that the settings are already written.
  settingsWritten_ = true;
  e->accept();
}

}  // namespace tavrin
