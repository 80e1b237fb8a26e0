#include "library/tables/Table.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/core/DateTime.h"
#include "base/core/VNError_InternalError.h"
#include "editcore/units/Dimension.h"
#include "library/tables/TableOperation.h"
#include "support/TestTranslations.h"

namespace TableTest_ns {

std::shared_ptr<const Dimension> length(double mm) {
  auto d = std::make_shared<Dimension>(UnitClass::Length, DimensionFormat());
  DimensionValue v;
  v.unit_class = UnitClass::Length;
  v.value = mm;
  v.undefined = false;
  d->set_value(v);
  return d;
}

TEST(Table, ResetWidthsAndRows) {
  Table table;
  EXPECT_EQ(table.get_column_count(), 0);
  table.reset(2);
  table.add_row(TableRowKind::header);
  table.add_text(0, 0, "x");
  table.reset(3);
  EXPECT_EQ(table.get_row_count(), 0);
  for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(table.get_relative_column_width(c), 1.0f / 3.0f);
  table.set_column_width(0, 0.1f);
  EXPECT_FLOAT_EQ(table.get_relative_column_width(0), 0.1f / 2.1f);
  EXPECT_FLOAT_EQ(table.get_relative_column_width(1), 1.0f / 2.1f);
  for (int c = 0; c < 3; ++c) table.set_column_width(c, 0);
  EXPECT_EQ(table.get_relative_column_width(1), 0.0f);

  // Rows move up; an index past the end removes the last row.
  for (const char* title : {"a", "b", "c"}) table.add_text(table.add_row(TableRowKind::data), 0, title);
  table.remove_row(0);
  EXPECT_EQ(table.cell_const(0, 0).to_display_text(',', true), "b");
  table.remove_row(7);
  ASSERT_EQ(table.get_row_count(), 1);
  EXPECT_EQ(table.cell_const(0, 0).to_display_text(',', true), "b");
  EXPECT_EQ(table.get_row_kind(0), TableRowKind::data);
}

TEST(Table, SpansCoverAtLeastTheCellAndStayInTheTable) {
  struct Case {
    const char* what;
    int column, rows, columns;
    int row_span, column_span;
  };
  const Case cases[] = {
      {"as asked", 0, 2, 3, 2, 3},
      {"a span of 0", 1, 0, 0, 1, 1},
      {"negative spans", 1, -4, -1, 1, 1},
      {"past the last column", 2, 1, 5, 1, 2},
      {"at the last column", 3, 1, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Table table;
    table.reset(4);
    table.add_row(TableRowKind::header);
    table.set_span(0, c.column, c.rows, c.columns);
    EXPECT_EQ(table.cell_const(0, c.column).row_span, c.row_span);
    EXPECT_EQ(table.cell_const(0, c.column).column_span, c.column_span);
  }
}

TEST(Table, CellKindsAndDisplayTexts) {
  ScopedTranslationPool texts;
  TableCell fresh;
  EXPECT_EQ(fresh.column_span, 1);
  EXPECT_EQ(fresh.row_span, 1);
  EXPECT_EQ(fresh.alignment, 2);
  EXPECT_EQ(fresh.vertical_alignment, 0);
  EXPECT_EQ(fresh.right_border, 0);

  struct Case {
    const char* what;
    std::function<void(TableCell&)> fill;
    TableValueKind kind;
    const char* text;  // with ',' and a blank
  };
  const Case cases[] = {
      {"a new cell", [](TableCell&) {}, TableValueKind::empty, ""},
      {"an error without values", [](TableCell& c) { c.error = std::make_shared<VNError_InternalError>("x"); },
       TableValueKind::empty, ""},
      {"an error with a value",
       [](TableCell& c) {
         c.add_integer(1);
         c.error = std::make_shared<VNError_InternalError>("x");
       },
       TableValueKind::error, "1"},
      {"an integer then a text",
       [](TableCell& c) {
         c.add_integer(12);
         c.add_text("m");
       },
       TableValueKind::mixed, "12, m"},
      {"negative integers", [](TableCell& c) { c.add_integer(-40); }, TableValueKind::integer, "-40"},
      {"booleans",
       [](TableCell& c) {
         c.add_boolean(true);
         c.add_boolean(false);
       },
       TableValueKind::boolean, "Yes, No"},
      {"reals in six digits",
       [](TableCell& c) {
         c.add_real(0.1);
         c.add_real(1234567);
         c.add_real(0.00001);
         c.add_real(2.5);
         c.add_real(100000);
       },
       TableValueKind::real, "0.1, 1.23457e+06, 1e-05, 2.5, 100000"},
      {"a date", [](TableCell& c) { c.add_date_time(DateTime(5, 3, 2024)); }, TableValueKind::date_time,
       "05-Mar-2024"},
      {"values of kind error and empty",
       [](TableCell& c) {
         TableCellValue error;
         error.kind = TableValueKind::error;
         TableCellValue empty;
         empty.kind = TableValueKind::empty;
         c.add_value(error);
         c.add_value(empty);
       },
       TableValueKind::mixed, "ERROR, "},
      {"dimensions without a unit",
       [](TableCell& c) {
         c.add_dimension(length(1234));
         c.add_dimension(std::make_shared<Dimension>(UnitClass::Length, DimensionFormat()));
       },
       TableValueKind::dimension, "123.40, ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableCell cell;
    c.fill(cell);
    EXPECT_EQ(cell.get_value_kind(), c.kind);
    EXPECT_EQ(cell.to_display_text(',', true), c.text);
  }

  // The text, the own format and the error stay out of the display text.
  TableCell cell;
  cell.add_integer(3);
  cell.add_dimension(length(10));
  cell.set_text("https://example.org", true);
  DimensionFormat own;
  own.set_decimals(UnitClass::Length, 4);
  cell.set_number_format(own);
  EXPECT_EQ(cell.to_display_text(';', false), "3;1.00");
  EXPECT_EQ(cell.get_dimensions().size(), 1u);
  EXPECT_EQ(cell.get_number_format().get_decimals(UnitClass::Length), 4);
  EXPECT_EQ(TableCell().get_number_format().get_decimals(UnitClass::Length),
            DimensionFormat().get_decimals(UnitClass::Length));
  cell.clear();
  EXPECT_EQ(cell.get_value_kind(), TableValueKind::empty);
  EXPECT_TRUE(cell.has_text());
  EXPECT_TRUE(cell.has_number_format());
}

TEST(TableOperation, FoldsAndLists) {
  struct Case {
    std::vector<double> values;
    TableOperation op;
    bool undefined;
    double result;
  };
  const Case cases[] = {
      {{2, 4, 9, 1}, TableOperation::sum, false, 16},   {{2, 4, 9, 1}, TableOperation::avg, false, 4},
      {{2, 4, 9, 1}, TableOperation::min, false, 1},    {{2, 4, 9, 1}, TableOperation::max, false, 9},
      {{2, 4, 9, 1}, TableOperation::median, false, 3}, {{2, 4, 9}, TableOperation::median, false, 4},
      {{2, 4, 9}, TableOperation::count, true, 0},      {{2, 4, 9}, TableOperation::none, true, 0},
      {{}, TableOperation::sum, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    std::vector<std::shared_ptr<const Dimension>> list;
    for (double v : c.values) list.push_back(length(v));
    const DimensionValue result = compute_table_operation(list, c.op);
    EXPECT_EQ(result.undefined, c.undefined);
    EXPECT_EQ(result.value, c.result);
    EXPECT_FALSE(result.illegal);
    EXPECT_EQ(result.unit_class, c.values.empty() ? UnitClass::Undefined : UnitClass::Length);
  }

  ScopedTranslationPool texts{{"table-operation:none", "None"},  {"table-operation:none:keep", "Keep all"},
                              {"table-operation:sum", "Sum"},    {"table-operation:avg", "Average"},
                              {"table-operation:min", "Minimum"}, {"table-operation:max", "Maximum"},
                              {"table-operation:median", "Median"}};
  EXPECT_EQ(footer_operation_to_index(TableOperation::count, false), -1);
  EXPECT_EQ(footer_operation_to_index(TableOperation::median, true), 5);
  EXPECT_EQ(footer_operation_from_index(2, false), TableOperation::avg);
  EXPECT_EQ(footer_operation_from_index(6, false), TableOperation::none);
  EXPECT_EQ(footer_operation_name(TableOperation::count, false), "None");
  EXPECT_EQ(footer_operation_name(TableOperation::none, true), "Keep all");
  EXPECT_EQ(footer_operation_name(TableOperation::max, true), "Maximum");
  EXPECT_EQ(footer_operation_names(true, ""),
            (std::vector<std::string>{"Keep all", "Sum", "Average", "Minimum", "Maximum", "Median"}));
  EXPECT_EQ(footer_operation_names(false, "(no footer)"),
            (std::vector<std::string>{"(no footer)", "Sum", "Average", "Minimum", "Maximum", "Median"}));
}

}  // namespace TableTest_ns
