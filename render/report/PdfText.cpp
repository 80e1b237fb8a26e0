#include "render/report/PdfText.h"

#include <algorithm>
#include <vector>

#include "editcore/graphics/text/Utf8.h"
#include "render/report/PdfFallbackFonts.h"

namespace {

HPDF_REAL text_real(double v) { return static_cast<HPDF_REAL>(v); }

// The UTF-8 bytes of each character of text[offset, offset + length); one
// outside what libharu's encoder writes (past U+FFFF) as U+FFFD.
std::vector<std::string> characters_of(const std::string& text, std::size_t offset, std::size_t length) {
  std::vector<std::string> out;
  const char* p = text.c_str() + offset;
  const char* end = p + length;
  while (p < end && *p) {
    const char* start = p;
    const uint32_t c = utf8_next_scalar(p);
    if (p == start) break;
    out.emplace_back(c > 0xFFFF ? std::string("\xEF\xBF\xBD") : std::string(start, p));
  }
  return out;
}

// Fills the outline of every glyph, in text space from the line's start.
void fill_glyphs(HPDF_Page page, PdfFallbackFonts& fonts, const PdfGlyphLine& line, double size) {
  for (const PdfGlyph& g : line.glyphs) {
    const double scale = size / fonts.units_per_em(g.font_index);
    HPDF_Page_GSave(page);
    HPDF_Page_Concat(page, text_real(scale), 0, 0, text_real(scale), text_real(g.x * size), text_real(g.y * size));
    if (fonts.append_outline(page, g.font_index, g.glyph_index)) HPDF_Page_Fill(page);
    HPDF_Page_GRestore(page);
  }
}

}  // namespace

void PdfText::text_out(HPDF_Page page, double x, double y, const std::string& text) {
  const auto fonts = PdfFallbackFonts::find(HPDF_Page_GetCurrentFont(page));
  if (!fonts || !fonts->needs_layout(text)) {
    HPDF_Page_TextOut(page, text_real(x), text_real(y), text.c_str());
    return;
  }
  draw_line(page, *fonts, HPDF_Page_GetTextMatrix(page), x, y, text);
}

void PdfText::show_text(HPDF_Page page, const std::string& text) {
  const auto fonts = PdfFallbackFonts::find(HPDF_Page_GetCurrentFont(page));
  if (!fonts || !fonts->needs_layout(text)) {
    HPDF_Page_ShowText(page, text.c_str());
    return;
  }
  const HPDF_Point at = HPDF_Page_GetCurrentTextPos(page);
  draw_line(page, *fonts, HPDF_Page_GetTextMatrix(page), at.x, at.y, text);
}

void PdfText::draw_line(HPDF_Page page, PdfFallbackFonts& fonts, const HPDF_TransMatrix& m, double x, double y,
                        const std::string& text) {
  HPDF_Font font = HPDF_Page_GetCurrentFont(page);
  const double size = HPDF_Page_GetCurrentFontSize(page);
  const PdfGlyphLine line = fonts.layout(text);
  // Paths may not stand inside a text object.
  HPDF_Page_EndText(page);
  HPDF_Page_GSave(page);
  HPDF_Page_Concat(page, m.a, m.b, m.c, m.d, text_real(x), text_real(y));
  fill_glyphs(page, fonts, line, size);
  HPDF_Page_GRestore(page);
  HPDF_Page_BeginText(page);
  // Each character is stretched over its share of its cluster, from the left
  // in a left-to-right run and from the right in a right-to-left one.
  HPDF_Page_SetTextRenderingMode(page, HPDF_INVISIBLE);
  for (const PdfCluster& cluster : line.clusters) {
    const auto characters = characters_of(text, cluster.offset, cluster.length);
    if (characters.empty()) continue;
    const double share = (cluster.right - cluster.left) * size / static_cast<double>(characters.size());
    for (std::size_t k = 0; k < characters.size(); ++k) {
      const std::string& c = characters[k];
      const double at = cluster.rtl ? cluster.right * size - static_cast<double>(k + 1) * share
                                    : cluster.left * size + static_cast<double>(k) * share;
      const HPDF_TextWidth w =
          HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(c.data()), static_cast<HPDF_UINT>(c.size()));
      const double natural = w.width * size / 1000.0;
      // A zero share would make the matrix singular.
      const double stretch = natural > 0 ? std::max(share / natural, 0.01) : 1.0;
      HPDF_Page_SetTextMatrix(page, text_real(m.a * stretch), text_real(m.b * stretch), m.c, m.d,
                              text_real(x + m.a * at), text_real(y + m.b * at));
      HPDF_Page_ShowText(page, c.c_str());
    }
  }
  HPDF_Page_SetTextRenderingMode(page, HPDF_FILL);
  HPDF_Page_SetTextMatrix(page, m.a, m.b, m.c, m.d, text_real(x), text_real(y));
}
