// Every table of program texts in one translation unit: two tables defining the same name in
// one namespace would not compile here (and, split over files, would break the one-definition
// rule silently). Each table keeps its own namespace, so equal names mean different texts.
#include <gtest/gtest.h>

#include <string_view>

#include "app/app_texts.h"
#include "display/display_texts.h"
#include "display/section_output_texts.h"
#include "display/section_picture_texts.h"
#include "editing/borehole_texts.h"
#include "editing/editing_texts.h"
#include "editing/viewer_texts.h"
#include "forward/forward_texts.h"
#include "forward/theoretical_curve_texts.h"
#include "interpretation/interpretation_texts.h"
#include "inversion/inversion_2d_texts.h"
#include "inversion/inversion_texts.h"
#include "io/export_texts.h"
#include "io/io_texts.h"
#include "procedure/procedure_texts.h"
#include "waveform/waveform_texts.h"

namespace tavrin {
namespace {

int Conversions(std::string_view format) {
  int n = 0;
  for (std::size_t i = 0; i + 1 < format.size(); ++i)
    if (format[i] == '%' && format[i + 1] == 's') ++n;
  return n;
}

TEST(TextTables, EqualNamesInTwoTablesKeepTheirOwnTexts) {
  // A diagnostic write names the file and the reason; the viewer hand-over names the file only.
  EXPECT_EQ(Conversions(io_texts::kCannotWriteFile.en), 2);
  EXPECT_EQ(Conversions(io_texts::kCannotWriteFile.ja), 2);
  EXPECT_EQ(Conversions(viewer_texts::kCannotWriteFile.en), 1);
  EXPECT_EQ(Conversions(viewer_texts::kCannotWriteFile.ja), 1);
  EXPECT_NE(viewer_texts::kShowInTavrin.en, std::string_view{});
  EXPECT_NE(section_output_texts::kShowInTavrin.en, std::string_view{});
}

}  // namespace
}  // namespace tavrin
