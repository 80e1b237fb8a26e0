// Custom layouts filled from a real library: photo bundles with GPS blocks,
// nested folders, annotations with tagged elements of every measured class,
// an image without the template, one with another version of it and one
// whose elements do not read.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "base/core/DateTime.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/VNMFile.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "library/export/ExportImagesSet.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/LabelValues.h"
#include "library/support/ScratchLibrary.h"
#include "library/support/TaggedPhotos.h"
#include "library/support/TestAppPreferences.h"
#include "library/export/CsvFormat.h"
#include "library/tables/CsvWriter.h"
#include "library/tables/Table.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/TableSpec_Custom.h"
#include "library/templates/TemplateKinds.h"
#include "media/support/TestImages.h"
#include "support/CrashLogRecorder.h"
#include "support/TestTranslations.h"

namespace TableSpec_CustomFillTest_ns {

using nlohmann::json;

// A JPEG whose GPS directory holds the latitude and longitude as (numerator, denominator) triples.
Bytes gps_jpeg(const std::vector<std::pair<uint32_t, uint32_t>>& lat, const char* lat_ref,
               const std::vector<std::pair<uint32_t, uint32_t>>& lon, const char* lon_ref) {
  TiffBlock block;
  block.ascii(TiffBlock::GpsDir, 1, lat_ref).rationals(TiffBlock::GpsDir, 2, lat);
  block.ascii(TiffBlock::GpsDir, 3, lon_ref).rationals(TiffBlock::GpsDir, 4, lon);
  return make_test_jpeg(32, 24, 3, {{0xE1, exif_payload(block.build())}});
}

class CustomFillTest : public ::testing::Test {
 public:
  void SetUp() override {
    register_core_texts(pool.pool());
    register_template_kinds();
    tmpl = std::make_shared<EntityTemplate_Custom>();
    tmpl->set_name("Survey");
    for (const auto& [id, filter] : std::vector<std::pair<std::string, CustomTagFilter>>{
             {"len", CustomTagFilter::length}, {"rect", CustomTagFilter::rectangle},
             {"txt", CustomTagFilter::text}, {"cnt", CustomTagFilter::counter}, {"any", CustomTagFilter::any}}) {
      auto tag = std::make_shared<EntityTemplate_Custom_ElementTag>(id);
      tag->name = "Tag " + id;
      tag->filter_element = filter;
      tmpl->tags.push_back(tag);
    }
    // Not among the template's layouts: a template whose layouts change is
    // another version, which the images written before do not use.
    spec = std::make_shared<TableSpec_Custom>(tmpl);
    site = ProjectFolder::create(scratch / "site", "Site").value();
  }
  void TearDown() override { EntityTemplate::unregister_class("custom"); }

  std::shared_ptr<TableSpec_Custom_Column> column(const std::string& expr) {
    auto c = std::make_shared<TableSpec_Custom_Column>();
    c->expr = expr;
    spec->add_column(c);
    return c;
  }

  template <typename E>
  std::shared_ptr<E> tagged(const std::string& tag) {
    auto element = std::make_shared<E>();
    MetaProperty p;
    p.set_id(tmpl->get_tag_label_type());
    p.set_enum(tag);
    element->set_property(p);
    return element;
  }

  // A photo bundle in folder with the elements, template t (none when null) and the annotation change.
  std::shared_ptr<DataBundle> photo(const std::shared_ptr<ProjectFolder>& folder, const std::string& title,
                                    const Bytes& jpeg, const std::vector<std::shared_ptr<GElement>>& elements,
                                    const std::shared_ptr<EntityTemplate>& t,
                                    const std::function<void(VNMFile&)>& change = {}) {
    return import_tagged_photo(scratch / (title + ".jpg"), folder, title, jpeg, elements, t, change);
  }

  Table fill(bool for_tables = true) {
    ExportImagesSet set;
    EXPECT_EQ(set.list_entities_for_export(site), nullptr);
    Table table;
    spec->fill_table(table, set, for_tables);
    return table;
  }

