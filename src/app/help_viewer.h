#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QTextBrowser;

namespace tavrin {

// Folders that may hold the user's guide, most specific first: the installed one beside the
// program (PREFIX/share/tavrin/guide, PREFIX/bin being the program's folder), then the guide of
// the source tree the program was built from.
QStringList GuideFolders(const QString& programFolder);

// The guide in the user's language from the first folder that has it ("guide_ja.md" for
// Japanese, "guide.md" otherwise; the English one when the Japanese one is missing); empty when
// none has a guide.
QString FindGuide(const QStringList& folders, bool japanese);

// A plain reader of the guide: its text with pictures, links within it followed, links out of
// it handed to the desktop's browser.
class HelpViewer : public QDialog {
 public:
  HelpViewer(const QString& guidePath, bool japanese, QWidget* parent = nullptr);
  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

}  // namespace tavrin
