#include "app/qt_host.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/form_dialog.h"

namespace tavrin {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
const QString kTitle = QStringLiteral("Tavrin");

}  // namespace

QString FileFilter(const FileChoice& c) {
  QString pattern = QString::fromStdString(c.filterPattern);
  if (pattern.isEmpty() && c.initialName.find('*') != std::string::npos)
    pattern = QString::fromStdString(c.initialName);
  QString label = QString::fromStdString(c.filterLabel);
  QString filter;
  if (!label.isEmpty()) {
    // Qt takes the patterns from the parentheses of a filter; add them when the label has none.
    filter = label.contains('(') || pattern.isEmpty() ? label : label + " (" + pattern + ")";
  } else if (!pattern.isEmpty()) {
    filter = pattern + " (" + pattern + ")";
  }
  for (const auto& [moreLabel, morePattern] : c.moreFilters) {
    const QString l = QString::fromStdString(moreLabel), p = QString::fromStdString(morePattern);
    const QString entry = l.contains('(') || p.isEmpty() ? l : l + " (" + p + ")";
    filter = filter.isEmpty() ? entry : filter + ";;" + entry;
  }
  const QString all = QStringLiteral("All files (*)");
  return filter.isEmpty() ? all : filter + ";;" + all;
}

QString InitialFileName(const FileChoice& c) {
  const QString name = QString::fromStdString(c.initialName);
  return name.contains('*') || name.contains('?') ? QString() : name;
}

QtHost::QtHost(QWidget* parent, ProgressSurface* surface, const int* japaneseMessages)
    : parent_(parent), surface_(surface), japanese_(japaneseMessages) {}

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
  return box.exec() == QMessageBox::Ok;
}

int QtHost::AskTwoWay(const TwoWayQuestion& q) {
  QMessageBox box(QMessageBox::Question, q.title.empty() ? kTitle : Q(q.title), Q(q.text),
                  QMessageBox::NoButton, parent_);
  QPushButton* first = box.addButton(Q(q.first), QMessageBox::AcceptRole);
  box.addButton(Q(q.second), QMessageBox::RejectRole);
  box.setDefaultButton(first);
  box.exec();
  return box.clickedButton() == first ? 1 : 2;
}

std::optional<std::filesystem::path> QtHost::AskFile(const FileChoice& c, bool save) {
  const QString dir = QString::fromStdString(folder.string());
  const QString start = InitialFileName(c).isEmpty() ? dir : QDir(dir).filePath(InitialFileName(c));
  const QString chosen = save ? QFileDialog::getSaveFileName(parent_, Q(c.title), start, FileFilter(c))
                              : QFileDialog::getOpenFileName(parent_, Q(c.title), start, FileFilter(c));
  if (chosen.isEmpty()) return std::nullopt;
  const std::filesystem::path p = chosen.toStdString();
  folder = p.parent_path();
  if (!save) lastOpened = p;
  return p;
}

std::optional<std::filesystem::path> QtHost::OpenFile(const FileChoice& c) { return AskFile(c, false); }
std::optional<std::filesystem::path> QtHost::SaveFile(const FileChoice& c) { return AskFile(c, true); }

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
  if (box.clickedButton() == next) return 1;
  if (box.clickedButton() == back) return -1;
  return 0;
}

bool QtHost::Edit(Form& form) {
  FormDialog dialog(form, Japanese(), parent_);
  return dialog.exec() == QDialog::Accepted;
}

void QtHost::Progress(int x, int y, std::string_view text) {
  if (surface_) surface_->ShowProgressText(x, y, Q(text));
}

void QtHost::Redraw() {
  if (surface_) surface_->RequestRedraw();
}

void QtHost::ProgressWindowOpen() {
  if (progressWindow_) return;
  progressWindow_ = new QDialog(parent_);
  progressWindow_->setWindowTitle(QStringLiteral("Now calculating!"));
  progressWindow_->setModal(false);
  auto* lay = new QVBoxLayout(progressWindow_);
  progressLabel_ = new QLabel(progressWindow_);
  progressLabel_->setMinimumWidth(300);
  lay->addWidget(progressLabel_);
  progressBar_ = new QProgressBar(progressWindow_);
  progressBar_->setRange(0, 0);
  lay->addWidget(progressBar_);
  progressWindow_->show();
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
  progressBar_->setRange(0, std::max(0, steps));
  progressBar_->setValue(0);
}

void QtHost::ProgressWindowStep() {
  if (!progressBar_) return;
  progressBar_->setValue(std::min(progressBar_->maximum(), progressBar_->value() + 1));
  progressWindow_->repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtHost::ProgressWindowClose() {
  if (!progressWindow_) return;
  progressWindow_->close();
  delete progressWindow_;
  progressWindow_ = nullptr;
  progressLabel_ = nullptr;
  progressBar_ = nullptr;
}

}  // namespace tavrin
