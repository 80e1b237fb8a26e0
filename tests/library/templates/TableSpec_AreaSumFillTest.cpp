// Area-sum tables filled from a real library: photo bundles sorted by title,
// one with every kind of tagged element, one without elements, one without
// the template and one whose elements do not read.

#include "library/templates/TableSpec_AreaSum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "base/i18n/BuiltinCoreTexts.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/VNMFile.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/LabelType.h"
#include "library/export/ExportImagesSet.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/SortCriterion.h"
#include "library/support/CaseInsensitiveOrder.h"
#include "library/support/LabelValues.h"
#include "library/support/PythonCsvReader.h"
#include "library/support/ScratchLibrary.h"
#include "library/support/TaggedPhotos.h"
#include "library/support/TestAppPreferences.h"
#include "library/export/CsvFormat.h"
#include "library/tables/CsvWriter.h"
#include "library/tables/Table.h"
#include "library/templates/CsvExportRequest.h"
#include "library/templates/EntityTemplate_AreaSum.h"
#include "library/templates/TemplateKinds.h"
#include "media/support/TestImages.h"
#include "support/CrashLogRecorder.h"
#include "support/TestTranslations.h"

namespace TableSpec_AreaSumFillTest_ns {

using nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;

class AreaSumFillTest : public ::testing::Test {
 public:
  void SetUp() override {
    register_core_texts(pool.pool());
    register_template_kinds();
    tmpl = std::make_shared<EntityTemplate_AreaSum>();
    tmpl->set_id("w");
    tmpl->set_preset(EntityTemplate_AreaSum::wall_area);
    // t0 wall +1, t1 ceiling +1, t2 custom (add) set to 0, t3 window -1, t4 door -1, t5 custom (subtract) -1.
    for (std::size_t i = 0; i < tmpl->tags.size(); ++i) tmpl->tags[i]->id = "t" + std::to_string(i);
    tmpl->tags[2]->factor = 0;
    auto half = std::make_shared<EntityTemplate_AreaSum_Tag>();
    half->id = "half";
    half->name = "Balcony";
    half->factor = 0.5f;
    tmpl->add_tag(half);
    spec = tmpl->table_spec;
    site = ProjectFolder::create(scratch / "site", "Site").value();
    prefs = std::make_shared<TestAppPreferences>();
    AppPreferences::set_instance(prefs);
  }
  void TearDown() override {
    AppPreferences::set_instance(nullptr);
    EntityTemplate::unregister_class("custom");
    EntityTemplate::unregister_class("areasum");
  }

  template <typename E>
  std::shared_ptr<E> tagged(const std::string& tag, int count = -1, const char* description = nullptr) {
    auto element = std::make_shared<E>();
    MetaProperty p;
    p.set_id("w:tag");
    p.set_enum(tag);
    element->set_property(p);
    if (count >= 0) {
      MetaProperty c;
      c.set_id("w:count");
      c.set_integer(count);
      element->set_property(c);
    }
    if (description) {
      MetaProperty d;
      d.set_id("w:description");
      d.set_string(description);
      element->set_property(d);
    }
    return element;
  }

  // A circle whose area label holds mm2 (NaN: undefined).
  std::shared_ptr<GCircle> circle(const std::string& tag, double mm2, int count = -1) {
    auto c = tagged<GCircle>(tag, count);
    set_label_value(c, GCircle::kArea, mm2);
    return c;
  }

  // An image in the subfolder named number: the batch lists the folders in title order.
  void photo(int number, const std::string& title, const std::vector<std::shared_ptr<GElement>>& elements,
             const std::shared_ptr<EntityTemplate>& t, const std::function<void(VNMFile&)>& change = {}) {
    auto folder = ProjectFolder::create(site->get_path() / std::to_string(number), std::to_string(number));
    ASSERT_TRUE(folder.ok());
    EXPECT_NE(import_tagged_photo(scratch / (title + ".jpg"), folder.value(), title, make_test_jpeg(32, 24, 3, {}),
                                  elements, t, change),
              nullptr);
  }

  Table fill(const TableSpec& which) {
    ExportImagesSet set;
    set.sorting_criterion = SortCriterion_Name;
    set.string_comparator = &order;
    EXPECT_EQ(set.list_entities_for_export(site), nullptr);
    Table table;
    which.fill_table(table, set, false);
    return table;
  }

  // The table's CSV as Python's reader sees it.
  static Rows rows_of(const Table& table) {
    CsvFormat format;
    return python_csv_rows(write_csv(table, format), format.cell_separator);
  }

