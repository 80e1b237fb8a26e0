// CSV text checked byte by byte where the format fixes the bytes, and read
// back by an independent reader, Python's csv module.

#include "library/tables/CsvWriter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/units/Dimension.h"
#include "library/export/CsvFormat.h"
#include "library/tables/Table.h"
#include "library/support/PythonCsvReader.h"

namespace CsvWriterTest_ns {

using nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;

// A table of one row per list, every cell a text value (none for "").
Table text_table(const Rows& rows, TableRowKind kind = TableRowKind::data) {
  Table table;
  table.reset(rows.empty() ? 0 : static_cast<int32_t>(rows.front().size()));
  for (const auto& row : rows) {
    const int r = table.add_row(kind);
    for (std::size_t c = 0; c < row.size(); ++c)
      if (!row[c].empty()) table.add_text(r, static_cast<int>(c), row[c]);
  }
  return table;
}

TEST(CsvWriter, FieldsQuotedWhereNeeded) {
  struct Case {
    const char* what;
    std::string field;
    const char* written;
  };
  const Case cases[] = {
      {"plain", "abc", "abc"},
      {"the cell separator", "a;b", "\"a;b\""},
      {"the multi-value separator", "a,b", "\"a,b\""},
      {"a double quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"a line feed", "two\nlines", "\"two\nlines\""},
      {"a lone carriage return stays bare", "a\rb", "a\rb"},
      {"a tab stays bare", "a\tb", "a\tb"},
      {"a leading blank", " a", "\" a\""},
      {"a trailing blank", "a ", "\"a \""},
      {"non-ASCII", "Grüße 北京", "Grüße 北京"},
  };
  CsvFormat format;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Table table = text_table({{c.field, "x"}});
    const std::string text = write_csv(table, format);
    EXPECT_EQ(text, std::string(c.written) + ";x\n");
    if (c.field.find('\r') == std::string::npos) {
      EXPECT_EQ(python_csv_rows(text, ';'), (Rows{{c.field, "x"}}));
    }
  }
}

TEST(CsvWriter, RowsHeadersFootersAndShapes) {
  Table table;
  table.reset(3);
  int h = table.add_row(TableRowKind::header);
  table.add_text(h, 0, "Title");
  table.set_span(h, 0, 1, 3);
  int d = table.add_row(TableRowKind::data);
  table.add_text(d, 0, "a");
  auto dim = [](double mm) {
    auto x = std::make_shared<Dimension>(UnitClass::Length, DimensionFormat());
    DimensionValue v;
    v.unit_class = UnitClass::Length;
    v.value = mm;
    v.undefined = false;
    x->set_value(v);
    return x;
  };
  table.add_dimension(d, 1, dim(10));
  table.add_dimension(d, 1, dim(25));
  table.add_integer(d, 2, 4);
  table.cell(d, 2).set_text("ignored", false);
  int l = table.add_row(TableRowKind::data);
  table.add_text(l, 0, "link");
  table.add_text(l, 1, "Show on map");
  table.cell(l, 1).set_text("https://x.org/?a=1;b=2", true);
  int f = table.add_row(TableRowKind::footer);
  table.add_integer(f, 2, 9);

  struct Case {
    const char* what;
    bool header, footer;
    int quoting;
    const char* text;
  };
  const Case cases[] = {
      {"every row", true, true, 0,
       "Title;;\na;\"1.00, 2.50\";4\nlink;\"https://x.org/?a=1;b=2\";\n;;9\n"},
      {"no header", false, true, 0, "a;\"1.00, 2.50\";4\nlink;\"https://x.org/?a=1;b=2\";\n;;9\n"},
      {"no footer", true, false, 0, "Title;;\na;\"1.00, 2.50\";4\nlink;\"https://x.org/?a=1;b=2\";\n"},
      {"every field quoted", false, false, 1,
       "\"a\";\"1.00, 2.50\";\"4\"\n\"link\";\"https://x.org/?a=1;b=2\";\"\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CsvFormat format;
    format.with_header_row = c.header;
    format.with_footer_row = c.footer;
    format.quoting_mode = c.quoting;
    const std::string text = write_csv(table, format);
    EXPECT_EQ(text, c.text);
    EXPECT_NE(text.rfind("\xEF\xBB\xBF", 0), 0u);
    // Every row the reader finds has one field per column.
    for (const auto& row : python_csv_rows(text, ';')) EXPECT_EQ(row.size(), 3u);
  }

  // A table without rows is the empty text; rows without columns are empty lines.
  EXPECT_EQ(write_csv(Table(), CsvFormat()), "");
  Table no_columns;
  no_columns.add_row(TableRowKind::data);
  no_columns.add_row(TableRowKind::data);
  EXPECT_EQ(write_csv(no_columns, CsvFormat()), "\n\n");

  // Another separator through the reader, with the multi-value separator inside a field.
  CsvFormat tabs;
  tabs.cell_separator = '\t';
  tabs.multi_value_separator = '/';
  const std::string text = write_csv(text_table({{"a/b", "c,d", "e\tf"}}), tabs);
  EXPECT_EQ(text, "\"a/b\"\tc,d\t\"e\tf\"\n");
  EXPECT_EQ(python_csv_rows(text, '\t'), (Rows{{"a/b", "c,d", "e\tf"}}));
}

TEST(CsvFormat, JsonFormsAndEquality) {
  CsvFormat format;
  EXPECT_EQ(format.to_json().dump(),
            R"({"cell-separator":";","multi-value-separator":",","with-footer-row":true,"with-header-row":true})");
  struct Case {
    const char* what;
    const char* json;
    const char* result;  // to_json afterwards
    bool problems;
  };
  const Case cases[] = {
      {"only a tab separator", R"({"cell-separator":"\t"})",
       R"({"cell-separator":"\t","multi-value-separator":",","with-footer-row":true,"with-header-row":true})", false},
      {"an empty separator keeps the old", R"({"multi-value-separator":""})",
       R"({"cell-separator":";","multi-value-separator":",","with-footer-row":true,"with-header-row":true})", false},
      {"the first byte of a longer text", R"({"multi-value-separator":"|/"})",
       R"({"cell-separator":";","multi-value-separator":"|","with-footer-row":true,"with-header-row":true})", false},
      {"both flags", R"({"with-header-row":false,"with-footer-row":false})",
       R"({"cell-separator":";","multi-value-separator":",","with-footer-row":false,"with-header-row":false})", false},
      {"flags of the wrong type", R"({"with-header-row":"no","with-footer-row":3,"cell-separator":5})",
       R"({"cell-separator":";","multi-value-separator":",","with-footer-row":true,"with-header-row":true})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CsvFormat read;
    const json value = json::parse(c.json);
    JsonParser parser(value, "[root]");
    read.from_json(parser);
    EXPECT_EQ(read.to_json(), json::parse(c.result));
    EXPECT_EQ(parser.get_error() != nullptr, c.problems);
  }
  CsvFormat quoted;
  quoted.quoting_mode = 1;
  EXPECT_NE(quoted, CsvFormat());
  CsvFormat spaced;
  spaced.space_after_multi_value_separator = false;
  EXPECT_NE(spaced, CsvFormat());
  EXPECT_EQ(CsvFormat(), CsvFormat());
}

}  // namespace CsvWriterTest_ns
