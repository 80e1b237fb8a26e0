#pragma once
// A word-wrapped block of text over the width between the margins; it may
// be divided between lines once it holds at least keep_lines of them.

#include <cstdint>
#include <string>
#include <vector>

#include "render/report/PdfLayoutBox.h"

class NativePdfWriter;

class PdfLayoutBox_WrappedText : public PdfLayoutBox {
 public:
  double spacing_before = 15;  // points
  double spacing_after = 15;   // points
  double font_size = 11;       // points
  double line_spacing = 1.2;   // line pitch as a multiple of the font size
  int32_t keep_lines = 5;      // lines that stay together when divided; -1 all
  std::vector<std::string> lines;  // UTF-8, without line feeds

  // Replaces the lines by text wrapped with the writer's regular font over
  // its paper width less the margins.
  void set_text(const std::string& text, const NativePdfWriter& writer);
  // Copies the metrics (for the rest of a split).
  void set_metrics(int32_t keep, double before, double after, double size, double spacing);

  // The height of n lines, points: the last line counts one font size.
  double height_of(double n) const;

  double space_before() const override { return spacing_before; }
  double space_after() const override { return spacing_after; }
  double height() const override { return height_of(static_cast<double>(lines.size())); }
  bool can_split() const override;
  double keep_together_height() const override;
  std::shared_ptr<PdfLayoutBox> split(double available) override;
  double first_unit_height() const override { return height_of(1); }
  bool has_content() const override { return !lines.empty(); }
  void draw(const PdfDrawContext& context) override;
};
