// XLSX workbooks read back by an independent reader, openpyxl, with the
// package's extended properties read by Python's zipfile and XML parser.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/core/AppConfig.h"
#include "base/core/CrashLogContext.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include "editcore/document/EntityTemplate.h"
#include <sys/stat.h>

#include "library/export/VNError_CannotGenerateXlsx.h"
#include "library/export/VNError_LibXlsxWriter.h"
#include "library/templates/XlsxExportRequest.h"
#include "library/tables/XlsxTableWriter.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/LengthDimension.h"
#include "library/support/ScratchLibrary.h"
#include "library/tables/Table.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/TemplateKinds.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"
#include "support/ShellCommand.h"
#include "support/TestTranslations.h"

namespace XlsxExportTest {

using nlohmann::json;

// What openpyxl reads of the workbook's one sheet: cells as [type, value],
// merged ranges, the frozen pane, the creator, and the application entries.
json read_workbook(const Path& file) {
  // The script reaches Python inside single quotes on a shell command line, so its source uses
  // double quotes throughout; a single quote in it would end the argument early. Cells whose value
  // is None are left out, which is why the tests look for an empty cell as a missing key. The raw
  // sheet XML is searched for "<f>" so that a formula is found by its element, whatever type
  // openpyxl gives the cell.
  const std::string script =
      "import sys, json, zipfile, openpyxl, xml.etree.ElementTree as ET\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "ws = wb.active\n"
      "cells = {c.coordinate: [c.data_type, c.value] for row in ws.iter_rows() for c in row if c.value is not None}\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "ns = \"{http://schemas.openxmlformats.org/officeDocument/2006/extended-properties}\"\n"
      "app = ET.fromstring(z.read(\"docProps/app.xml\"))\n"
      "sheet = z.read(\"xl/worksheets/sheet1.xml\").decode()\n"
      "print(json.dumps({\"sheets\": wb.sheetnames, \"cells\": cells,\n"
      "  \"merged\": sorted(str(r) for r in ws.merged_cells.ranges), \"freeze\": ws.freeze_panes,\n"
      "  \"creator\": wb.properties.creator, \"application\": app.find(ns + \"Application\").text,\n"
      "  \"app_version\": app.find(ns + \"AppVersion\").text, \"formulas\": \"<f>\" in sheet,\n"
      "  \"test\": z.testzip()}))\n";
  // Standard error is merged into the output, so a Python traceback appears in the failure
  // message. It also means that anything Python prints beside the JSON would make the parse fail.
  // The file path stands in single quotes too and must not hold one itself.
  const auto [status, out] = run_shell_command("/usr/bin/python3 -c '" + script + "' '" + file.to_string() + "' 2>&1");
  EXPECT_EQ(status, 0) << out;
  // EXPECT_EQ does not end the calling test, so a failed run is passed on as a null value, which
  // callers can check before they index into the result.
  return status == 0 ? json::parse(out) : json();
}

// Gives lengths as feet and inches. 1609.725 mm is 63.375 inches, which is 5 feet and 3 3/8
// inches: a text with several numbers in it, so it cannot become one number cell.
DimensionFormat imperial_interleaved() {
  DimensionFormat f;
  f.set_template(UnitClass::Length, DimensionTemplate::LengthImperialInterleaved);
  return f;
}

// Appends whole copies of the bytes, so a multi-byte UTF-8 character passed as the part stays
// intact. With times at 0 the result is empty.
std::string repeated(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// Each test gets its own scratch directory, so the workbook names used here cannot meet files of
// another test.
class XlsxExport : public ::testing::Test {
 protected:
  // The error texts go into the scoped pool before a test runs, because AFailedSaveKeepsTheOldFile
  // compares the English messages word for word.
  void SetUp() override { register_error_texts(pool.pool()); }
  ScopedTranslationPool pool;
  FsScratchDir scratch;
};

// Pins which display texts may turn into number cells. Empty braces stand for nullopt, meaning
// that the text stays text.
TEST(XlsxNumbers, OnlyOneDecimalNumberWithAUnitIsANumber) {
  struct Case {
    const char* text;
    std::optional<double> number;
  };
  // A comma counts as the decimal sign, so "1,25 m" is 1.25, and "12." is 12. Refused are a second
  // number ("1 m 20 cm", "3; 4"), a second point ("1.234.5"), an exponent ("1e+06"), a leading
  // space, and a unit before the number ("m 5").
  const Case cases[] = {
      {"12.5 cm", 12.5},       {"1,25 m", 1.25},    {"12.5", 12.5},     {"-3", -3},       {"45°", 45},
      {"2.5 m²", 2.5},         {"7 sq ft", 7},      {"5'", 5},          {"12.", 12},      {"0.50  cm", 0.5},
      {"5' 3 3/8\"", {}},      {"?", {}},           {"", {}},           {"cm", {}},       {"1 m 20 cm", {}},
      {"3 3/8\"", {}},         {"3; 4", {}},        {"1.234.5", {}},    {"-", {}},        {" 12 cm", {}},
      {"1e+06", {}},           {"m 5", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Compares two optionals, so an expected nullopt fails against a returned 0 as well as against
    // another number.
    EXPECT_EQ(xlsx_number_of_display_text(c.text), c.number);
  }
}

// Each case fills one row of a one-column table, so the position of a case in the list is also its
// row in the sheet. A case inserted before the imperial one would shift the fixed row index 6 used
// near the end.
TEST_F(XlsxExport, EveryCellByItsContent) {
  Table table;
  table.reset(1);
  struct Case {
    const char* what;
    std::function<void(TableCell&)> fill;
    // Null has two readings, told apart by the kind of the cell's value: for a dimension or a date
    // the expected text is taken from the cell itself, for other kinds the sheet must hold no such
    // cell.
    json read;  // [type, value]; null: an empty cell
  };
  // 40000 characters exceed the 32767 that a worksheet cell can hold, so the expected text is the
  // first 32767 of them.
  const std::string long_text = repeated("x", 40000);
  // The cell limit counts UTF-16 units and this character takes two. "a" and 16383 of them make 1
  // + 32766 = 32767 units and fit exactly. "ab" and 16383 make 32768, and since half a character
  // cannot be written, the last one goes and 32766 units remain.
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  const Case cases[] = {
      {"a shown text", [](TableCell& c) { c.set_text("Title", true); }, {"s", "Title"}},
      {"a shown text over the values",
       [](TableCell& c) {
         // The value is added first and the text second, so the case shows that a shown text wins
         // over a value already in the cell.
         c.add_integer(3);
         c.set_text("instead", true);
       },
       {"s", "instead"}},
      {"a text not shown leaves the values",
       [](TableCell& c) {
         // With false as the second argument the text does not take the place of the value, and
         // the cell is still written as the number 3.
         c.add_integer(3);
         c.set_text("link", false);
       },
       {"n", 3}},
      {"two values",
       [](TableCell& c) {
         // Two values in one cell have no single number to write, so they are joined as they are
         // displayed, "3; 4", and stored as a string.
         c.add_integer(3);
         c.add_integer(4);
       },
       {"s", "3; 4"}},
      {"two measured values",
       [](TableCell& c) {
         // 10 and 25 mm are displayed as 1.00 and 2.50. One of them alone would be a number cell,
         // as the metric case below shows with 125 mm read back as 12.5; joined they are text.
         c.add_dimension(length_dimension(10));
         c.add_dimension(length_dimension(25));
       },
       {"s", "1.00; 2.50"}},
      {"a metric value", [](TableCell& c) { c.add_dimension(length_dimension(125)); }, {"n", 12.5}},
      {"feet and inches stay text",
       [](TableCell& c) { c.add_dimension(length_dimension(1609.725, imperial_interleaved())); }, nullptr},
      {"the undefined value stays text",
       [](TableCell& c) { c.add_dimension(length_dimension(0, DimensionFormat(), true)); }, {"s", "?"}},
      {"a text value", [](TableCell& c) { c.add_text("Küche"); }, {"s", "Küche"}},
      {"a formula's text is a string", [](TableCell& c) { c.add_text("=SUM(A1:A3)"); }, {"s", "=SUM(A1:A3)"}},
      {"an integer", [](TableCell& c) { c.add_integer(-7); }, {"n", -7}},
      {"a real number unformatted", [](TableCell& c) { c.add_real(1.0 / 3); }, {"n", 1.0 / 3}},
      {"a real that is no number", [](TableCell& c) { c.add_real(std::numeric_limits<double>::quiet_NaN()); },
       {"s", "nan"}},
      {"an infinite real", [](TableCell& c) { c.add_real(-std::numeric_limits<double>::infinity()); },
       {"s", "-inf"}},
      {"true", [](TableCell& c) { c.add_boolean(true); }, {"b", true}},
      {"false", [](TableCell& c) { c.add_boolean(false); }, {"b", false}},
      {"a date as text", [](TableCell& c) { c.add_date_time(DateTime()); }, nullptr},
      {"an error value", [](TableCell& c) {
         // The cell holds a usable integer and an error at the same time. The error decides:
         // nothing is written, not even the 1.
         c.add_integer(1);
         c.error = std::make_shared<VNError_CannotGenerateXlsx>();
       },
       nullptr},
      {"no value", [](TableCell&) {}, nullptr},
      {"an over-long text is cut", [&](TableCell& c) { c.add_text(long_text); }, {"s", long_text.substr(0, 32767)}},
      {"two-unit characters up to the limit",
       [&](TableCell& c) { c.add_text("a" + repeated(emoji, 16383)); }, {"s", "a" + repeated(emoji, 16383)}},
      {"a two-unit character past the limit is left out",
       [&](TableCell& c) { c.add_text("ab" + repeated(emoji, 16383)); }, {"s", "ab" + repeated(emoji, 16382)}},
  };
  // Rows are added in the order of the cases, starting from an empty table, so case i lands in
  // table row i.
  for (const Case& c : cases) {
    const int row = table.add_row(TableRowKind::data);
    c.fill(table.cell(row, 0));
  }
  // Has to exist before the workbook is written, since the reports about cut texts are made during
  // that call.
  CrashLogRecorder recorder;
  const Path file = scratch / "cells.xlsx";
  ASSERT_TRUE(write_table_xlsx(table, file.to_string()).ok());
  const json book = read_workbook(file);
  ASSERT_FALSE(book.is_null());
  // One of the cases is the text "=SUM(A1:A3)". No formula element in the sheet XML shows that it
  // was stored as a plain string.
  EXPECT_FALSE(book["formulas"].get<bool>());
  // Python's testzip returns None when the checksums of the archive's entries are right, which
  // arrives here as null.
  EXPECT_TRUE(book["test"].is_null());
  const json& cells = book["cells"];
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    // Table rows count from 0 and sheet rows from 1: case 0 is read from A1, case 6 from A7.
    const std::string at = "A" + std::to_string(i + 1);
    const TableCell& cell = table.cell_const(static_cast<int>(i), 0);
    // Dimension cases with a fixed expectation, such as 12.5 or "?", do not come through here,
    // because their expected value is not null.
    if (c.read.is_null() && (cell.get_value_kind() == TableValueKind::dimension ||
                             cell.get_value_kind() == TableValueKind::date_time)) {
      // The display text as it is, a string whatever numbers it holds.
      ASSERT_TRUE(cells.contains(at));
      // The expected text comes from the cell's own display function, so the test does not depend
      // on how dates or feet and inches are spelled.
      EXPECT_EQ(cells[at], json({"s", cell.to_display_text(';', true)}));
      continue;
    }
    if (c.read.is_null()) {
      EXPECT_FALSE(cells.contains(at)) << cells.value(at, json());
      continue;
    }
    ASSERT_TRUE(cells.contains(at));
    // The type is compared apart from the value, so the string "3" could not pass for the number
    // 3.
    EXPECT_EQ(cells[at][0], c.read[0]);
    // A real number such as 1/3 goes through decimal text on its way to the sheet and back, so it
    // is compared with a tolerance of a few units in the last place. Integers, booleans and
    // strings must match exactly.
    if (c.read[1].is_number_float())
      EXPECT_DOUBLE_EQ(cells[at][1].get<double>(), c.read[1].get<double>());
    else
      EXPECT_EQ(cells[at][1], c.read[1]);
  }
  // The imperial text has its several numbers; the date its own text.
  EXPECT_NE(table.cell_const(6, 0).to_display_text(';', true).find('\''), std::string::npos);
  // Each cut text is reported once.
  int warnings = 0;
  // Two of the three long texts are cut: the 40000 letters and the "ab" text of 32768 units. The
  // text of exactly 32767 units must cause no report.
  for (const auto& report : recorder.reports())
    if (report.tag.find("XlsxWorkbook::write_string") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 2);
}

TEST_F(XlsxExport, MergedRangesAndFrozenHeaderRows) {
  struct Span {
    // Row and column count from 0, as in the table. Spans are counts, so {0, 0, 1, 3} covers A1 to
    // C1.
    int row, column, row_span, column_span;
  };
  struct Case {
    const char* what;
    std::vector<TableRowKind> rows;
    int columns;
    std::vector<Span> spans;
    std::vector<std::string> merged;
    // The freeze value names the first cell that still scrolls: "A2" holds row 1 in place, "A3"
    // rows 1 and 2.
    json freeze;  // null: none
  };
  using K = TableRowKind;
  // The pane is frozen below the last header row, even with data above it: a header in the second
  // row gives "A3". The span {1, 1, 5, 9} begins at B2 in a table of two rows and three columns,
  // so one row and two columns remain, "B2:C2". A range of a single cell is not merged at all,
  // which is why spans of 0 or 1 list nothing.
  const Case cases[] = {
      {"a header over three columns", {K::header, K::data, K::data}, 3, {{0, 0, 1, 3}}, {"A1:C1"}, "A2"},
      {"two header rows", {K::header, K::header, K::data}, 2, {{0, 0, 2, 1}}, {"A1:A2"}, "A3"},
      {"no header rows", {K::data, K::data, K::footer}, 2, {}, {}, nullptr},
      {"spans of 0 count as 1", {K::data, K::data}, 2, {{0, 0, 0, 0}, {1, 1, 0, 1}}, {}, nullptr},
      {"a span past the last column and row is cut", {K::header, K::data}, 3, {{1, 1, 5, 9}}, {"B2:C2"}, "A2"},
      {"a header after data rows", {K::data, K::header, K::data, K::footer}, 1, {}, {}, "A3"},
      {"a block of rows and columns", {K::data, K::data, K::data}, 3, {{0, 1, 3, 2}}, {"B1:C3"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Table table;
    table.reset(c.columns);
    // Text goes into the first column of each row, so A1 holds "x" in every case, whether or not
    // it is part of a merged range.
    for (K kind : c.rows) table.add_text(table.add_row(kind), 0, "x");
    for (const Span& s : c.spans) {
      // Past the model's own guard, as a writer may be handed it.
      TableCell& cell = table.cell(s.row, s.column);
      // The spans are written straight into the cell's fields, which lets a case hold values such
      // as 0, or 9 columns in a table of 3.
      cell.row_span = static_cast<uint16_t>(s.row_span);
      cell.column_span = static_cast<uint16_t>(s.column_span);
    }
    // The cases share one file name, so from the second case on the save also has to replace an
    // existing workbook.
    const Path file = scratch / "spans.xlsx";
    ASSERT_TRUE(write_table_xlsx(table, file.to_string()).ok());
    const json book = read_workbook(file);
    ASSERT_FALSE(book.is_null());
    // The script sorts the ranges by their text, so the comparison does not depend on the order in
    // which openpyxl keeps them.
    EXPECT_EQ(book["merged"].get<std::vector<std::string>>(), c.merged);
    EXPECT_EQ(book["freeze"], c.freeze);
    // The first cell of a merged range keeps its text.
    EXPECT_EQ(book["cells"]["A1"], json({"s", "x"}));
  }
}

TEST_F(XlsxExport, EmptyTablesHaveTheProperties) {
  // The two ways to be empty: three columns without a row, and a header row without a column. Both
  // must still give a workbook that opens and has its one sheet.
  Table no_rows, no_columns;
  no_rows.reset(3);
  no_columns.reset(0);
  no_columns.add_row(TableRowKind::header);
  for (const Table* table : {&no_rows, &no_columns}) {
    const Path file = scratch / "empty.xlsx";
    ASSERT_TRUE(write_table_xlsx(*table, file.to_string()).ok());
    const json book = read_workbook(file);
    ASSERT_FALSE(book.is_null());
    EXPECT_TRUE(book["cells"].empty());
    EXPECT_EQ(book["sheets"], json({"Sheet1"}));
    // The creator carries the full version string while the application name has none; the version
    // has its own entry, in the shorter form that xlsx_app_version gives.
    EXPECT_EQ(book["creator"], "Vindral " + get_version_string() + " (Linux)");
    EXPECT_EQ(book["application"], "Vindral (Linux)");
    EXPECT_EQ(book["app_version"], xlsx_app_version());
  }
}

TEST(XlsxAppVersion, MajorAndFourDigitsOfMinor) {
  struct Case {
    unsigned number;
    const char* version;
  };
  // The last six digits are split off and their first three become the minor part, padded to four
  // places: 1020151 is 1 and 020151, giving 1.0020, and 12345670 is 12 and 345670, giving 12.0345.
  // The last three digits do not show.
  const Case cases[] = {{1000030, "1.0000"}, {1020151, "1.0020"}, {12345670, "12.0345"}, {99999990, "99.0999"}};
  for (const Case& c : cases) {
    set_version_number(c.number);
    EXPECT_EQ(xlsx_app_version(), c.version);
  }
  // The version number is state of the whole process, so the last case's number would otherwise
  // stay set for tests that run later.
  set_version_number(0);
}

// Saving fails for four different reasons here, and after each the target's old content must be as
// it was, with no partial file beside it.
TEST_F(XlsxExport, AFailedSaveKeepsTheOldFile) {
  Table table, too_wide;
  table.reset(1);
  table.add_text(table.add_row(TableRowKind::data), 0, "new");
  // One column more than a worksheet has.
  too_wide.reset(16385);
  // Column indexes count from 0, so 16384 is the 16385th column, one past the last one (XFD) of a
  // worksheet. The text must be there for the writer to reach that column.
  too_wide.add_text(too_wide.add_row(TableRowKind::data), 16384, "far");
  // A directory takes the name of the target, so the finished file cannot be put in its place.
  ASSERT_EQ(create_directory(scratch / "dir.xlsx", false).get_error(), nullptr);
  ASSERT_TRUE(write_with_backup(scratch / "old.xlsx", std::vector<uint8_t>{'o', 'l', 'd'}).ok());
  struct Case {
    const char* what;
    // A reference, so the tables declared above have to outlive the cases; nothing is copied.
    const Table& table;
    Path target;
    const char* cause;  // the cause's type name (file errors without "VNError_Files_")
  };
  const Case cases[] = {
      {"a missing directory", table, scratch / "missing/table.xlsx", "CannotWriteFile"},
      {"a directory in the way", table, scratch / "dir.xlsx", "CannotWriteFile"},
      {"more columns than a worksheet", too_wide, scratch / "old.xlsx", "LibXlsxWriter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto written = write_table_xlsx(c.table, c.target.to_string());
    ASSERT_FALSE(written.ok());
    const auto* error = dynamic_cast<const VNError_CannotGenerateXlsx*>(written.get_error().get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->get_message(), "Cannot generate XLSX file");
    ASSERT_EQ(error->causes.size(), 1u);
    // Entry 0 of the chain is the outer error and entry 1 its cause, which tells a file error from
    // one raised by the library.
    EXPECT_EQ(fs_chain_kinds(written.get_error()).at(1), c.cause) << error->get_full_message();
  }
  // Repeats the last case to look at the library's error itself, which the loop checked by type
  // name alone.
  const auto refused = write_table_xlsx(too_wide, (scratch / "old.xlsx").to_string());
  const auto* library_error = dynamic_cast<const VNError_LibXlsxWriter*>(fs_chain_at(refused.get_error(), 1));
  ASSERT_NE(library_error, nullptr);
  EXPECT_EQ(library_error->get_message(), "libxlsxwriter error: \"" + library_error->get_detail() + "\"");
  // The detail is the library's own wording, so one word of it is checked and not the sentence.
  EXPECT_NE(library_error->get_detail().find("range"), std::string::npos) << library_error->get_detail();
  // A directory the user may not write to.
  ASSERT_EQ(create_directory(scratch / "locked", false).get_error(), nullptr);
  // Mode 0555 allows listing and entering the directory but not creating a file in it. Root would
  // pass over these bits, hence the call without privileges below.
  ASSERT_EQ(chmod((scratch / "locked").to_string().c_str(), 0555), 0);
  // The result of the check comes back as a number: 0 when the save failed with the expected
  // error, 1 otherwise, which includes a save that succeeded.
  EXPECT_EQ(fs_run_unprivileged([&] {
              const auto written = write_table_xlsx(table, (scratch / "locked/table.xlsx").to_string());
              return dynamic_cast<const VNError_CannotGenerateXlsx*>(written.get_error().get()) ? 0 : 1;
            }),
            0);
  EXPECT_TRUE(fs_names(scratch / "locked").empty());
  // Removed here so that the listing at the end of the test can name exactly what should be left.
  ASSERT_EQ(delete_directory_recursive(scratch / "locked", true).get_error(), nullptr);
  // Two saves of the table that is too wide were aimed at this file, one in the loop and one after
  // it, and neither may have touched it.
  EXPECT_EQ(fs_read_text(scratch / "old.xlsx"), "old");
  EXPECT_TRUE(is_directory(scratch / "dir.xlsx"));
  EXPECT_FALSE(file_exists(scratch / "missing"));
  // A later success replaces the old file; nothing else is left beside it.
  ASSERT_TRUE(write_table_xlsx(table, (scratch / "old.xlsx").to_string()).ok());
  EXPECT_EQ(read_workbook(scratch / "old.xlsx")["cells"]["A1"], json({"s", "new"}));
  // The listing is sorted because directory order is not fixed. Comparing the full list also
  // reveals a temporary file that a failed or finished save left behind.
  auto names = list_directory(scratch.path()).value();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dir.xlsx", "old.xlsx"}));
}

// The chosen table of the images' template, over a small library.
class XlsxTablesExport : public XlsxExport {
 protected:
  // Builds what the export needs in order: the template kinds, a template "T" with one table
  // "rooms", a folder with two images that use the template, and last the request, which lists the
  // images and so must come after they are written.
  void SetUp() override {
    XlsxExport::SetUp();
    register_template_kinds();
    auto t = std::make_shared<EntityTemplate_Custom>();
    t->set_id("T");
    auto spec = std::make_shared<TableSpec_Custom>(t);
    spec->set_id("rooms");
    auto column = std::make_shared<TableSpec_Custom_Column>();
    // The expression gives the image's name and so fills one row for each image; the title becomes
    // the header cell.
    column->expr = "$image_name";
    column->title = "Room";
    spec->add_column(column);
    t->add_table_spec(spec);
    site = ProjectFolder::create(library / "site", "Site").value();
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = site;
    // The first title begins with "=", so the exported table has a cell that would turn into a
    // formula if the writer judged by the text.
    for (const char* title : {"=Anbau", "Bad"}) {
      auto made = logic.create_canvas(title);
      ASSERT_TRUE(made.ok());
      // The template is set before the annotation file is written, so that the choice is stored
      // with the image.
      made.value()->set_template(t);
      ASSERT_EQ(made.value()->write_vnm_file(), nullptr);
    }
    ASSERT_EQ(request.list_entities_for_export(site), nullptr);
  }
  // The registration outlives the fixture object, so the class is taken out again for the tests
  // that follow.
  void TearDown() override { EntityTemplate::unregister_class("custom"); }

  ScratchLibrary library;
  std::shared_ptr<ProjectFolder> site;
  XlsxExportRequest request;
};

TEST_F(XlsxTablesExport, WritesTheChosenTableOrNothing) {
  struct Case {
    const char* what;
    const char* template_id;
    const char* table_spec_id;
    bool written;
  };
  const Case cases[] = {
      {"the template's table", "T", "rooms", true},
      {"a template no image uses", "U", "rooms", false},
      {"a table the template lacks", "T", "other", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The ids are part of the name (Trooms, Urooms, Tother), so the file written by the first case
    // cannot be taken for one written by a later case.
    const Path file = scratch / (std::string(c.template_id) + c.table_spec_id + ".xlsx");
    request.template_id = c.template_id;
    request.table_spec_id = c.table_spec_id;
    // A template or table that is not found counts as success without output. The caller has to
    // look for the file to know whether there was anything to write.
    ASSERT_TRUE(write_tables_xlsx(request, file.to_string()).ok());
    EXPECT_EQ(file_exists(file), c.written);
    if (!c.written) continue;
    const json book = read_workbook(file);
    ASSERT_FALSE(book.is_null());
    // The whole cell map is compared: the column title first, then the images in the order in
    // which they were created, and no other cell.
    EXPECT_EQ(book["cells"], json({{"A1", {"s", "Room"}}, {"A2", {"s", "=Anbau"}}, {"A3", {"s", "Bad"}}}));
    EXPECT_EQ(book["freeze"], "A2");
    EXPECT_FALSE(book["formulas"].get<bool>());
  }
}

}  // namespace XlsxExportTest