  // The CSV of the table with "|" between cells and "," between values.
  static std::string text_of(const Table& table) {
    CsvFormat format;
    format.cell_separator = '|';
    return write_csv(table, format);
  }

  // Four tagged lengths of 1000, 2500, 4000 and 500 mm, a rectangle of
  // 2000 x 3000 mm, a text, the counters 1, 2, 3 and an untagged measure.
  std::vector<std::shared_ptr<GElement>> north_elements() {
    std::vector<std::shared_ptr<GElement>> elements;
    for (double v : {1000.0, 2500.0, 4000.0, 500.0}) {
      elements.push_back(tagged<GMeasure>("len"));
      set_label_value(elements.back(), 0, v);
    }
    auto rect = tagged<GRectangle>("rect");
    set_label_value(rect, 0, 2000);
    set_label_value(rect, 1, 3000);
    elements.push_back(rect);
    auto text = tagged<GText>("txt");
    text->set_text("Crack\n");
    elements.push_back(text);
    for (int n : {1, 2, 3}) {
      auto counter = tagged<GCounter>("cnt");
      counter->set_number(n);
      elements.push_back(counter);
    }
    elements.push_back(std::make_shared<GMeasure>());
    return elements;
  }

  // North with its elements, GPS position and capture time, South (48.5 S,
  // 2.25 W, no elements, no capture time) and Zero (a zero denominator) in a
  // subfolder, and the images Plain (no template), Old (another version) and
  // Broken (elements that do not read).
  void make_library() {
    photo(site, "North", north_jpeg, north_elements(), tmpl, [](VNMFile& f) {
      f.set_user_notes("first");
      f.set_number(7);
      f.has_capture_time = true;
      f.capture_time.set_date(17, 5, 2024);
      f.capture_time.set_time(14, 3, 9);
    });
    auto sub = ProjectFolder::create(site->get_path() / "sub", "Sub").value();
    // As read from an annotation that stores no capture time.
    photo(sub, "South", gps_jpeg({{48, 1}, {30, 1}, {0, 1}}, "S", {{2, 1}, {15, 1}, {0, 1}}, "W"), {}, tmpl,
          [](VNMFile& f) {
            f.has_capture_time = false;
            f.capture_time = DateTime();
          });
    auto m = tagged<GMeasure>("len");
    set_label_value(m, 0, 100);
    photo(sub, "Zero", gps_jpeg({{48, 0}, {30, 1}, {0, 1}}, "N", {{2, 1}, {15, 1}, {0, 1}}, "E"), {m}, tmpl,
          [](VNMFile& f) {
            f.capture_time.set_date(30, 3, 2023);
            f.capture_time.set_time(9, 15, 0);
          });
    photo(site, "Plain", north_jpeg, {}, nullptr);
    auto old = tmpl->clone();
    old->set_name("Survey before");
    photo(site, "Old", north_jpeg, {}, old);
    photo(site, "Broken", north_jpeg, {}, tmpl,
          [](VNMFile& f) { f.document()["elements"] = json::parse(R"([{"class":"no-such-class"}])"); });
  }

  // The CSV lines of the table, the body rows sorted (the listing order is the file system's).
  static std::vector<std::string> lines_of(const Table& table) {
    std::vector<std::string> lines;
    std::string text = text_of(table);
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    int first_body = 0, end_body = table.get_row_count();
    while (first_body < end_body && table.get_row_kind(first_body) != TableRowKind::data) ++first_body;
    while (end_body > first_body && table.get_row_kind(end_body - 1) != TableRowKind::data) --end_body;
    std::sort(lines.begin() + first_body, lines.begin() + end_body);
    return lines;
  }

  // The row whose first cell shows title; -1 when none does.
  static int row_of(const Table& table, const std::string& title) {
    for (int r = 0; r < table.get_row_count(); ++r)
      if (table.cell_const(r, 0).to_display_text(',', true) == title) return r;
    return -1;
  }

