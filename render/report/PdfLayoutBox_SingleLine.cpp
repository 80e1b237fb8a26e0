/*
 * Draws one line so that its top, not its baseline, stands at y: the font's ascent, in thousandths
 * of the font size, is subtracted first.
 */
#include "render/report/PdfLayoutBox_SingleLine.h"

#include <hpdf.h>

#include "render/report/PdfDrawContext.h"
#include "render/report/PdfText.h"

void PdfLayoutBox_SingleLine::draw(const PdfDrawContext& c) {
  HPDF_Font font = bold ? c.bold_font : c.font;
  const auto size = static_cast<HPDF_REAL>(font_size);
  HPDF_Page_SetFontAndSize(c.page, font, size);
  HPDF_Page_BeginText(c.page);
  const double baseline = y - HPDF_Font_GetAscent(font) * font_size / 1000.0;
  PdfText::text_out(c.page, c.left_margin, baseline, text);
  HPDF_Page_EndText(c.page);
}
