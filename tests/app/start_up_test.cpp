/*
 * Checks how start-up arguments become a start request, how a data file is opened into the
 * session, and how a file choice becomes dialog filters and save names. ReadStartArguments only
 * sorts the arguments into a data file, a sibling's command line or nothing, while
 * OpenDataFileOnStart loads the file and selects the page to show. The opening tests use a
 * scripted host that records messages and redraws. The naming helpers are called directly first,
 * and the save path is then run once through a real QFileDialog.
 */
#include "app/start_up.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

#include "app/qt_host.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

// A data file that does not exist still comes back in dataFile, with dataFileMissing set, so the
// caller can report it. Arguments that are not taken leave everything empty and are not marked as
// missing.
TEST(StartArguments, OnlyDataFilesAndTheSiblingFormsAreTaken) {
  test::TempDir dir;
  const auto pv = dir.Write("site.pv", "5 200 1\n10 180 1\n");
  const auto dated = dir.path() / "2024-05-13";
  // The folder has to exist before a file is written into it below, and it also serves as a case
  // of its own.
  std::filesystem::create_directories(dated);
  const auto pvInDatedFolder = dir.Write("2024-05-13/line-2.pv", "5 200 1\n10 180 1\n");
  struct Case {
    std::vector<std::string> args;
    std::filesystem::path dataFile;  // expected
    bool missing;
    // Filled for the sibling forms alone, with the arguments joined by one space: "x" and
    // "-MASW2D" give "x -MASW2D".
    std::string commandLineText;
  } cases[] = {
      {{pv.string()}, pv, false, ""},
      {{pvInDatedFolder.string()}, pvInDatedFolder, false, ""},
      {{"/data/2024-05-13/site.pv"}, "/data/2024-05-13/site.pv", true, ""},
      {{"line-2.pv"}, "line-2.pv", true, ""},
      {{"line-2.PVS"}, "line-2.PVS", true, ""},
      {{(dir / "missing.rst").string()}, dir / "missing.rst", true, ""},
      {{dated.string()}, "", false, ""},            // a folder named like a date
      {{"notes-3.txt"}, "", false, ""},              // another extension
      {{"-5-2-10-200-1"}, "", false, ""},            // the bare numeric form is no sibling's
      {{"x", "-MASW1D-2-10.5-200-1-20-180-0.8"}, "", false, "x -MASW1D-2-10.5-200-1-20-180-0.8"},
      {{"x", "-MASW2D"}, "", false, "x -MASW2D"},
      {{}, "", false, ""},
  };
  for (const auto& c : cases) {
    const StartRequest r = ReadStartArguments(c.args);
    // back() on an empty vector is undefined, so the case without arguments gets a label of its
    // own.
    const std::string what = c.args.empty() ? "(none)" : c.args.back();
    EXPECT_EQ(r.dataFile, c.dataFile) << what;
    EXPECT_EQ(r.dataFileMissing, c.missing) << what;
    EXPECT_EQ(r.commandLineText, c.commandLineText) << what;
  }
  EXPECT_TRUE(IsOpenableDataFile("LINE.PVS"));
  EXPECT_TRUE(IsOpenableDataFile("a.rst"));
  EXPECT_FALSE(IsOpenableDataFile("a.txt"));
}

TEST(StartArguments, AMissingDataFileSaysSoAndChangesNothing) {
  for (const char* name : {"/data/2024-05-13/site.pv", "line-2.pv", "gone.pvs", "gone.rst"}) {
    // Each name gets a fresh session and host, so the single expected message cannot come from an
    // earlier round.
    auto s = MakeSession();
    s->japaneseMessages = 0;
    test::ScriptedHost host;
    EXPECT_LT(OpenDataFileOnStart(*s, host, name), 0) << name;
    EXPECT_EQ(host.messages, std::vector<std::string>{"Cannot open file"}) << name;
    EXPECT_EQ(s->data.dataKind, DataKind::kOneCurve);
    EXPECT_EQ(s->commandLine.linked, 0);
    // Compared with a new session instead of a fixed mode, so the test still holds if the default
    // page changes.
    EXPECT_EQ(s->view.displayMode, MakeSession()->view.displayMode);
  }
}

TEST(StartArguments, OpeningAnObservedCurveShowsIt) {
  test::TempDir dir;
  const auto pv = dir.Write("site.pv", "10 180 1\n5 200 0.5\n");
  auto s = MakeSession();
  test::ScriptedHost host;
  EXPECT_EQ(OpenDataFileOnStart(*s, host, pv), 2);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
  // The 5 Hz point is the second line of the file but comes first in the session, so the points
  // are put in order of frequency. Its 200 in the file is held as 0.2.
  EXPECT_FLOAT_EQ(s->data.frequency[0], 5.0f);
  EXPECT_FLOAT_EQ(s->data.observedVelocity[0], 0.2f);
  EXPECT_EQ(host.redraws, 1);
}

TEST(FileDialogs, FiltersAndInitialNames) {
  FileChoice c;
  c.initialName = "*.pv";
  c.filterLabel = "Observation data(*.pv)";
  c.filterPattern = "*.pv";
  // This label already ends in its pattern, so nothing is added. The label further down has no
  // parentheses and gets " (*.rst)" appended.
  EXPECT_EQ(FileFilter(c).toStdString(), "Observation data(*.pv);;All files (*)");
  // A wildcard is not a usable file name, so the dialog starts with an empty one.
  EXPECT_TRUE(InitialFileName(c).isEmpty());
  c.initialName = "result.rst";
  c.filterLabel = "Analysis result";
  c.filterPattern = "*.rst";
  EXPECT_EQ(FileFilter(c).toStdString(), "Analysis result (*.rst);;All files (*)");
  EXPECT_EQ(InitialFileName(c).toStdString(), "result.rst");
}

