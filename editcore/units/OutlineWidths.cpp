/*
 * Derives outline widths from magnified sizes; the cap takes hold from about 3.33 for lines and
 * from 20 for text.
 */
#include "editcore/units/OutlineWidths.h"

#include <algorithm>

double outline_width_for_line(double line_width, double magnification) {
  return std::min(line_width * magnification * 0.3, 1.0);
}

double outline_width_for_text(double font_size, double magnification) {
  return std::min(font_size * magnification * 0.05, 1.0);
}
