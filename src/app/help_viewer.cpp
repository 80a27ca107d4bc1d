/*
 * Finds the user's guide on disk and shows it in a non-modal window. GuideFolders gives the places
 * to look, FindGuide picks a readable file from them, and HelpViewer renders that path as
 * Markdown.
 */
#include "app/help_viewer.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrin {

QStringList GuideFolders(const QString& programFolder) {
  // With the program in /usr/bin this gives /usr/share/tavrin/guide.
  QStringList folders{QDir::cleanPath(programFolder + QStringLiteral("/../share/tavrin/guide"))};
#ifdef TAVRIN_SOURCE_GUIDE_DIR
  folders << QStringLiteral(TAVRIN_SOURCE_GUIDE_DIR);
#endif
  return folders;
}

QString FindGuide(const QStringList& folders, bool japanese) {
  const QStringList names = japanese ? QStringList{QStringLiteral("guide_ja.md"), QStringLiteral("guide.md")}
                                     : QStringList{QStringLiteral("guide.md")};
  // Names form the outer loop, so a Japanese guide in a later folder wins over an English one in
  // an earlier folder.
  for (const QString& name : names) {
    for (const QString& folder : folders) {
      const QFileInfo f(QDir(folder).filePath(name));
      if (f.isFile() && f.isReadable()) return f.absoluteFilePath();
    }
  }
  return {};
}

HelpViewer::HelpViewer(const QString& guidePath, bool japanese, QWidget* parent) : QDialog(parent) {
  setWindowTitle(japanese ? QStringLiteral("Tavrin ユーザーズガイド") : QStringLiteral("Tavrin user's guide"));
  setModal(false);
  resize(820, 760);
  auto* layout = new QVBoxLayout(this);
  browser_ = new QTextBrowser(this);
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(true);
  // Relative picture paths and links are looked up beside the guide.
  browser_->setSearchPaths({QFileInfo(guidePath).absolutePath()});
  browser_->setSource(QUrl::fromLocalFile(guidePath), QTextDocument::MarkdownResource);
  layout->addWidget(browser_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close has the reject role, so the box emits rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  layout->addWidget(buttons);
}

}  // namespace tavrin
