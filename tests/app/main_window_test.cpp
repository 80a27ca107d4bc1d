// The main window on real widgets: menus, toolbar, keys, dialogs, printing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include "app/app_texts.h"
#include "app/command_table.h"
#include "app/confirm.h"
#include "app/form_dialog.h"
#include "app/menu_model.h"
#include "app_fixture.h"
#include "io/command_line.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::AppWindow;
using test::OnNextModal;

// Titles are returned in bar order with their & marks, so joining them checks wording, order and
// access keys in one comparison.
QStringList TopMenus(CMainFrame& f) {
  QStringList names;
  for (QAction* a : f.menuBar()->actions()) names << a->text();
  return names;
}

TEST(MainWindow, EnglishAndJapaneseMenuBars) {
  AppWindow en(false), ja(true);
  EXPECT_EQ(TopMenus(*en.frame).join('|'),
            "File(&F)|View(&V)|Edit(&E)|Velocity model(&M)|MASW(1D)(&O)|MASW(2D)(&T)|Option|Other|Help(&H)");
  // The Japanese bar has eight titles against nine in English: nothing in it stands where the
  // English bar has Other.
  EXPECT_EQ(TopMenus(*ja.frame).join('|'),
            QString::fromUtf8("ﾌｧｲﾙ(&F)|表示(&V)|編集(&E)|速度構造ﾓﾃﾞﾙ(&M)|1次元解析(&O)|2次元解析(&T)|ｵﾌﾟｼｮﾝ|ﾍﾙﾌﾟ(&H)"));
  // Every command of each bar has its action with the bar's text and id.
  for (bool japanese : {false, true}) {
    AppWindow& w = japanese ? ja : en;
    const auto bar = MenuBar(japanese);
    // The ids come from the menu definition itself, so a command added there is checked here
    // without a change to this test.
    for (int id : MenuCommandIds(bar)) {
      QAction* a = w.frame->Action(id);
      ASSERT_NE(a, nullptr) << id;
      EXPECT_EQ(a->data().toInt(), id);
      EXPECT_EQ(a->text().toStdString(), MenuText(bar, id)) << id;
    }
  }
  EXPECT_EQ(en.frame->Action(cmd::kPrint)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  EXPECT_EQ(en.frame->Action(cmd::kBandEditor)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
  EXPECT_EQ(en.frame->Action(cmd::kOpen)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
}

TEST(MainWindow, ToolbarButtonsSeparatorsAndTooltips) {
  AppWindow w;
  const QList<QAction*> items = w.frame->toolBar()->actions();
  ASSERT_EQ(items.size(), 26);
  int buttons = 0;
  for (int i = 0; i < items.size(); ++i) {
    // The separators at 5, 14 and 23 split the bar into groups of 5, 8, 8 and 2 buttons, which
    // makes the 23 buttons and, with the 3 separators, the 26 items.
    if (i == 5 || i == 14 || i == 23) {
      EXPECT_TRUE(items[i]->isSeparator()) << i;
      continue;
    }
    ++buttons;
    // The bar and ToolbarLayout() are read at the same index, separators included, so the layout
    // must keep a place for each separator or the ids after it would shift.
    EXPECT_EQ(items[i]->data().toInt(), ToolbarLayout()[i]);
    EXPECT_FALSE(items[i]->icon().isNull()) << i;
    EXPECT_FALSE(items[i]->toolTip().isEmpty()) << i;
  }
  EXPECT_EQ(buttons, 23);
  EXPECT_TRUE(w.frame->toolBar()->isMovable());
}

TEST(MainWindow, StatusBarHasTheMessageAndFourIndicatorPanes) {
  AppWindow w;
  // The panes are looked up by object name, so these names must stay as they are even if the shown
  // text changes.
  for (const char* pane : {"KANA", "CAP", "NUM", "SCRL"})
    EXPECT_NE(w.frame->statusBar()->findChild<QWidget*>(pane), nullptr) << pane;
  EXPECT_EQ(w.frame->statusBar()->currentMessage(), "Ready");
}

TEST(MainWindow, MenuRulesAreEvaluatedWhenAMenuOpens) {
  AppWindow w;
  w.frame->UpdateCommandUi();
  EXPECT_FALSE(w.frame->Action(32870)->isEnabled());
  EXPECT_FALSE(w.frame->Action(cmd::kMovePoints)->isEnabled());
  // A curve of two points in curve display is enough to enable both commands that were disabled
  // just above.
  w.s().data.pointCount = 2;
  w.s().view.displayMode = DisplayMode::kCurves;
  QMenu* view = w.frame->menuBar()->actions()[1]->menu();
  // Emitting the signal runs what is tied to the menu's opening without putting a popup on screen,
  // which would need closing again.
  emit view->aboutToShow();
  EXPECT_TRUE(w.frame->Action(32870)->isEnabled());
  EXPECT_TRUE(w.frame->Action(cmd::kMovePoints)->isEnabled());
  w.frame->Action(cmd::kMovePoints)->trigger();
  EXPECT_TRUE(w.frame->Action(cmd::kMovePoints)->isChecked());
  EXPECT_EQ(w.s().view.inputMode, InputMode::kMovePoints);
}

TEST(MainWindow, WindowPlacementComesFromAndGoesToTheSettings) {
  // Both frames share this session and store, so the second frame can be given its size through
  // the store alone.
  auto session = MakeSession();
  MemorySettingsStore store;
  test::RecordingShutdown shutdown;
  {
    CMainFrame f(*session, store, shutdown, false);
    EXPECT_EQ(f.width(), 810);
    EXPECT_EQ(f.height(), 580);
  }
  // The first frame is never closed, yet its width is in the store once its scope has ended.
  // Reading "general" where the writes below use "General" also relies on section names being
  // matched without regard to case.
  EXPECT_EQ(*store.Read("general", "WindowW"), "810");
  store.Write("General", "WindowW", "1000");
  store.Write("General", "WindowH", "700");
  store.Write("General", "DXI", "10");
  CMainFrame f(*session, store, shutdown, false);
  EXPECT_EQ(f.width(), 1000);
  EXPECT_EQ(f.height(), 700);
  // The axis interval is read from the store along with the window size, so it is already in the
  // view's settings when the constructor returns.
  EXPECT_FLOAT_EQ(f.view().settings().DXI, 10.0f);
}

TEST(MainWindow, SetupDialogDrivenLikeAUser) {
  AppWindow w;
  w.frame->show();
  // The answer has to be registered before the command is triggered, because trigger() does not
  // come back until the dialog is closed.
  OnNextModal([](QWidget* dialog) {
    // Fields are found by their exact English label, down to the trailing "= ", so rewording a
    // label in the form makes this lookup return null.
    dialog->findChild<QLineEdit*>("Number of mode = ")->setText("3");
    dialog->findChild<QCheckBox*>("Show higher mode curves and amplitude")->setChecked(true);
    dialog->findChild<QCheckBox*>("Japanese messages")->setChecked(false);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  w.frame->Action(cmd::kSetup)->trigger();
  EXPECT_EQ(w.s().data.modeCount, 3);
  EXPECT_EQ(w.s().data.showHigherModes, 1);
  EXPECT_EQ(w.s().japaneseMessages, 0);
}

TEST(FormDialog, RefusesTextOutsideTheRangeAndKeepsEveryValue) {
  int modes = 1;
  double shift = 0.5;
  Form form("Setup");
  form.Integer("Number of mode = ", modes, 1, 20).Number("Shift", shift);
  FormDialog dialog(form, false);
  // A valid edit is placed in one field before the other is refused. It shows that Store() checks
  // all fields before it writes the first value; storing field by field could leave half of the
  // form applied.
  dialog.findChild<QLineEdit*>("Shift")->setText("2.25");
  auto* modeEdit = dialog.findChild<QLineEdit*>("Number of mode = ");
  struct Case {
    const char* text;
    const char* refusal;
  };
  // Text that is no integer at all gets the plain message, while 25 and 0 are integers outside 1
  // to 20 and get the one that names the limits.
  const Case cases[] = {{"25", "Please enter an integer between 1 and 20."},
                        {"0", "Please enter an integer between 1 and 20."},
                        {"two", "Please enter an integer."},
                        {"1.5", "Please enter an integer."}};
  for (const Case& c : cases) {
    modeEdit->setText(c.text);
    const auto refusal = dialog.Store();
    ASSERT_TRUE(refusal.has_value()) << c.text;
    EXPECT_EQ(refusal->toStdString(), c.refusal);
    EXPECT_EQ(modes, 1);
    EXPECT_DOUBLE_EQ(shift, 0.5);  // nothing stored while a field is refused
  }
  // 20 is the upper limit itself and is accepted, so the range includes its ends. The 2.25 typed
  // earlier is still in its field and is stored now, which shows that refusals do not reset the
  // other edits.
  modeEdit->setText("20");
  EXPECT_FALSE(dialog.Store().has_value());
  EXPECT_EQ(modes, 20);
  EXPECT_DOUBLE_EQ(shift, 2.25);
}

TEST(FormDialog, NumberChecksAndRadioGroups) {
  // The checker is called on a bare field without a dialog. It returns the refusal text, or
  // nothing when the text is good, and hands the number back through its last argument.
  FormField f;
  f.kind = FormField::Kind::Number;
  f.min = 0.0;
  f.max = 1.0;
  double v = 0;
  EXPECT_EQ(CheckFieldText(f, "abc", v)->toStdString(), "Please enter a number.");
  EXPECT_EQ(CheckFieldText(f, "1.5", v)->toStdString(), "Please enter a number between 0 and 1.");
  // Blanks around the number are accepted: " 0.25 " reads as 0.25.
  EXPECT_FALSE(CheckFieldText(f, " 0.25 ", v).has_value());
  EXPECT_DOUBLE_EQ(v, 0.25);

  int style = 0;
  Form form("Dispersion curves");
  form.Radio("Plot curves", style, {"Single", "Next curves", "All curves"});
  FormDialog dialog(form, false);
  // The choice is stored as its position in the list counted from 0, so "All curves", the third,
  // gives 2.
  dialog.findChild<QWidget*>("All curves")->setProperty("checked", true);
  EXPECT_FALSE(dialog.Store().has_value());
  EXPECT_EQ(style, 2);
}

TEST(FormDialog, ADefaultButtonRefillsTheShownValuesAndOkKeepsThem) {
  double slope = 2.0;
  Form form("Vp and Vs");
  // The button's action changes the variable and not the edit. The dialog must read the variable
  // again after the click, or the field would still show 3.5 and OK would write that over the
  // default.
  form.Number("A = ", slope).Button("Default", [&] { slope = 1.11; });
  FormDialog dialog(form, false);
  auto* edit = dialog.findChild<QLineEdit*>("A = ");
  edit->setText("3.5");
  dialog.findChild<QPushButton*>("Default")->click();
  EXPECT_EQ(edit->text().toStdString(), "1.11");
  EXPECT_FALSE(dialog.Store().has_value());
  EXPECT_DOUBLE_EQ(slope, 1.11);
}

TEST(Keys, F4AndF5ActOnlyWithShiftInAGuidedProcedure) {
  AppWindow w;
  w.frame->show();
  CTavrinView& view = w.view();
  QTest::keyClick(view.viewport(), Qt::Key_F5, Qt::ShiftModifier);  // no procedure: nothing
  QTest::keyClick(view.viewport(), Qt::Key_F4, Qt::ShiftModifier);
  EXPECT_TRUE(w.frame->isVisible());
  // From here on a procedure is active, so in the next key press the missing Shift is the only
  // thing that holds F5 back.
  w.s().procedure.active = 1;
  QTest::keyClick(&view, Qt::Key_F5);  // without Shift: nothing
  EXPECT_EQ(w.shutdown.calls, 0);

  QString asked;
  OnNextModal([&asked](QWidget* box) {
    asked = static_cast<QMessageBox*>(box)->text();
    static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
  });
  QTest::keyClick(&view, Qt::Key_F5, Qt::ShiftModifier);
  // The message language is left as the window came up with it, and the question is Japanese
  // although the menus are not. The Shift+F4 test sets japaneseMessages to 0 to get the English
  // text.
  EXPECT_EQ(asked, QString::fromUtf8("電源を切りますか？"));
  EXPECT_EQ(w.shutdown.calls, 1);
  EXPECT_TRUE(w.store.Read("General", "WindowW").has_value());  // saved before the request

  // An answer serves one modal window only, so the second question needs its own.
  OnNextModal([](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::Cancel)->click(); });
  QTest::keyClick(&view, Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_EQ(w.shutdown.calls, 1);  // Cancel asks nothing of the system
}

TEST(Keys, ShiftF4ClosesTheWindowAfterOk) {
  AppWindow w;
  w.s().japaneseMessages = 0;
  w.frame->show();
  w.s().procedure.active = 1;
  QString asked;
  OnNextModal([&asked](QWidget* box) {
    asked = static_cast<QMessageBox*>(box)->text();
    static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
  });
  QTest::keyClick(&w.view(), Qt::Key_F4, Qt::ShiftModifier);
  EXPECT_EQ(asked, "Are you sure to close window?");
  // Pending events are run before the check, so a close that was queued rather than done at once
  // is counted too.
  QApplication::processEvents();
  EXPECT_FALSE(w.frame->isVisible());
  EXPECT_TRUE(w.store.Read("General", "WindowW").has_value());  // closing wrote the settings
}

TEST(ConfirmShutdown, ARefusalIsReported) {
  auto s = MakeSession();
  s->japaneseMessages = 0;
  test::ScriptedHost host;
  // An empty shell, needed only to fill the command context. It has to override each pure virtual
  // of Shell, so a new one there must be added here before this compiles.
  struct : Shell {
    void Print() override {}
    void PrintPreview() override {}
    void PageSetup() override {}
    void About() override {}
    void Exit() override {}
    void NewDocument() override {}
    void OpenDocument() override {}
  } shell;
  CommandContext ctx{*s, host, shell};
  test::RecordingShutdown refused;
  refused.answer = {false, "systemctl exited with status 1"};
  // The answer is scripted in advance, as the host has no user to wait for when ConfirmShutdown
  // asks.
  host.Ok(true);
  // The result is 0 although the user agreed and the request was made: a refusal by the system
  // does not count as done. The single call below shows that it is not tried again.
  EXPECT_EQ(ConfirmShutdown(ctx, refused), 0);
  EXPECT_EQ(refused.calls, 1);
  EXPECT_TRUE(host.Said("The computer could not be shut down: systemctl exited with status 1"));
}

TEST(SpawnedShutdown, ReportsTheProgramsAnswer) {
  // Stand-in programs only: the real request is never made by a test.
  SpawnedShutdown yes({"true"});
  EXPECT_TRUE(yes.RequestPowerOff().accepted);
  SpawnedShutdown no({"false"});
  const ShutdownResult r = no.RequestPowerOff();
  EXPECT_FALSE(r.accepted);
  // The reason is built from the program's name and its exit status, here the 1 that the standard
  // false command returns.
  EXPECT_EQ(r.reason, "false exited with status 1");
  // A program that cannot be started must count as a refusal too. Only that is checked, and the
  // wording of the reason is left open.
  SpawnedShutdown missing({"/nonexistent/tavrin-poweroff"});
  EXPECT_FALSE(missing.RequestPowerOff().accepted);
}

TEST(Printing, PrintsToPdfWithoutAPrinter) {
  test::TempDir dir;
  AppWindow w;
  const auto pdf = dir / "page.pdf";
  ASSERT_TRUE(w.view().PrintToPdf(QString::fromStdString(pdf.string())));
  const std::string content = test::TempDir::Read(pdf);
  ASSERT_GT(content.size(), 4u);
  // The file is recognised by the signature that PDF files begin with. What is drawn on the page
  // is not checked.
  EXPECT_EQ(content.substr(0, 4), "%PDF");
}

TEST(StartUp, CommandLineCurveIsTakenOverAtTheFirstPaint) {
  AppWindow w;
  // The 2 after MASW1D is the number of points, and three values follow for each: 10.5, 200, 1 and
  // 20, 180, 0.8. Velocities arrive in m/s and are held in km/s, so 180 becomes 0.18. This must
  // run before the window is shown, since the curve is taken over at the first paint.
  ParseCommandLine(w.s(), "x -MASW1D-2-10.5-200-1-20-180-0.8");
  w.frame->show();
  // Grabbing the viewport renders it at once, so the first paint happens here and does not depend
  // on when the platform would draw the window.
  w.view().viewport()->grab();
  EXPECT_EQ(w.view().firstPaintDone, 1);
  EXPECT_EQ(w.s().view.displayMode, DisplayMode::kCurves);
  ASSERT_EQ(w.s().data.pointCount, 2);
  EXPECT_FLOAT_EQ(w.s().data.frequency[0], 10.5f);
  EXPECT_FLOAT_EQ(w.s().data.observedVelocity[1], 0.18f);
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// Call this before triggering the axis command. Only the pointer is captured, so the text must
// live until the dialog opens; the literals passed below do.
void AnswerAxisDialog(const char* interval) {
  test::OnNextModal([interval](QWidget* dialog) {
    dialog->findChild<QLineEdit*>("X-axis Interval")->setText(interval);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
}

TEST(MainWindow, AxisSettingsEnteredInTheDialogComeBackAtTheNextStart) {
  MemorySettingsStore store;
  test::RecordingShutdown shutdown;
  {
    // The session is declared before the frame that refers to it, so it is destroyed after the
    // frame.
    auto s = MakeSession();
    CMainFrame f(*s, store, shutdown, false);
    f.show();
    s->view.displayMode = DisplayMode::kCurves;
    // The display mode decides which axes the same command and label edit: the curve axes (DXI)
    // here, the model axes (XI) in the second round.
    AnswerAxisDialog("2.5");
    f.Action(32841)->trigger();
    EXPECT_FLOAT_EQ(s->axes.DXI, 2.5f);
    // The 0 to 40 Hz frame at 2.5 Hz has 16 steps, and both ends get a line, so 17.
    EXPECT_EQ(s->axes.DNX, 17);
    s->view.displayMode = DisplayMode::kModel;
    AnswerAxisDialog("0.15");
    f.Action(32841)->trigger();
    EXPECT_FLOAT_EQ(s->axes.XI, 0.15f);
    f.close();
  }
  // The curve interval is stored as a whole number, so 2.5 is kept as 2. The model interval is
  // stored in thousandths, so 0.15 becomes 150 and comes back as 0.15 without loss.
  EXPECT_EQ(*store.Read("general", "DXI"), "2");
  EXPECT_EQ(*store.Read("general", "XI"), "150");
  // A new session carries nothing over from the first, so the intervals checked below can only
  // have come from the store.
  auto next = MakeSession();
  CMainFrame again(*next, store, shutdown, false);
  EXPECT_FLOAT_EQ(next->axes.DXI, 2.0f);
  EXPECT_FLOAT_EQ(next->axes.XI, 0.15f);
  // The interval comes back whole; the grid still spans the 0-40 Hz frame (0, 2, ... 40).
  EXPECT_EQ(next->axes.DNX, 21);
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST(Printing, PreviewPaintsThePageOnThePrinter) {
  test::AppWindow w;
  w.frame->show();
  w.s().view.displayMode = DisplayMode::kCurves;
  // Stays false if no modal window appears, so the test also fails when the command opens nothing.
  bool shown = false;
  test::OnNextModal([&shown](QWidget* preview) {
    shown = qobject_cast<QDialog*>(preview) != nullptr;
    static_cast<QDialog*>(preview)->reject();
  });
  w.frame->Action(cmd::kPrintPreview)->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(w.s().scales.isPrinting, 0);  // cleared when the job ends
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST(FormDialog, FloatSettingsShowTheShortestDecimalThatReadsBack) {
  // Hand-worked: the decimals a user typed, and floats whose seven-digit form reads back as
  // another float.
  struct Case {
    // The last two digits matter in the long cases: cut to seven digits, 1.0000001 would read 1
    // and 123456.79 would read 123456.8, each a different float.
    float value;
    const char* shown;
  } cases[] = {
      {0.2f, "0.2"},           {0.15f, "0.15"},         {1.11f, "1.11"},
      {0.314f, "0.314"},       {97.0f, "97"},           {2600000.0f, "2600000"},
      {1.0000001f, "1.0000001"}, {123456.79f, "123456.79"}, {0.0f, "0"},
      {-50.0f, "-50"},         {0.0001f, "0.0001"},     {3.4028235e38f, "3.4028235e+38"},
  };
  for (const auto& c : cases) {
    // The form binds to a variable it can write to, so each case works on a copy and the table
    // keeps the value to compare with.
    float v = c.value;
    Form form("Setup");
    form.Number("Value", v);
    FormDialog dialog(form, false);
    auto* edit = dialog.findChild<QLineEdit*>("Value");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), c.shown);
    bool ok = false;
    // The dialog reads a number as a double and stores it into the float.
    EXPECT_EQ(static_cast<float>(QLocale::c().toDouble(edit->text(), &ok)), c.value) << c.shown;
  }
}

}  // namespace
}  // namespace tavrin
