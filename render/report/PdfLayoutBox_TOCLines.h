#pragma once
// The table-of-contents entries of one folder: an optional heading, then one
// line per picture with leader dots up to its page number. The dots of all
// lines stand on one grid counted from the page's left edge.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/report/PdfLayoutBox.h"

class PdfImage;

class PdfLayoutBox_TOCLines : public PdfLayoutBox {
 public:
  std::string heading;          // UTF-8; drawn only with has_heading
  bool has_heading = false;     // the box starts with its heading
  int32_t level = 0;            // folder depth; indents the entries
  double spacing_before = 8;    // points; there is no spacing after
  double number_inset = 0;      // distance of the page numbers from the right margin, points
  double font_size = 11;        // of the entries, points
  double line_spacing = 1.2;    // line pitch as a multiple of the font size
  double heading_font_size = 11;  // points
  double indent_step = 20;      // indent per level, points
  double dot_pitch = 8;         // distance of the leader dots, points
  double min_number_gap = 20;   // the dots end at least this far before the right margin, points
  bool show_page_numbers = false;  // draw the numbers and the dots
  int32_t keep_lines = 5;       // entries that stay together when divided; -1 all
  std::vector<std::shared_ptr<PdfImage>> entries;  // caption and page number are used

  // Stores the heading and switches it on.
  void set_heading(const std::string& text);
  // Appends an entry.
  void add_entry(const std::shared_ptr<PdfImage>& image);
  // Copies the metrics (for the rest of a split).
  void set_metrics(int32_t keep, double before, double inset, double size, double spacing, double pitch);

  // The height with n entries, points.
  double height_of(double n) const;
  // First and last leader-dot index of a line whose caption is caption_width
  // points wide and whose number starts at number_x; none when first > last.
  std::pair<long, long> dot_range(double left_margin, double right_edge, double caption_width,
                                  double number_x) const;

  double space_before() const override { return spacing_before; }
  double space_after() const override { return 0; }
  double height() const override { return height_of(static_cast<double>(entries.size())); }
  bool can_split() const override;
  double keep_together_height() const override;
  std::shared_ptr<PdfLayoutBox> split(double available) override;
  double first_unit_height() const override { return height_of(1); }
  bool has_content() const override { return !entries.empty(); }
  void draw(const PdfDrawContext& context) override;
};
