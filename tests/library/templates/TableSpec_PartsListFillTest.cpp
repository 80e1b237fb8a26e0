// Parts lists filled from a real library: images in title order with counted,
// measured and combined items, one without the template and one whose
// elements do not read; and one export set that holds images of both the
// parts-list and the area-sum kind.

#include "library/templates/TableSpec_PartsList.h"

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
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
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
#include "library/templates/EntityTemplate_PartsList.h"
#include "library/templates/TemplateKinds.h"
#include "media/support/TestImages.h"
#include "support/CrashLogRecorder.h"
#include "support/TestTranslations.h"

namespace TableSpec_PartsListFillTest_ns {

using nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;

class PartsListFillTest : public ::testing::Test {
 public:
  void SetUp() override {
    register_core_texts(pool.pool());
    register_template_kinds();
    tmpl = std::make_shared<EntityTemplate_PartsList>();
    tmpl->set_id("p");
    for (const auto& [id, type] : std::vector<std::pair<std::string, PartsListTagType>>{
             {"plug", PartsListTagType_Count}, {"cable", PartsListTagType_Length}, {"mark", PartsListTagType_Count},
             {"floor", PartsListTagType_Area}}) {
      auto tag = std::make_shared<EntityTemplate_PartsList_Tag>();
      tag->id = id;
      tag->name = "Tag " + id;
      tag->type = type;
      tmpl->add_tag(tag);
    }
    site = ProjectFolder::create(scratch / "site", "Site").value();
    prefs = std::make_shared<TestAppPreferences>();
    AppPreferences::set_instance(prefs);
  }
  void TearDown() override {
    AppPreferences::set_instance(nullptr);
    for (const char* kind : {"custom", "areasum", "partslist"}) EntityTemplate::unregister_class(kind);
  }

  template <typename E>
  std::shared_ptr<E> tagged(const std::string& tag, int count = -1, const std::string& key = "p") {
    auto element = std::make_shared<E>();
    MetaProperty p;
    p.set_id(key + ":tag");
    p.set_enum(tag);
    element->set_property(p);
    if (count >= 0) {
      MetaProperty c;
      c.set_id(key + ":count");
      c.set_integer(count);
      element->set_property(c);
    }
    return element;
  }

  std::shared_ptr<GMeasure> cable(double mm, int count = -1) {
    auto m = tagged<GMeasure>("cable", count);
    set_label_value(m, 0, mm);
    return m;
  }

  std::shared_ptr<GCounter> counter(int number, int count = -1) {
    auto c = tagged<GCounter>("mark", count);
    c->set_number(number);
    return c;
  }

  // An image in the subfolder named number; the batch lists the folders in title order.
  void photo(int number, const std::string& title, const std::vector<std::shared_ptr<GElement>>& elements,
             const std::shared_ptr<EntityTemplate>& t, const std::function<void(VNMFile&)>& change = {}) {
    auto folder = ProjectFolder::create(site->get_path() / std::to_string(number), std::to_string(number));
    ASSERT_TRUE(folder.ok());
    EXPECT_NE(import_tagged_photo(scratch / (title + ".jpg"), folder.value(), title, make_test_jpeg(32, 24, 3, {}),
                                  elements, t, change),
              nullptr);
  }

  ExportImagesSet listed() {
    ExportImagesSet set;
    set.sorting_criterion = SortCriterion_Name;
    set.string_comparator = &order;
    EXPECT_EQ(set.list_entities_for_export(site), nullptr);
    return set;
  }

  Table fill(const TableSpec& spec) {
    Table table;
    spec.fill_table(table, listed(), false);
    return table;
  }

  static Rows rows_of(const Table& table) {
    CsvFormat format;
    return python_csv_rows(write_csv(table, format), format.cell_separator);
  }

  // The standard library: Kitchen (two plugs, a cable of 2.5 m counted 4, three
  // marks, a text box plug with three arrows), Plain (no template), Broken,
  // and Hall (one plug).
  void make_library() {
    auto box = tagged<GText>("plug");
    box->set_text("by the door");
    for (int i = 0; i < 3; ++i) box->add_arrow();
    photo(1, "Kitchen", {tagged<GMeasure>("plug"), cable(2500, 4), counter(1), counter(2, 2), tagged<GMeasure>("plug"),
                         counter(3), box},
          tmpl);
    photo(2, "Plain", {tagged<GMeasure>("plug")}, nullptr);
    photo(3, "Broken", {}, tmpl,
          [](VNMFile& f) { f.document()["elements"] = json::parse(R"([{"class":"no-such-class"}])"); });
    photo(4, "Hall", {tagged<GMeasure>("plug")}, tmpl);
  }

