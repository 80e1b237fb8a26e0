#include "render/report/PdfLayoutBox_SingleLine.h"

#include <hpdf.h>

#include "render/report/PdfDrawContext.h"

void PdfLayoutBox_SingleLine::draw(const PdfDrawContext& c) {
  HPDF_Font font = bold ? c.bold_font : c.font;
  const auto size = static_cast<HPDF_REAL>(font_size);
  HPDF_Page_SetFontAndSize(c.page, font, size);
  HPDF_Page_BeginText(c.page);
  const double baseline = y - HPDF_Font_GetAscent(font) * font_size / 1000.0;
  HPDF_Page_TextOut(c.page, static_cast<HPDF_REAL>(c.left_margin), static_cast<HPDF_REAL>(baseline), text.c_str());
  HPDF_Page_EndText(c.page);
}
