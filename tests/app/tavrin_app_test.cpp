// Start-up as the program runs it: the application object over real widgets, the arguments a
// file manager or a sibling program passes, the dialogs the user answers.
#include "app/tavrin_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/main_frame.h"
#include "app/qt_host.h"
#include "app/tavrin_view.h"
#include "app_fixture.h"
#include "display/recording_canvas.h"
#include "io/exchange_block.h"
#include "procedure/procedure_command.h"
#include "support/kelvotar_standin.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

// Answers every modal window while it lives: message boxes with their default button, other
// dialogs through `answerDialog` (Escape when none is given). Keeps what each said.
class User {
 public:
  explicit User(std::function<void(QDialog*)> answerDialog = {}) : answerDialog_(std::move(answerDialog)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || w == last_) return;
      last_ = w;
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        said.push_back(box->text().toStdString());
        if (QAbstractButton* def = box->defaultButton()) def->click();
        else box->buttons().first()->click();
      } else if (auto* d = qobject_cast<QDialog*>(w)) {
        said.push_back("dialog: " + d->windowTitle().toStdString());
        if (answerDialog_) answerDialog_(d);
        else QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
      }
    });
    timer_.start();
  }
  std::vector<std::string> said;

 private:
  std::function<void(QDialog*)> answerDialog_;
  QTimer timer_;
  QWidget* last_ = nullptr;
};

struct App {
  App() {
    auto s = MakeSession();
    s->workingFolder = folder.path();
    auto store = std::make_unique<MemorySettingsStore>();
    app = std::make_unique<CTavrinApp>(std::move(store), std::make_unique<test::RecordingShutdown>(), std::move(s));
  }
  Session& s() { return app->session(); }
  void PaintAndSettle() {
    app->frame()->view().viewport()->repaint();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  test::TempDir folder;
  std::unique_ptr<CTavrinApp> app;
};

TEST(CTavrinAppStart, ADataFileThatIsNotThereStartsNothing) {
  // Each of these once reached the sibling parser: a date in a folder name read as a mode, a
  // dash in a file name started the 2D hand-over.
  for (const char* arg : {"/data/2024-05-13/site.pv", "line-2.pv", "notes-1.txt"}) {
    App a;
    User user;
    ASSERT_TRUE(a.app->InitInstance({arg}));
    a.PaintAndSettle();
    const bool dataFile = std::string_view(arg).ends_with(".pv");
    EXPECT_EQ(user.said, dataFile ? std::vector<std::string>{"Cannot open file"} : std::vector<std::string>{})
        << arg;
    EXPECT_EQ(a.s().commandLine.linked, 0) << arg;
    EXPECT_EQ(a.s().data.dataKind, DataKind::kOneCurve) << arg;
    EXPECT_EQ(a.s().procedure.active, 0) << arg;
    EXPECT_EQ(a.s().section.exchangeMapped, 0) << arg;
  }
}

TEST(CTavrinAppStart, ASectionHandOverNamesTheFolderOfTheResults) {
  test::TempDir results;
  test::KelvotarStandIn kelvotar;
  kelvotar.SetStatus(27);
  kelvotar.SetName(results.path().string());
  kelvotar.SetCurve(0, 0.0f, 24.0f, {{5.0f, 250.0f, 0, 0.0f, 1.0f}, {10.0f, 200.0f, 0, 0.0f, 1.0f}});
  kelvotar.SetCurve(1, 46.0f, 24.0f, {{5.0f, 260.0f, 0, 0.0f, 1.0f}, {12.0f, 190.0f, 0, 0.0f, 1.0f}});
  App a;
  // The sibling's block under its test name, mapped as the first paint would map it.
  ASSERT_EQ(MapExchangeBlock(a.s().section, nullptr, kelvotar.name()), 1);
  User user;  // Escape answers the N-value question with its preselected "No"
  ASSERT_TRUE(a.app->InitInstance({"x", "-MASW2D"}));
  a.PaintAndSettle();
  ASSERT_EQ(a.s().procedure.active, 1);
  EXPECT_NE(dynamic_cast<Procedure2D*>(a.s().procedure.current.get()), nullptr);
  EXPECT_EQ(a.s().section.curveCount, 2);
  EXPECT_EQ(a.s().procedure.status, 27);
  EXPECT_EQ(a.s().procedure.workingFolder, results.path().string());
  ASSERT_FALSE(user.said.empty());
  EXPECT_EQ(user.said.front(), "dialog: Tavrin");
}

// The two-button question answered with the keys; the second button is preselected.
TEST(TwoWayDialog, TheSelectedButtonAnswersReturnAndEscape) {
  struct Case {
    int selected;
    std::vector<Qt::Key> keys;  // the last one closes the dialog
    int answer;
  } cases[] = {
      {2, {Qt::Key_Return}, 2},
      {2, {Qt::Key_Escape}, 2},
      {2, {Qt::Key_Left, Qt::Key_Return}, 1},
      {2, {Qt::Key_Left, Qt::Key_Escape}, 1},
      {2, {Qt::Key_Left, Qt::Key_Left, Qt::Key_Right, Qt::Key_Escape}, 2},
      {2, {Qt::Key_Right, Qt::Key_Return}, 2},
      {1, {Qt::Key_Return}, 1},
      {1, {Qt::Key_Right, Qt::Key_Escape}, 2},
  };
  int jp = 0;
  QtHost host(nullptr, nullptr, &jp);
  for (const auto& c : cases) {
    TwoWayQuestion q;
    q.title = "Tavrin";
    q.text = "Do the inversion ?";
    q.first = "Yes";
    q.second = "No";
    q.selected = c.selected;
    QString focused;
    User user([&](QDialog* d) {
      for (Qt::Key k : c.keys) QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, k);
    });
    EXPECT_EQ(host.AskTwoWay(q), c.answer) << c.selected << " " << c.keys.size();
  }
}

TEST(GuidedProcedureKeys, AShiftReleasedInADialogLeavesTheNormalPrompt) {
  test::AppWindow w;
  Session& s = w.s();
  s.japaneseMessages = 0;
  w.frame->show();
  test::ScriptedHost quiet;
  StartProcedure(s, quiet, kProcedure1D);
  QWidget* target = &w.view();
  QTest::keyPress(target, Qt::Key_Shift);
  ASSERT_EQ(s.procedure.shiftHeld, 1);
  test::OnNextModal([](QWidget* box) {
    QTest::keyRelease(box, Qt::Key_Shift);  // Shift goes up while the question has the keys
    static_cast<QMessageBox*>(box)->button(QMessageBox::Cancel)->click();
  });
  // F4 alone, with Shift still down (a key click would also release Shift on the view).
  QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::ShiftModifier);
  QApplication::sendEvent(target, &f4);
  QApplication::processEvents();
  RecordingCanvas c;
  DrawProcedurePrompt(s, c);
  EXPECT_TRUE(c.HasText(" Alt:Menu bar Return:Procedure"));
  EXPECT_FALSE(c.HasText(" F4:Close F5:Shut down"));
}

}  // namespace
}  // namespace tavrin