  ScopedTranslationPool pool;
  ScratchLibrary scratch;
  CaseInsensitiveOrder order;
  std::shared_ptr<EntityTemplate_AreaSum> tmpl;
  std::shared_ptr<TableSpec_AreaSum> spec;
  std::shared_ptr<ProjectFolder> site;
  std::shared_ptr<TestAppPreferences> prefs;
};

TEST_F(AreaSumFillTest, DefaultColumnsOverTheLibrary) {
  auto rect = tagged<GRectangle>("t0", -1, "North wall");
  set_label_value(rect, 0, 2000);
  set_label_value(rect, 1, 3000);
  // Drawn upwards: its first side is still the horizontal one, so the width.
  auto turned = tagged<GRectangle>("t1");
  turned->set_geometry({0, 0}, {100, -50}, 0);
  set_label_value(turned, 0, 4000);
  set_label_value(turned, 1, 1000);
  photo(1, "A hall",
        {circle("t3", 1e6),            // window, subtracted: after the adding rows
         rect, turned,                 // 6 m2 and 4 m2
         circle("half", 10e6, 2),      // 0.5 x 2 x 10 m2
         circle("t2", 4e6),            // factor 0: added 0, among the subtracting rows
         circle("t0", NAN),            // no area value
         tagged<GMeasure>("t0"),       // no area label: no row
         circle("gone", 5e6),          // a removed tag: no row
         std::make_shared<GCircle>()},  // untagged
        tmpl);
  photo(2, "B empty", {}, tmpl);
  photo(3, "C plain", {circle("t0", 1e6)}, nullptr);
  photo(4, "D broken", {}, tmpl,
        [](VNMFile& f) { f.document()["elements"] = json::parse(R"([{"class":"no-such-class"}])"); });
  photo(5, "E last", {circle("t4", 2e6)}, tmpl);

  const Table table = fill(*spec);
  EXPECT_EQ(table.get_column_count(), 8);
  const Rows expected = {
      {"Pos.", "Description", "Count", "Width/cm", "Height/cm", "Area/m²", "Deduction/m²", "Sum/m²"},
      {"1", "A hall", "", "", "", "", "", ""},
      {"", "North wall", "1", "200.00", "300.00", "6.00", "", ""},
      {"", "ceiling", "1", "400.00", "100.00", "4.00", "", ""},
      {"", "Balcony", "2", "", "", "10.00", "", ""},
      {"", "wall", "1", "", "", "?", "", ""},
      {"", "window", "1", "", "", "", "1.00", ""},
      {"", "custom (add)", "1", "", "", "0.00", "", "19.00"},
      {"", "", "", "", "", "", "", ""},
      {"2", "B empty", "", "", "", "", "", "0.00"},
      {"", "", "", "", "", "", "", ""},
      {"", "", "", "", "", "", "", ""},
      {"4", "E last", "", "", "", "", "", ""},
      {"", "door", "1", "", "", "", "2.00", "-2.00"},
      {"", "", "", "", "", "", "", "17.00"},
  };
  EXPECT_EQ(rows_of(table), expected);
  // The title spans the rest of the row, left-aligned; widths as the layout gives them.
  EXPECT_EQ(table.cell_const(1, 1).column_span, 7);
  EXPECT_EQ(table.cell_const(1, 1).alignment, 0);
  EXPECT_EQ(table.cell_const(0, 0).alignment, 1);
  EXPECT_EQ(table.cell_const(0, 1).alignment, 1);
  EXPECT_EQ(table.cell_const(0, 2).alignment, 2);
  const std::vector<float> widths = {0.1f, 2, 0.1f, 1, 1, 1, 1, 1};
  for (int c = 0; c < 8; ++c) EXPECT_FLOAT_EQ(table.get_relative_column_width(c), widths[static_cast<std::size_t>(c)] / 7.2f) << c;
}

TEST_F(AreaSumFillTest, LayoutCases) {
  photo(1, "Hall", {circle("half", 10e6, 2), circle("t3", 1e6)}, tmpl);
  using C = TableSpec_AreaSum_Column;
  struct Column {
    int32_t type;
    const char* header;  // null: the default header
  };
  struct Case {
    const char* what;
    std::vector<Column> columns;
    DimensionTemplate length = DimensionTemplate::LengthDecimalMetric;
    Rows rows;
  };
  const Case cases[] = {
      {"every value column",
       {{C::measured_area, nullptr}, {C::factor, nullptr}, {C::calculated_area, nullptr}, {C::count, nullptr}},
       DimensionTemplate::LengthDecimalMetric,
       {{"Area/m²", "Factor/m²", "Area/m²", "Count"},
        {"1", "Hall", "", ""},
        {"10.00", "0.5", "5.00", "2"},
        {"1.00", "-1", "-1.00", "1"},
        {"", "", "", ""}}},
      {"a width header without a semicolon, fractional inches",
       {{C::width_height, "Sides"}, {C::item, nullptr}},
       DimensionTemplate::LengthImperialFractionalInches,
       {{"Sides", "", "Pos."}, {"1", "Hall", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}}},
      {"two semicolons",
       {{C::plus_minus_area, "In;Out;Rest"}},
       DimensionTemplate::LengthDecimalMetric,
       {{"In/m²", "Out;Rest/m²"}, {"1", "Hall"}, {"10.00", ""}, {"", "1.00"}, {"", ""}}},
      {"one column gives two table columns",
       {{C::image_area_sum, nullptr}},
       DimensionTemplate::LengthDecimalMetric,
       {{"Sum/m²", ""}, {"1", "Hall"}, {"", ""}, {"9.00", ""}, {"9.00", ""}}},
      {"no columns", {}, DimensionTemplate::LengthDecimalMetric, {{"", ""}, {"1", "Hall"}, {"", ""}, {"", ""}, {"", ""}}},
      {"a type outside the list is dropped",
       {{42, "x"}, {C::description, nullptr}},
       DimensionTemplate::LengthDecimalMetric,
       {{"Description", ""}, {"1", "Hall"}, {"Balcony", ""}, {"window", ""}, {"", ""}}},
  };
  // A layout of its own: a change of the template's table would make it
  // another version, which the image does not use.
  auto layout = std::make_shared<TableSpec_AreaSum>(tmpl);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layout->columns.clear();
    for (const Column& column : c.columns) {
      auto made = std::make_shared<C>();
      made->set_type(column.type);
      if (column.header) {
        made->header = column.header;
        made->has_custom_header = true;
      }
      layout->add_column(made);
    }
    prefs->table_dimension_format.LengthTemplate = c.length;
    const Table table = fill(*layout);
    EXPECT_EQ(rows_of(table), c.rows);
    EXPECT_EQ(table.get_row_kind(table.get_row_count() - 1), TableRowKind::footer);
  }
}

