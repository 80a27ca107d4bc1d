// The program's own windows for what the sibling programs would show: the 2D section and the
// plots handed to the data viewer, with their print, PDF, SVG and CSV outputs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QStatusBar>
#include <QPushButton>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/builtin_views.h"
#include "app/menu_model.h"
#include "app/picture_window.h"
#include "app_fixture.h"
#include "display/section_picture.h"
#include "support/section_output_fixture.h"

namespace tavrin {
namespace {

using test::AppWindow;
using test::OnNextModal;

const std::filesystem::path kExample = std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples/synthetic_4layer.pv";

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream b;
  b << in.rdbuf();
  return b.str();
}

// Clicks the button of this text in the next modal window.
void AnswerNextWith(const QString& button) {
  OnNextModal([button](QWidget* w) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == button) return b->click();
    ADD_FAILURE() << "no button " << button.toStdString();
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
  });
}

std::vector<const RecordingCanvas::Op*> Cells(const RecordingCanvas& c) {
  std::vector<const RecordingCanvas::Op*> cells;
  for (const auto* op : c.OfKind(RecordingCanvas::Kind::Polygon))
    if (op->points.size() == 4 && op->brush.colour == op->pen.colour) cells.push_back(op);
  return cells;
}

TEST(SectionWindow, ReachedFromThe2DMenuAndTheToolbarAndShowsTheSection) {
  AppWindow w;
  w.s().japaneseMessages = 0;
  test::FillSection(w.s(), 3, 2);
  w.frame->UpdateCommandUi();
  QAction* show = w.frame->Action(cmd::kShowSection);
  ASSERT_NE(show, nullptr);
  EXPECT_TRUE(w.frame->toolBar()->actions().contains(show));
  EXPECT_EQ(MenuText(MenuBar(false), cmd::kShowSection), "Show 2D section in Tavrin");
  EXPECT_EQ(MenuText(MenuBar(true), cmd::kShowSection), "二次元速度断面をTavrinで表示");
  ASSERT_TRUE(show->isEnabled());
  show->trigger();
  PictureWindow* win = w.frame->sectionWindow();
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(win->isVisible());
  // The window holds the section picture itself: every cell of the 3 x 2 section, the title.
  RecordingCanvas direct;
  ASSERT_EQ(DrawSectionPicture(w.s(), direct), 0);
  EXPECT_EQ(win->picture().ops.size(), direct.ops.size());
  const auto cells = Cells(win->picture());
  ASSERT_EQ(cells.size(), 6u);
  const auto want = Cells(direct);
  for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i]->brush.colour, want[i]->brush.colour) << i;
  EXPECT_TRUE(win->picture().HasText("Vs (m/s)"));
  EXPECT_FALSE(ExtentOf(win->picture()).empty());

  // Print, preview, PDF and SVG are offered; the files are written.
  EXPECT_NE(win->printAction(), nullptr);
  EXPECT_NE(win->previewAction(), nullptr);
  const auto pdf = w.folder / "section.pdf";
  const auto svg = w.folder / "section.svg";
  ASSERT_TRUE(win->SavePdf(QString::fromStdString(pdf.string())));
  ASSERT_TRUE(win->SaveSvg(QString::fromStdString(svg.string())));
  EXPECT_EQ(ReadAll(pdf).substr(0, 5), "%PDF-");
  const std::string svgText = ReadAll(svg);
  EXPECT_NE(svgText.find("<svg"), std::string::npos);
  EXPECT_NE(svgText.find("Vs (m/s)"), std::string::npos);

  // The preview draws the pages; closing it leaves the window as it was.
  bool previewed = false;
  OnNextModal([&](QWidget* m) {
    previewed = m->inherits("QPrintPreviewDialog");
    qobject_cast<QDialog*>(m)->reject();
  });
  win->previewAction()->trigger();
  EXPECT_TRUE(previewed);

  // A changed section is drawn again after the next command.
  w.s().section.columnVs[0][0] = 0.5f;
  w.frame->CommandDone(cmd::kFitAxes, 1);
  EXPECT_NE(Cells(win->picture())[0]->brush.colour, cells.empty() ? Colour{} : want[0]->brush.colour);
}

