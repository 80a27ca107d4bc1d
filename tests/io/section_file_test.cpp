/*
 * Checks reading, writing and summarising a section of curves, and the open and save commands
 * around them. Most tests write text into a temporary folder, run it through ReadSection into a
 * SectionModel and compare fields. For the way back, the model is formatted or written and read
 * into a second session, so a value left in memory cannot pass for one the file carries.
 * ReadSection also returns 0 for a file that was cut or had values dropped; what was lost is told
 * in ReadNotes. Command tests queue the answers to the file dialogs on a ScriptedHost first, then
 * look at what was said.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/session.h"
#include "io/section_file.h"
#include "io/section_file_command.h"
#include "platform/text_output.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::TempDir;

// Version 2000, data type 20: two curves, two boundary columns of three nodes, one shot with two
// picks, two velocity columns of two layers, two auxiliary sets with four-value rows, one table
// row and one N-value profile.
constexpr const char* kFull =
    "2000 7 3.000000\n"
    "20 2 2.500000\n"
    "0.000000 2 24.000000\n"
    "5.000000 250.000000 0 1.000000\n"
    "10.000000 200.000000 1000 0.500000\n"
    "12.000000 1 24.000000\n"
    "6.000000 240.000000 2000 0.750000\n"
    "2 3 \n"
    " 12.000000  12.000000  12.000000  \n"
    " 0.000000  -3.000000  -8.000000  \n"
    " 24.000000  24.500000  25.000000  \n"
    " 1.000000  -2.000000  -7.500000  \n"
    " 1 \n"
    " 2 -5.000000 0.000000 1.000000 \n"
    " 0.000000 0.010000 \n"
    " 2.000000 0.015000 \n"
    " 2 2 \n"
    " 12.000000 \n"
    " -3.000000  \n"
    " 0.150000  0.300000  \n"
    " 24.000000 \n"
    " -2.000000  \n"
    " 0.160000  0.320000  \n"
    " 0 \n"
    " 2 1 \n"
    " 1.000000 1 2.000000 \n"
    " 1.000000 2.000000 3.000000 4.000000 \n"
    " 3.000000 0 4.000000 \n"
    "1 \n"
    " 9.000000 8.000000 7.000000 6.000000 \n"
    "1 \n"
    " 2 18.000000 \n"
    " 1.300000 3.000000 \n"
    " 2.300000 5.000000 \n";

// Gives a test its own folder, session and scripted host. Members are initialised in the order
// written, so s has to stand before m, which refers to the section inside it; swapping the two
// would bind m through an empty pointer.
struct SectionFile : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  SectionModel& m = s->section;
  // The expected messages below are in English, so the language is fixed here and does not depend
  // on the session's default.
  void SetUp() override { s->japaneseMessages = 0; }
};

// Every section of kFull holds values that differ from one another where it matters, so a reader
// that slips by one number fails at the next field checked rather than passing by chance.
TEST_F(SectionFile, ReadsEverySectionOfAVersion2000File) {
  m.nValuesAttached = 1;  // N-values of an earlier section's columns
  ReadNotes notes;
  ASSERT_EQ(ReadSection(m, dir.Write("a.pvs", kFull), &notes), 0);
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(m.dataType, 20);
  EXPECT_EQ(m.modelKind, 7);
  EXPECT_FLOAT_EQ(m.lineSpacing, 2.5f);
  ASSERT_EQ(m.curveCount, 2);
  EXPECT_EQ(m.curvePointCount[0], 2);
  EXPECT_FLOAT_EQ(m.curveSpread[0], 24.0f);
  EXPECT_FLOAT_EQ(m.curveVelocity[0][1], 200.0f);
  EXPECT_EQ(m.curveTag[0][1], 1000);
  EXPECT_FLOAT_EQ(m.curveWeight[0][1], 0.5f);
  EXPECT_FLOAT_EQ(m.curvePosition[1], 12.0f);
  EXPECT_EQ(m.boundaryColumnCount, 2);
  EXPECT_EQ(m.layerNodes, 3);
  EXPECT_FLOAT_EQ(m.boundaryColumnX[1], 24.0f);
  EXPECT_FLOAT_EQ(m.boundaryX[1][2], 25.0f);
  EXPECT_FLOAT_EQ(m.boundaryElevation[1][2], -7.5f);
  EXPECT_EQ(m.shotCount, 1);
  EXPECT_EQ(m.shots[0].pickCount, 2);
  EXPECT_FLOAT_EQ(m.shots[0].value[0], -5.0f);
  EXPECT_FLOAT_EQ(m.shots[0].pickY[1], 0.015f);
  EXPECT_EQ(m.velocityColumnCount, 2);
  EXPECT_EQ(m.velocityLayerCount, 2);
  EXPECT_FLOAT_EQ(m.velocityColumnX[1], 24.0f);
  // A column of two layers stores one boundary and two velocities: after the position 24 come -2
  // alone, then 0.16 and 0.32.
  EXPECT_FLOAT_EQ(m.velocityBoundary[1][0], -2.0f);
  EXPECT_FLOAT_EQ(m.columnVs[1][1], 0.32f);
  EXPECT_EQ(m.auxSetCount, 2);
  EXPECT_EQ(m.auxColumnFlag, 1);
  // The row count is the middle number of a set's first line: "1 1 2" announces one row of four
  // values, while "3 0 4" of the second set is followed by none.
  EXPECT_EQ(m.auxSets[0].rowCount, 1);
  EXPECT_FLOAT_EQ(m.auxSets[0].rows[0][3], 4.0f);
  EXPECT_FLOAT_EQ(m.auxSets[1].value2, 4.0f);
  EXPECT_EQ(m.auxTableRowCount, 1);
  EXPECT_FLOAT_EQ(m.auxTable[0][0], 9.0f);
  ASSERT_EQ(m.nProfileCount, 1);
  EXPECT_EQ(m.nProfiles[0].pointCount, 2);
  EXPECT_EQ(m.nProfiles[0].capacity, 2);
  EXPECT_FLOAT_EQ(m.nProfiles[0].position, 18.0f);
  EXPECT_FLOAT_EQ(m.nProfiles[0].points[1].n, 5.0f);
  // Set to 1 before reading: columns from the file replace the ones the N-values belonged to, so
  // the mark must be cleared.
  EXPECT_EQ(m.nValuesAttached, 0);
}

TEST_F(SectionFile, WriterLaysOutTheFileItReads) {
  ASSERT_EQ(ReadSection(m, dir.Write("a.pvs", kFull)), 0);
  // The comparison is byte for byte, so the padding and trailing blanks in kFull are part of the
  // format under test; tidying them there breaks this check.
  EXPECT_EQ(FormatSection(m, 20), kFull);
}

TEST_F(SectionFile, OneLineHeaderCarriesTheCalculatedVelocity) {
  // V < 1000: T = 3, N = 3; point lines "f v tag calculated", weight 1; one position per column.
  const char* text =
      "3 3 5.0\n"
      "0 2 10\n 5 250 0 255\n 10 200 0 190\n"
      "20 0 10\n"  // an empty curve is skipped
      "30 1 10\n 6 240 0 230\n"
      "1 2\n 15\n 0 -4\n";
  // This older layout has no weight. A value other than 1 is put in first to prove that the reader
  // sets the weight instead of leaving the old one.
  m.curveWeight[0][0] = 0.25f;
  ASSERT_EQ(ReadSection(m, dir.Write("a.pvs", text)), 0);
  EXPECT_EQ(m.dataType, 3);
  EXPECT_EQ(m.modelKind, 7);
  EXPECT_FLOAT_EQ(m.lineSpacing, 5.0f);
  // Three curves are announced, but the one at position 20 has no points. The curve at 30
  // therefore moves up to index 1.
  ASSERT_EQ(m.curveCount, 2);
  EXPECT_FLOAT_EQ(m.curveCalculated[0][1], 190.0f);
  EXPECT_FLOAT_EQ(m.curveWeight[0][0], 1.0f);
  EXPECT_FLOAT_EQ(m.curvePosition[1], 30.0f);
  EXPECT_FLOAT_EQ(m.curveCalculated[1][0], 230.0f);
  EXPECT_EQ(m.boundaryColumnCount, 1);
  EXPECT_FLOAT_EQ(m.boundaryColumnX[0], 15.0f);
  // The single position 15 of the column has to be copied to its nodes, since the model keeps an x
  // for each node.
  EXPECT_FLOAT_EQ(m.boundaryX[0][1], 15.0f);
  EXPECT_FLOAT_EQ(m.boundaryElevation[0][1], -4.0f);
}

// A first number below 1000 is a data type and starts a one-line header; 1000 or more is a
// version, followed by a second line with type, curve count and spacing. The point line grows with
// both: version 2000 adds a weight at the end, and type 3 puts a calculated velocity before it, so
// "5 250 7 240 0.5" gives weight 0.5 and not 240.
TEST_F(SectionFile, HeaderVariants) {
  struct Case {
    const char* name;
    const char* text;
    int dataType, curves, modelKind;
    float spacing, weight, tagOfPoint;
  } cases[] = {
      {"spacing 0 becomes 0.1", "20 1 0\n0 1 10\n 5 250 7\n", 20, 1, 7, 0.1f, 1.0f, 7},
      {"model kind above 7 kept", "1000 9 1\n20 1 3\n0 1 10\n 5 250 7\n", 20, 1, 9, 3.0f, 1.0f, 7},
      {"version 2000 reads the weight", "2000 7 3\n20 1 1\n0 1 10\n 5 250 7 0.5\n", 20, 1, 7, 1.0f, 0.5f, 7},
      {"version 2000 type 3 reads both", "2000 7 3\n3 1 1\n0 1 10\n 5 250 7 240 0.5\n", 3, 1, 7, 1.0f, 0.5f, 7},
  };
  for (const auto& c : cases) {
    // A new session per case keeps a weight or tag of the previous case from satisfying the next
    // one.
    auto r = MakeSession();
    SectionModel& sm = r->section;
    ASSERT_EQ(ReadSection(sm, dir.Write("h.pvs", c.text)), 0) << c.name;
    EXPECT_EQ(sm.dataType, c.dataType) << c.name;
    EXPECT_EQ(sm.curveCount, c.curves) << c.name;
    EXPECT_EQ(sm.modelKind, c.modelKind) << c.name;
    EXPECT_FLOAT_EQ(sm.lineSpacing, c.spacing) << c.name;
    EXPECT_FLOAT_EQ(sm.curveWeight[0][0], c.weight) << c.name;
    EXPECT_EQ(sm.curveTag[0][0], c.tagOfPoint) << c.name;
  }
}

TEST_F(SectionFile, SaveAndReadBackGiveTheSameSection) {
  ASSERT_EQ(ReadSection(m, dir.Write("a.pvs", kFull)), 0);
  // Differs from the 42 put into the second model below, so the check there shows whether this
  // value travelled through the file.
  m.curveCalculated[0][0] = 111.0f;
  m.velocityColumnX[0] = 99.0f;  // not written: the column position comes from the boundary column
  const auto path = dir / "b.pvs";
  host.Save(path);
  // The save command returns 1 when the file was written, 0 when the dialog was cancelled and -1
  // on failure.
  ASSERT_EQ(SaveSectionCommand(*s, host), 1);
  EXPECT_TRUE(host.Said("# of curves = 2 \n"));
  EXPECT_EQ(s->data.dataKind, DataKind::kSection);

  auto r = MakeSession();
  SectionModel& b = r->section;
  b.curveCalculated[0][0] = 42.0f;
  ASSERT_EQ(ReadSection(b, path), 0);
  // Comparing the two formatted texts covers the written fields at once; the lines after it cover
  // what the text leaves out.
  EXPECT_EQ(FormatSection(b, 20), FormatSection(m, 20));
  EXPECT_FLOAT_EQ(b.velocityColumnX[0], 12.0f);
  EXPECT_FLOAT_EQ(b.curveCalculated[0][0], 42.0f);  // type 20 carries no calculated velocity
  EXPECT_EQ(b.modelKind, 7);
  EXPECT_EQ(b.dataType, 20);
}

// Column 0 shares its position with a boundary column and gets 12 from it. With the boundary count
// lowered to 1, column 1 has no partner, so its own 24 must go into the file. Looking at boundaryX
// without checking the count would write the stale 77.
TEST_F(SectionFile, VelocityColumnsBeyondTheBoundaryColumnsKeepTheirPositions) {
  ASSERT_EQ(ReadSection(m, dir.Write("a.pvs", kFull)), 0);
  m.boundaryColumnCount = 1;
  m.boundaryX[1][0] = 77.0f;  // left from an earlier section, not part of this one
  m.velocityColumnX[1] = 24.0f;
  auto r = MakeSession();
  ASSERT_EQ(ReadSection(r->section, dir.Write("b.pvs", FormatSection(m, 20))), 0);
  EXPECT_FLOAT_EQ(r->section.velocityColumnX[0], 12.0f);
  EXPECT_FLOAT_EQ(r->section.velocityColumnX[1], 24.0f);
}

// Type 3 is the counterpart of type 20: the calculated velocity is part of the point line, so 245
// must survive next to the observed 250.
TEST_F(SectionFile, DataType3IsWrittenWithItsCalculatedVelocities) {
  ASSERT_EQ(ReadSection(m, dir.Write("a.pvs", "3 1 1\n0 1 10\n 5 250 0 245\n")), 0);
  const auto path = dir / "b.pvs";
  ASSERT_EQ(WriteSection(m, path, 3), 0);
  auto r = MakeSession();
  ASSERT_EQ(ReadSection(r->section, path), 0);
  EXPECT_FLOAT_EQ(r->section.curveCalculated[0][0], 245.0f);
  EXPECT_FLOAT_EQ(r->section.curveVelocity[0][0], 250.0f);
}

// Numbers beyond a capacity must still be consumed, or later sections would be read from the wrong
// place. The values are chosen so that a stored number tells where in the file it came from.
TEST_F(SectionFile, CountsAboveTheCapacitiesAreCutAndTheRestStaysAligned) {
  std::string text = "2000 7 3\n20 205 1\n";
  AppendPrintf(text, "0 250 10\n");
  for (int i = 0; i < 250; ++i) AppendPrintf(text, "%d 200 0 1\n", i + 1);
  // Curve c has a single point with velocity 100 + c, so index 200 must hold 300.
  for (int c = 1; c < 205; ++c) AppendPrintf(text, "%d 1 10\n 5 %d 0 1\n", c, 100 + c);
  // 203 boundary columns of 55 nodes.
  text += "203 55\n";
  // A column gives its 55 x values first and then its 55 elevations. With room for 50 nodes, the
  // last five x values have to be skipped before the elevations; otherwise node 0 would get an x
  // value as its elevation.
  for (int j = 0; j < 203; ++j) {
    for (int i = 0; i < 55; ++i) AppendPrintf(text, " %d", j);
    for (int i = 0; i < 55; ++i) AppendPrintf(text, " %d", -i);
    text += "\n";
  }
  // The zero counts are the empty sections between the boundary columns and the one N-value
  // profile, which announces 250 pairs at position 7.
  text += " 0 \n 0 0 \n 0 \n 0 0 \n0 \n1 \n 250 7\n";
  for (int i = 0; i < 250; ++i) AppendPrintf(text, " %d 4\n", i);
  ReadNotes notes;
  ASSERT_EQ(ReadSection(m, dir.Write("big.pvs", text), &notes), 0);
  EXPECT_EQ(m.curveCount, 201);
  EXPECT_EQ(m.curvePointCount[0], 201);
  EXPECT_FLOAT_EQ(m.curveFrequency[0][200], 201.0f);
  EXPECT_FLOAT_EQ(m.curveVelocity[200][0], 300.0f);  // curve 200 is the 201st of the file
  EXPECT_EQ(m.boundaryColumnCount, 201);
  EXPECT_EQ(m.layerNodes, 50);
  EXPECT_FLOAT_EQ(m.boundaryX[200][49], 200.0f);
  EXPECT_FLOAT_EQ(m.boundaryElevation[200][49], -49.0f);
  ASSERT_EQ(m.nProfileCount, 1);  // read from the right place after all that was skipped
  EXPECT_EQ(m.nProfiles[0].pointCount, 200);
  EXPECT_FLOAT_EQ(m.nProfiles[0].position, 7.0f);
  EXPECT_FALSE(notes.endedEarly);
  // Cutting is not an early end: the whole file was read, and each shortened count is reported
  // with its old and new value.
  const std::string said = notes.Message("big.pvs", 0);
  for (const char* part : {"curves: 205 -> 201", "points of a curve: 250 -> 201", "columns: 203 -> 201",
                           "layer nodes: 55 -> 50", "N-value pairs: 250 -> 200"})
    EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
}

TEST_F(SectionFile, AFileCutAnywhereKeepsWhatCameBefore) {
  const std::string full = kFull;
  // Steps of seven characters put the cuts inside numbers, between numbers and at section borders
  // without testing every length.
  for (size_t len = 0; len < full.size(); len += 7) {
    auto r = MakeSession();
    SectionModel& b = r->section;
    b.nProfileCount = 1;  // from an earlier file
    ReadNotes notes;
    const int result = ReadSection(b, dir.Write("cut.pvs", full.substr(0, len)), &notes);
    // Both results are accepted, because a very short beginning may not yet be recognisable as a
    // section file.
    ASSERT_TRUE(result == 0 || result == -2) << len;
    EXPECT_LE(b.curveCount, 2);
    EXPECT_LE(b.boundaryColumnCount, 2);
    EXPECT_LE(b.nProfileCount, 1);
    // Cut before its own profiles, the file leaves the line's earlier profiles in place.
    if (result == 0 && b.boundaryColumnCount < 2) {
      EXPECT_EQ(b.nProfileCount, 1) << len;
    }
  }
}

// Reads three files into the same model. A section missing from the later file must be emptied
// rather than keep the earlier file's content, with the N-value profiles as the exception.
TEST_F(SectionFile, LaterSectionsOfAShortFileAreEmpty) {
  ASSERT_EQ(ReadSection(m, dir.Write("a.pvs", kFull)), 0);
  const int profiles = m.nProfileCount;
  ASSERT_GT(profiles, 0);
  ReadNotes notes;
  // Ends after the curve section, as a file of curves only does.
  ASSERT_EQ(ReadSection(m, dir.Write("b.pvs", "2000 7 3\n20 1 1\n0 1 10\n 5 250 0 1\n0 0\n"), &notes), 0);
  // An end between two sections is a normal end of file and leaves no note, unlike the end inside
  // a curve below.
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(m.curveCount, 1);
  EXPECT_EQ(m.boundaryColumnCount, 0);
  EXPECT_EQ(m.shotCount, 0);
  EXPECT_EQ(m.velocityColumnCount, 0);
  EXPECT_EQ(m.nProfileCount, profiles);  // borehole data of the line stay
  // Ends inside a curve: told.
  ASSERT_EQ(ReadSection(m, dir.Write("c.pvs", "2000 7 3\n20 2 1\n0 2 10\n 5 250 0 1\n 6 240"), &notes), 0);
  EXPECT_TRUE(notes.endedEarly);
  EXPECT_EQ(m.curveCount, 1);
  // The second point has a frequency and velocity but breaks off before its tag and weight, so it
  // is dropped; the complete first point stays.
  EXPECT_EQ(m.curvePointCount[0], 1);
}

TEST_F(SectionFile, OpenCommandSwitchesToMultiCurveMode) {
  s->data.currentCurve = 7;  // left from a longer section
  int compared = 0;
  host.Open(dir.Write("a.pvs", kFull));
  // The check sits inside the compare step to prove the order: the current curve must be back at 1
  // before the step runs, since 7 does not exist in a section of two curves.
  EXPECT_EQ(OpenSectionCommand(*s, host, [&](Session& ss, Host&) {
              ++compared;
              EXPECT_EQ(ss.data.currentCurve, 1);
            }),
            0);
  EXPECT_EQ(compared, 1);
  EXPECT_TRUE(host.Said("# of curves = 2 \n"));
  EXPECT_EQ(s->data.dataKind, DataKind::kSection);
  EXPECT_EQ(s->data.initialModelState, InitialModelState::kNone);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
  EXPECT_TRUE(s->view.showNValue);
  ASSERT_EQ(host.fileChoices.size(), 1u);
  EXPECT_EQ(host.fileChoices[0].initialName, "*.pvs");
  EXPECT_EQ(host.fileChoices[0].filterLabel, "Kelvotar file (*.pvs)");
}

TEST_F(SectionFile, OpenCommandWithoutACompareStepLoadsTheCurrentCurve) {
  host.Open(dir.Write("a.pvs", kFull));
  OpenSectionCommand(*s, host);
  EXPECT_EQ(s->data.pointCount, 2);
  // The file has 200 m/s for this point; the session's curve data hold it divided by 1000.
  EXPECT_FLOAT_EQ(s->data.observedVelocity[1], 0.2f);
}

TEST_F(SectionFile, OpenCommandOnBadFilesChangesNothing) {
  m.curveCount = 3;
  // The answers are used up in this order, one for each call below: a missing file, a file of
  // another kind, and a cancelled dialog.
  host.Open(dir / "none.pvs").Open(dir.Write("x.pvs", "not a section\n")).CancelOpen();
  EXPECT_EQ(OpenSectionCommand(*s, host), -1);
  EXPECT_TRUE(host.Said("Cannot open file"));
  EXPECT_TRUE(host.Said("# of curves = 3 \n"));
  EXPECT_EQ(OpenSectionCommand(*s, host), -2);
  EXPECT_TRUE(host.Said("x.pvs is not a Kelvotar file."));
  // A cancelled dialog returns 0 just as a successful open does, so the return value alone does
  // not tell that a section was loaded.
  EXPECT_EQ(OpenSectionCommand(*s, host), 0);
  EXPECT_EQ(m.curveCount, 3);
  EXPECT_EQ(s->data.dataKind, DataKind::kOneCurve);
}

TEST_F(SectionFile, AFailedSaveSaysWhyAndKeepsTheMode) {
  m.curveCount = 2;
  // The parent folder does not exist, which makes the write fail after the dialog has already
  // given a path.
  host.Save(dir / "missing-folder" / "b.pvs").CancelSave();
  EXPECT_EQ(SaveSectionCommand(*s, host), -1);
  EXPECT_TRUE(host.Said("Cannot save the file."));
  EXPECT_FALSE(host.Said("# of curves"));
  EXPECT_EQ(s->data.dataKind, DataKind::kOneCurve);
  EXPECT_EQ(SaveSectionCommand(*s, host), 0);
}

// One rule for values that cannot be measurements: such a point (or N-value pair) is dropped and
// counted, the good ones all stay; a NaN among the model's coordinates ends reading there. What
// was read never writes a NaN or an infinity back.
TEST_F(SectionFile, InvalidValuesNeverReachTheSectionOrTheFileWritten) {
  // Each case swaps one piece of kFull for a bad value and lists what must remain. An infinite
  // line spacing counts as invalid although no point is dropped. A bad model coordinate counts no
  // invalid point but ends reading, so the profiles after it are missing.
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    int curve0Points, invalid, profiles, profilePairs;
    bool endedEarly;
  };
  const Case cases[] = {
      {"frequency nan", "5.000000 250.000000 0", "nan 250.000000 0", 1, 1, 1, 2, false},
      {"frequency 0", "5.000000 250.000000 0", "0 250.000000 0", 1, 1, 1, 2, false},
      // Written as 0.000000, it would not read back.
      {"frequency 1e-7", "5.000000 250.000000 0", "1e-7 250.000000 0", 1, 1, 1, 2, false},
      {"velocity 0", "5.000000 250.000000 0", "5.000000 0 0", 1, 1, 1, 2, false},
      {"velocity negative", "10.000000 200.000000 1000", "10.000000 -200 1000", 1, 1, 1, 2, false},
      {"weight infinite", "10.000000 200.000000 1000 0.500000", "10.000000 200.000000 1000 inf", 1, 1, 1, 2, false},
      {"N-value depth nan", " 1.300000 3.000000 \n", " nan 3.000000 \n", 2, 1, 1, 1, false},
      {"N-value negative", " 2.300000 5.000000 \n", " 2.300000 -5 \n", 2, 1, 1, 1, false},
      {"line spacing infinite", "20 2 2.500000", "20 2 inf", 2, 1, 1, 2, false},
      {"boundary elevation nan", " 0.000000  -3.000000  -8.000000  \n", " 0.000000  nan  -8.000000  \n", 2, 0, 0, 0,
       true},
      {"column velocity infinite", " 0.150000  0.300000  \n", " 0.150000  -inf  \n", 2, 0, 0, 0, true},
  };
  for (const auto& c : cases) {
    std::string text = kFull;
    // The text to replace must occur in kFull, so changing a number there means changing the cases
    // too. Without this check replace would throw on npos.
    ASSERT_NE(text.find(c.from), std::string::npos) << c.name;
    text.replace(text.find(c.from), std::string(c.from).size(), c.to);
    auto fresh = MakeSession();
    SectionModel& r = fresh->section;
    ReadNotes notes;
    ASSERT_EQ(ReadSection(r, dir.Write("bad.pvs", text), &notes), 0) << c.name;
    ASSERT_EQ(r.curveCount, 2) << c.name;
    EXPECT_EQ(r.curvePointCount[0], c.curve0Points) << c.name;
    EXPECT_EQ(r.curvePointCount[1], 1) << c.name;
    EXPECT_EQ(notes.invalidPoints, c.invalid) << c.name;
    EXPECT_EQ(notes.endedEarly, c.endedEarly) << c.name;
    EXPECT_EQ(r.nProfileCount, c.profiles) << c.name;
    if (c.profiles > 0) {
      EXPECT_EQ(r.nProfiles[0].pointCount, c.profilePairs) << c.name;
    }
    const std::string written = FormatSection(r, 20);
    EXPECT_EQ(written.find("nan"), std::string::npos) << c.name;
    EXPECT_EQ(written.find("inf"), std::string::npos) << c.name;
    // Guards the negative velocity case; no number in kFull itself starts with -200.
    EXPECT_EQ(written.find(" -200"), std::string::npos) << c.name;
  }
}

// Boundary columns without nodes hold no number: a count of two thousand million of them is
// cut at once, not walked.
TEST_F(SectionFile, ColumnsWithoutNodesAreNotWalkedOneByOne) {
  ReadNotes notes;
  ASSERT_EQ(ReadSection(m, dir.Write("empty_columns.pvs", "2000 7 3\n20 1 1\n0 1 10\n5 260 0 1\n2000000000 0\n 0 \n"),
                        &notes), 0);
  EXPECT_EQ(m.curveCount, 1);
  EXPECT_LE(m.boundaryColumnCount, 201);
  EXPECT_EQ(m.layerNodes, 0);
  // The cut must be reported even though the columns held no numbers to skip.
  EXPECT_FALSE(notes.cuts.empty());
}

TEST_F(SectionFile, StatisticsOverAllPoints) {
  SectionStats st;
  // Without points the count is 0 and the minimum and maximum keep their starting values, 10000
  // and 0, so a caller must test the count before using them.
  EXPECT_EQ(SectionStatistics(m, st), 0);
  EXPECT_FLOAT_EQ(st.minVelocity, 10000.0f);
  EXPECT_FLOAT_EQ(st.maxVelocity, 0.0f);
  ASSERT_EQ(ReadSection(m, dir.Write("a.pvs", kFull)), 0);
  // Counts the points over both curves, 2 + 1. Velocities are summed after division by 1000: 0.25
  // + 0.2 + 0.24 = 0.69.
  EXPECT_EQ(SectionStatistics(m, st), 3);
  EXPECT_FLOAT_EQ(st.minVelocity, 0.2f);
  EXPECT_FLOAT_EQ(st.maxVelocity, 0.25f);
  EXPECT_FLOAT_EQ(st.sumVelocity, 0.69f);
  // Taken from the last point: velocity over frequency is the wavelength, 0.24 / 6 = 0.04, and a
  // third of it is about 0.0133.
  EXPECT_FLOAT_EQ(st.lastThirdWavelength, 0.24f / 6.0f / 3.0f);  // 6 Hz at 240 m/s
}

TEST_F(SectionFile, ReadsTheGarnerValleyLine) {
  const std::filesystem::path file = std::filesystem::path(TAVRIN_SHARED_DATA_DIR) / "GVDA_das_line1.pvs";
  // The data folder is set at build time and may be absent, so the test is skipped then instead of
  // failing.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no shared data";
  ReadNotes notes;
  ASSERT_EQ(ReadSection(m, file, &notes), 0);
  EXPECT_TRUE(notes.empty()) << notes.Message(file, 0);
  EXPECT_EQ(m.curveCount, 101);
  // The stored position is not the middle of the spread; half the spread has to be added to reach
  // 231.
  EXPECT_FLOAT_EQ(m.curvePosition[0] + 0.5f * m.curveSpread[0], 231.0f);
  EXPECT_EQ(m.curvePointCount[0], 29);
  EXPECT_FLOAT_EQ(m.curveFrequency[0][0], 2.5f);
  EXPECT_FLOAT_EQ(m.curveVelocity[0][0], 517.2f);
  EXPECT_EQ(m.boundaryColumnCount, 0);
}

}  // namespace
}  // namespace tavrin
