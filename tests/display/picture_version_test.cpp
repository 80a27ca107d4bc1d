// The pictures the program writes name the version that made them, where the format has room:
// a comment in SVG, the Creator of a PDF.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "display/picture_file.h"
#include "display/svg_canvas.h"
#include "support/project_version.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

bool Draw(Canvas& c) {
  c.MoveTo({0, 0});
  c.LineTo({1000, -1000});
  return true;
}

TEST(PictureVersion, SvgAndPdfNameTheVersionTheBuildDeclares) {
  const std::string version = test::DeclaredProjectVersion();
  ASSERT_FALSE(version.empty());
  test::TempDir dir;
  for (const char* name : {"v.svg", "v.pdf"}) {
    std::string error;
    ASSERT_TRUE(WritePicture(dir / name, Draw, &error)) << error;
    const std::string bytes = test::TempDir::Read(dir / name);
    EXPECT_NE(bytes.find("Tavrin " + version), std::string::npos) << name;
  }
  // The comment comes after the XML declaration, which must stay first.
  SvgCanvas svg;
  Draw(svg);
  const std::string doc = svg.Document();
  EXPECT_EQ(doc.rfind("<?xml", 0), 0u);
  EXPECT_NE(doc.find("<!-- Tavrin " + version + " -->"), std::string::npos);
}

}  // namespace
}  // namespace tavrin
