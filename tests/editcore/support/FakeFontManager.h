#pragma once
// A font manager with metrics a test can work out by hand: every code point
// advances by half the font size, glyphs rise 0.8 and drop 0.2 of the size.
// So a text of n code points is n·size/2 wide and size high, and its top
// offset is 2·outline − 0.8·size. It records what it is asked.

#include <string>
#include <vector>

#include "editcore/graphics/FontManager.h"
#include "editcore/graphics/TextStyle.h"
#include "editcore/graphics/text/FittedParagraph.h"
#include "editcore/graphics/text/TextLayout.h"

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
  // The rest of the interface does nothing here.
  int32_t addFontFile(const std::string&, const FontDescription&) override { return 0; }
  void selectFont(const FontDescription&) override {}
  FittedParagraph fitParagraph(const char*, const TextStyle&, TextAlignment, bool, double) override;
  TextLayout layoutText(const char*, const TextStyle&, TextAlignment, bool, double) override { return {}; }
  int renderParagraph(EditCoreGraphics*, const FittedParagraph&, const TextStyle&, int, double, double, double,
                      double) override {
    return 0;
  }
  int renderLayout(EditCoreGraphics*, const TextLayout&, const TextStyle&, int, double, double, double,
                   double) override {
    return 0;
  }
  void renderParagraphFrames(EditCoreGraphics*, const FittedParagraph&, double, double, double, double) override {}
  void setReservedA(int32_t) override {}
  void setReservedB(int32_t) override {}
  void setUseStamp(int32_t) override {}
  int32_t getUseStamp() override { return 0; }

  std::vector<Measure> measures;
  std::vector<Render> renders;
};
