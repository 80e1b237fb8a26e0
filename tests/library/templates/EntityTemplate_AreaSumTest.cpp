#include "library/templates/EntityTemplate_AreaSum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/i18n/BuiltinCoreTexts.h"
#include "editcore/document/VNError_TableSpec_ParseError.h"
#include "editcore/document/VNError_Template_ParseError.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/element/MetaPropertySpec_Integer.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/labels/Label.h"
#include "editcore/units/LabelType.h"
#include "library/support/TemplateReadOutcome.h"
#include "library/templates/TemplateKinds.h"
#include "support/TestTranslations.h"

using nlohmann::json;

namespace EntityTemplate_AreaSumTest_ns {

class AreaSumTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_core_texts(pool.pool());
    register_template_kinds();
  }
  void TearDown() override {
    EntityTemplate::unregister_class("custom");
    EntityTemplate::unregister_class("areasum");
  }

  // A wall-area template with the id "w" whose tags have the ids t0, t1, ...
  static std::shared_ptr<EntityTemplate_AreaSum> wall_template() {
    auto t = std::make_shared<EntityTemplate_AreaSum>();
    t->set_id("w");
    t->set_preset(EntityTemplate_AreaSum::wall_area);
    for (std::size_t i = 0; i < t->tags.size(); ++i) t->tags[i]->id = "t" + std::to_string(i);
    return t;
  }

  static void set_property(GElement& element, const std::string& key, const std::function<void(MetaProperty&)>& set) {
    MetaProperty p;
    p.set_id(key);
    set(p);
    element.set_property(p);
  }

  ScopedTranslationPool pool;
};

// The error's class and detail, or "" with the template of this kind.
struct ReadOutcome {
  std::string error;
  std::shared_ptr<EntityTemplate_AreaSum> made;
};

ReadOutcome read_area_sum(const std::string& text) {
  TemplateReadOutcome read = read_template_text(text);
  return {read.error, EntityTemplate_AreaSum::cast(read.made)};
}

std::string derived(const std::string& tags, const std::string& specs = "[]") {
  return R"({"class":"areasum","id":"a","name":"A","derived":{"tags":)" + tags + R"(,"table-specs":)" + specs + "}}";
}

