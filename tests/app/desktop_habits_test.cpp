// The desktop program's habits beside the defined menus: File > Open of any data file told
// apart by content, the recent files, the title, fitted axes, the question before discarding
// a result, and the dialogs in Japanese.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <fstream>

#include "app/data_file_open.h"
#include "app/dialog_texts.h"
#include "app/form_dialog.h"
#include "app/menu_model.h"
#include "app/recent_files.h"
#include "app_fixture.h"

namespace tavrin {
namespace {

using test::AppWindow;
using test::OnNextModal;

const std::filesystem::path kExample = std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples/synthetic_4layer.pv";

void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p) << text;
}

TEST(OpenAnyFile, KindsAreToldApartByContent) {
  struct Case {
    const char* what;
    const char* text;
    const char* extension;
    DataFileKind kind;
  };
  // Kept beyond the table: a temporary's c_str() would dangle once the table is built.
  static const std::string kBinary("\x01\x00\x00\x00", 4);
  const Case cases[] = {
      {"curve with weights", "5.0 443.78 1.000\n6.55 434.16 0.5\n8.10 417.83 1.0\n", "", DataFileKind::Curve},
      {"curve without weights", "5.0 443.78\n6.55 434.16\n8.10 417.83\n", "", DataFileKind::OldCurve},
      {"another tool's table", "freq_hz,vel_mps,std_mps\n5,443.78,4\n6.55,434.16,3\n", "", DataFileKind::CurveTable},
      {"section, one header line", "3 2 5.0\n0.0 2 2.0\n10.0 200.0 0 210.0\n20.0 180.0 0 185.0\n", "",
       DataFileKind::Section},
      {"section, version 2000", "2000 7 3.0\n20 2 1.0\n0.000000 2 2.000000\n10.0 200.0 0 1.0\n", "",
       DataFileKind::Section},
      {"analysis result", " 2 \n 200.0 201.0 10.0 1.0\n 180.0 181.0 20.0 1.0\n 2 \n", "", DataFileKind::Result},
      {"N-values", "1.30 3.0\n2.30 2.0\n3.30 1.0\n4.30 12.0\n", "", DataFileKind::NValue},
      {"PS log", "8.00 1500 95\n20.00 1500 150\n", "", DataFileKind::PsLog},
      {"N-values named .n with large counts", "1.0 150\n2.0 200\n", ".n", DataFileKind::NValue},
      {"a text heading naming no curve column", "Site A survey\n10 200\n", "", DataFileKind::Unknown},
      {"a heading naming curve columns", "Frequency Velocity\n10 200\n", "", DataFileKind::CurveTable},
      {"empty", "", "", DataFileKind::Unknown},
      {"binary", kBinary.c_str(), "", DataFileKind::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectDataFile(c.text, c.extension), c.kind) << c.what;
}

TEST(OpenAnyFile, FileOpenReadsACurveNamesTheWindowAndRemembersTheFile) {
  AppWindow w;
  EXPECT_EQ(w.frame->windowTitle(), "Untitled - Tavrin");
  // A curve without its usual extension is still read as a curve.
  const auto copy = w.folder / "line_a.txt";
  std::filesystem::copy_file(kExample, copy);
  ASSERT_GT(w.frame->OpenDataFile(QString::fromStdString(copy.string())), 0);
  EXPECT_EQ(w.s().data.pointCount, 30);
  EXPECT_EQ(w.s().view.displayMode, DisplayMode::kCurves);
  EXPECT_EQ(w.frame->windowTitle(), "line_a.txt - Tavrin");

  const auto ps = w.folder / "borehole.ps";
  WriteText(ps, "8.00 1500 95\n20.00 1500 150\n");
  ASSERT_GT(w.frame->OpenDataFile(QString::fromStdString(ps.string())), 0);
  EXPECT_EQ(w.s().psLog.rowCount, 2);
  EXPECT_EQ(ReadRecentFiles(w.store), (std::vector<std::string>{ps.string(), copy.string()}));
  // The File menu lists them, newest first, and opening one from there reads it again.
  QMenu* recent = w.frame->recentFilesMenu();
  ASSERT_NE(recent, nullptr);
  ASSERT_EQ(recent->actions().size(), 2);
  EXPECT_EQ(recent->actions()[0]->text(), "&1 borehole.ps");
  EXPECT_EQ(recent->actions()[1]->text(), "&2 line_a.txt");
  w.s().data.pointCount = 0;
  recent->actions()[1]->trigger();
  EXPECT_EQ(w.s().data.pointCount, 30);
  EXPECT_EQ(ReadRecentFiles(w.store).front(), copy.string());
  // The menu entry of File > Open is there in both languages.
  EXPECT_EQ(MenuText(MenuBar(false), cmd::kOpen), "Open(&O)...\tCtrl+O");
  EXPECT_EQ(MenuText(MenuBar(true), cmd::kOpen), "開く(&O)...\tCtrl+O");
}

// The menus' own open commands name the window and the recent files too, once their dialog
// was answered and the file was read (the section reader says 0 for success).
TEST(OpenAnyFile, TheMenusOpenCommandsNameTheWindowWhenAFileWasRead) {
  AppWindow w;
  w.view().host().lastOpened = w.folder / "line_b.pvs";
  w.s().section.curveCount = 3;
  w.frame->CommandDone(32844, 0);
  EXPECT_EQ(w.frame->windowTitle(), "line_b.pvs - Tavrin");
  // A cancelled dialog leaves the last answer as it was: nothing changes.
  w.frame->CommandDone(cmd::kOpenCurve, 0);
  w.frame->CommandDone(cmd::kOpenCurve, 12);
  EXPECT_EQ(w.frame->windowTitle(), "line_b.pvs - Tavrin");
  w.view().host().lastOpened = w.folder / "site.pv";
  w.frame->CommandDone(cmd::kOpenCurve, 12);
  EXPECT_EQ(w.frame->windowTitle(), "site.pv - Tavrin");
  EXPECT_EQ(ReadRecentFiles(w.store).size(), 2u);
}

TEST(OpenAnyFile, RecentFilesKeepFourWithoutRepeats) {
  MemorySettingsStore store;
  for (const char* p : {"/a", "/b", "/c", "/d", "/e", "/c"}) AddRecentFile(store, p);
  EXPECT_EQ(ReadRecentFiles(store), (std::vector<std::string>{"/c", "/e", "/d", "/b"}));
}

TEST(FitAxes, AnOpenedFileBeyondTheFrameGetsAxesThatHoldIt) {
  AppWindow w;
  // The defaults stay for an empty view.
  EXPECT_FLOAT_EQ(w.s().axes.DXE, 40.0f);
  EXPECT_FLOAT_EQ(w.s().axes.DYE, 400.0f);
  w.frame->UpdateCommandUi();
  EXPECT_FALSE(w.frame->Action(cmd::kFitAxes)->isEnabled());
  // The example reaches 50 Hz and 443.8 m/s, beyond the 40 Hz and 400 m/s of the defaults.
  ASSERT_GT(w.frame->OpenDataFile(QString::fromStdString(kExample.string())), 0);
  EXPECT_GE(w.s().axes.DXE, 50.0f);
  EXPECT_GE(w.s().axes.DYE, 443.8f);
  EXPECT_LT(w.s().axes.DYE, 600.0f);

  // With the setting off the frame keeps its axes; the command fits them on request.
  AppWindow off;
  off.s().fitAxesOnOpen = 0;
  ASSERT_GT(off.frame->OpenDataFile(QString::fromStdString(kExample.string())), 0);
  EXPECT_FLOAT_EQ(off.s().axes.DXE, 40.0f);
  off.frame->UpdateCommandUi();
  QAction* fit = off.frame->Action(cmd::kFitAxes);
  ASSERT_NE(fit, nullptr);
  EXPECT_TRUE(off.frame->toolBar()->actions().contains(fit));
  EXPECT_TRUE(fit->isEnabled());
  fit->trigger();
  EXPECT_GE(off.s().axes.DXE, 50.0f);
  EXPECT_GE(off.s().axes.DYE, 443.8f);
}

TEST(ExitQuestion, AskedOnlyWhileAResultIsUnsaved) {
  AppWindow w;
  w.s().japaneseMessages = 0;
  w.frame->show();
  ASSERT_GT(w.frame->OpenDataFile(QString::fromStdString(kExample.string())), 0);
  // Curves and an initial model alone are not worth a question.
  {
    test::AcceptEverything user;
    w.frame->Action(cmd::kInitialModel)->trigger();
  }
  ASSERT_GT(w.s().data.layerCount, 0);
  EXPECT_FALSE(w.frame->resultWatch().Unsaved(w.s()));
  {
    test::AcceptEverything user;
    w.frame->Action(cmd::kInversion)->trigger();
  }
  ASSERT_TRUE(w.frame->resultWatch().Unsaved(w.s()));
  // The question appears; Cancel keeps the window open.
  QString asked;
  OnNextModal([&](QWidget* m) {
    auto* box = qobject_cast<QMessageBox*>(m);
    ASSERT_NE(box, nullptr);
    asked = box->text();
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_FALSE(w.frame->close());
  EXPECT_EQ(asked, "The analysis result has not been saved. Exit and discard it?");
  EXPECT_TRUE(w.frame->isVisible());
  // After a save there is nothing to ask.
  w.frame->CommandDone(32853, 1);
  EXPECT_FALSE(w.frame->resultWatch().Unsaved(w.s()));
  EXPECT_TRUE(w.frame->close());
}

// A command cancelled from the menu leaves the unsaved result and the title as they were:
// cancel must not read as a count of nothing done.
TEST(ExitQuestion, CancelledCommandsKeepTheUnsavedResultAndTitle) {
  AppWindow w;
  w.s().japaneseMessages = 0;
  w.frame->show();
  ASSERT_GT(w.frame->OpenDataFile(QString::fromStdString(kExample.string())), 0);
  {
    test::AcceptEverything user;
    w.frame->Action(cmd::kInitialModel)->trigger();
    w.frame->Action(cmd::kInversion)->trigger();
  }
  ASSERT_TRUE(w.frame->resultWatch().Unsaved(w.s()));
  const QString title = w.frame->windowTitle();
  EXPECT_EQ(title, "synthetic_4layer.pv - Tavrin");
  for (int id : {cmd::kInitialModel, cmd::kVpRelation, cmd::kNvRelation, cmd::kSaveAnalysisResult}) {
    QTimer cancelEverything;
    cancelEverything.setInterval(15);
    int cancelled = 0;
    QObject::connect(&cancelEverything, &QTimer::timeout, [&cancelled] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        d->reject();
        ++cancelled;
      }
    });
    cancelEverything.start();
    QAction* action = w.frame->Action(id);
    ASSERT_NE(action, nullptr) << id;
    action->trigger();
    EXPECT_GE(cancelled, 1) << id;
    EXPECT_TRUE(w.frame->resultWatch().Unsaved(w.s())) << id;
    EXPECT_EQ(w.frame->windowTitle(), title) << id;
  }
}

TEST(JapaneseDialogs, LabelsChoicesAndButtonsInJapaneseWithEnglishNames) {
  int modes = 1, higher = 0, append = 0;
  double distance = 0;
  Form form("Setup");
  form.Integer("Number of mode = ", modes, 1, 20)
      .Check("Show higher mode curves and amplitude", higher)
      .Radio("", append, {"New data", "Append to present data"})
      .Number("Distance = ", distance)
      .Button("Default");
  FormDialog ja(form, true);
  EXPECT_EQ(ja.windowTitle(), "ｾｯﾃｨﾝｸﾞ");
  QStringList labels;
  for (QLabel* l : ja.findChildren<QLabel*>()) labels << l->text();
  EXPECT_TRUE(labels.contains("ﾓｰﾄﾞ数 = ")) << labels.join('|').toStdString();
  EXPECT_TRUE(labels.contains("距離 = ")) << labels.join('|').toStdString();
  // Found by their English names, shown in Japanese.
  EXPECT_EQ(ja.findChild<QCheckBox*>("Show higher mode curves and amplitude")->text(), "高次ﾓｰﾄﾞの分散曲線と振幅を表示する");
  EXPECT_EQ(ja.findChild<QRadioButton*>("Append to present data")->text(), "現在のﾃﾞｰﾀに追加する");
  EXPECT_EQ(ja.findChild<QPushButton*>("Default")->text(), "初期値に戻す");
  auto* buttons = ja.findChild<QDialogButtonBox*>();
  EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "ｷｬﾝｾﾙ");
  // In English nothing changes.
  FormDialog en(form, false);
  EXPECT_EQ(en.windowTitle(), "Setup");
  EXPECT_EQ(en.findChild<QCheckBox*>("Show higher mode curves and amplitude")->text(),
            "Show higher mode curves and amplitude");
  EXPECT_EQ(en.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(), "Cancel");
  // Numbered rows keep their numbers; units have no entry and stay as they are.
  EXPECT_EQ(DialogText("Vs 3", 1), "S波速度 3");
  EXPECT_EQ(DialogText("m/sec", 1), "m/sec");
}

