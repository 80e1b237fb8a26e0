#pragma once
// Where the pictures, their notes and the separator lines of one image page
// go. Points, measured from the page's upper edge downwards.

#include <vector>

class PdfImagePageLayout {
 public:
  struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
  };
  struct Line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  };

  double title_line_height = 0;   // th, points
  double title_font_size = 0;     // points
  double notes_font_size = 0;     // points
  std::vector<Line> lines;        // separators between the slots
  std::vector<Rect> image_slots;  // row by row, left to right
  std::vector<Rect> notes_slots;  // one per image slot when notes are shown, else none
};

// Content of aspect a : b placed in rect: full height and centred across
// when rect is wider than the content, else full width at rect's top.
PdfImagePageLayout::Rect fit_rect_keeping_aspect(double a, double b, const PdfImagePageLayout::Rect& rect);
