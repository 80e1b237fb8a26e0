#include "desktop/pdf/PdfPageImport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "PdfImportFixture.h"
#include "base/core/Path.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_EntityInitialization.h"
#include "library/script/StringScriptFormatter.h"
#include "library/storage/DataBundle.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageWriter_JPEG.h"
#include "media/pdf/PdfReader_Poppler.h"
#include "media/pdf/VNError_PdfReader_CannotOpenPdfPage.h"
#include "render/background/VNError_CannotRenderImage.h"

namespace PdfPageImportTest {

// A reader around poppler's that can claim another page size or hand back
// a bitmap of its own, and counts the renders asked for.
class RiggedReader : public PdfReader {
 public:
  explicit RiggedReader(PdfReader& inner) : inner_(inner) {}
  VNResult<void> load_document(const Path& path) override { return inner_.load_document(path); }
  int32_t get_page_count() override { return inner_.get_page_count(); }
  VNResult<void> load_page(int32_t index) override { return inner_.load_page(index); }
  PdfPageSize get_page_size() override { return size ? *size : inner_.get_page_size(); }
  VNResult<std::shared_ptr<BitmapImage>> render_page(int32_t pw, int32_t ph, int32_t rx, int32_t ry, int32_t rw,
                                                     int32_t rh, bool bgra) override {
    ++renders;
    if (bitmap) return bitmap;
    return inner_.render_page(pw, ph, rx, ry, rw, rh, bgra);
  }

  std::optional<PdfPageSize> size;
  std::shared_ptr<BitmapImage> bitmap;
  int renders = 0;

