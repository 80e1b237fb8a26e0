#pragma once
// A font manager with metrics a test can work out by hand: every code point
// advances by half the font size, glyphs rise 0.8 and drop 0.2 of the size.
// So a text of n code points is n·size/2 wide and size high, and its top
// offset is 2·outline − 0.8·size. It records what it is asked.

#include <string>
#include <vector>

#include "editcore/graphics/FontManager.h"
#include "editcore/graphics/TextStyle.h"

class FakeFontManager : public FontManager {
 public:
  struct Measure {
    EditCoreGraphics* graphics;
    std::string text;
    TextStyle style;
  };
  struct Render {
    EditCoreGraphics* graphics;
    std::string text;
    TextStyle style;
    int grow;
    double x, y, dx, dy;
  };

  static constexpr double kAdvance = 0.5;  // per code point, in font sizes
  static constexpr double kAscent = 0.8;
  static constexpr double kDescent = 0.2;

  // The number of code points of UTF-8 text (bytes that start a sequence).
  static int code_points(const std::string& text);

  BoundingBox getBoundingBox(EditCoreGraphics* graphics, const char* text, const TextStyle& style,
                             double* advance) override;
  int renderString(EditCoreGraphics* graphics, const char* text, const TextStyle& style, int grow, double x,
                   double y, double dx, double dy) override;

  std::vector<Measure> measures;
  std::vector<Render> renders;
};
