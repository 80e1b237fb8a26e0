#include "library/templates/EntityTemplate_PartsList.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "base/i18n/BuiltinCoreTexts.h"
#include "editcore/document/VNError_TableSpec_ParseError.h"
#include "editcore/document/VNError_Template_ParseError.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/textbox/GText.h"
#include "library/support/TemplateReadOutcome.h"
#include "library/templates/TemplateKinds.h"
#include "support/TestTranslations.h"

using nlohmann::json;

namespace EntityTemplate_PartsListTest_ns {

class PartsListTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_core_texts(pool.pool());
    register_template_kinds();
  }
  void TearDown() override {
    for (const char* kind : {"custom", "areasum", "partslist"}) EntityTemplate::unregister_class(kind);
  }
  ScopedTranslationPool pool;
};

// The error's class and detail, or "" with the template of this kind.
struct PartsOutcome {
  std::string error;
  std::shared_ptr<EntityTemplate_PartsList> made;
};

PartsOutcome read_parts(const std::string& text) {
  TemplateReadOutcome read = read_template_text(text);
  return {read.error, EntityTemplate_PartsList::cast(read.made)};
}

std::string parts(const std::string& tags, const std::string& specs = "[]") {
  return R"({"class":"partslist","id":"p","name":"P","derived":{"tags":)" + tags + R"(,"table-specs":)" + specs + "}}";
}

std::shared_ptr<EntityTemplate_PartsList> abc_template() {
  auto t = read_parts(parts(R"([{"id":"a","name":"A"},{"id":"b","name":"B","type":"length"},
                               {"id":"s","name":"S"},{"id":"c","name":"C","type":"area"}])"))
               .made;
  t->tags[2]->kind = 1;
  return t;
}

