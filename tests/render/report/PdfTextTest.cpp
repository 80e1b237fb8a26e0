#include "render/report/PdfText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "render/report/PdfTestDocument.h"
#include "support/FsScratch.h"

namespace PdfTextTest {

using PdfTestDocument::run;

// The grey levels of a binary PGM (as pdftoppm -gray writes it); empty when
// the file is no such image.
std::vector<unsigned char> pgm_pixels(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, max = 0;
  in >> magic >> width >> height >> max;
  in.get();
  if (magic != "P5" || width <= 0 || height <= 0 || max != 255) return {};
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  return in ? pixels : std::vector<unsigned char>{};
}

struct Shown {
  std::string text;
  bool turned;  // upwards, as a table's turned titles, through show_text
};

// One page per text: that text, 30 points high, drawn through PdfText.
std::vector<std::vector<unsigned char>> rendered(const std::vector<Shown>& texts,
                                                 const std::vector<PdfFallbackFonts::Source>& fallbacks,
                                                 const FsScratchDir& dir, const std::string& name) {
  PdfTestDocument::Doc doc;
  doc.fall_back_to(fallbacks);
  for (const Shown& shown : texts) {
    HPDF_Page page = doc.add_page(400, 400);
    HPDF_Page_SetFontAndSize(page, doc.regular, 30);
    HPDF_Page_BeginText(page);
    if (shown.turned) {
      HPDF_Page_SetTextMatrix(page, 0, 1, -1, 0, 200, 20);
      PdfText::show_text(page, shown.text);
    } else {
      PdfText::text_out(page, 20, 200, shown.text);
    }
    HPDF_Page_EndText(page);
  }
  const std::string pdf = (dir / (name + ".pdf")).to_string();
  if (!doc.save(pdf)) return {};
  run("pdftoppm -gray -r 72 '" + pdf + "' '" + (dir / name).to_string() + "'");
  std::vector<std::vector<unsigned char>> pages;
  for (std::size_t i = 1; i <= texts.size(); ++i)
    pages.push_back(pgm_pixels((dir / (name + "-" + std::to_string(i) + ".pgm")).to_string()));
  return pages;
}

// Arabic and Chinese drawn with the program's fonts show their glyphs, also
// turned: the page has ink, and that ink is not where the report's font
// alone puts its empty boxes; and the text reads back as written.
TEST(PdfText, ArabicAndChineseShowTheirGlyphs) {
  const std::vector<Shown> texts = {{"مرحبا بالعالم", false}, {"السلام عليكم", false}, {"北京 中文 图片", false},
                                    {"样本（3）", false},       {"مرحبا", true},           {"图片", true}};
  FsScratchDir dir;
  const auto drawn = rendered(texts, PdfTestDocument::program_fonts(), dir, "fonts");
  const auto boxes = rendered(texts, {}, dir, "boxes");
  ASSERT_EQ(drawn.size(), texts.size());
  ASSERT_EQ(boxes.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i].text);
    ASSERT_EQ(drawn[i].size(), boxes[i].size());
    ASSERT_FALSE(drawn[i].empty());
    std::size_t ink = 0, box_ink = 0, differ = 0;
    for (std::size_t p = 0; p < drawn[i].size(); ++p) {
      const bool a = drawn[i][p] < 128, b = boxes[i][p] < 128;
      ink += a ? 1 : 0;
      box_ink += b ? 1 : 0;
      differ += a != b ? 1 : 0;
    }
    EXPECT_GT(ink, 100u);
    EXPECT_GT(box_ink, 100u);
    // most of the ink of either lies where the other has none
    EXPECT_GT(differ, (ink + box_ink) / 2);
  }
  const std::string pdf = "'" + (dir / "fonts.pdf").to_string() + "'";
  const std::string poppler = run("pdftotext " + pdf + " - 2>/dev/null");
  const std::string mupdf = run("mutool draw -q -N -F txt -o - " + pdf + " 2>/dev/null");
  for (const Shown& shown : texts) {
    // poppler puts a right-to-left line between directional marks
    EXPECT_NE(poppler.find(shown.text), std::string::npos) << shown.text << "\n" << poppler;
    EXPECT_NE(mupdf.find(shown.text), std::string::npos) << shown.text << "\n" << mupdf;
  }
}

}  // namespace PdfTextTest