// Every dialog a command opens in Japanese shows a Japanese title and Japanese labels for its
// fields (numbers, units and formulas aside).
TEST(JapaneseDialogs, TheDialogsOfTheMenusAreJapanese) {
  AppWindow w(true);
  w.s().japaneseMessages = 1;
  w.frame->show();
  ASSERT_GT(w.frame->OpenDataFile(QString::fromStdString(kExample.string())), 0);
  struct Seen {
    QString title;
    QStringList untranslated;
  };
  std::vector<Seen> seen;
  auto look = [&](QWidget* d) {
    if (!dynamic_cast<FormDialog*>(d)) return;
    Seen s{d->windowTitle(), {}};
    // English words left (units such as "m/sec" and formulas such as "* VS +" have none).
    auto ascii = [](const QString& t) { return t.contains(QRegularExpression("^[ -~]*[A-Za-z]{4,}[ -~]*$")); };
    for (QLabel* l : d->findChildren<QLabel*>())
      if (ascii(l->text())) s.untranslated << l->text();
    for (QCheckBox* b : d->findChildren<QCheckBox*>())
      if (ascii(b->text())) s.untranslated << b->text();
    seen.push_back(s);
  };
  {
    test::AcceptEverything user(look);
    for (int id : {cmd::kSetup, 32841, 32870, 32865, 32877, 32891, cmd::kInitialModel, cmd::kInversion})
      w.frame->Action(id)->trigger();
  }
  ASSERT_GE(seen.size(), 8u);
  for (const Seen& s : seen) {
    bool japaneseTitle = false;
    for (QChar c : s.title) japaneseTitle |= c.unicode() > 127;
    EXPECT_TRUE(japaneseTitle) << s.title.toStdString();
    EXPECT_TRUE(s.untranslated.isEmpty()) << s.title.toStdString() << ": " << s.untranslated.join('|').toStdString();
  }
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// A double that came from single precision reads as the user typed it once, and OK without an
// edit keeps it to the bit.
TEST(FormDialogNumbers, SinglePrecisionValuesAreShownShortAndKeptWhenUntouched) {
  double alpha = static_cast<double>(0.2f), epsilon = static_cast<double>(0.01f), beta = 1.0e-5;
  Form form("Least Square Method");
  form.Number("Alpha = ", alpha).Number("ε = ", epsilon).Number("Beta = ", beta);
  FormDialog dialog(form, false);
  EXPECT_EQ(dialog.findChild<QLineEdit*>("Alpha = ")->text(), "0.2");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("ε = ")->text(), "0.01");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("Beta = ")->text(), "1e-05");
  dialog.findChild<QLineEdit*>("Beta = ")->setText("2e-05");
  ASSERT_FALSE(dialog.Store().has_value());
  EXPECT_EQ(alpha, static_cast<double>(0.2f));
  EXPECT_EQ(epsilon, static_cast<double>(0.01f));
  EXPECT_EQ(beta, 2.0e-5);
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// 10 m at 200 m/s, 10 m at 400 m/s (the first layer above 300 m/s ends the soft ground) over a
// half-space of 400 m/s, by hand: Vs30 = 30 / (10/200 + 20/400) = 300 m/s (NEHRP D, Eurocode 8
// C), Vs20 = 20 / (10/200 + 10/400) = 266.7 m/s, the period 4 x 10/200 = 0.2 s (ground type 2),
// no layer of 800 m/s.
TEST(GroundClassMenu, InTheEnglishMenusWithTheSiteNumbers) {
  EXPECT_EQ(MenuText(MenuBar(false), cmd::kGroundClass), "Ground class");
  AppWindow w;
  w.s().japaneseMessages = 0;
  AnalysisData& d = w.s().data;
  d.layerCount = 3;
  d.depth[0] = 0.0f, d.depth[1] = 0.010f, d.depth[2] = 0.020f, d.depth[3] = 99.0f;
  d.vs[0] = 0.2f, d.vs[1] = 0.4f, d.vs[2] = 0.4f;
  w.frame->UpdateCommandUi();
  QString said;
  OnNextModal([&](QWidget* m) {
    said = qobject_cast<QMessageBox*>(m)->text();
    qobject_cast<QMessageBox*>(m)->accept();
  });
  w.frame->Action(cmd::kGroundClass)->trigger();
  EXPECT_TRUE(said.startsWith("Characteristic period = 0.200000 s : ground type = 2")) << said.toStdString();
  EXPECT_TRUE(said.contains("Vs5 = 200.0 m/s, Vs10 = 200.0 m/s, Vs20 = 266.7 m/s, Vs30 = 300.0 m/s"))
      << said.toStdString();
  EXPECT_TRUE(said.contains("NEHRP site class D, Eurocode 8 ground type C")) << said.toStdString();
  EXPECT_TRUE(said.contains("No layer of 800 m/s or more in the model")) << said.toStdString();
}

}  // namespace
}  // namespace tavrin
