/*
 * Pins down the text form in which plot frames, scales, coefficients, paths and window placement
 * are stored, and how they come back. The tests put strings or a filled ViewSettings through a
 * settings store and check the stored text, the values read back, or both. Reading works on a
 * struct that already holds values: the slope and the plotter path, for instance, keep what the
 * caller put there when the store has nothing usable, so the struct is filled before the read.
 * Genetic-algorithm parameters and the viewer link skip ViewSettings and pass directly between
 * store and session.
 */
#include "app/view_settings.h"

#include <gtest/gtest.h>

#include "app/qt_settings_store.h"
#include "core/session.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

// The line counts include both ends of an axis, so they are one more than the number of intervals:
// 0.5 / 0.1 is 5 and NX is 6, 0.02 / 0.002 is 10 and NY is 11, 40 / 5 is 8 and DNX is 9.
TEST(ViewSettings, EmptyStoreGivesTheDefaultFramesAndWindow) {
  MemorySettingsStore store;
  ViewSettings v;
  v.sectionPlotterPath = "/opt/stravel";
  ReadViewSettings(store, v);
  EXPECT_FLOAT_EQ(v.XE, 0.5f);
  EXPECT_FLOAT_EQ(v.XI, 0.1f);
  EXPECT_EQ(v.NX, 6);
  EXPECT_FLOAT_EQ(v.YE, 0.02f);
  EXPECT_FLOAT_EQ(v.YI, 0.002f);
  EXPECT_EQ(v.NY, 11);
  EXPECT_FLOAT_EQ(v.DXE, 40.0f);
  EXPECT_FLOAT_EQ(v.DXI, 5.0f);
  EXPECT_EQ(v.DNX, 9);
  EXPECT_FLOAT_EQ(v.DYE, 400.0f);
  EXPECT_FLOAT_EQ(v.DYI, 50.0f);
  EXPECT_EQ(v.DNY, 9);
  EXPECT_FLOAT_EQ(v.hScale, 2600.0f);
  EXPECT_FLOAT_EQ(v.vScale, 58000.0f);
  EXPECT_FLOAT_EQ(v.pvHScale, 35.0f);
  EXPECT_FLOAT_EQ(v.pvVScale, 2.0f);
  EXPECT_FLOAT_EQ(v.wfHScale, 1.5f);
  EXPECT_FLOAT_EQ(v.wfVScale, 15.0f);
  EXPECT_EQ(v.sectionPlotterPath, "/opt/stravel");  // the current value is the default
  EXPECT_EQ(v.japaneseMessages, 1);
  const WindowPlacement w = ReadWindowPlacement(store);
  EXPECT_EQ(w.x, 0);
  EXPECT_EQ(w.y, 0);
  EXPECT_EQ(w.width, 810);
  EXPECT_EQ(w.height, 580);
}

TEST(ViewSettings, StoredFormsOfFractionsAndWholeUnits) {
  MemorySettingsStore store;
  ViewSettings v;
  v.DXI = 2.5f;   // Hz: the fraction is dropped
  v.XI = 0.15f;   // km/s x 1000
  v.XE = 0.7f;    // 0.7f is 0.69999999: the margin keeps it 700
  v.hScale = 3900.0f;
  v.vpSlope = 1.2f;
  v.nvFactor = 80.5f;
  v.analyticJacobian = 1;
  WriteViewSettings(store, v);
  // Values are written under "General" elsewhere and asked for here as "general": the memory store
  // has to ignore case in section names, as an INI file read through Qt does.
  EXPECT_EQ(*store.Read("general", "AnalyticJacobian"), "1");
  EXPECT_EQ(*store.Read("general", "DXI"), "2");
  EXPECT_EQ(*store.Read("general", "XI"), "150");
  EXPECT_EQ(*store.Read("general", "XE"), "700");
  // Scales are stored in thousandths like the velocity axis, 3900 x 1000, whereas the two
  // coefficients below are stored as decimal text with six places and so keep their fraction.
  EXPECT_EQ(*store.Read("general", "HSCALE"), "3900000");
  EXPECT_EQ(*store.Read("general", "DISP_VP_A"), "1.200000");
  EXPECT_EQ(*store.Read("general", "N_b"), "80.500000");

  ViewSettings back;
  ReadViewSettings(store, back);
  // The loss is permanent: 2.5 was cut to 2 on writing, so a round trip does not restore a
  // fractional frequency interval.
  EXPECT_FLOAT_EQ(back.DXI, 2.0f);
  EXPECT_FLOAT_EQ(back.XI, 0.15f);
  EXPECT_FLOAT_EQ(back.XE, 0.7f);
  EXPECT_FLOAT_EQ(back.hScale, 3900.0f);
  EXPECT_FLOAT_EQ(back.vpSlope, 1.2f);
  EXPECT_FLOAT_EQ(back.nvFactor, 80.5f);
  EXPECT_EQ(back.analyticJacobian, 1);
}

