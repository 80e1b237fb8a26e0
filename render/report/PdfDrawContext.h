#pragma once
// What a layout box needs to draw on a page of the report being generated.

#include <hpdf.h>

class PdfDrawContext {
 public:
  HPDF_Doc doc = nullptr;          // the document
  HPDF_Page page = nullptr;        // the page the boxes draw on
  HPDF_Font font = nullptr;        // regular font, UTF-8
  HPDF_Font bold_font = nullptr;   // bold font, UTF-8
  double left_margin = 0;          // points
  double right_margin = 0;         // points
  double paper_width = 0;          // points, as chosen (not turned for the page)
  double paper_height = 0;         // points, as chosen
};
