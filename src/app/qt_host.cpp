/*
 * Answers a command's requests for messages, questions, file names and progress with Qt windows.
 * Questions and file dialogs block until the user answers, and both file requests go through
 * AskFile, which builds filters and names with the free functions here and remembers the chosen
 * folder. The progress window is modeless: a computation opens it, optionally sets a range,
 * reports text and steps, polls CancelRequested and closes it. As the computation runs on the same
 * thread, the progress calls process events themselves to keep the windows painted.
 */
#include "app/qt_host.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/form_dialog.h"

namespace tavrin {

namespace {

// The length is passed explicitly because a string_view need not end in a zero byte.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
const QString kTitle = QStringLiteral("Tavrin");

}  // namespace

namespace {

// Qt takes the patterns from the last parentheses of a filter: a label whose own parentheses
// name other patterns (the N-value label says "*.n", the entry also lists "*.dat") gets the
// entry's patterns appended, or the files of the other patterns would not show.
QString FilterEntry(const QString& label, const QString& pattern) {
  // A label "Data (*.dat)" with pattern "*.dat" stays as it is, while "N (*.n)" with "*.n *.dat"
  // becomes "N (*.n) (*.n *.dat)".
  if (pattern.isEmpty() || label.endsWith("(" + pattern + ")")) return label;
  return label + " (" + pattern + ")";
}

}  // namespace

// Joins the entries with Qt's ";;" separator. The command's own filter comes first, then the
// additional ones, and all files last, even when the command gives no filter.
QString FileFilter(const FileChoice& c) {
  QString pattern = QString::fromStdString(c.filterPattern);
  // Without a filter pattern, an initial name such as "*.rst" serves as one. InitialFileName then
  // proposes no name, so the wildcard does not land in the name field.
  if (pattern.isEmpty() && c.initialName.find('*') != std::string::npos)
    pattern = QString::fromStdString(c.initialName);
  QString label = QString::fromStdString(c.filterLabel);
  QString filter;
  if (!label.isEmpty()) {
    filter = FilterEntry(label, pattern);
  } else if (!pattern.isEmpty()) {
    filter = pattern + " (" + pattern + ")";
  }
  for (const auto& [moreLabel, morePattern] : c.moreFilters) {
    const QString entry = FilterEntry(QString::fromStdString(moreLabel), QString::fromStdString(morePattern));
    filter = filter.isEmpty() ? entry : filter + ";;" + entry;
  }
  const QString all = QStringLiteral("All files (*)");
  return filter.isEmpty() ? all : filter + ";;" + all;
}

QString InitialFileName(const FileChoice& c) {
  const QString name = QString::fromStdString(c.initialName);
  return name.contains('*') || name.contains('?') ? QString() : name;
}

// The pointers are borrowed and must outlive the host. The language is read through its pointer at
// each use, so a later change takes effect in the next dialog.
QtHost::QtHost(QWidget* parent, ProgressSurface* surface, const int* japaneseMessages)
    : parent_(parent), surface_(surface), japanese_(japaneseMessages) {}

// Removes a progress window that is still open when the host goes away.
QtHost::~QtHost() { ProgressWindowClose(); }

void QtHost::Message(std::string_view text) {
  QMessageBox box(QMessageBox::Information, kTitle, Q(text), QMessageBox::Ok, parent_);
  box.exec();
}

bool QtHost::AskOkCancel(std::string_view text) {
  QMessageBox box(QMessageBox::Question, kTitle, Q(text), QMessageBox::Ok | QMessageBox::Cancel,
                  parent_);
  if (Japanese()) box.button(QMessageBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
  box.setDefaultButton(QMessageBox::Ok);
  // Closing the box or pressing Escape counts as Cancel and gives false.
  return box.exec() == QMessageBox::Ok;
}

namespace {

// The two-button question: the text on a read-only line and two buttons. Left and Right move
// the selection (the focus); Return answers with the focused button, Escape with the selected.
class TwoWayDialog : public QDialog {
 public:
  TwoWayDialog(const TwoWayQuestion& q, QWidget* parent) : QDialog(parent) {
    setWindowTitle(q.title.empty() ? kTitle : Q(q.title));
    auto* lay = new QVBoxLayout(this);
    auto* text = new QLineEdit(Q(q.text), this);
    text->setReadOnly(true);
    // The line takes no focus, so the arrow keys reach the buttons and their event filter.
    text->setFocusPolicy(Qt::NoFocus);
    text->setMinimumWidth(text->fontMetrics().horizontalAdvance(text->text()) + 24);
    lay->addWidget(text);
    auto* row = new QHBoxLayout;
    buttons_[0] = new QPushButton(Q(q.first), this);
    buttons_[1] = new QPushButton(Q(q.second), this);
    for (int i = 0; i < 2; ++i) {
      buttons_[i]->setAutoDefault(true);
      row->addWidget(buttons_[i]);
      // Results are 1 and 2, leaving out 0, which QDialog uses for rejection.
      connect(buttons_[i], &QPushButton::clicked, this, [this, i] { done(i + 1); });
      buttons_[i]->installEventFilter(this);  // the buttons would move the focus in a ring
    }
    lay->addLayout(row);
    // Any value other than 2 preselects the first button.
    Select(q.selected == 2 ? 1 : 0);
  }
  // The focused button is the selected one, however the focus got there (Tab, a click).
  int selected() const {
    for (int i = 0; i < 2; ++i)
      if (buttons_[i]->hasFocus()) return i + 1;
    // Neither button has the focus, for instance while the window is inactive, so the last
    // selection made through Select counts.
    return selected_ + 1;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Left || key == Qt::Key_Right) {
        // Left picks the first button and Right the second, without wrapping round. Returning true
        // keeps the button from handling the key as well.
        Select(key == Qt::Key_Left ? 0 : 1);
        return true;
      }
    }
    return QDialog::eventFilter(watched, e);
  }
  void reject() override { done(selected()); }  // Escape and the window's close button

 private:
  void Select(int i) {
    selected_ = i;
    // Default and focus move together, so Return and the visible selection agree.
    buttons_[i]->setDefault(true);
    buttons_[i]->setFocus();
  }
  QPushButton* buttons_[2] = {nullptr, nullptr};
  int selected_ = 0;
};

}  // namespace