TEST(ViewSettings, NegativeStartsComeBackAsSet) {
  MemorySettingsStore store;
  ViewSettings v;
  v.XS = -0.1f;
  v.DYS = -50.0f;
  WriteViewSettings(store, v);
  EXPECT_EQ(*store.Read("General", "XS"), "-100");
  ViewSettings back;
  ReadViewSettings(store, back);
  EXPECT_FLOAT_EQ(back.XS, -0.1f);
  EXPECT_FLOAT_EQ(back.DYS, -50.0f);

  // A negative value stored in its unsigned 32-bit form reads back signed.
  store.Write("General", "YS", "4294967196");
  // 4294967196 is 2^32 - 100, so taken as a signed 32-bit number it is -100, and divided by 1000
  // it gives -0.1 km/s.
  ReadViewSettings(store, back);
  EXPECT_FLOAT_EQ(back.YS, -0.1f);
}

TEST(ViewSettings, UnreadableCoefficientsKeepTheBuiltInValues) {
  MemorySettingsStore store;
  store.Write("General", "DISP_VP_A", "steep");
  store.Write("General", "N_a", "0.25");
  store.Write("General", "NX", "many");
  ViewSettings v;
  // Set before the read because this is the value that must survive the unreadable "steep".
  v.vpSlope = 1.11f;
  ReadViewSettings(store, v);
  EXPECT_FLOAT_EQ(v.vpSlope, 1.11f);
  EXPECT_FLOAT_EQ(v.nvExponent, 0.25f);
  // A count that is not a number ends at 6, the same as with an empty store.
  EXPECT_EQ(v.NX, 6);
}

// A damaged stored coefficient keeps the built-in value; only a whole finite number replaces it.
TEST(ViewSettings, DamagedCoefficientsFallBackToTheBuiltInValues) {
  struct Case {
    const char* stored;
    float expected;
  };
  // 1e99 is a valid double but lies beyond the float range (about 3.4e38), so it counts as not
  // finite. Text after the number spoils the whole value, while blanks around it do not: " 2.5 "
  // is accepted.
  const Case cases[] = {{"nan", 1.11f},    {"NAN", 1.11f},  {"inf", 1.11f},     {"-inf", 1.11f},
                        {"1e99", 1.11f},   {"-1e99", 1.11f}, {"0.5abc", 1.11f},  {"0.5 0.6", 1.11f},
                        {"", 1.11f},       {"  ", 1.11f},   {" 2.5 ", 2.5f},     {"-0.75", -0.75f}};
  for (const Case& c : cases) {
    // Store and struct are new for each case; otherwise a value accepted in one case would be the
    // fallback of the next.
    MemorySettingsStore store;
    store.Write("General", "DISP_VP_A", c.stored);
    store.Write("General", "N_b", c.stored);
    ViewSettings v;
    v.vpSlope = 1.11f;
    v.nvFactor = 1.11f;
    ReadViewSettings(store, v);
    EXPECT_FLOAT_EQ(v.vpSlope, c.expected) << '"' << c.stored << '"';
    EXPECT_FLOAT_EQ(v.nvFactor, c.expected) << '"' << c.stored << '"';
  }
}