TEST_F(AreaSumFillTest, AnUndefinedAreaAndAnEmptyImage) {
  spec->columns.clear();
  for (int32_t type : {TableSpec_AreaSum_Column::measured_area, TableSpec_AreaSum_Column::calculated_area,
                       TableSpec_AreaSum_Column::plus_minus_area, TableSpec_AreaSum_Column::image_area_sum}) {
    auto column = std::make_shared<TableSpec_AreaSum_Column>();
    column->set_type(type);
    spec->add_column(column);
  }
  photo(1, "Undefined", {circle("t0", NAN), circle("t3", NAN)}, tmpl);
  photo(2, "Nothing", {std::make_shared<GCircle>()}, tmpl);
  const Rows expected = {{"Area/m²", "Area/m²", "Area/m²", "Deduction/m²", "Sum/m²"},
                         {"1", "Undefined", "", "", ""},
                         {"?", "?", "?", "", ""},
                         {"?", "?", "", "?", "0.00"},
                         {"", "", "", "", ""},
                         {"2", "Nothing", "", "", "0.00"},
                         {"", "", "", "", "0.00"}};
  EXPECT_EQ(rows_of(fill(*spec)), expected);
}

TEST_F(AreaSumFillTest, ALayoutThatOutlivesItsTemplate) {
  photo(1, "Hall", {circle("t0", 1e6)}, tmpl);
  // The layout was the template's only back-reference: it must not read freed memory.
  std::shared_ptr<TableSpec_AreaSum> orphan = spec;
  spec.reset();
  std::weak_ptr<EntityTemplate_AreaSum> gone = tmpl;
  tmpl.reset();
  ASSERT_TRUE(gone.expired());
  CrashLogRecorder recorder;
  const Rows expected = {{"Pos.", "Description", "Count", "Width/cm", "Height/cm", "Area/m²", "Deduction/m²", "Sum/m²"},
                         {"", "", "", "", "", "", "", ""}};
  EXPECT_EQ(rows_of(fill(*orphan)), expected);
  ASSERT_EQ(recorder.count(), 1u);
  EXPECT_EQ(recorder.reports()[0].tag, "warn TableSpec_AreaSum::fill_table");
}

TEST_F(AreaSumFillTest, TheCsvExportWritesTheTable) {
  photo(1, "Hall", {circle("half", 10e6, 2), circle("t3", 1e6)}, tmpl);
  photo(2, "Other", {circle("t0", 1e6)}, nullptr);
  CsvExportRequest request;
  request.sorting_criterion = SortCriterion_Name;
  request.string_comparator = &order;
  ASSERT_EQ(request.list_entities_for_export(site), nullptr);
  request.template_id = "w";
  request.table_spec_id = spec->get_id();
  VNResult<std::string> made = make_table_for_export(request);
  ASSERT_TRUE(made.ok());
  const Rows expected = {{"Pos.", "Description", "Count", "Width/cm", "Height/cm", "Area/m²", "Deduction/m²", "Sum/m²"},
                         {"1", "Hall", "", "", "", "", "", ""},
                         {"", "Balcony", "2", "", "", "10.00", "", ""},
                         {"", "window", "1", "", "", "", "1.00", "9.00"},
                         {"", "", "", "", "", "", "", "9.00"}};
  EXPECT_EQ(python_csv_rows(made.value(), ';'), expected);
  request.table_spec_id = "areasum:none";
  EXPECT_FALSE(make_table_for_export(request).ok());
}

}  // namespace TableSpec_AreaSumFillTest_ns