TEST_F(AreaSumTemplateTest, Presets) {
  struct Case {
    int preset;
    std::vector<std::pair<std::string, float>> tags;  // English name, factor
    std::string name;
  };
  const Case cases[] = {
      {0,
       {{"wall", 1}, {"ceiling", 1}, {"custom (add)", 1}, {"window", -1}, {"door", -1}, {"custom (subtract)", -1}},
       "New wall area template"},
      {1,
       {{"living room", 1}, {"bed room", 1}, {"kitchen", 1}, {"bathroom", 1}, {"other room", 1}, {"balcony", 0.5f},
        {"custom (add)", 1}, {"custom (subtract)", -1}},
       "New floor area template"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    auto t = std::make_shared<EntityTemplate_AreaSum>();
    EXPECT_EQ(t->get_name(), "New template");
    EXPECT_EQ(t->get_id().size(), 12u);
    EXPECT_TRUE(t->get_table_specs().empty());
    t->set_preset(c.preset);
    ASSERT_EQ(t->tags.size(), c.tags.size());
    for (std::size_t i = 0; i < c.tags.size(); ++i) {
      EXPECT_EQ(t->tags[i]->kind, 1);
      EXPECT_EQ(t->tags[i]->get_display_name(), c.tags[i].first);
      EXPECT_TRUE(t->tags[i]->name.empty());
      EXPECT_EQ(t->tags[i]->factor, c.tags[i].second);
      EXPECT_EQ(t->tags[i]->id.size(), 8u);
    }
    EXPECT_EQ(t->get_name(), c.name);
    ASSERT_NE(t->table_spec, nullptr);
    EXPECT_EQ(t->table_spec->columns.size(), 6u);
    EXPECT_EQ(t->table_spec->creating_template.lock(), t);
    EXPECT_EQ(t->get_table_specs_for(3).size(), 1u);

    // Twice: the tags again with new ids, a new table.
    const auto first_spec = t->table_spec;
    t->set_preset(c.preset);
    EXPECT_EQ(t->tags.size(), 2 * c.tags.size());
    EXPECT_NE(t->tags[0]->id, t->tags[c.tags.size()]->id);
    EXPECT_NE(t->table_spec, first_spec);
  }
  auto t = std::make_shared<EntityTemplate_AreaSum>();
  t->set_preset(2);
  t->set_preset(-1);
  EXPECT_TRUE(t->tags.empty());
  EXPECT_EQ(t->table_spec, nullptr);
  EXPECT_EQ(EntityTemplate_AreaSum::preset_display_name(0), "Wall area");
  EXPECT_EQ(EntityTemplate_AreaSum::preset_display_name(1), "Floor area");
  EXPECT_EQ(EntityTemplate_AreaSum::preset_display_name(2), "undef");
  EXPECT_EQ(t->get_class_display_name(), "Area sum template");
}

TEST_F(AreaSumTemplateTest, PropertiesOfferedByAreaLabels) {
  auto t = wall_template();
  auto two_areas = std::make_shared<GRectangle>();
  // A rectangle whose side label also counts as an area.
  two_areas->get_label(0)->set_label_type(label_types().area);
  struct Case {
    const char* what;
    std::shared_ptr<GElement> element;
    bool offered;
  };
  const Case cases[] = {
      {"a rectangle (area label hidden or not)", std::make_shared<GRectangle>(), true},
      {"a circle", std::make_shared<GCircle>(), true},
      {"an area", std::make_shared<GArea>(), true},
      {"a measure", std::make_shared<GMeasure>(), false},
      {"two area labels", two_areas, false},
      {"no element", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto specs = t->get_property_specs(c.element);
    ASSERT_EQ(specs.size(), c.offered ? 3u : 0u);
    if (!c.offered) continue;
    EXPECT_EQ(specs[0]->get_id(), "w:tag");
    EXPECT_EQ(specs[0]->get_display_name(), "Tag");
    EXPECT_EQ(specs[1]->get_id(), "w:description");
    EXPECT_EQ(specs[1]->get_type(), 1);
    EXPECT_EQ(specs[1]->get_display_name(), "Description");
    EXPECT_EQ(specs[2]->get_id(), "w:count");
    EXPECT_EQ(specs[2]->get_display_name(), "Count");
    EXPECT_TRUE(specs[2]->has_minimum() && specs[2]->has_maximum());
    EXPECT_EQ(specs[2]->get_minimum(), 0);
    EXPECT_EQ(specs[2]->get_maximum(), 99);
    std::vector<std::pair<std::string, std::string>> choices;
    for (const auto& choice : specs[0]->get_choices()) choices.emplace_back(choice.first, choice.second);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"", "---"},         {"", ""},         {"t0", "wall"}, {"t1", "ceiling"}, {"t2", "custom (add)"},
        {"t3", "window"}, {"t4", "door"}, {"t5", "custom (subtract)"}};
    EXPECT_EQ(choices, expected);
  }
  // Without tags the no-tag pair and the separator are still there.
  auto empty = std::make_shared<EntityTemplate_AreaSum>();
  auto specs = empty->get_property_specs(std::make_shared<GCircle>());
  ASSERT_EQ(specs.size(), 3u);
  EXPECT_EQ(specs[0]->get_choices().size(), 2u);
  EXPECT_EQ(t->get_default_integer_value("w:count", nullptr), 1);
  EXPECT_EQ(t->get_default_integer_value("anything", std::make_shared<GCircle>()), 1);
}

