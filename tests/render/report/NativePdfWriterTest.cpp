/*
 * Checks what NativePdfWriter works out without drawing a page: paper sizes, defaults, settings,
 * font paths, the pixel side for rendering pictures and the refusal of an empty export set, plus
 * the message text of a LibHaru error. The writer is set up through its fields, set_paper_size()
 * or apply_settings() and then asked for derived values, so what a getter returns depends on what
 * was set before it. Where a test has a table of cases, SCOPED_TRACE names the row that fails.
 */
#include "render/report/NativePdfWriter.h"

#include <gtest/gtest.h>

#include "base/i18n/BuiltinErrorTexts.h"
#include "library/export/VNError_CannotGeneratePdf.h"
#include "library/export/VNError_Export_NoImagesToWrite.h"
#include "render/report/VNError_LibHaru.h"
#include "support/CrashLogRecorder.h"
#include "support/TestTranslations.h"

namespace NativePdfWriterTest {

TEST(NativePdfWriterData, PaperSizesInPoints) {
  struct Case {
    int32_t choice;
    double width, height;
  };
  // Sizes are in points, short side first. Choices 6, -1 and 7 give 0 by 0 and don't fall back to
  // a default paper.
  const Case cases[] = {{0, 595, 842},   {1, 842, 1191}, {2, 1191, 1684}, {3, 1684, 2384}, {4, 612, 792},
                        {5, 612, 1008},  {6, 0, 0},      {-1, 0, 0},      {7, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    const auto size = NativePdfWriter::paper_size_in_points(c.choice);
    EXPECT_EQ(size.first, c.width);
    EXPECT_EQ(size.second, c.height);
  }
}

TEST(NativePdfWriterData, ANewWriterHoldsTheDefaults) {
  NativePdfWriter writer;
  EXPECT_EQ(writer.get_paper_width(), 595);
  EXPECT_EQ(writer.get_paper_height(), 842);
  // 20 mm in points: 20 * 72 / 25.4 = 56.6929.
  EXPECT_NEAR(writer.get_left_margin(), 56.69291338582678, 1e-12);
  EXPECT_NEAR(writer.get_right_margin(), 56.69291338582678, 1e-12);
  EXPECT_EQ(writer.num_images_per_page, 2);
  EXPECT_EQ(writer.page_orientation, 1);
  EXPECT_EQ(writer.page_numbering, 1);
  EXPECT_TRUE(writer.get_images().empty());
  EXPECT_EQ(writer.get_root_folder(), nullptr);
  EXPECT_EQ(writer.get_root_folder_description(), nullptr);
  EXPECT_EQ(writer.callback, nullptr);
}

TEST(NativePdfWriterData, SettingsCarryThePaper) {
  struct Case {
    const char* name;
    PdfPaperSize paper;
    double custom_w, custom_h;
    double width, height;
  };
  // The named sizes must win over the zeros in the custom fields. Six images differs from the
  // default of 2, so that check can't pass unless the setting is copied.
  const Case cases[] = {{"a1", PdfPaperSize::a1, 0, 0, 1684, 2384},
                        {"legal", PdfPaperSize::legal, 0, 0, 612, 1008},
                        {"custom", PdfPaperSize::custom, 300, 500, 300, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PdfExportSettings s;
    s.paper_size = c.paper;
    s.custom_paper_width = c.custom_w;
    s.custom_paper_height = c.custom_h;
    s.num_images_per_page = 6;
    s.image_caption_expr = "{image.name}";
    NativePdfWriter writer;
    writer.apply_settings(s);
    EXPECT_EQ(writer.get_paper_width(), c.width);
    EXPECT_EQ(writer.get_paper_height(), c.height);
    EXPECT_EQ(writer.num_images_per_page, 6);
    EXPECT_EQ(writer.image_caption_expr, "{image.name}");
  }
}

TEST(NativePdfWriterData, FontPathsJoinTheDirectory) {
  NativePdfWriter writer;
  // The directory ends in a slash, and the joined path must not double it.
  writer.font_dir = "/usr/share/fonts/";
  writer.regular_font_name = "Roboto-Regular.ttf";
  writer.bold_font_name = "Roboto-Bold.ttf";
  EXPECT_EQ(writer.get_regular_font_path(), "/usr/share/fonts/Roboto-Regular.ttf");
  EXPECT_EQ(writer.get_bold_font_path(), "/usr/share/fonts/Roboto-Bold.ttf");
}

TEST(NativePdfWriterErrors, LibHaruShowsItsDetail) {
  ScopedTranslationPool pool;
  register_error_texts(pool.pool());
  VNError_LibHaru error("cannot create PdfDoc object");
  EXPECT_EQ(error.get_message(), "LibHARU error: \"cannot create PdfDoc object\"");
  // With no short text added yet, the short message equals the full one. The same error object
  // must pick up the text added below, so the message can't be fixed when the error is made.
  EXPECT_EQ(error.get_short_message(), error.get_message());
  pool.add("error:LibHaru-short", "PDF: {}");
  EXPECT_EQ(error.get_short_message(), "PDF: cannot create PdfDoc object");
}

TEST(NativePdfWriterCollect, ExtentAndRenderSide) {
  struct Case {
    const char* name;
    int32_t paper, n, dpi;
    double extent;
    int32_t side;
  };
  // The side is extent * dpi / 72, rounded and held between 1 and kMaxRenderSide: 595 * 150 / 72 =
  // 1239.6 gives 1240, and 421 * 300 / 72 = 1754.2 gives 1754. The extent is the long paper side
  // for one picture, the short side for two, and a half or a third of the long side for four or
  // six.
  const Case cases[] = {
      {"A4, two at 150 dpi", 0, 2, 150, 595, 1240},
      {"A4, four at 300 dpi", 0, 4, 300, 421, 1754},
      {"A4, six at 150 dpi", 0, 6, 150, 842.0 / 3, 585},
      {"A4, one at 9999 dpi: capped", 0, 1, 9999, 842, NativePdfWriter::kMaxRenderSide},
      {"A1, one at 300 dpi: capped", 3, 1, 300, 2384, NativePdfWriter::kMaxRenderSide},
      {"three per page as two", 0, 3, 150, 595, 1240},
      {"negative density", 0, 2, -300, 595, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrashLogRecorder log;
    NativePdfWriter writer;
    writer.set_paper_size(c.paper);
    writer.num_images_per_page = c.n;
    writer.image_dpi = c.dpi;
    EXPECT_NEAR(writer.get_max_image_extent(), c.extent, 1e-9);
    EXPECT_EQ(writer.get_render_size(), c.side);
    // Capping must leave a log entry. Raising a negative result to 1 must not leave this one.
    EXPECT_EQ(log.has_tag("NativePdfWriter::get_render_size"), c.side == NativePdfWriter::kMaxRenderSide);
  }
}

TEST(NativePdfWriterCollect, AnEmptySetIsRefused) {
  NativePdfWriter writer;
  const VNErrorPtr error = writer.set_export_set(ExportImagesSet(), nullptr);
  // Casting a null pointer gives null, so this also stops the test when no error came back, before
  // error is dereferenced.
  ASSERT_NE(std::dynamic_pointer_cast<const VNError_CannotGeneratePdf>(error), nullptr);
  ASSERT_EQ(error->causes.size(), 1u);
  EXPECT_NE(std::dynamic_pointer_cast<const VNError_Export_NoImagesToWrite>(error->causes[0]), nullptr);
  EXPECT_TRUE(writer.get_sections().empty());
}

}  // namespace NativePdfWriterTest