int QtHost::AskTwoWay(const TwoWayQuestion& q) {
  TwoWayDialog dialog(q, parent_);
  const int answer = dialog.exec();
  return answer == 1 ? 1 : 2;
}

// Looks only at the first pattern: "*.rst *.dat" gives ".rst". A pattern with a wildcard in its
// extension, such as "*.*", gives an empty result, and so does a plain file name.
std::string SaveExtension(const FileChoice& c) {
  const std::string pattern = !c.filterPattern.empty() ? c.filterPattern : c.initialName;
  const std::size_t first = pattern.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::string token = pattern.substr(first, pattern.find(' ', first) - first);
  if (token.size() < 3 || token[0] != '*' || token[1] != '.') return {};
  const std::string ext = token.substr(1);
  return ext.find_first_of("*?[", 1) == std::string::npos ? ext : std::string();
}

// With "/a/site.dat" open and the extension ".rst" the proposal is "/a/site.rst", in the data
// file's folder and not in the dialog folder. The folder alone is returned when there is no open
// file or no extension.
std::filesystem::path SuggestedSaveName(const FileChoice& c, const std::filesystem::path& lastOpened,
                                        const std::filesystem::path& folder) {
  const QString given = InitialFileName(c);
  if (!given.isEmpty()) return folder / given.toStdString();
  const std::string ext = SaveExtension(c);
  if (lastOpened.empty() || ext.empty()) return folder;
  return lastOpened.parent_path() / (lastOpened.stem().string() + ext);
}

std::filesystem::path WithSaveExtension(const std::filesystem::path& chosen, const FileChoice& c) {
  const std::string ext = SaveExtension(c);
  // "result" becomes "result.rst", but "result.v2" already counts as having an extension and is
  // kept. A path ending in a separator has no file name and is also left alone.
  if (ext.empty() || chosen.has_extension() || chosen.filename().empty()) return chosen;
  std::filesystem::path p = chosen;
  // Appends to the name itself; the / operator would add a new path component.
  p += ext;
  return p;
}