TEST_F(PartsListTemplateTest, NewTemplateAndTexts) {
  auto t = std::make_shared<EntityTemplate_PartsList>();
  EXPECT_EQ(t->get_id().size(), 12u);
  EXPECT_EQ(t->get_name(), "New template");
  EXPECT_TRUE(t->tags.empty());
  EXPECT_TRUE(t->get_table_specs().empty());
  t->add_default_table_spec();
  ASSERT_EQ(t->table_specs.size(), 1u);
  EXPECT_EQ(t->table_specs[0]->get_name(), "Default table");
  EXPECT_EQ(t->table_specs[0]->owner.lock(), t);
  EXPECT_EQ(t->table_specs[0]->get_id().rfind("PartsList:", 0), 0u);
  EXPECT_EQ(t->get_table_spec(t->table_specs[0]->get_id()), t->table_specs[0]);
  EXPECT_EQ(t->get_class_display_name(), "Parts list template");
  EXPECT_EQ(TableSpec_PartsList(t).get_name(), "New table");
  EXPECT_TRUE(TableSpec_PartsList(nullptr).has_columns());
  const std::vector<std::pair<int32_t, std::string>> types = {{0, "Count"}, {1, "Length"}, {2, "Area"}, {3, "undefined"}};
  for (const auto& [type, text] : types) EXPECT_EQ(EntityTemplate_PartsList::tag_type_name(type), text);
  // Values 1 and 2 show each other's old captions: the list reads as the dialog offers it.
  const std::vector<std::pair<int32_t, std::string>> numbering = {
      {0, "None"},
      {1, "Only image numbers, only in image row"},
      {2, "Only item numbers"},
      {3, "Both, but image numbers only in image row"},
      {4, "Image and item numbers in all rows"},
      {5, "Combine image and item numbers in one column"},
      {6, ""},
      {-1, ""}};
  for (const auto& [value, text] : numbering) EXPECT_EQ(TableSpec_PartsList::item_numbering_name(value), text) << value;
  EXPECT_EQ(TableSpec_PartsList::item_numbering_choices(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(TableSpec_PartsList::column_items_choices(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(TableSpec_PartsList::column_items_choice_name(0), "Only for used tags");
  EXPECT_EQ(TableSpec_PartsList::column_items_choice_name(1), "For all tags");
  EXPECT_EQ(TableSpec_PartsList::column_items_choice_name(2), "");
}

TEST_F(PartsListTemplateTest, TagChoicesAndProperties) {
  auto t = abc_template();
  ASSERT_NE(t, nullptr);
  struct Case {
    const char* what;
    std::shared_ptr<GElement> element;
    std::vector<std::string> choices;  // value=text
  };
  const Case cases[] = {
      {"a measure (one length label)", std::make_shared<GMeasure>(), {"=---", "=", "a=A", "b=B", "=", }},
      {"a circle (one area label)", std::make_shared<GCircle>(), {"=---", "=", "a=A", "=", "c=C"}},
      {"a counter", std::make_shared<GCounter>(), {"=---", "=", "a=A", "="}},
      {"no element", nullptr, {"=---", "=", "a=A", "b=B", "=", "c=C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto spec = t->get_tag_spec(c.element);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->get_id(), "p:tag");
    EXPECT_EQ(spec->get_display_name(), "Tag");
    std::vector<std::string> seen;
    for (const auto& choice : spec->get_choices()) seen.push_back(choice.first + "=" + choice.second);
    EXPECT_EQ(seen, c.choices);
    auto properties = t->get_property_specs(c.element);
    ASSERT_EQ(properties.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"p:tag", "Tag"}, {"p:description", "Description"}, {"p:count", "Count"}, {"p:comment", "Comment"}};
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(properties[i]->get_id(), keys[i].first);
      EXPECT_EQ(properties[i]->get_display_name(), keys[i].second);
    }
    EXPECT_EQ(properties[2]->get_minimum(), 0);
    EXPECT_EQ(properties[2]->get_maximum(), 99);
    EXPECT_TRUE(properties[2]->has_minimum() && properties[2]->has_maximum());
  }
  EXPECT_NE(t->get_property_spec("p:tag", nullptr), nullptr);
  EXPECT_EQ(t->get_property_spec("p:description", nullptr), nullptr);
  EXPECT_EQ(t->get_tag_label_type(), "p:tag");
  // Only length tags, and an element without a length label: nothing offered.
  auto lengths = read_parts(parts(R"([{"id":"b","name":"B","type":"length"}])")).made;
  EXPECT_EQ(lengths->get_tag_spec(std::make_shared<GCounter>()), nullptr);
  EXPECT_TRUE(lengths->get_property_specs(std::make_shared<GCounter>()).empty());
  EXPECT_TRUE(std::make_shared<EntityTemplate_PartsList>()->get_property_specs(nullptr).empty());
}

TEST_F(PartsListTemplateTest, CountsDescriptionsAndComments) {
  auto t = abc_template();
  auto with = [](std::shared_ptr<GElement> e, const std::string& key, const std::function<void(MetaProperty&)>& set) {
    MetaProperty p;
    p.set_id(key);
    set(p);
    e->set_property(p);
    return e;
  };
  auto box = std::make_shared<GText>();
  box->set_text("Socket");
  auto arrows = std::make_shared<GText>();
  for (int i = 0; i < 3; ++i) arrows->add_arrow();
  struct Case {
    const char* what;
    std::shared_ptr<GElement> element;
    int count;
    const char* description;
    const char* comment;
  };
  auto tag = [](const char* id) { return [id](MetaProperty& p) { p.set_enum(id); }; };
  const Case cases[] = {
      {"a measure", with(std::make_shared<GMeasure>(), "p:tag", tag("b")), 1, "B", ""},
      {"a text box without arrows", with(box, "p:tag", tag("a")), 1, "A", "Socket"},
      {"a text box with three arrows", with(arrows, "p:tag", tag("a")), 3, "A", ""},
      {"an explicit count", with(with(std::make_shared<GMeasure>(), "p:tag", tag("a")), "p:count",
                                 [](MetaProperty& p) { p.set_integer(0); }),
       0, "A", ""},
      {"a description and a comment",
       with(with(with(std::make_shared<GMeasure>(), "p:tag", tag("a")), "p:description",
                 [](MetaProperty& p) { p.set_string("Cable"); }),
            "p:comment", [](MetaProperty& p) { p.set_string("red"); }),
       1, "Cable", "red"},
      {"an empty description gives the tag", with(with(std::make_shared<GMeasure>(), "p:tag", tag("a")),
                                                   "p:description", [](MetaProperty& p) { p.set_string(""); }),
       1, "A", ""},
      {"a separator tag", with(std::make_shared<GMeasure>(), "p:tag", tag("s")), 1, "undef", ""},
      {"a tag the template lacks", with(std::make_shared<GMeasure>(), "p:tag", tag("gone")), 1, "", ""},
      {"untagged", std::make_shared<GMeasure>(), 1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(t->get_integer_property(t->count_key(), c.element), c.count);
    EXPECT_EQ(t->get_element_description(c.element), c.description);
    EXPECT_EQ(t->get_element_comment(c.element), c.comment);
  }
  EXPECT_EQ(t->get_default_integer_value("any", nullptr), 1);
}

TEST_F(PartsListTemplateTest, TemplateJsonForms) {
  struct Case {
    const char* what;
    std::string json;
    const char* error;
    int tags;
  };
  const Case cases[] = {
      {"no derived, tags at the top", R"({"class":"partslist","id":"p","name":"P","tags":[]})",
       "table: no derived entry", 0},
      {"no tags", R"({"class":"partslist","id":"p","name":"P","derived":{"table-specs":[]}})", "table: no tags entry",
       0},
      {"no table specs", R"({"class":"partslist","id":"p","name":"P","derived":{"tags":[]}})", "table: no table specs",
       0},
      {"a tag without name", parts(R"([{"id":"a"}])"), "template: Unknown tag name", 0},
      {"a tag without id", parts(R"([{"name":"A"}])"), "", 1},
      {"a tag as an array", parts(R"([[1,2]])"), "", 1},
      {"a tag as a string", parts(R"(["a"])"), "template: Unknown tag name", 0},
      {"a tag as a number", parts(R"([3])"), "template: Unknown tag name", 0},
      {"a name that is a number", parts(R"([{"id":"a","name":1}])"), "template: tag 'name' has the wrong type", 0},
      {"summed as a string", parts(R"([{"id":"a","name":"A","summed":"false"}])"),
       "template: tag 'summed' has the wrong type", 0},
      {"tags an object", parts(R"({"a":{}})"), "table: 'tags' is not an array", 0},
      {"a table as an array", parts("[]", "[[1]]"), "", 0},
      {"a table as a number", parts("[]", "[4]"), "", 0},
      {"a table as a string", parts("[]", R"(["x"])"), "", 0},
      {"a table without id", parts("[]", R"([{"name":"T"}])"), "table: no id", 0},
      {"a boolean as a string", parts("[]", R"([{"id":"x","show_footer_row":"false"}])"),
       "table: 'show_footer_row' is not a boolean", 0},
      {"a table name that is a number", parts("[]", R"([{"id":"x","name":5}])"), "table: 'name' is not a string", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PartsOutcome outcome;
    EXPECT_NO_THROW(outcome = read_parts(c.json));
    EXPECT_EQ(outcome.error, c.error);
    if (!*c.error) {
      ASSERT_NE(outcome.made, nullptr);
      EXPECT_EQ(static_cast<int>(outcome.made->tags.size()), c.tags);
    }
  }
  // Odd types and missing ids.
  auto odd = read_parts(parts(R"([{"name":"A","type":"Length"},{"id":"b","name":"B","type":7},
      {"id":"c","name":"C","type":"area","summed":false,"column-title":"Floor"},[0]])",
                              R"([7,{"id":"t","item_number_type":"only-element","type":"all-tags"}])"))
                 .made;
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->tags[0]->id, "");
  EXPECT_EQ(odd->tags[0]->type, PartsListTagType_Count);
  EXPECT_EQ(odd->tags[1]->type, PartsListTagType_Count);
  EXPECT_EQ(odd->tags[2]->type, PartsListTagType_Area);
  EXPECT_FALSE(odd->tags[2]->summed);
  EXPECT_EQ(odd->tags[2]->column_title, "Floor");
  EXPECT_EQ(odd->tags[3]->id.size(), 8u);
  ASSERT_EQ(odd->table_specs.size(), 2u);
  EXPECT_EQ(odd->table_specs[0]->get_name(), "New table");
  EXPECT_EQ(odd->table_specs[1]->item_numbering, 3);
  EXPECT_EQ(odd->table_specs[1]->column_items, TableSpec_PartsList::all_tags);
  EXPECT_EQ(odd->table_specs[1]->get_name(), "");
  EXPECT_EQ(odd->table_specs[1]->owner.lock(), odd);

  // Written forms: defaults are left out, and everything reads back equal.
  EXPECT_EQ(odd->tags[1]->to_json(), (json{{"id", "b"}, {"name", "B"}, {"type", "count"}}));
  EXPECT_EQ(odd->tags[2]->to_json(),
            (json{{"id", "c"}, {"name", "C"}, {"type", "area"}, {"summed", false}, {"column-title", "Floor"}}));
  EntityTemplate_PartsList_Tag unnamed;
  unnamed.kind = 2;
  unnamed.id = "u";
  EXPECT_EQ(unnamed.to_json(), (json{{"id", "u"}, {"type", "count"}}));
  EXPECT_EQ(odd->table_specs[1]->to_json(), (json{{"id", "t"}, {"class", "partslist"}, {"name", ""}, {"type", "all-tags"}}));
  auto& every = *odd->table_specs[1];
  every.item_numbering = 5;
  every.show_quantity_column = every.show_comment_column = every.combine_counters_into_one_row = true;
  every.use_custom_column_titles = every.reset_item_numbering_for_each_image = true;
  every.show_tag_name_column = every.show_footer_row = every.show_image_name_row = false;
  const json all = every.to_json();
  EXPECT_EQ(all.size(), 13u);  // id, class, name, type, item_number_type and the eight flags
  EXPECT_EQ(all["item_number_type"], "combined");
  auto back = read_parts(odd->to_json().dump()).made;
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->equals(*odd));
  EXPECT_EQ(back->to_json(), odd->to_json());
  // A table with only an id: its name empty, all else the defaults.
  TableSpec_PartsList only(nullptr);
  ASSERT_EQ(only.from_json(json{{"id", "i"}}).get_error(), nullptr);
  EXPECT_EQ(only.get_id(), "i");
  EXPECT_EQ(only.get_name(), "");
  EXPECT_TRUE(only.same_content([] {
    TableSpec_PartsList d(nullptr);
    d.set_id("i");
    d.name = "";
    return d;
  }()));
}

TEST_F(PartsListTemplateTest, EqualityAndDeepClone) {
  auto base = abc_template();
  base->add_default_table_spec();
  struct Case {
    const char* what;
    std::function<void(EntityTemplate_PartsList&)> change;
    bool equal;
  };
  const Case cases[] = {
      {"a clone", [](EntityTemplate_PartsList&) {}, true},
      {"summed", [](EntityTemplate_PartsList& t) { t.tags[0]->summed = false; }, true},
      // A stale copy whose tag counts what the store's now sums is another version.
      {"another tag type", [](EntityTemplate_PartsList& t) { t.tags[0]->type = PartsListTagType_Length; }, false},
      {"another tag name", [](EntityTemplate_PartsList& t) { t.tags[0]->name = "X"; }, false},
      {"another column title", [](EntityTemplate_PartsList& t) { t.tags[0]->column_title = "X"; }, false},
      {"another kind", [](EntityTemplate_PartsList& t) { t.tags[2]->kind = 0; }, false},
      {"another table setting", [](EntityTemplate_PartsList& t) { t.table_specs[0]->show_footer_row = false; }, false},
      {"another numbering", [](EntityTemplate_PartsList& t) { t.table_specs[0]->item_numbering = 0; }, false},
      {"another table name", [](EntityTemplate_PartsList& t) { t.table_specs[0]->name = "X"; }, false},
      {"a table less", [](EntityTemplate_PartsList& t) { t.table_specs.clear(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto copy = EntityTemplate_PartsList::cast(base->clone());
    ASSERT_NE(copy, nullptr);
    c.change(*copy);
    EXPECT_EQ(copy->equals(*base), c.equal);
    EXPECT_EQ(base->equals(*copy), c.equal);
  }
  auto copy = EntityTemplate_PartsList::cast(base->clone());
  EXPECT_NE(copy->tags[0], base->tags[0]);
  EXPECT_NE(copy->table_specs[0], base->table_specs[0]);
  EXPECT_EQ(copy->table_specs[0]->owner.lock(), copy);
  copy->tags[0]->name = "changed";
  EXPECT_EQ(base->tags[0]->name, "A");
  auto spec_copy = TableSpec_PartsList::cast(base->table_specs[0]->clone());
  ASSERT_NE(spec_copy, nullptr);
  EXPECT_EQ(spec_copy->owner.lock(), base);
  EXPECT_TRUE(spec_copy->same_content(*base->table_specs[0]));
  EXPECT_EQ(base->get_parts_list_table_specs(), base->table_specs);
}

}  // namespace EntityTemplate_PartsListTest_ns
