/*
 * Checks that the name of a saved result is recorded as a resultfile element at the end of a
 * line's XML file, with the rest of the file unchanged. Tests put exact bytes into sxaa.xml, call
 * either AppendResultFileElement with the path or WriteXmlResult with folder and line identifier,
 * and compare the raw bytes afterwards. Both return 1 on success; WriteXmlResult also tells the
 * user through the host when the name could not be recorded. The comparisons are on bytes rather
 * than on parsed content, so a change in quotes, blanks, line ends or encoding fails too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "io/xml_result_file.h"
#include "io/xml_result_file_command.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

// Plain ASCII with nothing to escape, so the same text is expected inside the element in each
// encoding of one byte per character.
constexpr const char* kName = "sxaa_analysis_result.pvs";

class XmlResult : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::ScriptedHost host;

  // Replaces the content when the file is already there, which lets one test go through several
  // inputs.
  std::filesystem::path LineFile(const std::string& content) { return dir.Write("sxaa.xml", content); }
  std::string LineFileNow() const { return test::TempDir::Read(dir / "sxaa.xml"); }
};

TEST_F(XmlResult, TheLineFileIsNamedAfterTheLineIdentifier) {
  EXPECT_EQ(XmlResultPath("/data/line", "aa"), std::filesystem::path("/data/line/sxaa.xml"));
  EXPECT_EQ(XmlResultPath("/data/line", "zy").filename(), "sxzy.xml");
}

// The new element goes directly before the root's closing tag, with no line break or indentation
// added, and the newline after the root stays.
TEST_F(XmlResult, TheElementFollowsTheRootsLastChildWithNothingBetween) {
  LineFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<survey><name>line a</name></survey>\n");
  EXPECT_EQ(WriteXmlResult(host, 0, dir.path(), "aa", kName), 1);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(LineFileNow(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<survey><name>line a</name><resultfile>sxaa_analysis_result.pvs</resultfile></survey>\n");
}

// Saving the same name twice is not treated as a duplicate. The first save also has to open the
// self-closing root: <survey/> becomes a start tag, the element and an end tag.
TEST_F(XmlResult, EachSaveAddsOneMoreElement) {
  LineFile("<survey/>");
  ASSERT_EQ(WriteXmlResult(host, 0, dir.path(), "aa", kName), 1);
  ASSERT_EQ(WriteXmlResult(host, 0, dir.path(), "aa", kName), 1);
  EXPECT_EQ(LineFileNow(),
            "<survey><resultfile>sxaa_analysis_result.pvs</resultfile>"
            "<resultfile>sxaa_analysis_result.pvs</resultfile></survey>");
}

TEST_F(XmlResult, EverythingElseComesBackAsItWasRead) {
  // Indentation, CRLF line ends, comments, a processing instruction, a document type, CDATA,
  // escapes and attributes.
  const std::string before =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<!DOCTYPE survey>\r\n"
      "<!-- written by the field program -->\r\n"
      "<?viewer mode=\"plain\"?>\r\n"
      "<survey id=\"7\" unit=\"m\">\r\n"
      "  <name>Line &amp; &lt;north&gt;</name>\r\n"
      "  <note><![CDATA[a < b & c]]></note>\r\n"
      "  <empty/>\r\n"
      "  <points count=\"2\">\r\n"
      "    <p x=\"0.5\" z=\"10\"/>\r\n"
      "    <p x=\"1.5\" z=\"11\"/>\r\n"
      "  </points>\r\n"
      "</survey>\r\n"
      "<!-- end -->\r\n";
  LineFile(before);
  ASSERT_EQ(AppendResultFileElement(dir / "sxaa.xml", kName), 1);
  std::string expected = before;
  const std::string closing = "</survey>";
  // The line break before the closing tag is already in the text, so the element starts at the
  // beginning of that last line. This works because the closing tag occurs just once in the
  // sample.
  expected.insert(expected.find(closing), "<resultfile>sxaa_analysis_result.pvs</resultfile>");
  EXPECT_EQ(LineFileNow(), expected);
}

// These bytes are not valid UTF-8. Decoding and writing them again in another encoding would
// change them, although the XML would look the same in a viewer.
TEST_F(XmlResult, BytesOfOtherEncodingsAreKept) {
  // Shift_JIS text ("測線" is 91 AA 90 FC) passes through untouched.
  const std::string before =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<survey title=\"\x91\xAA\x90\xFC\">\x91\xAA\x90\xFC</survey>\n";
  LineFile(before);
  ASSERT_EQ(AppendResultFileElement(dir / "sxaa.xml", kName), 1);
  EXPECT_EQ(LineFileNow(),
            "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<survey title=\"\x91\xAA\x90\xFC\">\x91\xAA\x90\xFC"
            "<resultfile>sxaa_analysis_result.pvs</resultfile></survey>\n");
}

// A Shift_JIS file as the field program writes it: character references, an internal entity,
// comments, attributes in single quotes and with spaces, an empty element written open and
// closed, CDATA, a processing instruction after the root, CRLF line ends. Every byte but the new
// element comes back as read ("測線" is 91 AA 90 FC, "サイトA" 83 54 83 43 83 67 41, "記録"
// 8B 4C 98 5E).
TEST_F(XmlResult, AShiftJisFileWithReferencesAndEntitiesComesBackByteForByte) {
  // Head and tail meet exactly where the new element belongs. The references and the entity must
  // stay as written; resolving them, as an XML parser normally does, would change the bytes.
  const std::string head =
      "<?xml version='1.0' encoding='Shift_JIS' ?>\r\n"
      "<!DOCTYPE survey [\r\n"
      "  <!ENTITY site \"\x83\x54\x83\x43\x83\x67\x41\">\r\n"
      "]>\r\n"
      "<!-- \x91\xAA\x90\xFC\x82\xCC\x8B\x4C\x98\x5E -->\r\n"
      "<survey  name = '&#x6E2C;&#x7DDA;'\tunit=\"m\" >\r\n"
      "  <line id=\"aa\">&site; &#x6E2C;&#28364; &amp; &lt;&gt; &quot;</line>\r\n"
      "  <empty></empty>\r\n"
      "  <!-- \x8B\x4C\x98\x5E -->\r\n"
      "  <note><![CDATA[a < b & c]]></note>\r\n";
  // The blank inside this end tag is allowed in XML, so the place for the element cannot be found
  // by searching for the plain text "</survey>".
  const std::string tail =
      "</survey >\r\n"
      "<!-- end -->\r\n"
      "<?viewer mode=\"plain\"?>\r\n";
  LineFile(head + tail);
  ASSERT_EQ(WriteXmlResult(host, 0, dir.path(), "aa", kName), 1);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(LineFileNow(), head + "<resultfile>sxaa_analysis_result.pvs</resultfile>" + tail);
  // A second save adds a second element after the first.
  ASSERT_EQ(WriteXmlResult(host, 0, dir.path(), "aa", kName), 1);
  EXPECT_EQ(LineFileNow(), head + "<resultfile>sxaa_analysis_result.pvs</resultfile>"
                                  "<resultfile>sxaa_analysis_result.pvs</resultfile>" + tail);
}

// The name goes in escaped; characters beyond ASCII as references where the file is not UTF-8.
TEST_F(XmlResult, ANameBeyondAsciiFitsTheFilesEncoding) {
  // The three bytes E6 B8 AC decode to U+6E2C and E7 B7 9A to U+7DDA, the numbers expected in the
  // references below. The underscore ends the last hex escape; a letter from a to f in its place
  // would be taken as part of it.
  const std::string name = "sx\xE6\xB8\xAC\xE7\xB7\x9A_analysis_result.pvs";  // "測線" in UTF-8
  LineFile("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><survey/>");
  ASSERT_EQ(AppendResultFileElement(dir / "sxaa.xml", name), 1);
  EXPECT_EQ(LineFileNow(), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><survey>"
                           "<resultfile>sx&#x6E2C;&#x7DDA;_analysis_result.pvs</resultfile></survey>");
  // In a UTF-8 file the name goes in unchanged. Opening the empty root removes just the slash, so
  // the blank before it remains in the expected start tag.
  LineFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?><survey a='1' />");
  ASSERT_EQ(AppendResultFileElement(dir / "sxaa.xml", name), 1);
  EXPECT_EQ(LineFileNow(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><survey a='1' >"
                           "<resultfile>" + name + "</resultfile></survey>");
}

// Builds little-endian UTF-16: the byte order mark FF FE, then a zero byte after each character,
// so "<" becomes 3C 00. This holds for ASCII input only. The zero is appended as a char because a
// string literal of it would add nothing.
std::string Utf16Le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// The inserted element must use two bytes per character like its surroundings; single bytes would
// shift the rest of the file out of step. The mark appears once, at the start.
TEST_F(XmlResult, AUtf16FileStaysUtf16WithItsByteOrderMark) {
  LineFile(Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<survey><a/></survey>\r\n"));
  ASSERT_EQ(AppendResultFileElement(dir / "sxaa.xml", kName), 1);
  EXPECT_EQ(LineFileNow(), Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<survey><a/>"
                                   "<resultfile>sxaa_analysis_result.pvs</resultfile></survey>\r\n"));
}

TEST_F(XmlResult, OnlyTheShortNameIsWrittenAndItIsEscaped) {
  struct Case {
    const char* given;
    const char* written;
  };
  // The folder is cut off at a backslash as well as at a slash, although a backslash is an
  // ordinary file name character on POSIX systems. In the last case the ampersand of "&lt;" must
  // not be escaped again, which would give "&amp;lt;".
  const Case cases[] = {
      {"/home/user/line/sxab_analysis_result.pvs", "sxab_analysis_result.pvs"},
      {"c:\\Data\\sxab_analysis_result.pvs", "sxab_analysis_result.pvs"},
      {"a&b<c>.pvs", "a&amp;b&lt;c&gt;.pvs"},
  };
  for (const Case& c : cases) {
    LineFile("<survey/>");
    ASSERT_EQ(AppendResultFileElement(dir / "sxaa.xml", c.given), 1) << c.given;
    EXPECT_EQ(LineFileNow(), std::string("<survey><resultfile>") + c.written + "</resultfile></survey>");
  }
}

TEST_F(XmlResult, FilesThatCannotBeUpdatedAreLeftAloneAndReported) {
  struct Case {
    const char* what;
    const char* content;  // nullptr: no file
    int code;
  };
  const Case cases[] = {
      {"missing", nullptr, kXmlCannotRead},
      {"empty", "", kXmlNotWellFormed},
      {"not XML", "line aa 12.5 m\n", kXmlNotWellFormed},
      {"mismatched tags", "<survey><name></survey>", kXmlNotWellFormed},
      {"no root element", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n", kXmlNotWellFormed},
      {"cut short", "<survey><name>line a</na", kXmlNotWellFormed},
  };
  for (const Case& c : cases) {
    // Removes the file of the previous case; otherwise the case without content would find it.
    std::filesystem::remove(dir / "sxaa.xml");
    if (c.content) LineFile(c.content);
    // A new host per case, so that exactly one message can be expected each time.
    test::ScriptedHost h;
    EXPECT_EQ(WriteXmlResult(h, 0, dir.path(), "aa", kName), c.code) << c.what;
    ASSERT_EQ(h.messages.size(), 1u) << c.what;
    EXPECT_NE(h.messages[0].find("sxaa.xml"), std::string::npos) << h.messages[0];
    EXPECT_NE(h.messages[0].find("not recorded"), std::string::npos) << h.messages[0];
    // A failed update must neither alter the file nor create one where none was.
    if (c.content)
      EXPECT_EQ(LineFileNow(), c.content) << c.what;
    else
      EXPECT_FALSE(std::filesystem::exists(dir / "sxaa.xml")) << c.what;
  }
}

TEST_F(XmlResult, MessagesFollowTheLanguageSetting) {
  // No line file exists here, which is enough to bring up the failure message; the second argument
  // selects Japanese.
  WriteXmlResult(host, 1, dir.path(), "aa", kName);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("結果ファイル名は記録されていません"), std::string::npos) << host.messages[0];
}

TEST_F(XmlResult, AFileThatCannotBeReplacedKeepsItsContent) {
  // Permission checks do not hold root back, so the save would succeed and the test would fail for
  // no good reason.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  LineFile("<survey/>");
  // The folder can be searched and read, but nothing in it can be created or renamed. The file
  // itself stays writable, so the expected failure depends on saving through a new file in the
  // folder and not by overwriting in place.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const int r = WriteXmlResult(host, 0, dir.path(), "aa", kName);
  // Given back before the checks, so that the folder can be emptied again however they turn out.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(r, kXmlNotSaved);
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(LineFileNow(), "<survey/>");
}

}  // namespace
}  // namespace tavrin