// A cancelled dialog returns nullopt and leaves folder and lastOpened as they were.
std::optional<std::filesystem::path> QtHost::AskFile(const FileChoice& c, bool save) {
  QString chosen;
  if (save) {
    // The open file's name with this command's extension, which is also added to a name typed
    // without one (so the file shows under the command's filter again).
    QFileDialog dialog(parent_, Q(c.title), QString::fromStdString(SuggestedSaveName(c, dataFile, folder).string()),
                       FileFilter(c));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const std::string ext = SaveExtension(c);
    // Qt expects the suffix without its leading dot.
    if (!ext.empty()) dialog.setDefaultSuffix(QString::fromStdString(ext.substr(1)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    chosen = dialog.selectedFiles().first();
  } else {
    const QString dir = QString::fromStdString(folder.string());
    const QString start = InitialFileName(c).isEmpty() ? dir : QDir(dir).filePath(InitialFileName(c));
    chosen = QFileDialog::getOpenFileName(parent_, Q(c.title), start, FileFilter(c));
  }
  if (chosen.isEmpty()) return std::nullopt;
  std::filesystem::path p = chosen.toStdString();
  if (save) p = WithSaveExtension(p, c);
  // Opening and saving both move the folder for the next dialog, but only opening changes
  // lastOpened. dataFile is read here and not set.
  folder = p.parent_path();
  if (!save) lastOpened = p;
  return p;
}

std::optional<std::filesystem::path> QtHost::OpenFile(const FileChoice& c) { return AskFile(c, false); }
std::optional<std::filesystem::path> QtHost::SaveFile(const FileChoice& c) { return AskFile(c, true); }

// Returns 1 for next, -1 for back and 0 for cancel, Escape or closing the box. The texts follow
// the language given in the question, not the host's own setting.
int QtHost::ConfirmStep(const StepQuestion& q) {
  const int jp = q.japaneseMessages;
  QMessageBox box(QMessageBox::Question, Q(Pick(q.title, jp)), Q(Pick(q.text, jp)), QMessageBox::NoButton,
                  parent_);
  QPushButton* next = box.addButton(Q(Pick(q.next, jp)), QMessageBox::AcceptRole);
  QPushButton* back = box.addButton(Q(Pick(q.back, jp)), QMessageBox::ActionRole);
  QPushButton* cancel = box.addButton(Q(Pick(q.cancel, jp)), QMessageBox::RejectRole);
  box.setDefaultButton(next);
  box.setEscapeButton(cancel);
  box.exec();
  // For buttons added with their own text the value of exec is no use, so the clicked button is
  // compared.
  if (box.clickedButton() == next) return 1;
  if (box.clickedButton() == back) return -1;
  return 0;
}

bool QtHost::Edit(Form& form) {
  FormDialog dialog(form, Japanese(), parent_);
  return dialog.exec() == QDialog::Accepted;
}

void QtHost::Progress(int x, int y, std::string_view text) {
  // Without a surface the text is dropped and the command carries on.
  if (surface_) surface_->ShowProgressText(x, y, Q(text));
}

void QtHost::Redraw() {
  if (surface_) surface_->RequestRedraw();
}

void QtHost::ProgressWindowOpen() {
  // A second open keeps the existing window along with its text, range and cancel flag.
  if (progressWindow_) return;
  progressWindow_ = new QDialog(parent_);
  progressWindow_->setWindowTitle(QStringLiteral("Now calculating!"));
  progressWindow_->setModal(false);
  auto* lay = new QVBoxLayout(progressWindow_);
  progressLabel_ = new QLabel(progressWindow_);
  progressLabel_->setMinimumWidth(300);
  lay->addWidget(progressLabel_);
  progressBar_ = new QProgressBar(progressWindow_);
  // A range of 0 to 0 shows a busy indicator until ProgressWindowRange sets a number of steps.
  progressBar_->setRange(0, 0);
  lay->addWidget(progressBar_);
  // Cancel stops the computation after its current step.
  cancelRequested_ = false;
  auto* cancel = new QPushButton(Japanese() ? QStringLiteral("キャンセル") : QStringLiteral("Cancel"), progressWindow_);
  cancel->setObjectName(QStringLiteral("progressCancel"));
  QObject::connect(cancel, &QPushButton::clicked, progressWindow_, [this, cancel] {
    cancelRequested_ = true;
    cancel->setEnabled(false);
  });
  lay->addWidget(cancel);
  progressWindow_->show();
  // Lets the window appear at once. User input stays queued, so no other command starts from here.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtHost::ProgressWindowText(std::string_view text) {
  if (!progressLabel_) return;
  progressLabel_->setText(Q(text));
  progressWindow_->repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtHost::ProgressWindowRange(int steps) {
  if (!progressBar_) return;
  // Negative counts become 0, which brings back the busy indicator.
  progressBar_->setRange(0, std::max(0, steps));
  progressBar_->setValue(0);
}

void QtHost::ProgressWindowStep() {
  if (!progressBar_) return;
  // Extra steps stop at the maximum: with a range of 3, a fourth call leaves the bar at 3.
  progressBar_->setValue(std::min(progressBar_->maximum(), progressBar_->value() + 1));
  progressWindow_->repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

namespace {

// While a computation asks for Cancel, user input may reach the progress window only: the
// window stays modeless, yet no other command can start in the middle of the computation.
class OnlyWindowInput : public QObject {
 public:
  explicit OnlyWindowInput(QWidget* window) : window_(window) {}
  bool eventFilter(QObject* target, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::Close: {
        auto* w = qobject_cast<QWidget*>(target);
        return !(w && (w == window_ || window_->isAncestorOf(w)));
      }
      default:
        return false;
    }
  }

 private:
  QWidget* window_;
};

}  // namespace

// Meant to be polled between steps of the computation. Without a progress window no events are
// processed and the stored flag is returned.
bool QtHost::CancelRequested() {
  if (progressWindow_) {
    OnlyWindowInput filter(progressWindow_);
    qApp->installEventFilter(&filter);
    QApplication::processEvents();
    qApp->removeEventFilter(&filter);
  }
  return cancelRequested_;
}

void QtHost::ProgressWindowClose() {
  // A cancel request belongs to one progress window and must not stop the next computation.
  cancelRequested_ = false;
  if (!progressWindow_) return;
  progressWindow_->close();
  // Label, bar and button are children and go with the window. The pointers are then cleared
  // because the other progress calls test them, and do nothing once they are null.
  delete progressWindow_;
  progressWindow_ = nullptr;
  progressLabel_ = nullptr;
  progressBar_ = nullptr;
}

}  // namespace tavrin
