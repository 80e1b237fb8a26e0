#include "render/report/PdfLayoutBox_Table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "render/report/NativePdfWriter.h"
#include "render/report/PdfDrawContext.h"
#include "render/report/PdfTestDocument.h"
#include "support/FsScratch.h"

namespace PdfLayoutBoxTableTest {

// A table of rows rows and columns columns: a header row first when header
// is set, every other cell the text "r<row>c<column>".
Table make_table(int rows, int columns = 2, bool header = true) {
  Table table;
  table.reset(columns);
  for (int r = 0; r < rows; ++r) {
    const int row = table.add_row(r == 0 && header ? TableRowKind::header : TableRowKind::data);
    for (int c = 0; c < columns; ++c) table.add_text(row, c, "r" + std::to_string(r) + "c" + std::to_string(c));
  }
  return table;
}

// The first cells of the rows a box prints.
std::vector<std::string> first_cells(const PdfLayoutBox_Table& box) {
  std::vector<std::string> out;
  for (int r = 0; r < box.get_rows().get_row_count(); ++r)
    out.push_back(box.get_rows().cell_const(r, 0).to_display_text(',', true));
  return out;
}

TEST(PdfLayoutBoxTable, Metrics) {
  struct Case {
    const char* what;
    int rows;
    double title_height;  // 0: no vertical titles
    double height;
    bool can_split;
    double keep_together;
  };
  const Case cases[] = {
      {"seven rows", 7, 0, 84, true, 60},
      {"five rows stay whole", 5, 0, 60, false, 60},
      {"seven rows with turned titles", 7, 50, 122, true, 98},
      {"one row", 1, 0, 12, false, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PdfLayoutBox_Table box(make_table(c.rows));
    if (c.title_height > 0) box.set_vertical_titles(true, c.title_height);
    EXPECT_DOUBLE_EQ(box.height(), c.height);
    EXPECT_EQ(box.can_split(), c.can_split);
    EXPECT_DOUBLE_EQ(box.keep_together_height(), c.keep_together);
    EXPECT_EQ(box.space_before(), 28);
    EXPECT_EQ(box.space_after(), 0);
    EXPECT_FALSE(box.keep_with_next);
  }
  PdfLayoutBox_Table box(make_table(3));
  box.set_font_size(20);
  EXPECT_DOUBLE_EQ(box.get_row_height(), 24);
  EXPECT_DOUBLE_EQ(box.height(), 72);
}

TEST(PdfLayoutBoxTable, Splits) {
  struct Case {
    const char* what;
    int rows;
    bool header;
    double title_height;
    double available;
    int kept;
    std::vector<std::string> moved_first;  // the continuation's first cells
    bool moved_has_content;
  };
  std::vector<std::string> header_and_8_to_19{"r0c0"};
  for (int r = 8; r < 20; ++r) header_and_8_to_19.push_back("r" + std::to_string(r) + "c0");
  const Case cases[] = {
      {"twenty rows at 100 points", 20, true, 0, 100, 8, header_and_8_to_19, true},
      {"every row fits", 4, true, 0, 100, 4, {"r0c0"}, false},
      {"no header rows", 10, false, 0, 60, 5, {"r5c0", "r6c0", "r7c0", "r8c0", "r9c0"}, true},
      // The turned title row counts at its height: 50 + 4 rows of 12 fit in 100.
      {"turned titles", 20, true, 50, 100, 5, {}, true},
      {"not even the title row", 20, true, 50, 40, 0, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PdfLayoutBox_Table box(make_table(c.rows, 2, c.header));
    if (c.title_height > 0) box.set_vertical_titles(true, c.title_height);
    auto rest = std::dynamic_pointer_cast<PdfLayoutBox_Table>(box.split(c.available));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(box.get_rows().get_row_count(), c.kept);
    if (c.kept > 0) {
      EXPECT_LE(box.height(), c.available);
    }
    if (!c.moved_first.empty()) {
      EXPECT_EQ(first_cells(*rest), c.moved_first);
    }
    EXPECT_EQ(rest->has_content(), c.moved_has_content);
    EXPECT_EQ(rest->get_rows().get_row_count() - (c.header && c.kept > 0 ? 1 : 0), c.rows - c.kept);
    // The continuation repeats the turned titles, at their height.
    EXPECT_EQ(rest->starts_with_titles(), c.title_height > 0);
    EXPECT_EQ(rest->space_before(), box.space_before());
    EXPECT_EQ(rest->get_font_size(), box.get_font_size());
  }
}

TEST(PdfLayoutBoxTable, LongTablesOverPages) {
  struct Case {
    const char* what;
    int rows;
    double title_height;  // 0: no turned titles
    std::size_t pages;
  };
  const Case cases[] = {
      // 700 points a page: the header and 57 rows, then the header again and the rest.
      {"more rows than a page holds", 100, 0, 2},
      {"turned titles", 100, 100, 2},
      // A title row taller than a page gives up one row a page until the
      // rest is no longer divisible (5 rows): the layout ends.
      {"a title row taller than a page", 30, 900, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto box = std::make_shared<PdfLayoutBox_Table>(make_table(c.rows));
    if (c.title_height > 0) box->set_vertical_titles(true, c.title_height);
    const auto pages = NativePdfWriter::layout_boxes_to_pages({box}, 800, 100);
    ASSERT_EQ(pages.size(), c.pages);
    int body_rows = 0;
    for (const auto& page : pages) {
      ASSERT_EQ(page.size(), 1u);
      auto piece = std::dynamic_pointer_cast<PdfLayoutBox_Table>(page[0]);
      ASSERT_NE(piece, nullptr);
      // Every piece starts with the header row, turned where the table's is.
      EXPECT_EQ(piece->get_rows().cell_const(0, 0).to_display_text(',', true), "r0c0");
      EXPECT_EQ(piece->starts_with_titles(), c.title_height > 0);
      if (c.title_height <= 700) {
        EXPECT_LE(piece->height(), 700 + 1e-9);
      }
      body_rows += piece->get_rows().get_row_count() - 1;
    }
    EXPECT_EQ(body_rows, c.rows - 1);
  }
}

TEST(PdfLayoutBoxTable, SpanGuardAndLinks) {
  struct Span {
    int column, span, columns, covered;
  };
  for (const Span& s : {Span{0, 1, 4, 1}, Span{0, 4, 4, 4}, Span{1, 0, 4, 1}, Span{1, -3, 4, 1}, Span{2, 5, 4, 2},
                        Span{3, 2, 4, 1}, Span{0, 65535, 3, 3}}) {
    SCOPED_TRACE(std::to_string(s.column) + "+" + std::to_string(s.span));
    EXPECT_EQ(PdfLayoutBox_Table::covered_columns(s.column, s.span, s.columns), s.covered);
  }
  struct Link {
    const char* text;
    bool web;
  };
  for (const Link& l : {Link{"https://www.google.com/maps/place/48.5,2.25", true}, Link{"http://example.org", true},
                        Link{"HTTPS://EXAMPLE.ORG", true}, Link{"ftp://example.org", false},
                        Link{"javascript:alert(1)", false}, Link{"file:///etc/passwd", false},
                        Link{"Show on map", false}, Link{"http", false}, Link{"", false}}) {
    SCOPED_TRACE(l.text);
    EXPECT_EQ(PdfLayoutBox_Table::is_web_link(l.text), l.web);
  }
}

TEST(PdfLayoutBoxTable, ColumnWidths) {
  PdfTestDocument::Doc doc;
  Table table;
  table.reset(4);
  const int header = table.add_row(TableRowKind::header);
  table.add_text(header, 0, "A long title over two");
  table.set_span(header, 0, 1, 2);
  const int row = table.add_row(TableRowKind::data);
  table.add_text(row, 0, "x");
  table.add_text(row, 1, "yy");
  table.add_text(row, 3, "zzz");
  table.set_column_width(3, 0.1f);
  PdfLayoutBox_Table box(table);
  const std::vector<double> edges = box.column_edges(doc.regular, 50, 550);
  ASSERT_EQ(edges.size(), 5u);
  EXPECT_DOUBLE_EQ(edges.front(), 50);
  EXPECT_NEAR(edges.back(), 550, 1e-9);
  // The empty column gets nothing of the spare width; the narrow weight gets little.
  EXPECT_DOUBLE_EQ(edges[3], edges[2]);
  const double w0 = edges[1] - edges[0], w1 = edges[2] - edges[1], w3 = edges[4] - edges[3];
  EXPECT_GT(w0, w3);
  EXPECT_GT(w1, w3);
  // A spanning cell is not measured: the columns under it stay narrow.
  EXPECT_LT(w0 + w1, 500);
  // Turned titles give every column of the title row a row's height, so none is empty.
  PdfLayoutBox_Table turned(table);
  turned.set_vertical_titles(true, 80);
  const std::vector<double> turned_edges = turned.column_edges(doc.regular, 50, 550);
  EXPECT_GT(turned_edges[3] - turned_edges[2], 12);
}

// The URIs of the link annotations libharu wrote.
std::set<std::string> link_uris(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string pdf = bytes.str();
  std::set<std::string> uris;
  const std::regex uri(R"(/URI \(([^)]*)\))");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), uri); it != std::sregex_iterator(); ++it) {
    // The string's octal escapes ("\057" for "/") read back as their bytes.
    const std::string raw = (*it)[1].str();
    std::string decoded;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 3 < raw.size() && std::isdigit(static_cast<unsigned char>(raw[i + 1]))) {
        decoded += static_cast<char>(std::stoi(raw.substr(i + 1, 3), nullptr, 8));
        i += 3;
      } else {
        decoded += raw[i];
      }
    }
    uris.insert(decoded);
  }
  return uris;
}

