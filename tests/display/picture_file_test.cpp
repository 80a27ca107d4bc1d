/*
 * Writes small pictures to a temporary folder through WritePicture and inspects the bytes that
 * reach the disk. Box is the drawing callback whose extent plus margin fixes the expected page,
 * sought in millimetres, pixels and points for the three formats. The failure cases check the
 * return value and that no file is left behind.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "display/picture_file.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

std::string Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::uint32_t BigEndian(const std::string& b, std::size_t at) {
  // Each byte goes through unsigned char because plain char may be signed, and a byte of 0x80 or
  // more would then set the higher bits too. The bytes 00 00 03 63 give 3 x 256 + 99 = 867.
  return (std::uint32_t(static_cast<unsigned char>(b[at])) << 24) | (std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 16) |
         (std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 8) | std::uint32_t(static_cast<unsigned char>(b[at + 3]));
}

// A 1000 x 500 unit filled rectangle (10 cm x 5 cm); with the 50-unit margin the page is
// 1100 x 600 units, 11 cm x 6 cm.
bool Box(Canvas& c) {
  c.FillRect({0, 0}, {1000, -500}, Colour{10, 20, 30});
  return true;
}

TEST(PictureFile, SvgPngAndPdfAtTheDrawingsTrueSize) {
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(WritePicture(dir / "a.svg", Box, &error)) << error;
  EXPECT_NE(Bytes(dir / "a.svg").find("width=\"110.0mm\" height=\"60.0mm\""), std::string::npos);

  ASSERT_TRUE(WritePicture(dir / "a.PNG", Box, &error)) << error;
  const std::string png = Bytes(dir / "a.PNG");
  // The PNG signature and first chunk header take 16 bytes, so width and height fill bytes 16 to
  // 23 and the reads below need 24.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // 200 dots per inch: 110 mm = 866.1 -> 867 pixels, 60 mm = 472.4 -> 473.
  EXPECT_EQ(BigEndian(png, 16), 867u);
  EXPECT_EQ(BigEndian(png, 20), 473u);

  ASSERT_TRUE(WritePicture(dir / "a.pdf", Box, &error)) << error;
  const std::string pdf = Bytes(dir / "a.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // 110 mm x 60 mm in points (72 per inch): 311.81 x 170.08.
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 311.81"), std::string::npos) << pdf.substr(0, 600);
}

TEST(PictureFile, UnknownKindOrAFailedDrawingWritesNothing) {
  test::TempDir dir;
  std::string error;
  EXPECT_FALSE(WritePicture(dir / "a.bmp", Box, &error));
  EXPECT_NE(error.find(".png"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "a.bmp"));
  // The kind is accepted here, so the refusal comes from the callback returning false.
  EXPECT_FALSE(WritePicture(dir / "b.png", [](Canvas&) { return false; }, &error));
  EXPECT_FALSE(std::filesystem::exists(dir / "b.png"));
}

}  // namespace
}  // namespace tavrin