TEST_F(AreaSumTemplateTest, SignCountAndDescriptionOfElements) {
  auto t = wall_template();
  t->tags[2]->factor = 0;
  auto named = std::make_shared<EntityTemplate_AreaSum_Tag>();
  named->id = "own";
  named->name = "Gable";
  t->add_tag(named);
  struct Case {
    const char* what;
    const char* tag;          // null: no tag property
    const char* description;  // null: no description property
    int count;                // < 0: no count property
    int sign;
    int counted;
    const char* shown;
  };
  const Case cases[] = {
      {"untagged", nullptr, nullptr, -1, 0, 0, ""},
      {"an empty tag", "", nullptr, -1, 0, 0, ""},
      {"a wall", "t0", nullptr, -1, 1, 1, "wall"},
      {"a window", "t3", nullptr, -1, -1, 1, "window"},
      {"factor 0 subtracts", "t2", nullptr, -1, -1, 1, "custom (add)"},
      {"a named tag", "own", nullptr, -1, 1, 1, "Gable"},
      {"a description", "t0", "North wall", 3, 1, 3, "North wall"},
      {"an empty description wins", "t0", "", -1, 1, 1, ""},
      {"a count of 0", "t0", nullptr, 0, 1, 0, "wall"},
      // The tag was removed, or came from another template: untagged.
      {"a removed tag", "gone", "Old", -1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = std::make_shared<GCircle>();
    if (c.tag) set_property(*e, "w:tag", [&](MetaProperty& p) { p.set_enum(c.tag); });
    if (c.description) set_property(*e, "w:description", [&](MetaProperty& p) { p.set_string(c.description); });
    if (c.count >= 0) set_property(*e, "w:count", [&](MetaProperty& p) { p.set_integer(c.count); });
    EXPECT_EQ(t->get_tag_sign(e), c.sign);
    EXPECT_EQ(t->get_element_count(e), c.counted);
    EXPECT_EQ(t->get_element_description(e), c.shown);
  }
}

TEST_F(AreaSumTemplateTest, JsonForms) {
  struct Case {
    const char* what;
    std::string json;
    const char* error;  // "" when it reads
    int tags;           // tags read (also before a failure: the factory drops the template)
  };
  const Case cases[] = {
      {"no derived", R"({"class":"areasum","id":"a","name":"A"})", "table: no derived entry", 0},
      {"derived a number", R"({"class":"areasum","id":"a","name":"A","derived":3})", "table: no tags entry", 0},
      {"no tags", R"({"class":"areasum","id":"a","name":"A","derived":{"table-specs":[]}})", "table: no tags entry", 0},
      {"no table specs", R"({"class":"areasum","id":"a","name":"A","derived":{"tags":[]}})", "table: no table specs", 0},
      {"empty lists", derived("[]"), "", 0},
      {"tags an object", derived(R"({"x":1})"), "table: 'tags' is not an array", 0},
      {"table specs a string", derived("[]", R"("x")"), "table: 'table-specs' is not an array", 0},
      {"both names", derived(R"([{"id":"x","name":"N","name-id":"templ:areasum:wallarea:wall"}])"), "", 1},
      {"neither name", derived(R"([{"id":"x"}])"), "template: Unknown tag name", 0},
      {"a tag that is no object", derived(R"([3,{"id":"x","name":"N"}])"), "", 2},
      {"a factor as text", derived(R"([{"id":"x","name":"N","factor":"2"}])"), "template: tag 'factor' has the wrong type", 0},
      {"a factor beyond float", derived(R"([{"id":"x","name":"N","factor":1e39}])"),
       "template: tag 'factor' has the wrong type", 0},
      {"a boolean factor", derived(R"([{"id":"x","name":"N","factor":false}])"), "", 1},
      {"a number as id", derived(R"([{"id":5,"name":"N"}])"), "template: tag 'id' has the wrong type", 0},
      {"a number as name", derived(R"([{"id":"x","name":5}])"), "template: tag 'name' has the wrong type", 0},
      {"a column type unknown", derived("[]", R"([{"id":"s","columns":[{"type":"volume"}]}])"),
       "table: unknown column type", 0},
      {"a column type a number", derived("[]", R"([{"id":"s","columns":[{"type":4}]}])"), "table: unknown column type",
       0},
      {"columns null", derived("[]", R"([{"id":"s","columns":null}])"), "", 0},
      {"columns missing", derived("[]", R"([{"id":"s"}])"), "table: no columns array", 0},
      {"columns an object", derived("[]", R"([{"id":"s","columns":{"type":"item"}}])"),
       "table: 'columns' is not an array", 0},
      {"a table without id", derived("[]", R"([{"columns":[]}])"), "table: no id", 0},
      {"a table spec that is no object", derived("[]", "[7]"), "", 0},
      {"a header that is a number", derived("[]", R"([{"id":"s","columns":[{"type":"item","header":1}]}])"),
       "table: column 'header' is not a string", 0},
      {"a name that is a number", R"({"class":"areasum","id":"a","name":3,"derived":{"tags":[],"table-specs":[]}})",
       "template: 'name' is not a string", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadOutcome outcome;
    // Nothing may leave the reader, whatever the types.
    EXPECT_NO_THROW(outcome = read_area_sum(c.json));
    EXPECT_EQ(outcome.error, c.error);
    if (!*c.error) {
      ASSERT_NE(outcome.made, nullptr);
      EXPECT_EQ(static_cast<int>(outcome.made->tags.size()), c.tags);
    }
    auto fresh = std::make_shared<EntityTemplate_AreaSum>();
    VNResult<void> read;
    EXPECT_NO_THROW(read = fresh->read_json(json::parse(c.json)));
    EXPECT_EQ(read.get_error() != nullptr, *c.error != '\0');
    EXPECT_EQ(static_cast<int>(fresh->tags.size()), c.tags);
  }
  // Both names: the user's name wins.
  auto both = read_area_sum(derived(R"([{"id":"x","name":"N","name-id":"templ:areasum:wallarea:wall"}])")).made;
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->tags[0]->kind, 0);
  EXPECT_EQ(both->tags[0]->name, "N");
  auto boolean = read_area_sum(derived(R"([{"id":"x","name":"N","factor":true},{"id":"y","name":"M","factor":false}])")).made;
  ASSERT_NE(boolean, nullptr);
  EXPECT_EQ(boolean->tags[0]->factor, 1.0f);
  EXPECT_EQ(boolean->tags[1]->factor, 0.0f);
  // An empty table-specs array: no table, and an empty array written back.
  auto empty = read_area_sum(derived("[]")).made;
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->table_spec, nullptr);
  EXPECT_TRUE(empty->get_table_specs().empty());
  EXPECT_TRUE(empty->get_table_specs_const().empty());
  EXPECT_TRUE(empty->get_table_specs_for(0).empty());
  EXPECT_EQ(empty->to_json()["derived"]["table-specs"], json::array());
  // Only the first table spec is read, and it refers to the template.
  auto two = read_area_sum(derived("[]", R"([{"id":"s","name":"S","columns":[]},{"id":"t","columns":[]}])")).made;
  ASSERT_NE(two, nullptr);
  ASSERT_NE(two->table_spec, nullptr);
  EXPECT_EQ(two->table_spec->get_id(), "s");
  EXPECT_FALSE(two->table_spec->has_columns());
  EXPECT_EQ(two->table_spec->creating_template.lock(), two);
}