TEST(SectionWindow, OfferedFirstWhenTheSectionPlotterCannotBeStarted) {
  AppWindow w;
  w.s().japaneseMessages = 0;
  test::FillSection(w.s(), 3, 2);
  w.s().data.sectionPlotterPath = (w.folder / "no-such-plotter").string();
  test::InFolder here(w.folder.path());
  AnswerNextWith("Show in Tavrin");
  w.frame->UpdateCommandUi();
  w.frame->Action(cmd::kShowSectionPlotter)->trigger();
  ASSERT_NE(w.frame->sectionWindow(), nullptr);
  EXPECT_TRUE(w.frame->sectionWindow()->isVisible());
  EXPECT_EQ(Cells(w.frame->sectionWindow()->picture()).size(), 6u);
}

TEST(PlotWindow, AmplificationShownWhenTheViewerCannotBeStartedAndExported) {
  AppWindow w;
  w.s().japaneseMessages = 0;
  ASSERT_GT(w.frame->OpenDataFile(QString::fromStdString(kExample.string())), 0);
  {
    test::AcceptEverything user;
    w.frame->Action(cmd::kInitialModel)->trigger();
  }
  ASSERT_GT(w.s().data.layerCount, 0);
  w.s().viewers.view.path = (w.folder / "no-such-viewer").string();
  AnswerNextWith("Show in Tavrin");
  w.frame->UpdateCommandUi();
  w.frame->Action(cmd::kAmplification)->trigger();
  PictureWindow* win = w.frame->plotWindow();
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(win->isVisible());
  auto* chooser = win->findChild<QComboBox*>("plotKind");
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->currentIndex(), static_cast<int>(ViewerPlotKind::Amplification));
  // The curve as drawn and as data: the 201 frequencies 0 .. 20 Hz.
  EXPECT_FALSE(win->picture().OfKind(RecordingCanvas::Kind::Polyline).empty());
  std::istringstream lines(win->csv());
  std::string header, first;
  std::getline(lines, header);
  std::getline(lines, first);
  EXPECT_EQ(header.substr(0, 12), "frequency_hz");
  int rows = 1;
  for (std::string l; std::getline(lines, l);) rows += !l.empty();
  EXPECT_EQ(rows, 201);
  const double amp0 = std::stod(first.substr(first.find(',') + 1));
  // At 0 Hz the layers are invisible: the free surface doubles the unit incident wave.
  EXPECT_NEAR(amp0, 2.0, 0.01);
  const auto csv = w.folder / "amplification.csv";
  const auto svg = w.folder / "amplification.svg";
  ASSERT_TRUE(win->SaveCsv(QString::fromStdString(csv.string())));
  ASSERT_TRUE(win->SaveSvg(QString::fromStdString(svg.string())));
  EXPECT_EQ(ReadAll(csv), win->csv());
  EXPECT_NE(ReadAll(svg).find("<svg"), std::string::npos);
  EXPECT_TRUE(win->csvAction()->isEnabled());
}

