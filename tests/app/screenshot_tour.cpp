// A walk through a 1D analysis on the real window, leaving pictures of what a user sees. It runs
// only when TAVRIN_SCREENSHOT_DIR names a folder, so the ordinary test run stays fast.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/help_viewer.h"
#include "app/picture_window.h"
#include "app/start_up.h"
#include "io/command_line.h"
#include "procedure/procedure_command.h"
#include "app_fixture.h"

namespace tavrin {
namespace {

// The path splits on the kind of data that was opened. A survey section takes its own pictures and
// returns early. A single curve goes on through initial model, inversion, help, menus and plots to
// the checks at the end. Actions are triggered directly, so a picture depends on the commands
// before it having changed the session.
TEST(ScreenshotTour, OneDimensionalAnalysisFromTheMenus) {
  const QString out = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "set TAVRIN_SCREENSHOT_DIR to take the pictures";
  QDir().mkpath(out);
  const bool japanese = UserLanguageIsJapanese();
  // The language is part of each picture's name, so a Japanese and an English run can share one
  // folder without overwriting each other.
  const QString lang = japanese ? "ja" : "en";
  test::AppWindow w(japanese);
  w.s().japaneseMessages = japanese ? 1 : 0;
  w.frame->resize(1000, 700);
  w.frame->show();
  int dialogs = 0;
  // Inside this callback `w` is the dialog being answered, not the AppWindow outside. The counter
  // is raised before use, so the first dialog is saved as number 1.
  test::AcceptEverything accepter([&](QWidget* w) {
    w->grab().save(out + "/" + lang + "_dialog_" + QString::number(++dialogs) + ".png");
  });
  // TAVRIN_TOUR_FILE may name another curve, for example one of the shared field data sets.
  const QString file = qEnvironmentVariable("TAVRIN_TOUR_FILE");
  const std::string example = file.isEmpty()
                                  ? std::string(TAVRIN_SOURCE_DIR) + "/examples/synthetic_4layer.pv"
                                  : file.toStdString();
  // A negative result ends the test here, since each later step works on the opened data.
  ASSERT_GE(w.frame->OpenDataFile(QString::fromStdString(example)), 0);
  auto shot = [&](const QString& name) {
    // Pending layout and paint events are handled first, so the picture shows the outcome of the
    // last command.
    QApplication::processEvents();
    w.frame->grab().save(out + "/" + lang + "_" + name + ".png");
  };
  shot("1_dispersion");
  if (w.s().data.dataKind == DataKind::kSection) {
    // A survey line: the 2D initial model, the joint inversion, all models and all curves.
    w.frame->UpdateCommandUi();
    // Commands follow each other with no idle time between them, so UpdateCommandUi is called by
    // hand to bring the command states in line with what the previous command left.
    w.frame->Action(32845)->trigger();
    w.frame->UpdateCommandUi();
    w.frame->Action(32872)->trigger();
    w.frame->UpdateCommandUi();
    w.frame->Action(32903)->trigger();
    shot("2d_all_models");
    w.frame->Action(cmd::kPlainDispersion)->trigger();
    w.frame->UpdateCommandUi();
    w.frame->Action(32866)->trigger();
    shot("2d_all_curves");
    // The section in the program's own window.
    w.frame->UpdateCommandUi();
    w.frame->Action(cmd::kShowSection)->trigger();
    // Without a section window these pictures are skipped and the test still passes.
    if (PictureWindow* section = w.frame->sectionWindow()) {
      section->resize(1100, 700);
      QApplication::processEvents();
      section->grab().save(out + "/" + lang + "_2d_section_window.png");
      section->SavePdf(out + "/" + lang + "_2d_section.pdf");
      section->SaveSvg(out + "/" + lang + "_2d_section.svg");
    }
    for (const QString& s : accepter.seen) std::printf("asked: %s\n", s.toUtf8().constData());
    // The section route ends here, so the checks of the 1D model below do not apply to it.
    return;
  }
  w.frame->Action(cmd::kInitialModel)->trigger();
  shot("2_initial_model");
  w.frame->Action(cmd::kInversion)->trigger();
  shot("3_model");
  w.frame->Action(cmd::kComparison)->trigger();
  w.frame->Action(cmd::kRecalculation)->trigger();
  shot("4_dispersion_with_theory");
  // The display mode check near the end expects this page to be still current after the help, menu
  // and plot pictures.
  w.frame->Action(cmd::kShowModel)->trigger();
  w.frame->Action(32861)->trigger();  // Show P-velocity
  shot("5_model_with_vp");
  w.frame->Action(cmd::kSetup)->trigger();
  w.frame->Action(cmd::kAbout)->trigger();
  // Help: the guide in the reader window.
  w.frame->Action(cmd::kHelp)->trigger();
  if (auto* help = w.frame->findChild<HelpViewer*>()) {
    QApplication::processEvents();
    help->grab().save(out + "/" + lang + "_help.png");
    help->close();
  }
  // One open menu, to see the bar's texts.
  QMenu* masw = w.frame->menuBar()->actions()[4]->menu();
  // popup() returns at once, where exec() would block until the menu closed and leave no chance to
  // take the picture.
  masw->popup(w.frame->mapToGlobal(QPoint(300, 40)));
  QApplication::processEvents();
  masw->grab().save(out + "/" + lang + "_6_menu_masw1d.png");
  masw->hide();
  // The plots for the data viewer, in the program's own window.
  w.s().viewers.SetBuiltIn(2);
  w.frame->UpdateCommandUi();
  w.frame->Action(cmd::kAmplification)->trigger();
  if (PictureWindow* plot = w.frame->plotWindow()) {
    plot->resize(1000, 700);
    QApplication::processEvents();
    plot->grab().save(out + "/" + lang + "_10_plot_amplification.png");
    // The next picture comes from the same `plot` pointer, so it relies on this command drawing
    // into the window that is already open.
    w.frame->Action(32884)->trigger();
    QApplication::processEvents();
    plot->grab().save(out + "/" + lang + "_11_plot_time_response.png");
    plot->SaveSvg(out + "/" + lang + "_11_plot_time_response.svg");
    plot->close();
  }
  QMenu* fileMenu = w.frame->menuBar()->actions()[0]->menu();
  fileMenu->popup(w.frame->mapToGlobal(QPoint(10, 40)));
  QApplication::processEvents();
  fileMenu->grab().save(out + "/" + lang + "_12_menu_file.png");
  fileMenu->hide();
  QMenu* view = w.frame->menuBar()->actions()[1]->menu();
  view->popup(w.frame->mapToGlobal(QPoint(60, 40)));
  QApplication::processEvents();
  view->grab().save(out + "/" + lang + "_13_menu_view.png");
  view->hide();
  for (const QString& s : accepter.seen) std::printf("asked: %s\n", s.toUtf8().constData());
  EXPECT_EQ(w.s().view.displayMode, DisplayMode::kModel);
  EXPECT_GT(w.s().data.layerCount, 0);
  // Any non-empty value turns this on, even 0. It comes after the checks of the model page, so the
  // waveform commands cannot affect them.
  if (!qEnvironmentVariableIsEmpty("TAVRIN_TOUR_WAVEFORMS")) {
    w.frame->Action(32855)->trigger();  // finite-difference waveforms of the inverted model
    w.frame->Action(cmd::kWaveforms)->trigger();
    shot("9_waveforms");
  }
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// Uses a window and session of its own. Its pictures are numbered 7 and 8, which the menu tour
// leaves free between 6 and 9.
TEST(ScreenshotTour, GuidedProcedurePrompt) {
  const QString out = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "set TAVRIN_SCREENSHOT_DIR to take the pictures";
  const bool japanese = UserLanguageIsJapanese();
  const QString lang = japanese ? "ja" : "en";
  test::AppWindow w(japanese);
  w.s().japaneseMessages = japanese ? 1 : 0;
  w.frame->resize(1000, 700);
  w.frame->show();
  test::AcceptEverything user;
  // Parsing fills the session that StartProcedure then works on, so it has to come first. The text
  // gives 3 points, then three numbers for each of them.
  ParseCommandLine(w.s(), "x -MASW1D-3-5-250-1-10-200-1-20-170-1");
  StartProcedure(w.s(), w.view().host(), kProcedure1D);
  QApplication::processEvents();
  w.frame->grab().save(out + "/" + lang + "_7_procedure_prompt.png");
  QTest::keyClick(&w.view(), Qt::Key_Return);
  QApplication::processEvents();
  w.frame->grab().save(out + "/" + lang + "_8_procedure_initial_model.png");
  for (const QString& s : user.seen) std::printf("asked: %s\n", s.toUtf8().constData());
}

}  // namespace
}  // namespace tavrin