 private:
  PdfReader& inner_;
};

class PdfPageImport : public testing::Test, public PdfImportFixture {
 protected:
  PdfPageImportSettings at(int32_t dpi, const std::string& file_name) {
    PdfPageImportSettings s;
    s.dpi = dpi;
    s.file_name = file_name;
    return s;
  }
};

TEST(PdfFileStem, ByTheSuffix) {
  const struct {
    const char* name;
    std::optional<std::string> stem;
  } cases[] = {
      {"scan.pdf", "scan"},
      {"SCAN.PDF", "SCAN"},
      {"scan.final.pdf", "scan.final"},
      {"Plans.PDF", "Plans"},
      {"Grundriss Küche.Pdf", "Grundriss Küche"},
      {"scan", std::nullopt},
      {"scan.pdf.txt", std::nullopt},
      {"pdf", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(pdf_file_stem(c.name), c.stem) << c.name;
}

// The whole file name is the script's "filename", so that its stem strips
// one suffix only; a name without ".pdf" takes the title without a name.
TEST_F(PdfPageImport, TitlesFromTheFileName) {
  const std::string path = three_colours("doc.pdf");
  PdfReader_Poppler reader;
  ASSERT_TRUE(reader.load_document(Path(path)).ok());
  const struct {
    const char* file_name;
    int32_t page;
    const char* title;
  } cases[] = {
      {"scan.final.pdf", 0, "scan.final, page 1"},
      {"Plans.PDF", 2, "Plans, page 3"},
      {"SCAN.PDF", 1, "SCAN, page 2"},
      {"Küche.pdf", 0, "Küche, page 1"},
      {"scan", 1, "PDF import, page 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file_name);
    auto made = import_pdf_page(reader, c.page, at(50, c.file_name), root_folder());
    ASSERT_TRUE(made.ok()) << made.get_error()->get_full_message();
    EXPECT_EQ(made.value()->get_title(), c.title);
  }
}

// An expression that does not parse gives its error text; the page still comes in.
TEST_F(PdfPageImport, ExpressionsWithSyntaxErrors) {
  NewImageSource named{kNewImageFromPdfPage, TriBool::True, TriBool::Undefined};
  get_entity_initialization_prefs().set_image_title_expr(named, "{filename.stem");
  get_entity_initialization_prefs().set_image_notes_expr(kNewImageFromPdfPage, "page {page");
  PdfReader_Poppler reader;
  ASSERT_TRUE(reader.load_document(Path(three_colours("doc.pdf"))).ok());
  auto made = import_pdf_page(reader, 0, at(50, "doc.pdf"), root_folder());
  ASSERT_TRUE(made.ok()) << made.get_error()->get_full_message();
  // The formatter's own error text, as any expression that does not parse gives it.
  const std::string error_text = StringScriptFormatter().format_or_error_message("{filename.stem");
  EXPECT_NE(error_text, "{filename.stem");
  EXPECT_EQ(made.value()->get_title(), error_text);
  EXPECT_EQ(colour_name(jpeg_facts(made.value())), "red");
  get_entity_initialization_prefs().set_image_title_expr(named, "");
  get_entity_initialization_prefs().set_image_notes_expr(kNewImageFromPdfPage, "");
}

TEST_F(PdfPageImport, PixelsAndCalibration) {
  PdfReader_Poppler reader;
  ASSERT_TRUE(reader.load_document(Path(pdf("mixed.pdf", {{kA4Width, kA4Height, TestPdfContent::Green},
                                                          {kLetterWidth, kLetterHeight, TestPdfContent::Blue}})))
                  .ok());
  ScaleRatio hundred;
  hundred.set_unitless(true, 100);
  const struct {
    const char* label;
    int32_t page;
    int32_t dpi;
    bool calibrate;
    int width, height;
    const char* colour;
  } cases[] = {
      {"A4 at 300 dpi, calibrated", 0, 300, true, 2479, 3508, "green"},
      {"Letter at 100 dpi, not calibrated", 1, 100, false, 850, 1100, "blue"},
      {"A4 at 50 dpi, calibrated", 0, 50, true, 413, 585, "green"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PdfPageImportSettings settings = at(c.dpi, "mixed.pdf");
    settings.calibrate = c.calibrate;
    settings.scale = hundred;
    auto made = import_pdf_page(reader, c.page, settings, root_folder());
    ASSERT_TRUE(made.ok()) << made.get_error()->get_full_message();
    const JpegFacts facts = jpeg_facts(made.value());
    ASSERT_TRUE(facts.read);
    EXPECT_EQ(facts.width, c.width);
    EXPECT_EQ(facts.height, c.height);
    EXPECT_EQ(colour_name(facts), c.colour);
    const nlohmann::json vnm = annotation(made.value());
    ASSERT_TRUE(vnm.is_object()) << made.value()->get_path().to_string();
    const nlohmann::json background = vnm.value("background", nlohmann::json::object());
    if (c.calibrate) {
      EXPECT_EQ(background.value("implicit-resolution-dpi", 0.0), double(c.dpi)) << background.dump();
      // 1 : 100 as plain numbers: the real side, the image side left at 1.
      EXPECT_EQ(background.value("scale-numerator", 0.0), 100.0) << background.dump();
      EXPECT_FALSE(background.contains("scale-denominator")) << background.dump();
    } else {
      EXPECT_FALSE(background.contains("implicit-resolution-dpi")) << background.dump();
      EXPECT_FALSE(background.contains("scale-numerator") || background.contains("scale-ratio")) << background.dump();
    }
  }
}

// Every failure after the new bundle was made takes it away again.
TEST_F(PdfPageImport, AFailedPageLeavesNothing) {
  PdfReader_Poppler poppler;
  ASSERT_TRUE(poppler.load_document(Path(three_colours("doc.pdf"))).ok());
  auto too_wide = BitmapImage::create(ImageWriter_JPEG::kMaxSide + 1, 1, PixelFormat::RGBA8);
  ASSERT_TRUE(too_wide.ok());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* label;
    int32_t page;
    std::optional<PdfPageSize> size;
    bool own_bitmap;
    int32_t dpi;
    bool render_error;  // VNError_CannotRenderImage, else the page's error
    int renders;
  } cases[] = {
      {"no such page", 7, std::nullopt, false, 50, false, 0},
      {"a page without area", 0, PdfPageSize{0, 0}, false, 50, false, 0},
      {"a page of no finite size", 0, PdfPageSize{nan, kA4Height}, false, 50, false, 0},
      // 8000 points at 600 dpi: 66667 pixels, beyond what a JPEG holds.
      {"a page beyond the JPEG limit", 0, PdfPageSize{20, 8000}, false, 600, true, 0},
      {"a picture the writer refuses", 0, std::nullopt, true, 50, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RiggedReader reader(poppler);
    reader.size = c.size;
    if (c.own_bitmap) reader.bitmap = too_wide.value();
    auto made = import_pdf_page(reader, c.page, at(c.dpi, "doc.pdf"), root_folder());
    ASSERT_FALSE(made.ok());
    if (c.render_error) {
      auto* error = dynamic_cast<const VNError_CannotRenderImage*>(made.get_error().get());
      ASSERT_NE(error, nullptr) << made.get_error()->get_full_message();
      EXPECT_EQ(error->get_name(), std::string("doc, page ") + std::to_string(c.page + 1));
    } else {
      EXPECT_NE(dynamic_cast<const VNError_PdfReader_CannotOpenPdfPage*>(made.get_error().get()), nullptr)
          << made.get_error()->get_full_message();
    }
    EXPECT_EQ(reader.renders, c.renders);
    EXPECT_EQ(root_entries(), std::vector<std::string>{});
  }
  // The next page still comes in, under the name the failed ones would have had.
  auto made = import_pdf_page(poppler, 0, at(50, "doc.pdf"), root_folder());
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(root_entries(), std::vector<std::string>{made.value()->get_path().get_last_part()});
  EXPECT_EQ(made.value()->get_title(), "doc, page 1");
}

}  // namespace PdfPageImportTest
