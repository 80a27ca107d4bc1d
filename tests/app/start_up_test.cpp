#include "app/start_up.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "app/qt_host.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

TEST(StartArguments, AFileNamedByAFileManagerIsOpened) {
  test::TempDir dir;
  const auto pv = dir.Write("site.pv", "5 200 1\n10 180 1\n");
  StartRequest r = ReadStartArguments({pv.string()});
  EXPECT_EQ(r.dataFile, pv);
  EXPECT_TRUE(r.commandLineText.empty());

  r = ReadStartArguments({"x", "-MASW1D-2-10.5-200-1-20-180-0.8"});
  EXPECT_TRUE(r.dataFile.empty());
  EXPECT_EQ(r.commandLineText, "x -MASW1D-2-10.5-200-1-20-180-0.8");

  r = ReadStartArguments({(dir / "missing.pv").string()});
  EXPECT_TRUE(r.dataFile.empty());
  EXPECT_TRUE(IsOpenableDataFile("LINE.PVS"));
  EXPECT_TRUE(IsOpenableDataFile("a.rst"));
  EXPECT_FALSE(IsOpenableDataFile("a.txt"));
}

TEST(StartArguments, OpeningAnObservedCurveShowsIt) {
  test::TempDir dir;
  const auto pv = dir.Write("site.pv", "10 180 1\n5 200 0.5\n");
  auto s = MakeSession();
  test::ScriptedHost host;
  EXPECT_EQ(OpenDataFileOnStart(*s, host, pv), 2);
  EXPECT_EQ(s->view.displayMode, 3);
  EXPECT_FLOAT_EQ(s->data.frequency[0], 5.0f);
  EXPECT_FLOAT_EQ(s->data.observedVelocity[0], 0.2f);
  EXPECT_EQ(host.redraws, 1);
}

TEST(FileDialogs, FiltersAndInitialNames) {
  FileChoice c;
  c.initialName = "*.pv";
  c.filterLabel = "Observation data(*.pv)";
  c.filterPattern = "*.pv";
  EXPECT_EQ(FileFilter(c).toStdString(), "Observation data(*.pv);;All files (*)");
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
  c.filterPattern = "*.n *.dat";
  c.moreFilters.emplace_back("すべてのﾌｧｲﾙ(*.*)", "*.*");
  const QString filter = FileFilter(c);
  const QString first = filter.section(";;", 0, 0);
  const qsizetype open = first.lastIndexOf('(');
  ASSERT_GE(open, 0);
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
  EXPECT_EQ(s->view.displayMode, 4);  // the model is shown
}

}  // namespace
}  // namespace tavrin
