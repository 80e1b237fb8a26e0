#pragma once
// Text on a report page. Text the page's libharu font shows as it stands
// goes through libharu. A line that needs the fallback fonts
// (PdfFallbackFonts: a character the font lacks, or right-to-left script)
// is drawn as its laid-out glyph outlines, and its characters follow as
// invisible text of the libharu font, in the order written, each over the
// place its cluster is shown at: readers that take the page's positions
// (poppler) and those that take the order of the page's content (mupdf)
// both give the text back as written.
//
// Both are called inside a text object, with the font and size set; the
// text matrix is left as found, at the line's start.

#include <string>

#include <hpdf.h>

class PdfFallbackFonts;

class PdfText {
 public:
  // text with its start at x, y (points) in the current text matrix's turn.
  static void text_out(HPDF_Page page, double x, double y, const std::string& text);
  // text from the current text position, in the current text matrix's turn.
  static void show_text(HPDF_Page page, const std::string& text);

 private:
  // text laid out in fonts, drawn in the turn of matrix with its start at x, y.
  static void draw_line(HPDF_Page page, PdfFallbackFonts& fonts, const HPDF_TransMatrix& matrix, double x, double y,
                        const std::string& text);
};