TEST_F(AreaSumTemplateTest, WrittenFormsReadBack) {
  auto t = wall_template();
  t->tags[0]->factor = 0.1f;
  auto own = std::make_shared<EntityTemplate_AreaSum_Tag>();
  own->id = "own";
  own->name = "Gable";
  t->add_tag(own);
  t->table_spec->set_id("areasum:s");
  t->table_spec->columns[1]->header = "What";
  t->table_spec->columns[1]->has_custom_header = true;
  const json written = t->to_json();
  const std::vector<std::string> keys = {"class", "derived", "id", "name"};
  std::vector<std::string> seen;
  for (auto it = written.begin(); it != written.end(); ++it) seen.push_back(it.key());
  EXPECT_EQ(seen, keys);
  EXPECT_EQ(written["class"], "areasum");
  const json& tags = written["derived"]["tags"];
  EXPECT_EQ(tags[0]["factor"].get<double>(), static_cast<double>(0.1f));
  EXPECT_EQ(tags[1], (json{{"id", "t1"}, {"name-id", "templ:areasum:wallarea:ceiling"}}));
  EXPECT_EQ(tags[3], (json{{"factor", -1.0}, {"id", "t3"}, {"name-id", "templ:areasum:wallarea:window"}}));
  EXPECT_EQ(tags[6], (json{{"id", "own"}, {"name", "Gable"}}));
  const json& spec = written["derived"]["table-specs"][0];
  EXPECT_EQ(spec, json::parse(R"({"class":"areasum","id":"areasum:s","columns":[{"type":"item"},
      {"type":"description","header":"What"},{"type":"count"},{"type":"width/height"},{"type":"plus/minus-area"},
      {"type":"image-area-sum"}]})"));

  auto back = read_area_sum(written.dump()).made;
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->equals(*t));
  EXPECT_EQ(back->to_json(), written);
  EXPECT_EQ(back->tags[1]->factor, 1.0f);
}