TEST(ViewSettings, SessionValuesTravelThroughTheStore) {
  auto s = MakeSession();
  s->data.nvExponent = 0.3f;
  s->data.nvFactor = 90.0f;
  s->data.vpSlope = 1.3f;
  s->japaneseMessages = 0;
  s->view.plotQuality = 0;
  s->data.viewerPath = "/usr/local/bin/viewer";
  ViewSettings v;
  TakeSessionSettings(*s, v);
  MemorySettingsStore store;
  WriteViewSettings(store, v);

  auto next = MakeSession();
  ViewSettings read;
  // The second session's own values go in first, as the fallback for whatever the store lacks;
  // then the stored values replace them, and only the result is applied to the session. Taking the
  // session's values after the read would overwrite what was just loaded.
  TakeSessionSettings(*next, read);
  ReadViewSettings(store, read);
  ApplySessionSettings(read, *next);
  EXPECT_FLOAT_EQ(next->data.nvExponent, 0.3f);
  EXPECT_FLOAT_EQ(next->data.nvFactor, 90.0f);
  EXPECT_FLOAT_EQ(next->data.vpSlope, 1.3f);
  EXPECT_EQ(next->japaneseMessages, 0);
  EXPECT_EQ(next->view.plotQuality, 0);
  EXPECT_EQ(next->data.viewerPath, "/usr/local/bin/viewer");
}

TEST(QtSettingsStore, ReadsAHandWrittenIniFileWithoutRegardToCase) {
  test::TempDir dir;
  // The keys mix upper and lower case, and the path contains a comma. Qt's INI format treats an
  // unquoted comma as a list separator, yet the path must come back as one string with its comma
  // in place.
  const auto ini = dir.Write("Tavrin.ini",
                             "[General]\nXI=150\ndxi=2\nWindowW=1024\nDISP_VP_A=1.250000\n"
                             "OmbrascopeString=/opt/viewer,2/bin/viewer\n");
  QtSettingsStore store(QString::fromStdString(ini.string()));
  ViewSettings v;
  ReadViewSettings(store, v);
  EXPECT_FLOAT_EQ(v.XI, 0.15f);
  EXPECT_FLOAT_EQ(v.DXI, 2.0f);
  EXPECT_FLOAT_EQ(v.vpSlope, 1.25f);
  EXPECT_EQ(ReadWindowPlacement(store).width, 1024);
  EXPECT_EQ(v.viewerPath, "/opt/viewer,2/bin/viewer");
}

TEST(QtSettingsStore, WritesTheGeneralSection) {
  test::TempDir dir;
  const auto ini = dir / "Tavrin.ini";
  {
    // The store lives only in this block, so it is destroyed before the file is read as text
    // below, and the values must have reached the disk by then.
    QtSettingsStore store(QString::fromStdString(ini.string()));
    ViewSettings v;
    v.DXI = 2.5f;
    WriteViewSettings(store, v);
    WriteWindowPlacement(store, WindowPlacement{-20, 10, 900, 600});
  }
  const std::string text = test::TempDir::Read(ini);
  EXPECT_NE(text.find("[General]"), std::string::npos);
  // The line break in the searched text makes the match cover the whole value; DXI=2.5 would not
  // pass.
  EXPECT_NE(text.find("DXI=2\n"), std::string::npos);
  EXPECT_NE(text.find("WindowX=-20\n"), std::string::npos);
  QtSettingsStore again(QString::fromStdString(ini.string()));
  EXPECT_EQ(ReadWindowPlacement(again).x, -20);
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST(ViewSettings, GeneticAlgorithmKeysAreReadAtStartAndWrittenAfterARun) {
  MemorySettingsStore store;
  store.Write("General", "NPOP", "60");
  store.Write("General", "AREA", "0.300000");
  auto s = MakeSession();
  ReadGaSettings(store, *s);
  EXPECT_EQ(s->waveform.ga.population, 60);
  EXPECT_FLOAT_EQ(s->waveform.ga.searchArea, 0.3f);

  s->waveform.ga.population = 80;
  WritePendingGaSettings(store, *s);  // nothing asked for a write yet
  EXPECT_EQ(*store.Read("general", "NPOP"), "60");
  // The flag asks for a single write: the call below stores the parameters and sets it back to 0,
  // so later calls write nothing until it is raised again.
  s->waveform.ga.storePending = 1;
  WritePendingGaSettings(store, *s);
  EXPECT_EQ(*store.Read("general", "NPOP"), "80");
  EXPECT_EQ(s->waveform.ga.storePending, 0);
}

}  // namespace
}  // namespace tavrin

