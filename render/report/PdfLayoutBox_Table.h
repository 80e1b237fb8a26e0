#pragma once
// A template's table on the report's front pages: a ruled grid with one line
// of text per cell, optional column titles turned upwards, links on cells
// with a web address, and the header rows repeated where the table goes on
// over the next page. Every piece of a divided table has the same columns,
// measured over the whole table.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <hpdf.h>

#include "library/tables/Table.h"
#include "render/report/PdfLayoutBox.h"

class PdfLayoutBox_Table : public PdfLayoutBox {
 public:
  // The whole table, measured and printed.
  explicit PdfLayoutBox_Table(const Table& table);

  // Spacing above the box, points.
  void set_spacing_before(double points) { spacing_before_ = points; }
  // Size of every cell text, points; the rows are 1.2 times as high.
  void set_font_size(double points);
  // The first row holds titles printed turned, in a row title_height points high.
  void set_vertical_titles(bool vertical, double title_height);

  double get_font_size() const { return font_size_; }
  double get_row_height() const { return row_height_; }
  // The rows this piece prints.
  const Table& get_rows() const { return row_table_; }
  // Whether this piece starts with the turned title row.
  bool starts_with_titles() const { return titles_first_; }

  // Columns a cell starting at column covers of a table of columns: span
  // counted as at least 1 and ending at the last column, so that every walk
  // over the cells advances and stays in the table.
  static int covered_columns(int column, int span, int columns);
  // Whether text is an http: or https: address, the only links made.
  static bool is_web_link(const std::string& text);
  // The column edges, left_margin first, over the measured table with font
  // between left_margin and right_edge.
  std::vector<double> column_edges(HPDF_Font font, double left_margin, double right_edge) const;

  double space_before() const override { return spacing_before_; }
  double space_after() const override { return 0; }
  double height() const override;
  // More rows than the rows kept together.
  bool can_split() const override;
  double keep_together_height() const override;
  std::shared_ptr<PdfLayoutBox> split(double available) override;
  // Whether a row that is no header row is left.
  bool has_content() const override;
  // The first row and one more.
  double first_unit_height() const override;
  void draw(const PdfDrawContext& context) override;

  double line_width = 0.33;  // of the grid, points
  int32_t keep_rows = 5;     // rows that stay together at the start

 private:
  double first_row_height() const;

  Table measure_table_;
  Table row_table_;
  double spacing_before_ = 28;
  double font_size_ = 10;
  double row_height_ = 12;
  bool vertical_titles_ = false;  // the measured table's first row is turned
  bool titles_first_ = false;     // this piece starts with that row
  double title_row_height_ = 0;
};