// Qt lists the files of the patterns in a filter's last parentheses only.
TEST(FileDialogs, AFilterShowsEveryPatternOfItsEntry) {
  FileChoice c;
  c.initialName = "*.n";
  c.filterLabel = "N値ﾌｧｲﾙ(*.n)";
  // The label names only *.n, so the filter needs a further pair of parentheses holding both
  // patterns.
  c.filterPattern = "*.n *.dat";
  c.moreFilters.emplace_back("すべてのﾌｧｲﾙ(*.*)", "*.*");
  const QString filter = FileFilter(c);
  const QString first = filter.section(";;", 0, 0);
  const qsizetype open = first.lastIndexOf('(');
  ASSERT_GE(open, 0);
  // Takes the text between the last parentheses: "(*.n *.dat)" has 11 characters, and dropping the
  // two brackets leaves the 9 of "*.n *.dat".
  EXPECT_EQ(first.mid(open + 1, first.size() - open - 2).split(' '), QStringList({"*.n", "*.dat"}));
  EXPECT_TRUE(first.startsWith("N値ﾌｧｲﾙ(*.n)"));
  EXPECT_EQ(filter.section(";;", 1, 1).toStdString(), "すべてのﾌｧｲﾙ(*.*)");
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST(StartArguments, AnAnalysisResultOpensWithItsModel) {
  test::TempDir dir;
  // The checks below show the layout: after the point count, each point line has its frequency
  // third and its weight fourth. After the layer count, each layer line has its number and then
  // the value read into vs.
  const auto rst = dir.Write("site.rst",
                             " 2 \n"
                             " 200.000000 210.000000 5.000000 1.000000\n"
                             " 180.000000 185.000000 10.000000 0.500000\n"
                             " 2 \n"
                             " 1 0.200000 0.005000 0.600000 1.800000\n"
                             " 2 0.300000 99.000000 0.800000 1.900000\n"
                             " 0 \n"
                             " 0 \n");
  auto s = MakeSession();
  test::ScriptedHost host;
  EXPECT_GT(OpenDataFileOnStart(*s, host, rst), 0);
  EXPECT_EQ(s->data.pointCount, 2);
  EXPECT_FLOAT_EQ(s->data.frequency[1], 10.0f);
  EXPECT_FLOAT_EQ(s->data.weight[1], 0.5f);
  EXPECT_EQ(s->data.layerCount, 2);
  EXPECT_FLOAT_EQ(s->data.vs[1], 0.3f);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);  // the model is shown
}

}  // namespace
}  // namespace tavrin

#include <QFileDialog>

#include "app_fixture.h"

namespace tavrin {
namespace {

TEST(FileDialogs, SavesProposeTheOpenFilesNameAndAddTheCommandsExtension) {
  FileChoice rst;
  rst.initialName = "*.rst";
  rst.filterLabel = "Analysis result file(*.rst)";
  FileChoice any;
  any.initialName = "*.*";
  EXPECT_EQ(SaveExtension(rst), ".rst");
  EXPECT_EQ(SaveExtension(any), "");
  // The proposal keeps the folder and stem of the open data file and changes only the extension.
  // With no data file, or no definite extension as with "*.*", just the working folder is
  // proposed.
  EXPECT_EQ(SuggestedSaveName(rst, "/data/2024-05-13/site.pv", "/work"), "/data/2024-05-13/site.rst");
  EXPECT_EQ(SuggestedSaveName(rst, "", "/work"), "/work");
  EXPECT_EQ(SuggestedSaveName(any, "/data/site.pv", "/work"), "/work");
  FileChoice named;
  named.initialName = "TravelTime.txt";
  // A fixed name wins over the data file's name and goes into the working folder, not beside the
  // data.
  EXPECT_EQ(SuggestedSaveName(named, "/data/site.pv", "/work"), "/work/TravelTime.txt");
  EXPECT_EQ(WithSaveExtension("/data/site_result", rst), "/data/site_result.rst");
  EXPECT_EQ(WithSaveExtension("/data/site.rst", rst), "/data/site.rst");
  EXPECT_EQ(WithSaveExtension("/data/site.txt", rst), "/data/site.txt");  // the user's own choice
  EXPECT_EQ(WithSaveExtension("/data/site_result", any), "/data/site_result");
}

TEST(FileDialogs, TheSaveDialogOpensOnTheDataFilesNameAndKeepsTheExtension) {
  test::TempDir dir;
  int jp = 0;
  QtHost host(nullptr, nullptr, &jp);
  host.folder = dir.path();
  host.dataFile = dir / "site.pv";
  FileChoice rst;
  rst.initialName = "*.rst";
  rst.filterLabel = "Analysis result file(*.rst)";
  QString proposed;
  // Set up before SaveFile is called, because that call does not return until the dialog is
  // closed.
  test::OnNextModal([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(d, nullptr);
    proposed = d->selectedFiles().value(0);
    d->selectFile(QString::fromStdString((dir / "site_result").string()));
    // accept() is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(d, "accept");
  });
  const auto chosen = host.SaveFile(rst);
  EXPECT_EQ(proposed.toStdString(), (dir / "site.rst").string());
  ASSERT_TRUE(chosen.has_value());
  // The name was entered without an extension, so the .rst must have been added after the dialog
  // closed.
  EXPECT_EQ(*chosen, dir / "site_result.rst");
}

}  // namespace
}  // namespace tavrin