#include <QDialog>

#include "app_fixture.h"

namespace tavrin {
namespace {

TEST(ViewSettings, AFractionalFrequencyIntervalKeepsTheGridToTheFramesEnd) {
  // The axis dialog's 0 to 40 Hz every 2.5 Hz: 17 lines. Stored whole, the interval is 2 at
  // the next start; the grid must still reach 40 Hz (21 lines), not stop at 32.
  MemorySettingsStore store;
  ViewSettings v;
  v.DXS = 0.0f, v.DXE = 40.0f, v.DXI = 2.5f, v.DNX = 17;
  v.DYS = 100.0f, v.DYE = 400.0f, v.DYI = 37.5f, v.DNY = 9;
  WriteViewSettings(store, v);
  EXPECT_EQ(*store.Read("general", "DXI"), "2");  // the stored form stays the defined one
  EXPECT_EQ(*store.Read("general", "DYI"), "37");
  ViewSettings back;
  ReadViewSettings(store, back);
  EXPECT_FLOAT_EQ(back.DXI, 2.0f);
  // The count is worked out anew from the frame and the interval read: (40 - 0) / 2 is 20
  // intervals, hence 21 lines in place of the 17 set above.
  EXPECT_EQ(back.DNX, 21);
  EXPECT_FLOAT_EQ(back.DXS + (back.DNX - 1) * back.DXI, 40.0f);
  EXPECT_EQ(back.DNY, 9);  // 300 / 37 = 8.1: the last line at 396 m/s, the frame's end 400
  // A fresh store gives the default frames with their default counts.
  MemorySettingsStore empty;
  ViewSettings fresh;
  ReadViewSettings(empty, fresh);
  EXPECT_EQ(fresh.DNX, 9);
  EXPECT_EQ(fresh.DNY, 9);
}

TEST(ViewSettings, TheViewsViewerLinkReadsAndWritesItsPath) {
  MemorySettingsStore store;
  store.Write("General", "OmbrascopeString", "/opt/ombrascope/bin/ombrascope");
  auto s = MakeSession();
  ReadViewerLinkSetting(store, *s);
  EXPECT_EQ(s->viewers.view.path, "/opt/ombrascope/bin/ombrascope");

  // Unchanged, the link leaves what the view wrote (a program located for the N-value
  // comparison).
  store.Write("General", "OmbrascopeString", "/usr/bin/ombrascope");
  // Link and store differ at this point, yet nothing may be written. What decides is whether the
  // link's path has changed since it was read, not whether it differs from the store.
  WriteViewerLinkSetting(store, *s);
  EXPECT_EQ(*store.Read("general", "OmbrascopeString"), "/usr/bin/ombrascope");
  // Located again through the link, its path is kept.
  s->viewers.view.path = "/home/me/ombrascope";
  WriteViewerLinkSetting(store, *s);
  EXPECT_EQ(*store.Read("general", "OmbrascopeString"), "/home/me/ombrascope");
}

TEST(ViewSettings, StoredGeneticAlgorithmKeysWaitForTheirCommand) {
  test::TempDir folder;
  auto s = MakeSession();
  s->workingFolder = folder.path();
  MemorySettingsStore store;
  store.Write("General", "N_ITER", "3");
  store.Write("General", "NPOP", "40");
  test::RecordingShutdown shutdown;
  // Building the frame must leave the stored keys alone. N_ITER lands in the same field as the
  // least-squares iteration count, so loading it here would turn the 10 of a fresh start into 3.
  CMainFrame frame(*s, store, shutdown, false);
  EXPECT_EQ(s->inversion.lsmIterations, 10);  // the least-squares count of a fresh start
  EXPECT_EQ(s->waveform.ga.population, 100);

  // Registered before the command runs, because a modal dialog holds up the caller until it is
  // closed. The dialog is cancelled, so the values checked afterwards come from opening the
  // command and not from accepting it.
  test::OnNextModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  frame.view().RunCommandId(cmd::kGeneticAlgorithm);
  EXPECT_EQ(s->inversion.lsmIterations, 3);  // the command opened with the stored values
  EXPECT_EQ(s->waveform.ga.population, 40);
}

}  // namespace
}  // namespace tavrin
