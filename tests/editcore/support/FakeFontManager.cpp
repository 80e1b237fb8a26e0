/*
 * Computes text boxes from code point count and font size alone, and logs the measure and render
 * calls.
 */
#include "editcore/support/FakeFontManager.h"

int FakeFontManager::code_points(const std::string& text) {
  int n = 0;
  // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so the two bytes C3 A9 count as
  // one.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

BoundingBox FakeFontManager::getBoundingBox(EditCoreGraphics* graphics, const char* text, const TextStyle& style,
                                            double* advance) {
  measures.push_back({graphics, text, style});
  const int n = code_points(text);
  const double width = n * kAdvance * style.size;
  if (advance) *advance = width;
  // For empty text, advance has already been set to 0 here.
  if (n == 0) return BoundingBox(0, 2 * style.outline_width, 0, 0);
  // Three code points at size 10 with outline 1 give width 15, top 2 - 8 = -6 and height 10.
  return BoundingBox(0, 2 * style.outline_width - kAscent * style.size, width, (kAscent + kDescent) * style.size);
}

int FakeFontManager::renderString(EditCoreGraphics* graphics, const char* text, const TextStyle& style, int grow,
                                  double x, double y, double dx, double dy) {
  renders.push_back({graphics, text, style, grow, x, y, dx, dy});
  return 0;
}

FittedParagraph FakeFontManager::fitParagraph(const char*, const TextStyle&, TextAlignment, bool, double) {
  return FittedParagraph();
}
