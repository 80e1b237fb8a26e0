#pragma once
// One line of text that is never divided (a title, a heading).

#include <string>

#include "render/report/PdfLayoutBox.h"

class PdfLayoutBox_SingleLine : public PdfLayoutBox {
 public:
  double spacing_before = 0;  // points
  double spacing_after = 0;   // points
  double font_size = 0;       // points; also the height
  bool bold = false;          // bold font instead of the regular one
  std::string text;           // UTF-8

  double space_before() const override { return spacing_before; }
  double space_after() const override { return spacing_after; }
  double height() const override { return font_size; }
  bool can_split() const override { return false; }
  double keep_together_height() const override { return 0; }
  std::shared_ptr<PdfLayoutBox> split(double) override { return nullptr; }
  void draw(const PdfDrawContext& context) override;
};
