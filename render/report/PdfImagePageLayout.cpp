/*
 * Fits content of a given aspect ratio into a slot without distorting it.
 */
#include "render/report/PdfImagePageLayout.h"

PdfImagePageLayout::Rect fit_rect_keeping_aspect(double a, double b, const PdfImagePageLayout::Rect& s) {
  const double r = a / b;
  PdfImagePageLayout::Rect out;
  // 4 : 3 in 200 by 100 becomes 133.3 by 100, moved right by 33.3.
  if (s.width / s.height > r) {
    out.height = s.height;
    out.width = r * s.height;
    out.x = s.x + (s.width - out.width) * 0.5;
    out.y = s.y;
  } else {
    out.width = s.width;
    out.height = s.width / r;
    out.x = s.x;
    out.y = s.y;
  }
  return out;
}