  ScopedTranslationPool pool;
  ScratchLibrary scratch;
  std::shared_ptr<EntityTemplate_Custom> tmpl;
  std::shared_ptr<TableSpec_Custom> spec;
  std::shared_ptr<ProjectFolder> site;
  const Bytes north_jpeg = gps_jpeg({{48, 1}, {30, 1}, {0, 1}}, "N", {{2, 1}, {15, 1}, {0, 1}}, "E");
};

TEST_F(CustomFillTest, EveryContentFromTheLibrary) {
  column("$image_name");
  column("$image_notes");
  column("$image_number");
  auto len = column("len");
  len->num_columns = 3;
  len->footer_operation = TableOperation::sum;
  column("rect")->content_type = CustomColumnContentType::width_height;
  column("txt");
  column("cnt")->footer_operation = TableOperation::sum;
  column("$image_gps_latitude");
  column("$image_gps_longitude");
  column("$image_map_link");
  column("$image_capture_date");
  make_library();

  const Table table = fill();
  ASSERT_EQ(table.get_column_count(), 14);
  const std::vector<std::string> expected = {
      "Image name|Image notes|Image number|Tag len|||Tag rect||Tag txt|Tag cnt|Image GPS latitude|"
      "Image GPS longitude|GPS map link|Image capture date",
      R"(North|first|7|100.00|250.00|"400.00, 50.00"|200.00|300.00|Crack|3|48.5|2.25|"https://www.google.com/maps/place/48.5,2.25"|17-May-2024 14:03)",
      R"(South||0||||||||-48.5|-2.25|"https://www.google.com/maps/place/-48.5,-2.25"|01-Jan-2017 0:00)",
      // A zero denominator gives no position: no degrees, no link.
      "Zero||0|10.00||||||||||30-Mar-2023 9:15",
      "|||110.00|250.00|450.00||||3||||",
  };
  EXPECT_EQ(lines_of(table), expected);

  // Joined columns share one centred header cell; the width column has a dashed border.
  struct Header {
    int column, span, alignment;
  };
  for (const Header& h : {Header{0, 1, 2}, Header{3, 3, 1}, Header{6, 2, 1}, Header{8, 1, 2}}) {
    SCOPED_TRACE(h.column);
    EXPECT_EQ(table.cell_const(0, h.column).column_span, h.span);
    EXPECT_EQ(table.cell_const(0, h.column).alignment, h.alignment);
  }
  const int north = row_of(table, "North");
  ASSERT_GT(north, 0);
  EXPECT_EQ(table.cell_const(north, 6).right_border, 1);
  EXPECT_EQ(table.cell_const(north, 7).right_border, 0);
  // The coordinates are numbers with the link beside them; the link cell writes the link.
  const TableCell& latitude = table.cell_const(north, 10);
  EXPECT_EQ(latitude.get_value_kind(), TableValueKind::real);
  EXPECT_EQ(latitude.get_text(), "https://www.google.com/maps/place/48.5,2.25");
  EXPECT_FALSE(latitude.text_replaces_values());
  const TableCell& link = table.cell_const(north, 12);
  EXPECT_EQ(link.to_display_text(',', true), "Show on map");
  EXPECT_TRUE(link.text_replaces_values());
  // Counters are plain numbers, the footer's sums dimensions.
  EXPECT_EQ(table.cell_const(north, 9).get_value_kind(), TableValueKind::dimension);
  EXPECT_EQ(table.cell_const(north, 2).get_value_kind(), TableValueKind::integer);
}

TEST_F(CustomFillTest, LayoutCases) {
  std::vector<std::shared_ptr<GElement>> elements = north_elements();
  auto twice = tagged<GText>("txt");
  twice->set_text("Two\n\n");
  elements.push_back(twice);
  // Under one tag that takes any element: a measure, a counter, a measure, a counter.
  for (int i = 0; i < 4; ++i) {
    if (i % 2 == 0) {
      elements.push_back(tagged<GMeasure>("any"));
      set_label_value(elements.back(), 0, 1000.0 * (i + 1));
    } else {
      auto counter = tagged<GCounter>("any");
      counter->set_number(i == 1 ? 5 : 2);
      elements.push_back(counter);
    }
  }
  photo(site, "North", north_jpeg, elements, tmpl, [](VNMFile& f) { f.set_number(7); });
  photo(site, "Second", north_jpeg, elements, nullptr);

  struct Case {
    const char* what;
    std::function<void(CustomFillTest&)> columns;
    int table_columns;
    const char* north;   // the North row
    const char* footer;  // null: no footer row
  };
  const Case cases[] = {
      {"all values in one cell", [](CustomFillTest& t) { t.column("len"); }, 1, R"("100.00, 250.00, 400.00, 50.00")",
       nullptr},
      {"folded by a sum", [](CustomFillTest& t) { t.column("len")->conflict_resolution = TableOperation::sum; }, 1,
       "800.00", nullptr},
      {"folded by the median", [](CustomFillTest& t) { t.column("len")->conflict_resolution = TableOperation::median; },
       1, "175.00", nullptr},
      {"num-columns 0 shows the first value", [](CustomFillTest& t) { t.column("len")->num_columns = 0; }, 1,
       "100.00", nullptr},
      {"num-columns -3 shows the first value", [](CustomFillTest& t) { t.column("len")->num_columns = -3; }, 1,
       "100.00", nullptr},
      {"the last copy folds the rest",
       [](CustomFillTest& t) {
         auto c = t.column("len");
         c->num_columns = 3;
         c->conflict_resolution = TableOperation::sum;
       },
       3, "100.00|250.00|450.00", nullptr},
      {"more copies than values", [](CustomFillTest& t) { t.column("len")->num_columns = 6; }, 6,
       "100.00|250.00|400.00|50.00||", nullptr},
      {"an image variable repeated", [](CustomFillTest& t) { t.column("$image_name")->num_columns = 2; }, 2,
       "North|North", nullptr},
      {"one of two line feeds stays", [](CustomFillTest& t) { t.column("txt"); }, 1, "\"Crack, Two\n\"", nullptr},
      {"counters and measures under one tag", [](CustomFillTest& t) { t.column("any"); }, 1,
       R"("100.00, 5, 300.00")", nullptr},
      {"a removed tag and the empty column", [](CustomFillTest& t) {
         t.column("gone");
         t.column("");
       }, 2, "|", nullptr},
      {"a footer count is undefined",
       [](CustomFillTest& t) {
         t.column("$image_name");
         t.column("cnt")->footer_operation = TableOperation::count;
       },
       2, "North|3", "|?"},
      {"a footer over image numbers stays empty",
       [](CustomFillTest& t) {
         t.column("$image_name");
         t.column("$image_number")->footer_operation = TableOperation::sum;
       },
       2, "North|7", "|"},
      {"a footer average",
       [](CustomFillTest& t) {
         t.column("$image_name");
         auto c = t.column("len");
         c->num_columns = 1;
         c->conflict_resolution = TableOperation::max;
         c->footer_operation = TableOperation::avg;
       },
       2, "North|400.00", "|400.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spec->columns.clear();
    c.columns(*this);
    const Table table = fill();
    ASSERT_EQ(table.get_column_count(), c.table_columns);
    const int north = 1;
    ASSERT_EQ(table.get_row_count(), c.footer ? 3 : 2);
    CsvFormat format;
    format.cell_separator = '|';
    format.with_header_row = false;
    format.with_footer_row = false;
    Table only = table;
    for (int r = table.get_row_count() - 1; r >= 0; --r)
      if (r != north) only.remove_row(r);
    EXPECT_EQ(write_csv(only, format), std::string(c.north) + "\n");
    if (c.footer) {
      ASSERT_EQ(table.get_row_kind(2), TableRowKind::footer);
      Table footer = table;
      for (int r = 1; r >= 0; --r) footer.remove_row(r);
      format.with_footer_row = true;
      EXPECT_EQ(write_csv(footer, format), std::string(c.footer) + "\n");
    }
  }
}

TEST_F(CustomFillTest, ColumnCopiesStopAtTheDialogsBound) {
  auto c = column("len");
  c->num_columns = 10000000;
  photo(site, "North", north_jpeg, north_elements(), tmpl);
  const Table table = fill();
  ASSERT_EQ(table.get_column_count(), TableSpec_Custom::kMaxColumnCopies);
  EXPECT_EQ(table.cell_const(0, 0).column_span, TableSpec_Custom::kMaxColumnCopies);
  EXPECT_EQ(table.cell_const(1, 3).to_display_text(',', true), "50.00");
  EXPECT_EQ(table.cell_const(1, 98).get_value_kind(), TableValueKind::empty);
  // The stored value is kept.
  EXPECT_EQ(c->num_columns, 10000000);
  EXPECT_EQ(c->to_json()["num-columns"], 10000000);
}

TEST_F(CustomFillTest, ATemplateThatIsGoneLeavesTheHeader) {
  column("$image_name");
  photo(site, "North", north_jpeg, {}, tmpl);
  auto orphan = std::make_shared<TableSpec_Custom>(*spec, nullptr);
  CrashLogRecorder recorder;
  ExportImagesSet set;
  ASSERT_EQ(set.list_entities_for_export(site), nullptr);
  Table table;
  orphan->fill_table(table, set, true);
  EXPECT_EQ(table.get_row_count(), 1);
  ASSERT_EQ(recorder.count(), 1u);
  EXPECT_EQ(recorder.reports()[0].tag, "warn TableSpec_Custom::fill_table");
  EXPECT_EQ(recorder.reports()[0].payload, "myTemplate==null");
}

TEST_F(CustomFillTest, ABackgroundThatDoesNotReadShowsItsError) {
  column("$image_name");
  column("$image_gps_latitude");
  column("$image_map_link");
  column("len");
  auto m = tagged<GMeasure>("len");
  set_label_value(m, 0, 1000);
  photo(site, "North", north_jpeg, {m}, tmpl,
        [](VNMFile& f) { f.document()["background"] = json{{"class", "no-such-background"}}; });
  const Table table = fill();
  ASSERT_EQ(table.get_row_count(), 2);
  const std::string message = table.cell_const(1, 1).to_display_text(',', false);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(table.cell_const(1, 2).to_display_text(',', false), message);
  EXPECT_FALSE(table.cell_const(1, 2).has_text());
  EXPECT_EQ(table.cell_const(1, 3).to_display_text(',', false), "100.00");
}

TEST_F(CustomFillTest, TheExportsFormatReachesColumnsWithoutTheirOwn) {
  column("len")->conflict_resolution = TableOperation::sum;
  auto own = column("len");
  own->conflict_resolution = TableOperation::sum;
  own->has_dimension_format = true;
  own->dimension_format.set_decimals(UnitClass::Length, 1);
  photo(site, "North", north_jpeg, north_elements(), tmpl);
  // Preferences whose format for tables has a decimal comma.
  auto prefs = std::make_shared<TestAppPreferences>();
  prefs->table_dimension_format.DecimalSeparatorCharacter = ",";
  AppPreferences::set_instance(prefs);
  const Table tables = fill(true);
  const Table report = fill(false);
  AppPreferences::set_instance(nullptr);
  EXPECT_EQ(tables.cell_const(1, 0).to_display_text(';', false), "800,00");
  EXPECT_EQ(report.cell_const(1, 0).to_display_text(';', false), "800.00");
  EXPECT_EQ(tables.cell_const(1, 1).to_display_text(';', false), "800.0");
  EXPECT_TRUE(tables.cell_const(1, 1).has_number_format());
}

}  // namespace TableSpec_CustomFillTest_ns
