/*
 * Lays out a table, cuts it between rows and draws its grid, texts and web links. Two copies of
 * the table are held: one stays whole and fixes the column widths, the other holds just the rows
 * of this piece. A split shortens the second copy alone, so the columns line up on every page. The
 * font size must be set before heights are asked for, because row height and cell padding derive
 * from it.
 */
#include "render/report/PdfLayoutBox_Table.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "render/report/PdfDrawContext.h"
#include "render/report/PdfTextMeasure.h"
#include "render/report/PdfText.h"

namespace {

// The text a cell prints: one line, no blanks at the ends.
std::string printed_text(const TableCell& cell, char separator) {
  // Line feeds become blanks before trimming, so a text made up of blanks and line feeds comes out
  // empty and its cell is skipped by draw.
  std::string text = cell.to_display_text(separator, true);
  std::replace(text.begin(), text.end(), '\n', ' ');
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

PdfLayoutBox_Table::PdfLayoutBox_Table(const Table& table) : measure_table_(table), row_table_(table) {}

void PdfLayoutBox_Table::set_font_size(double points) {
  font_size_ = points;
  // The extra fifth is the room around the text: 10 points give a row of 12, and column_edges and
  // draw take their padding from the difference of 2.
  row_height_ = 1.2 * points;
}

void PdfLayoutBox_Table::set_vertical_titles(bool vertical, double title_height) {
  vertical_titles_ = vertical;
  // A box starts with turned titles when they are switched on; split may clear this for a
  // continuation while the column widths still allow for them.
  titles_first_ = vertical;
  title_row_height_ = title_height;
}

int PdfLayoutBox_Table::covered_columns(int column, int span, int columns) {
  // A span of 5 at column 2 of 4 is cut to 2, and a span of 0 counts as 1. Loops that step by the
  // result therefore move on, and the index of the right edge stays within the edges.
  return std::max(1, std::min(span, columns - column));
}

bool PdfLayoutBox_Table::is_web_link(const std::string& text) {
  auto starts = [&](const char* scheme) {
    const std::size_t n = std::char_traits<char>::length(scheme);
    if (text.size() < n) return false;
    // The text is lowered before comparing, so the schemes must be given in lower case; "HTTPS:"
    // matches too. The cast is needed because tolower is undefined for negative char values.
    for (std::size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i]) return false;
    return true;
  };
  return starts("http:") || starts("https:");
}

double PdfLayoutBox_Table::first_row_height() const { return titles_first_ ? title_row_height_ : row_height_; }

double PdfLayoutBox_Table::height() const {
  const int rows = row_table_.get_row_count();
  if (rows == 0) return 0;
  // With rows of 12 and turned titles of 60, four rows take 12 * 3 + 60 = 96 points.
  return row_height_ * (rows - 1) + first_row_height();
}

bool PdfLayoutBox_Table::can_split() const { return keep_rows < row_table_.get_row_count(); }

double PdfLayoutBox_Table::keep_together_height() const { return row_height_ * (keep_rows - 1) + first_row_height(); }

double PdfLayoutBox_Table::first_unit_height() const {
  // A second row is counted in, so that a title row is not accepted as a piece of its own.
  return first_row_height() + (row_table_.get_row_count() > 1 ? row_height_ : 0);
}

bool PdfLayoutBox_Table::has_content() const {
  // Header rows are repeated in a continuation, so a rest made up of them alone has nothing new to
  // print.
  for (int r = 0; r < row_table_.get_row_count(); ++r)
    if (row_table_.get_row_kind(r) != TableRowKind::header) return true;
  return false;
}

std::shared_ptr<PdfLayoutBox> PdfLayoutBox_Table::split(double available) {
  // The first row counts at its own height, a turned title row included, so
  // that the piece that stays never ends below the available height.
  const double first = first_row_height();
  const int rows = row_table_.get_row_count();
  int m = 0;
  if (available >= first && row_height_ > 0) {
    // With 100 points, titles of 60 and rows of 12, floor(40 / 12) = 3 more rows fit, so m is 4
    // and the piece is 96 high. The comparison with rows comes before the cast, which a huge
    // quotient would overflow.
    const double more = std::floor((available - first) / row_height_);
    m = more >= rows ? rows : 1 + static_cast<int>(more);
  }
  m = std::min(m, rows);
  // The rest is built from the whole table for measuring, then given the rows this piece holds
  // now. This must happen before the rows are cut below.
  auto rest = std::make_shared<PdfLayoutBox_Table>(measure_table_);
  rest->row_table_ = row_table_;
  rest->spacing_before_ = spacing_before_;
  rest->set_font_size(font_size_);
  rest->line_width = line_width;
  rest->keep_rows = keep_rows;
  // The continuation measures its columns as this piece does; it starts with
  // the turned titles when this piece did, since header rows are repeated.
  rest->vertical_titles_ = vertical_titles_;
  rest->title_row_height_ = title_row_height_;
  rest->titles_first_ = titles_first_ && rows > 0 && row_table_.get_row_kind(0) == TableRowKind::header;
  while (row_table_.get_row_count() > m) row_table_.remove_row(row_table_.get_row_count() - 1);
  // Going backwards keeps the lower indices valid while rows are removed. A header and three data
  // rows cut at m = 2 leave the header and the first data row here, and the header and the last
  // two in the rest.
  for (int r = m - 1; r >= 0; --r)
    if (rest->row_table_.get_row_kind(r) != TableRowKind::header) rest->row_table_.remove_row(r);
  return rest;
}

std::vector<double> PdfLayoutBox_Table::column_edges(HPDF_Font font, double left_margin, double right_edge) const {
  const int columns = measure_table_.get_column_count();
  // Side padding is three times the padding above the text: 3 points for a 10 point font in a row
  // of 12.
  const double h = 3 * (row_height_ - font_size_) / 2;
  std::vector<double> minimal(static_cast<std::size_t>(std::max(columns, 0)), 0.0);
  for (int r = 0; r < measure_table_.get_row_count(); ++r) {
    for (int c = 0; c < columns; ++c) {
      double width = 0;
      if (r == 0 && vertical_titles_) {
        // A turned title takes up one line's height across its column, however long it is.
        width = row_height_;
      } else {
        const TableCell& cell = measure_table_.cell_const(r, c);
        // A spanning cell's width belongs to no single column, so it does not widen the one it
        // starts in.
        if (cell.column_span > 1) continue;
        const std::string text = cell.to_display_text(',', true);
        if (text.empty()) continue;
        width = PdfTextMeasure::text_width(font, text, font_size_) + 2 * h;
      }
      minimal[static_cast<std::size_t>(c)] = std::max(minimal[static_cast<std::size_t>(c)], width);
    }
  }
  double used = 0, weights = 0;
  std::vector<double> weight(minimal.size(), 0.0);
  for (std::size_t c = 0; c < minimal.size(); ++c) {
    used += minimal[c];
    // A column without measured text keeps weight 0 and so stays at width 0, taking no share of
    // the spare width.
    if (minimal[c] != 0) weight[c] = measure_table_.get_relative_column_width(static_cast<int>(c));
    weights += weight[c];
  }
  const double spare = right_edge - left_margin - used;
  std::vector<double> edges{left_margin};
  for (std::size_t c = 0; c < minimal.size(); ++c) {
    // Minimal widths 40 and 60 with weights 1 and 3 and 100 points to spare become 65 and 135.
    // When the texts need more than the page offers, spare is negative and the columns shrink by
    // the same shares.
    const double width = weights != 0 ? minimal[c] + spare * weight[c] / weights : minimal[c];
    edges.push_back(edges.back() + width);
  }
  return edges;
}

void PdfLayoutBox_Table::draw(const PdfDrawContext& ctx) {
  HPDF_Page page = ctx.page;
  const int columns = row_table_.get_column_count();
  const int rows = row_table_.get_row_count();
  if (!page || rows == 0) return;
  const double page_width = HPDF_Page_GetWidth(page);
  const std::vector<double> X = column_edges(ctx.font, ctx.left_margin, page_width - ctx.right_margin);
  std::vector<double> Y{y};
  // Y holds one more edge than there are rows: row i lies between Y[i] and the lower Y[i + 1].
  for (int i = 1; i <= rows; ++i) Y.push_back(y - first_row_height() - (i - 1) * row_height_);
  const auto f = [](double v) { return static_cast<HPDF_REAL>(v); };

  HPDF_Page_SetGrayStroke(page, 0);
  HPDF_Page_SetLineWidth(page, f(line_width));
  for (double edge : Y) {
    HPDF_Page_MoveTo(page, f(X.front()), f(edge));
    HPDF_Page_LineTo(page, f(X.back()), f(edge));
  }
  // Only the left side is drawn here; the right side of the grid comes from the right borders of
  // the last cells.
  HPDF_Page_MoveTo(page, f(X.front()), f(Y.front()));
  HPDF_Page_LineTo(page, f(X.front()), f(Y.back()));
  HPDF_Page_Stroke(page);

  const HPDF_UINT16 dash[] = {2, 2};
  for (int i = 0; i < rows; ++i) {
    for (int c = 0; c < columns;) {
      const TableCell& cell = row_table_.cell_const(i, c);
      const int span = covered_columns(c, cell.column_span, columns);
      const double right = X[static_cast<std::size_t>(c + span)];
      // A cell of zero width would draw its border over that of its left neighbour, perhaps dashed
      // over solid, so it is left out.
      if (X[static_cast<std::size_t>(c)] != right) {
        // The dash is chosen before MoveTo, since libharu does not accept a dash change while a
        // path is open.
        if (cell.right_border == 1) HPDF_Page_SetDash(page, dash, 2, 0);
        else HPDF_Page_SetDash(page, nullptr, 0, 0);
        HPDF_Page_MoveTo(page, f(right), f(Y[static_cast<std::size_t>(i)]));
        HPDF_Page_LineTo(page, f(right), f(Y[static_cast<std::size_t>(i) + 1]));
        HPDF_Page_Stroke(page);
      }
      c += span;
    }
  }
  // The dash pattern stays in the page's graphics state, so later lines would be dashed without
  // this reset.
  HPDF_Page_SetDash(page, nullptr, 0, 0);

  const double v = (row_height_ - font_size_) / 2;
  const double h = 3 * v;
  for (int i = 0; i < rows; ++i) {
    const bool turned = i == 0 && titles_first_;
    const bool data = row_table_.get_row_kind(i) == TableRowKind::data;
    HPDF_Font font = data && !turned ? ctx.font : ctx.bold_font;
    const double ascent = HPDF_Font_GetAscent(font) * font_size_ / 1000.0;
    for (int c = 0; c < columns; ++c) {
      const TableCell& cell = row_table_.cell_const(i, c);
      const std::string text = printed_text(cell, ';');
      if (text.empty()) continue;
      const double left = X[static_cast<std::size_t>(c)];
      const double next = X[static_cast<std::size_t>(c) + 1];
      HPDF_Page_SetFontAndSize(page, font, f(font_size_));
      HPDF_Page_BeginText(page);
      if (turned) {
        double x = 0;
        switch (cell.vertical_alignment) {
          case 0: x = left + 2 + ascent; break;
          // Turned letters have their tops to the left, so the baseline lies an ascent right of
          // the text's left side. In a column of 20, a 10 point font with ascent 8 gets x = left +
          // 5 + 8.
          case 1: x = left + (next - left - font_size_) / 2 + ascent; break;
          case 2: x = next - 2 - font_size_ + ascent; break;
          default: break;
        }
        const double cos90 = std::cos(M_PI / 2);
        // A quarter turn to the left: the text runs up the page, starting 5 points above the lower
        // edge of the title row.
        HPDF_Page_SetTextMatrix(page, f(cos90), 1, -1, f(cos90), f(x), f(Y[1] + 5));
        PdfText::show_text(page, text);
      } else {
        const int span = covered_columns(c, cell.column_span, columns);
        const double right = X[static_cast<std::size_t>(c + span)];
        const double w = PdfTextMeasure::text_width(font, text, font_size_);
        double x = 0;
        switch (cell.alignment) {
          case 0: x = left + h; break;
          case 1: x = left + (right - left - w) / 2; break;
          case 2: x = right - h - w; break;
          default: break;
        }
        // The baseline lies below the row's top by the upper padding and the ascent.
        PdfText::text_out(page, x, Y[static_cast<std::size_t>(i)] - v - ascent, text);
      }
      HPDF_Page_EndText(page);
      // A link only to the web: any other text of a cell is no address to open.
      if (cell.has_text() && is_web_link(cell.get_text())) {
        // libharu's rectangle is given as left, bottom, right, top, so the row's lower edge comes
        // first.
        HPDF_Rect rect{f(left), f(Y[static_cast<std::size_t>(i) + 1]), f(next), f(Y[static_cast<std::size_t>(i)])};
        HPDF_Page_CreateURILinkAnnot(page, rect, cell.get_text().c_str());
      }
    }
  }
}