TEST(PlotWindow, TheSetupChoiceShowsPlotsWithoutAskingForTheViewer) {
  AppWindow w;
  w.s().japaneseMessages = 0;
  w.s().viewers.SetBuiltIn(2);
  ASSERT_GT(w.frame->OpenDataFile(QString::fromStdString(kExample.string())), 0);
  {
    test::AcceptEverything user;
    w.frame->Action(cmd::kInitialModel)->trigger();
    w.frame->UpdateCommandUi();
    w.frame->Action(32884)->trigger();  // 1D amplification (waveform)
    // No question was asked: the plot went straight to the window.
    for (const QString& t : user.seen) EXPECT_FALSE(t.contains("Ombrascope")) << t.toStdString();
  }
  ASSERT_NE(w.frame->plotWindow(), nullptr);
  EXPECT_EQ(w.frame->plotWindow()->findChild<QComboBox*>("plotKind")->currentIndex(),
            static_cast<int>(ViewerPlotKind::TimeResponse));
  std::istringstream lines(w.frame->plotWindow()->csv());
  int rows = -1;
  for (std::string l; std::getline(lines, l);) rows += !l.empty();
  EXPECT_EQ(rows, 1024);
  // The View menu reopens it; every plot kind can be chosen there.
  w.frame->plotWindow()->close();
  w.frame->Action(cmd::kPlotWindow)->trigger();
  EXPECT_TRUE(w.frame->plotWindow()->isVisible());
  EXPECT_EQ(w.frame->plotWindow()->findChild<QComboBox*>("plotKind")->count(), kViewerPlotKinds);
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// Three curves 10 m apart, ten points of a fundamental-mode curve each, and a 3-layer model
// per column: a line the joint inversion can run on in a moment.
void SmallLine(Session& s) {
  const double f[] = {5.0, 9.6552, 14.3103, 18.9655, 23.6207, 28.2759, 32.931, 37.5862, 42.2414, 46.8966};
  const double c[] = {443.78, 384.16, 275.07, 225.26, 200.69, 185.28, 172.81, 163.16, 156.59, 152.34};
  SectionModel& g = s.section;
  g.curveCount = g.boundaryColumnCount = g.velocityColumnCount = 3;
  g.layerNodes = g.velocityLayerCount = 3;
  const float vs[] = {0.16f, 0.22f, 0.45f, 0.45f};
  for (int k = 0; k < 3; ++k) {
    g.curvePosition[k] = 10.0f * k;
    g.curveSpread[k] = 20.0f;
    g.curvePointCount[k] = 10;
    for (int i = 0; i < 10; ++i) {
      g.curveFrequency[k][i] = static_cast<float>(f[i]);
      g.curveVelocity[k][i] = static_cast<float>(c[i] * (1.0 + 0.02 * k) + (i % 2 ? 3.0 : -3.0));
      g.curveWeight[k][i] = 1.0f;
    }
    for (int l = 0; l <= 3; ++l) {
      g.boundaryX[k][l] = 10.0f * k + 10.0f;
      g.boundaryElevation[k][l] = -4.0f * l;
      g.columnVs[k][l] = vs[l];
    }
  }
  s.data.dataKind = DataKind::kSection;
  s.data.layerCount = 3;
  s.inversion.options.optionIterations = 3;
  s.inversion.options.jacobian = JacobianKind::kAnalytic;
}

TEST(SectionWindow, TheLineUncertaintyShowsEachCellsBandWidthAsASecondPicture) {
  AppWindow w;
  w.s().japaneseMessages = 0;
  SmallLine(w.s());
  w.frame->UpdateCommandUi();
  QAction* uncertainty = w.frame->Action(cmd::kUncertainty2D);
  ASSERT_NE(uncertainty, nullptr);
  ASSERT_TRUE(uncertainty->isEnabled());
  {
    test::AcceptEverything answers([](QWidget* d) {
      if (auto* runs = d->findChild<QLineEdit*>("Number of runs =")) runs->setText("4");
    });
    uncertainty->trigger();
    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(answers.seen[0], "Uncertainty");
    EXPECT_TRUE(answers.seen[1].contains("Uncertainty: 4 runs of the 2D inversion (0 failed)")) << answers.seen[1].toStdString();
  }
  EXPECT_EQ(w.s().inversion.lastSectionP05.size(), 9u);
  PictureWindow* win = w.frame->sectionWindow();
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(win->isVisible());
  auto* band = win->toolBar()->findChild<QAction*>("bandWidth");
  ASSERT_NE(band, nullptr);
  EXPECT_TRUE(band->isChecked());
  EXPECT_TRUE(win->picture().HasText("5-95 % band / median (%)"));
  EXPECT_EQ(Cells(win->picture()).size(), 9u);
  band->setChecked(false);
  EXPECT_TRUE(win->picture().HasText("Vs (m/s)"));
  // A section changed since has no band: the window says so instead of drawing an old one.
  w.s().section.columnVs[1][1] += 0.02f;
  band->setChecked(true);
  EXPECT_TRUE(win->picture().ops.empty());
  EXPECT_TRUE(win->statusBar()->currentMessage().startsWith("No uncertainty band for this section"));
}

}  // namespace
}  // namespace tavrin
