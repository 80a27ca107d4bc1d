// Help opens the user's guide in the menus' language; About names the build's version.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTextBrowser>

#include "app/about_dialog.h"
#include "app/command_table.h"
#include "app/help_viewer.h"
#include "app_fixture.h"
#include "support/project_version.h"

namespace tavrin {
namespace {

// Folder a starts empty and b holds both guides, so the two-folder cases show that a folder
// without a guide is passed over, and the cases with a alone expect an empty string.
TEST(GuideLookup, PicksTheUsersLanguageFromTheFirstFolderThatHasIt) {
  test::TempDir dir;
  const std::string a = (dir.path() / "a").string(), b = (dir.path() / "b").string();
  std::filesystem::create_directories(a);
  std::filesystem::create_directories(b);
  dir.Write("b/guide.md", "# en\n");
  dir.Write("b/guide_ja.md", "# ja\n");
  const QString qa = QString::fromStdString(a), qb = QString::fromStdString(b);
  struct Case {
    QStringList folders;
    bool japanese;
    QString expected;  // file name, or empty for none
  } cases[] = {
      {{qa, qb}, false, qb + "/guide.md"},
      {{qa, qb}, true, qb + "/guide_ja.md"},
      {{qa}, false, ""},
      {{qa}, true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindGuide(c.folders, c.japanese), c.expected) << c.folders.join(",").toStdString() << c.japanese;

  // Only the English guide installed: a Japanese user still gets it rather than nothing.
  dir.Write("a/guide.md", "# en a\n");
  // Language ranks above folder order: a now has an English guide, yet the Japanese lookup goes on
  // to b for guide_ja.md. English is the fallback once none of the listed folders has the Japanese
  // file.
  EXPECT_EQ(FindGuide({qa, qb}, true), qb + "/guide_ja.md");
  EXPECT_EQ(FindGuide({qa}, true), qa + "/guide.md");
  EXPECT_EQ(FindGuide({qa, qb}, false), qa + "/guide.md");
}

TEST(GuideLookup, TheInstalledGuideLiesBesideTheProgramsFolder) {
  // The program's folder gives the path: /opt/x/bin goes up to /opt/x, then down to
  // share/tavrin/guide. Only the first entry is fixed here, so more folders may follow it.
  const QStringList folders = GuideFolders(QStringLiteral("/opt/x/bin"));
  ASSERT_FALSE(folders.isEmpty());
  EXPECT_EQ(folders.first(), QStringLiteral("/opt/x/share/tavrin/guide"));
}

// Returns null when the action is missing, so callers must check. The checks are EXPECT because a
// fatal ASSERT cannot be used in a function that returns a value.
HelpViewer* OpenHelp(test::AppWindow& w) {
  w.frame->UpdateCommandUi();
  QAction* help = w.frame->Action(cmd::kHelp);
  EXPECT_NE(help, nullptr);
  if (!help) return nullptr;
  EXPECT_TRUE(help->isEnabled());
  help->trigger();
  QApplication::processEvents();
  return w.frame->findChild<HelpViewer*>();
}

TEST(HelpCommand, OpensTheGuideInTheMenusLanguage) {
  // Each language gets its own window, so the count of viewers at the end of a round starts from
  // none.
  for (const bool japanese : {false, true}) {
    test::AppWindow w(japanese);
    HelpViewer* viewer = OpenHelp(w);
    ASSERT_NE(viewer, nullptr) << japanese;
    EXPECT_TRUE(viewer->isVisible());
    const QString source = viewer->browser()->source().toLocalFile();
    EXPECT_TRUE(source.endsWith(japanese ? "/guide_ja.md" : "/guide.md")) << source.toStdString();
    const QString text = viewer->browser()->toPlainText();
    EXPECT_TRUE(text.contains(japanese ? QStringLiteral("ユーザーズガイド") : QStringLiteral("user's guide")))
        << text.left(200).toStdString();
    // A second Help brings the same window forward instead of opening another.
    w.frame->Action(cmd::kHelp)->trigger();
    QApplication::processEvents();
    // The search covers hidden children too, so a second viewer would be counted even if it were
    // not shown.
    EXPECT_EQ(w.frame->findChildren<HelpViewer*>().size(), 1);
  }
}

TEST(AboutBox, NamesTheVersionTheBuildDeclares) {
  const std::string version = test::DeclaredProjectVersion();
  ASSERT_FALSE(version.empty());
  AboutDialog about;
  auto* text = about.findChild<QLabel*>(QStringLiteral("versionText"));
  ASSERT_NE(text, nullptr);
  // The newline closes the prefix: without it a declared 1.2 would also match a label showing
  // 1.2.3.
  EXPECT_TRUE(text->text().startsWith(QString::fromStdString("Tavrin Version " + version + "\n")))
      << text->text().toStdString();
  EXPECT_FALSE(ProgramIcon().pixmap(48, 48).isNull());
}

}  // namespace
}  // namespace tavrin
