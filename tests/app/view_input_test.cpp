// Keys and pointer on the real view, and the page mapping of the Qt canvas.
#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QPainter>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/qt_canvas.h"
#include "app_fixture.h"
#include "core/point_table.h"
#include "inversion/inversion1d_command.h"

namespace tavrin {
namespace {

// Fills a section with three curves of two points each, at positions 0, 10 and 20. Section
// velocities are in m/s, so 250 here corresponds to 0.25 in the observedVelocity of the single
// curve.
void ThreeCurveSection(Session& s) {
  s.data.dataKind = DataKind::kSection;
  s.section.curveCount = 3;
  for (int k = 0; k < 3; ++k) {
    s.section.curvePointCount[k] = 2;
    s.section.curvePosition[k] = 10.0f * k;
    s.section.curveFrequency[k][0] = 5.0f;
    s.section.curveFrequency[k][1] = 10.0f;
    s.section.curveVelocity[k][0] = 250.0f;
    s.section.curveVelocity[k][1] = 200.0f;
    s.section.curveWeight[k][0] = 1.0f;
    s.section.curveWeight[k][1] = 1.0f;
  }
}

// The same arrow keys serve two purposes. Alone they change a scale by a factor of 1.5 or 2/3, and
// with Shift they step through the curves or change the waveform gain. Each half also checks that
// the other value stays put.
TEST(Keys, ShiftRightStepsACurveRightAloneWidens) {
  test::AppWindow w;
  w.frame->show();
  ThreeCurveSection(w.s());
  w.s().view.displayMode = DisplayMode::kModel;
  QWidget* target = &w.view();

  QTest::keyClick(target, Qt::Key_Right);
  EXPECT_FLOAT_EQ(w.s().scales.hScale, 2600.0f * 1.5f);
  EXPECT_EQ(w.s().data.currentCurve, 0);

  // Pressed without a release, so that the view's own record of the held key can be checked before
  // the arrows are sent.
  QTest::keyPress(target, Qt::Key_Shift);
  EXPECT_EQ(w.view().shiftHeld, 1);
  QTest::keyClick(target, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(target, Qt::Key_Right, Qt::ShiftModifier);
  // Three steps from curve 0 go to 1, 2 and again 2, since there is no curve beyond the last.
  QTest::keyClick(target, Qt::Key_Right, Qt::ShiftModifier);  // stays on the last curve
  QTest::keyRelease(target, Qt::Key_Shift);
  EXPECT_EQ(w.view().shiftHeld, 0);
  EXPECT_EQ(w.s().data.currentCurve, 2);
  EXPECT_FLOAT_EQ(w.s().scales.hScale, 2600.0f * 1.5f);

  // No separate Shift press is needed: a QTest key click with ShiftModifier sends the press and
  // release of Shift itself.
  QTest::keyClick(target, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(w.s().data.currentCurve, 1);
  QTest::keyClick(target, Qt::Key_Left);
  // 3900 x 2/3 is back at the starting 2600. The factor is a rounded decimal, hence the tolerance.
  EXPECT_NEAR(w.s().scales.hScale, 3900.0f * 0.6666667f, 0.01f);

  // Up and Down: the vertical scale, or with Shift the waveform gain.
  QTest::keyClick(target, Qt::Key_Up);
  EXPECT_FLOAT_EQ(w.s().scales.vScale, 58000.0f * 1.5f);
  QTest::keyClick(target, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_NEAR(w.s().view.waveformGain, 105.0f * 0.6666667f, 0.001f);
}

TEST(Pointer, MarkingAPointByClickingIt) {
  test::AppWindow w;
  w.frame->show();
  Session& s = w.s();
  s.data.pointCount = 2;
  s.data.frequency[0] = 5.0f;
  s.data.observedVelocity[0] = 0.25f;
  s.data.frequency[1] = 10.0f;
  s.data.observedVelocity[1] = 0.2f;
  s.data.dataLoaded = 1;
  s.view.displayMode = DisplayMode::kCurves;
  w.frame->UpdateCommandUi();  // as the idle update does
  w.frame->Action(cmd::kMarkPoints)->trigger();
  ASSERT_EQ(s.view.inputMode, InputMode::kMarkPoints);
  // Point 1 is drawn at page (400 + 10 x 35, -(200 + (400 - 200) x 2)) = (750, -600).
  const double k = w.view().PixelsPerUnitOnScreen();
  // Page y is negative downwards while pixel y grows downwards, so -600 becomes +600 x k. Adding
  // 0.5 before the cast rounds to the nearest pixel.
  const QPoint at(static_cast<int>(750 * k + 0.5), static_cast<int>(600 * k + 0.5));
  QTest::mouseClick(w.view().viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_TRUE(IsMarked(s.data, 1));
  // Point 0 lies at page (400 + 5 x 35, -(200 + (400 - 250) x 2)) = (575, -500), well away from
  // the click.
  EXPECT_FALSE(IsMarked(s.data, 0));
  // The mode outlasts the click, so several points can be marked in a row.
  EXPECT_TRUE(w.frame->Action(cmd::kMarkPoints)->isChecked());
}

TEST(QtCanvas, PageUnitsGrowUpwardsFromTheOrigin) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels are read, so all drawing has reached the
    // image by then.
    QPainter p(&image);
    QtCanvas c(p, 0.1, QPointF(0, 0));  // 10 page units per pixel
    c.FillRect({0, 0}, {100, -100}, Colour{255, 0, 0});      // top-left 10 x 10 pixels
    // Units 200 to 300 at 0.1 pixel each cover pixels 20 to 30 across, and the negative y puts
    // them 20 to 30 down. The probe at (25, 25) falls inside, while (25, 5) stays white.
    c.FillRect({200, -200}, {300, -300}, Colour{0, 0, 255});  // further right and further down
  }
  EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(15, 5), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(25, 25), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(25, 5), QColor(Qt::white));
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// Counts the pixels with a grey value below 128. The rectangle must lie within the image, because
// QImage::pixel gives no defined result outside it. QRect's right and bottom are the last pixels
// inside, so both loops include them.
int DarkPixels(const QImage& image, QRect r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++n;
  return n;
}

TEST(Progress, TextIsDrawnOnTheViewWhileACommandRuns) {
  test::AppWindow w;
  w.frame->show();
  const double k = w.view().PixelsPerUnitOnScreen();
  // Page units turned into pixels: the area starts at the position given to Progress below, 50
  // across and 68 down, and is 400 wide and 40 high.
  const QRect where(static_cast<int>(50 * k), static_cast<int>(68 * k), static_cast<int>(400 * k),
                    static_cast<int>(40 * k));
  // The area has to be blank beforehand, or the later count would not prove that the text was
  // drawn.
  EXPECT_EQ(DarkPixels(w.view().viewport()->grab().toImage(), where), 0);
  w.view().host().Progress(50, -68, " Non-linear least square method !");
  // A lower bound, not an exact count, since the number of dark pixels depends on the font.
  EXPECT_GT(DarkPixels(w.view().viewport()->grab().toImage(), where), 20);
  w.view().RunCommandId(cmd::kShowModel);  // a finished command's page replaces the texts
  // The empty waveform page is painted for the last grab, so any dark pixel left in the area would
  // come from the old text.
  w.s().view.displayMode = DisplayMode::kWaveforms;
  EXPECT_EQ(DarkPixels(w.view().viewport()->grab().toImage(), where), 0);
}

TEST(Progress, NowCalculatingWindow) {
  test::AppWindow w;
  w.frame->show();
  QtHost& host = w.view().host();
  host.ProgressWindowOpen();
  host.ProgressWindowText("Calculating S-velocity model");
  host.ProgressWindowRange(4);
  host.ProgressWindowStep();
  QDialog* window = nullptr;
  // The window is looked up among the view's children by its title, as the host is used here only
  // through its progress calls.
  for (QDialog* d : w.view().findChildren<QDialog*>())
    if (d->windowTitle() == "Now calculating!") window = d;
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  // It must not be modal, unlike the question boxes that wait for an answer.
  EXPECT_FALSE(window->isModal());
  auto* bar = window->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum(), 4);
  EXPECT_EQ(bar->value(), 1);
  // Its Cancel button asks the computation to stop; the next window starts afresh.
  auto* cancel = window->findChild<QPushButton*>("progressCancel");
  ASSERT_NE(cancel, nullptr);
  EXPECT_TRUE(cancel->text() == "Cancel" || cancel->text() == QString::fromUtf8("キャンセル"));
  EXPECT_FALSE(host.CancelRequested());
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_TRUE(host.CancelRequested());
  // The button is disabled once pressed, so one window takes a single request to stop.
  EXPECT_FALSE(cancel->isEnabled());
  host.ProgressWindowClose();
  // No events are processed after the close, so the window must already be gone from the view when
  // ProgressWindowClose returns.
  EXPECT_TRUE(w.view().findChildren<QProgressBar*>().isEmpty());
  // The request ends with its window. If it lingered, the next computation would appear cancelled
  // before it began.
  EXPECT_FALSE(host.CancelRequested());
  host.ProgressWindowOpen();
  EXPECT_FALSE(host.CancelRequested());
  host.ProgressWindowClose();
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST(Progress, RepaintsDuringACommandLeaveItsCurveAlone) {
  test::AppWindow w;
  w.frame->show();
  Session& s = w.s();
  s.data.dataKind = DataKind::kSection;
  s.section.curveCount = 3;
  s.section.layerNodes = 2;
  for (int k = 0; k < 3; ++k) {
    s.section.curvePointCount[k] = 2;
    // Each curve has frequencies of its own, 5 and 10, 6 and 12, 7 and 14, so the check at the end
    // can tell which curve was left loaded.
    s.section.curveFrequency[k][0] = 5.0f + k;
    s.section.curveFrequency[k][1] = 10.0f + 2 * k;
    s.section.curveVelocity[k][0] = 250.0f;
    s.section.curveVelocity[k][1] = 200.0f;
    s.section.curveWeight[k][0] = s.section.curveWeight[k][1] = 1.0f;
    // Two layers need three boundaries, the surface at 0 and the lower edges at -5 and -20.
    s.section.boundaryElevation[k][0] = 0.0f;
    s.section.boundaryElevation[k][1] = -5.0f;
    s.section.boundaryElevation[k][2] = -20.0f;
    s.section.columnVs[k][0] = 0.2f;
    s.section.columnVs[k][1] = 0.3f;
    s.section.columnVs[k][2] = 0.3f;
  }
  s.data.layerCount = 2;
  s.view.displayMode = DisplayMode::kCurves;
  s.view.curvePlotStyle = CurvePlotStyle::kAll;  // painting this style loads every curve in turn
  s.data.currentCurve = 0;
  w.frame->UpdateCommandUi();
  ASSERT_TRUE(w.view().RunCommandId(cmd::kComparison));
  // The comparison worked on curve 0 although its progress text repainted the window.
  EXPECT_FLOAT_EQ(s.data.frequency[0], 5.0f);
  EXPECT_FLOAT_EQ(s.data.frequency[1], 10.0f);
  EXPECT_EQ(s.data.theoryValid, 1);
}

// A paint only reads the session, so the page follows a running command: the comparison of the
// next curve shows that curve while its progress text is up, not the page from before.
TEST(Progress, ThePageIsPaintedWhileACommandRuns) {
  test::AppWindow w;
  w.frame->resize(1200, 900);
  w.frame->show();
  Session& s = w.s();
  s.data.dataKind = DataKind::kSection;
  s.section.curveCount = 2;
  s.section.layerNodes = 2;
  for (int k = 0; k < 2; ++k) {
    s.section.curvePointCount[k] = 2;
    s.section.curveFrequency[k][0] = 10.0f;
    s.section.curveFrequency[k][1] = 20.0f;
    // Both curves share their frequencies and differ only in velocity, 150 against 300 m/s, so the
    // pages differ in where the points are drawn.
    s.section.curveVelocity[k][0] = s.section.curveVelocity[k][1] = 150.0f + 150.0f * k;
    s.section.curveWeight[k][0] = s.section.curveWeight[k][1] = 1.0f;
    s.section.boundaryElevation[k][1] = -5.0f;
    s.section.boundaryElevation[k][2] = -20.0f;
    s.section.columnVs[k][0] = 0.2f;
    s.section.columnVs[k][1] = s.section.columnVs[k][2] = 0.3f;
  }
  s.data.layerCount = 2;
  s.view.displayMode = DisplayMode::kCurves;
  s.view.showTheory = 0;
  s.data.currentCurve = 0;
  w.view().RequestRedraw();
  // Below the texts at the page top (curve name, progress): the frame with the points.
  auto plot = [&] {
    const QImage page = w.view().viewport()->grab().toImage();
    // Leaves out the top eighth of the page. At a height of 800 pixels the copy starts at 100 and
    // is 700 high.
    return page.copy(0, page.height() / 8, page.width(), page.height() * 7 / 8);
  };
  const QImage before = plot();
  // No redraw is requested here, so the page on screen still belongs to curve 0 when the command
  // starts.
  s.data.currentCurve = 1;  // the comparison loads it, then reports its progress
  QImage during;
  // A zero timer fires as soon as events are next processed, which happens inside the command
  // while it reports progress. If the command processed none, `during` would stay null and the
  // assertion below would fail.
  QTimer::singleShot(0, [&] { during = plot(); });
  w.frame->UpdateCommandUi();
  ASSERT_TRUE(w.view().RunCommandId(cmd::kComparison));
  const QImage after = plot();
  ASSERT_FALSE(during.isNull());
  EXPECT_NE(before, after);
  // Equal pictures show that the page painted in mid-command was already that of the new curve,
  // and `before` differing rules out a page that never changed.
  EXPECT_EQ(during, after);
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST(Keys, CtrlXStartsTheBandEditorWhichTheArrowsAndReturnDrive) {
  test::AppWindow w;
  w.frame->show();
  Session& s = w.s();
  s.data.pointCount = 6;
  for (int i = 0; i < 6; ++i) {
    s.data.frequency[i] = 5.0f * (i + 1);  // 5 .. 30 Hz
    s.data.observedVelocity[i] = 0.3f - 0.02f * i;
  }
  s.data.dataLoaded = 1;
  s.data.minFrequency = 4.5f;
  s.data.maxFrequency = 30.0f;
  s.view.displayMode = DisplayMode::kCurves;
  w.frame->UpdateCommandUi();
  w.frame->activateWindow();  // the frame's accelerators act in the active window
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.frame.get()));
  QWidget* target = &w.view();
  QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
  ASSERT_EQ(s.view.inputMode, InputMode::kBandEditor);
  // On the curves page Right and Left change pvHScale, whereas the model page uses hScale. The
  // value is kept to show that the editor takes the arrows over and later gives them back.
  const float hScale = s.scales.pvHScale;
  // Each press moves the limit by 1 Hz, so six take 4.5 to 10.5, which drops the points at 5 and
  // 10 Hz.
  for (int i = 0; i < 6; ++i) QTest::keyClick(target, Qt::Key_Right);  // minimum 4.5 -> 10.5 Hz
  // The first Return moves on from the minimum to the maximum. The second one, further down,
  // applies the band and leaves the editor.
  QTest::keyClick(target, Qt::Key_Return);
  for (int i = 0; i < 5; ++i) QTest::keyClick(target, Qt::Key_Left);  // maximum 30 -> 25 Hz
  EXPECT_FLOAT_EQ(s.scales.pvHScale, hScale);  // the arrows belong to the editor now
  QTest::keyClick(target, Qt::Key_Return);
  EXPECT_EQ(s.view.inputMode, InputMode::kNone);
  ASSERT_EQ(s.data.pointCount, 3);  // 15, 20 and 25 Hz are kept
  EXPECT_FLOAT_EQ(s.data.frequency[0], 15.0f);
  EXPECT_FLOAT_EQ(s.data.frequency[2], 25.0f);
  QTest::keyClick(target, Qt::Key_Right);  // the editor has ended: Right widens again
  EXPECT_FLOAT_EQ(s.scales.pvHScale, hScale * 1.5f);
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST(Pointer, APickedPointIsHighlightedUntilTheRightButtonRedraws) {
  test::AppWindow w;
  w.frame->show();
  Session& s = w.s();
  s.data.pointCount = 1;
  s.data.frequency[0] = 10.0f;
  s.data.observedVelocity[0] = 0.2f;
  s.data.dataLoaded = 1;
  s.view.displayMode = DisplayMode::kCurves;
  // The mode is set directly, so this test depends on the pointer handling alone and not on the
  // menu command.
  s.view.inputMode = InputMode::kMovePoints;
  const double k = w.view().PixelsPerUnitOnScreen();
  // The point at 10 Hz and 200 m/s lies at page (750, -600), so the press falls on its centre.
  const QPoint at(static_cast<int>(750 * k + 0.5), static_cast<int>(600 * k + 0.5));
  QWidget* vp = w.view().viewport();
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(vp->grab().toImage().pixelColor(at), QColor(255, 0, 0));
  // Only a press is sent, so the left button's drag is never completed. Events are processed
  // afterwards to let the requested repaint take place.
  QTest::mousePress(vp, Qt::RightButton, Qt::NoModifier, at);
  QApplication::processEvents();
  EXPECT_NE(vp->grab().toImage().pixelColor(at), QColor(255, 0, 0));
  EXPECT_FLOAT_EQ(s.data.observedVelocity[0], 0.2f);  // no button up: nothing moved
}

TEST(Pointer, DraggingAPointSetsItsVelocityOnRelease) {
  test::AppWindow w;
  w.frame->show();
  Session& s = w.s();
  s.data.pointCount = 1;
  s.data.frequency[0] = 10.0f;
  s.data.observedVelocity[0] = 0.2f;
  s.data.dataLoaded = 1;
  s.view.displayMode = DisplayMode::kCurves;
  s.view.inputMode = InputMode::kMovePoints;
  const double k = w.view().PixelsPerUnitOnScreen();
  QWidget* vp = w.view().viewport();
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier,
                    QPoint(static_cast<int>(750 * k + 0.5), static_cast<int>(600 * k + 0.5)));
  // Released 100 page units higher: 50 m/s faster at the dispersion plot's 2 units per m/s.
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier,
                      QPoint(static_cast<int>(750 * k + 0.5), static_cast<int>(500 * k + 0.5)));
  // Solving 200 + (400 - v) x 2 = 500 for v gives 250 m/s, held as 0.25. The tolerance of 2 m/s,
  // or 4 page units, covers the rounding to whole pixels.
  EXPECT_NEAR(s.data.observedVelocity[0], 0.25f, 0.002f);
  // Press and release share the same x, so this does not test a sideways drag.
  EXPECT_FLOAT_EQ(s.data.frequency[0], 10.0f);
}

}  // namespace
}  // namespace tavrin