  ScopedTranslationPool pool;
  ScratchLibrary scratch;
  CaseInsensitiveOrder order;
  std::shared_ptr<EntityTemplate_PartsList> tmpl;
  std::shared_ptr<ProjectFolder> site;
  std::shared_ptr<TestAppPreferences> prefs;
};

TEST_F(PartsListFillTest, SettingsOverTheLibrary) {
  make_library();
  struct Case {
    const char* what;
    std::function<void(TableSpec_PartsList&)> set;
    Rows rows;
  };
  const Case cases[] = {
      {"the defaults: used tags only",
       [](TableSpec_PartsList&) {},
       {{"Image", "No.", "Item", "Tag plug", "Tag cable/cm", "Tag mark"},
        {"1", "Kitchen", "", "", "", ""},
        {"", "1", "Tag plug", "1", "", ""},
        {"", "2", "Tag plug", "1", "", ""},
        {"", "3", "Tag plug", "3", "", ""},
        {"", "4", "Tag cable", "", "1000.00", ""},
        {"", "5", "Tag mark", "", "", "1"},
        {"", "6", "Tag mark", "", "", "2"},
        {"", "7", "Tag mark", "", "", "1"},
        {"", "", "", "", "", ""},
        {"", "", "", "", "", ""},
        {"3", "Hall", "", "", "", ""},
        {"", "8", "Tag plug", "1", "", ""},
        {"", "", "", "6", "1000.00", "4"}}},
      {"all tags, counters combined, quantity and comment",
       [](TableSpec_PartsList& s) {
         s.column_items = TableSpec_PartsList::all_tags;
         s.combine_counters_into_one_row = true;
         s.show_quantity_column = true;
         s.show_comment_column = true;
         s.item_numbering = 2;
         s.show_image_name_row = false;
       },
       {{"No.", "Item", "Comment", "Qty", "Tag plug", "Tag cable/cm", "Tag mark", "Tag floor/m²"},
        {"1", "Tag plug", "", "1", "1", "", "", ""},
        {"2", "Tag plug", "", "1", "1", "", "", ""},
        {"3", "Tag plug", "by the door", "3", "3", "", "", ""},
        {"4", "Tag cable", "", "4", "", "1000.00", "", ""},
        {"5", "Tag mark", "", "4", "", "", "4", ""},
        {"6", "Tag plug", "", "1", "1", "", "", ""},
        {"", "", "", "", "6", "1000.00", "4", "0.00"}}},
      {"combined numbers, reset per tag, no footer",
       [](TableSpec_PartsList& s) {
         s.item_numbering = 5;
         s.reset_item_numbering_for_each_image = true;
         s.show_footer_row = false;
         s.show_tag_name_column = false;
       },
       {{"No.", "Tag plug", "Tag cable/cm", "Tag mark"},
        {"Kitchen", "", "", ""},
        {"1/1", "1", "", ""},
        {"1/2", "1", "", ""},
        {"1/3", "3", "", ""},
        {"1/1", "", "1000.00", ""},
        {"1/1", "", "", "1"},
        {"1/2", "", "", "2"},
        {"1/3", "", "", "1"},
        {"", "", "", ""},
        {"", "", "", ""},
        {"Hall", "", "", ""},
        {"3/1", "1", "", ""}}},
      {"image numbers in all rows, custom titles",
       [](TableSpec_PartsList& s) {
         s.item_numbering = 4;
         s.use_custom_column_titles = true;
         s.show_image_name_row = false;
         s.show_tag_name_column = false;
       },
       {{"Image", "No.", "Count", "cm", "Count"},
        {"1", "1", "1", "", ""},
        {"1", "2", "1", "", ""},
        {"1", "3", "3", "", ""},
        {"1", "4", "", "1000.00", ""},
        {"1", "5", "", "", "1"},
        {"1", "6", "", "", "2"},
        {"1", "7", "", "", "1"},
        {"3", "8", "1", "", ""},
        {"", "", "6", "1000.00", "4"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableSpec_PartsList spec(tmpl);
    c.set(spec);
    EXPECT_EQ(rows_of(fill(spec)), c.rows);
  }
}

TEST_F(PartsListFillTest, PlaceholderAndOneColumnTables) {
  photo(1, "A", {}, tmpl);
  photo(2, "B", {}, tmpl);
  TableSpec_PartsList spec(tmpl);
  spec.item_numbering = 0;
  spec.show_tag_name_column = false;
  Table table = fill(spec);
  ASSERT_EQ(table.get_column_count(), 2);
  EXPECT_EQ(rows_of(table), (Rows{{"", ""}, {"A", ""}, {"", ""}, {"B", ""}, {"", ""}}));
  EXPECT_EQ(table.cell_const(1, 0).column_span, 1);
  // One item-number column alone: the title spans one column, not none.
  spec.item_numbering = 1;
  table = fill(spec);
  ASSERT_EQ(table.get_column_count(), 2);
  EXPECT_EQ(rows_of(table), (Rows{{"Image", ""}, {"1", "A"}, {"", ""}, {"2", "B"}, {"", ""}}));
  EXPECT_EQ(table.cell_const(1, 1).column_span, 1);
  // The header of a default layout.
  TableSpec_PartsList defaults(tmpl);
  defaults.column_items = TableSpec_PartsList::all_tags;
  table = fill(defaults);
  const std::vector<float> widths = {0, 0, 1, 0.1f, 0.1f, 0.1f, 0.1f};
  float sum = 0;
  for (float w : widths) sum += w;
  for (int j = 0; j < 7; ++j) {
    SCOPED_TRACE(j);
    EXPECT_FLOAT_EQ(table.get_relative_column_width(j), widths[static_cast<std::size_t>(j)] / sum);
    EXPECT_EQ(table.cell_const(0, j).alignment, 1);
  }
  EXPECT_EQ(table.cell_const(0, 0).vertical_alignment, 1);
  EXPECT_EQ(table.cell_const(0, 2).vertical_alignment, 0);
  EXPECT_EQ(table.cell_const(0, 3).vertical_alignment, 2);
}

TEST_F(PartsListFillTest, UndefinedValuesAddNothing) {
  // An undefined length that still holds an old number, a length tag on a
  // counter (no length label) and a defined 1 m.
  auto stale = cable(7000);
  {
    auto dimension = stale->get_label_dimension(0)->get_dimension(0);
    DimensionValue v = dimension->get_value();
    v.undefined = true;
    dimension->set_value(v);
  }
  photo(1, "A", {stale, tagged<GCounter>("cable"), cable(1000)}, tmpl);
  TableSpec_PartsList spec(tmpl);
  spec.item_numbering = 0;
  spec.show_image_name_row = false;
  EXPECT_EQ(rows_of(fill(spec)),
            (Rows{{"Item", "Tag cable/cm"}, {"Tag cable", "?"}, {"Tag cable", "?"}, {"Tag cable", "100.00"}, {"", "100.00"}}));
}

TEST_F(PartsListFillTest, ALayoutThatOutlivesItsTemplate) {
  photo(1, "A", {tagged<GMeasure>("plug")}, tmpl);
  auto spec = std::make_shared<TableSpec_PartsList>(tmpl);
  spec->column_items = TableSpec_PartsList::all_tags;
  tmpl.reset();
  CrashLogRecorder recorder;
  // As if no image used it and it had no tags.
  EXPECT_EQ(rows_of(fill(*spec)), (Rows{{"Image", "No.", "Item"}, {"", "", ""}}));
  ASSERT_EQ(recorder.count(), 1u);
  EXPECT_EQ(recorder.reports()[0].tag, "warn TableSpec_PartsList::fill_table");
}

TEST_F(PartsListFillTest, OneExportOfBothKinds) {
  auto area = std::make_shared<EntityTemplate_AreaSum>();
  area->set_id("w");
  area->set_preset(EntityTemplate_AreaSum::wall_area);
  auto wall = tagged<GCircle>(area->tags[0]->id, -1, "w");
  set_label_value(wall, GCircle::kArea, 2e6);
  tmpl->add_default_table_spec();
  photo(1, "Kitchen", {tagged<GMeasure>("plug"), cable(1000)}, tmpl);
  photo(2, "Stairs", {wall}, area);
  photo(3, "Hall", {tagged<GMeasure>("plug")}, tmpl);

  CsvExportRequest request;
  request.sorting_criterion = SortCriterion_Name;
  request.string_comparator = &order;
  ASSERT_EQ(request.list_entities_for_export(site), nullptr);
  request.template_id = "w";
  request.table_spec_id = area->table_spec->get_id();
  VNResult<std::string> area_csv = make_table_for_export(request);
  ASSERT_TRUE(area_csv.ok());
  EXPECT_EQ(python_csv_rows(area_csv.value(), ';'),
            (Rows{{"Pos.", "Description", "Count", "Width/cm", "Height/cm", "Area/m²", "Deduction/m²", "Sum/m²"},
                  {"1", "Stairs", "", "", "", "", "", ""},
                  {"", "wall", "1", "", "", "2.00", "", "2.00"},
                  {"", "", "", "", "", "", "", "2.00"}}));
  request.template_id = "p";
  request.table_spec_id = tmpl->table_specs[0]->get_id();
  VNResult<std::string> parts_csv = make_table_for_export(request);
  ASSERT_TRUE(parts_csv.ok());
  EXPECT_EQ(python_csv_rows(parts_csv.value(), ';'), (Rows{{"Image", "No.", "Item", "Tag plug", "Tag cable/cm"},
                                                           {"1", "Kitchen", "", "", ""},
                                                           {"", "1", "Tag plug", "1", ""},
                                                           {"", "2", "Tag cable", "", "100.00"},
                                                           {"", "", "", "", ""},
                                                           {"2", "Hall", "", "", ""},
                                                           {"", "3", "Tag plug", "1", ""},
                                                           {"", "", "", "2", "100.00"}}));
  request.table_spec_id = "PartsList:none";
  EXPECT_FALSE(make_table_for_export(request).ok());
}

}  // namespace TableSpec_PartsListFillTest_ns