TEST_F(AreaSumTemplateTest, EqualityAndDeepClone) {
  auto base = wall_template();
  struct Case {
    const char* what;
    std::function<void(EntityTemplate_AreaSum&)> change;
    bool equal;
  };
  const Case cases[] = {
      {"a clone", [](EntityTemplate_AreaSum&) {}, true},
      {"another name", [](EntityTemplate_AreaSum& t) { t.set_name("Other"); }, false},
      {"another factor", [](EntityTemplate_AreaSum& t) { t.tags[0]->factor = 2; }, false},
      {"a NaN factor", [](EntityTemplate_AreaSum& t) { t.tags[0]->factor = std::nanf(""); }, false},
      {"another kind", [](EntityTemplate_AreaSum& t) { t.tags[0]->kind = 0; }, false},
      {"a user name besides the message id", [](EntityTemplate_AreaSum& t) { t.tags[0]->name = "x"; }, false},
      {"a tag less", [](EntityTemplate_AreaSum& t) { t.tags.pop_back(); }, false},
      {"no table", [](EntityTemplate_AreaSum& t) { t.table_spec.reset(); }, false},
      {"another table id", [](EntityTemplate_AreaSum& t) { t.table_spec->set_id("x"); }, false},
      {"another table name", [](EntityTemplate_AreaSum& t) { t.table_spec->name = "x"; }, false},
      {"a default header edited", [](EntityTemplate_AreaSum& t) { t.table_spec->columns[0]->header = "x"; }, true},
      {"a custom header", [](EntityTemplate_AreaSum& t) { t.table_spec->columns[0]->has_custom_header = true; },
       false},
      {"another column type", [](EntityTemplate_AreaSum& t) { t.table_spec->columns[0]->type = 5; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto copy = EntityTemplate_AreaSum::cast(base->clone());
    ASSERT_NE(copy, nullptr);
    c.change(*copy);
    EXPECT_EQ(copy->equals(*base), c.equal);
    EXPECT_EQ(base->equals(*copy), c.equal);
  }
  // A NaN factor never equals, not even itself.
  auto nan = wall_template();
  nan->tags[0]->factor = std::nanf("");
  EXPECT_FALSE(nan->equals(*nan));

  // The clone shares nothing: an edit of the copy never reaches the source.
  auto copy = EntityTemplate_AreaSum::cast(base->clone());
  EXPECT_EQ(copy->get_id(), "w");
  EXPECT_NE(copy->tags[0], base->tags[0]);
  ASSERT_NE(copy->table_spec, nullptr);
  EXPECT_NE(copy->table_spec, base->table_spec);
  EXPECT_NE(copy->table_spec->columns[0], base->table_spec->columns[0]);
  EXPECT_EQ(copy->table_spec->creating_template.lock(), copy);
  EXPECT_EQ(base->table_spec->creating_template.lock(), base);
  copy->tags[0]->factor = 7;
  copy->table_spec->columns[0]->set_type(5);
  EXPECT_EQ(base->tags[0]->factor, 1.0f);
  EXPECT_EQ(base->table_spec->columns[0]->type, 0);

  // The table's own clone shares its columns and its template.
  auto spec_copy = TableSpec_AreaSum::cast(base->table_spec->clone());
  ASSERT_NE(spec_copy, nullptr);
  EXPECT_EQ(spec_copy->columns[0], base->table_spec->columns[0]);
  EXPECT_EQ(spec_copy->creating_template.lock(), base);
  EXPECT_EQ(spec_copy->get_id(), base->table_spec->get_id());
  EXPECT_EQ(TableSpec_AreaSum::cast(nullptr), nullptr);
}

TEST_F(AreaSumTemplateTest, ColumnTypesAndHeaders) {
  struct Case {
    int32_t type;
    const char* stored;
    const char* name;
    const char* header;
  };
  const Case cases[] = {
      {0, "item", "Item Number", "Pos."},
      {1, "description", "Description", "Description"},
      {2, "count", "Count", "Count"},
      {3, "width/height", "Width and height", "Width;Height"},
      {4, "measured-area", "Measured area", "Area"},
      {5, "factor", "Factor", "Factor"},
      {6, "calculated-area", "Calculated area", "Area"},
      {7, "plus/minus-area", "+/- area columns", "Area;Deduction"},
      {8, "image-area-sum", "Image area sum", "Sum"},
      {9, "", "", ""},
      {-1, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(TableSpec_AreaSum::column_type_name(c.type), c.name);
    EXPECT_EQ(TableSpec_AreaSum_Column::default_header(c.type), c.header);
    EXPECT_EQ(TableSpec_AreaSum::column_type_description(c.type).empty(), !*c.name);
    TableSpec_AreaSum_Column column;
    column.set_type(c.type);
    EXPECT_EQ(column.to_json(), (json{{"type", c.stored}}));
    if (!*c.stored) continue;
    TableSpec_AreaSum_Column read;
    EXPECT_EQ(read.read_json(json{{"type", c.stored}}).get_error(), nullptr);
    EXPECT_EQ(read.type, c.type);
    EXPECT_FALSE(read.has_custom_header);
    EXPECT_EQ(read.header, c.header);
  }
  EXPECT_EQ(TableSpec_AreaSum::column_type_description(3),
            "Width and height are two columns that are filled with the side lengths if the area is a rectangle. For "
            "other shapes, the columns stay empty.\n\nEnter the two column headers separated by a semicolon.");
  // A new column, as for reading, is a calculated area.
  EXPECT_EQ(TableSpec_AreaSum_Column().type, 6);
  EXPECT_EQ(TableSpec_AreaSum_Column().header, "Area");
  // The column dialog's change of type keeps the header the user typed.
  TableSpec_AreaSum_Column column;
  column.set_type(1);
  column.header = "Room";
  column.has_custom_header = true;
  column.set_type_keep_header(5);
  EXPECT_EQ(column.type, 5);
  EXPECT_FALSE(column.has_custom_header);
  EXPECT_EQ(column.header, "Room");
  column.set_type(2);
  EXPECT_EQ(column.header, "Count");

  TableSpec_AreaSum spec(nullptr);
  EXPECT_EQ(spec.get_id().rfind("areasum:", 0), 0u);
  EXPECT_EQ(spec.get_id().size(), 16u);
  EXPECT_EQ(spec.get_name(), "Area sum table");
  EXPECT_EQ(spec.to_json().count("name"), 0u);
  spec.name = "Rooms";
  EXPECT_EQ(spec.get_name(), "Rooms");
  EXPECT_FALSE(spec.has_columns());
  EXPECT_EQ(spec.add_column(std::make_shared<TableSpec_AreaSum_Column>()), 0);
  EXPECT_TRUE(spec.has_columns());
}

}  // namespace EntityTemplate_AreaSumTest_ns