TEST(PdfLayoutBoxTable, ReadersSeeCellsAndWebLinksOnly) {
  FsScratchDir dir;
  const std::string path = (dir / "table.pdf").to_string();
  Table table;
  table.reset(4);
  const int header = table.add_row(TableRowKind::header);
  table.add_text(header, 0, "Bild");
  table.add_text(header, 1, "Maße");
  table.set_span(header, 1, 1, 2);
  table.add_text(header, 3, "Karte");
  for (int r = 0; r < 3; ++r) {
    const int row = table.add_row(TableRowKind::data);
    table.add_text(row, 0, "  Grüße\nÆrø " + std::to_string(r) + " ");
    table.add_integer(row, 1, 10 + r);
    table.add_integer(row, 1, 20 + r);
    table.add_text(row, 2, "北京");
    table.set_right_border(row, 1, 1);
    table.add_text(row, 3, "Show on map");
  }
  table.cell(1, 3).set_text("https://example.org/one", true);
  table.cell(2, 3).set_text("javascript:alert(1)", true);
  table.cell(3, 3).set_text("http://example.org/three", false);
  // A span of 0 that reached the cell directly still ends the walks.
  table.cell(3, 0).column_span = 0;
  table.cell(2, 1).column_span = 9;
  {
    PdfTestDocument::Doc doc;
    PdfDrawContext c = doc.add_page_context();
    PdfLayoutBox_Table box(table);
    box.y = 780;
    box.draw(c);
    ASSERT_TRUE(doc.save(path));
  }
  const std::string text = PdfTestDocument::run("pdftotext -layout '" + path + "' -");
  EXPECT_TRUE(std::regex_search(text, std::regex(R"((^|\n) *Bild +Maße +Karte)"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(\n *Grüße Ærø 0 +10; 20 +北京 +Show on map)"))) << text;
  EXPECT_NE(text.find("Grüße Ærø 2"), std::string::npos) << text;
  EXPECT_NE(PdfTestDocument::run("qpdf --check '" + path + "'"), "");
  EXPECT_EQ(link_uris(path), (std::set<std::string>{"https://example.org/one", "http://example.org/three"}));
}

}  // namespace PdfLayoutBoxTableTest
