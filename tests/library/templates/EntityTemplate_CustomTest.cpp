#include "library/templates/EntityTemplate_Custom.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "editcore/document/VNError_TableSpec_ParseError.h"
#include "editcore/document/VNError_Template_ParseError.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/elements/textbox/GText.h"
#include "library/templates/TemplateKinds.h"
#include "support/TestTranslations.h"

using nlohmann::json;

namespace EntityTemplate_CustomTest_ns {

class CustomTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override { register_template_kinds(); }
  void TearDown() override { EntityTemplate::unregister_class("custom"); }
};

// Another kind with the same id and name, which must never equal a custom one.
class OtherKind : public EntityTemplate {
 public:
  std::string get_class() const override { return "areasum"; }
  std::string get_class_display_name() const override { return get_class(); }
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override { return {}; }
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override { return {}; }
  std::shared_ptr<EntityTemplate> clone() const override { return std::make_shared<OtherKind>(*this); }
  json to_json() const override { return json::object(); }
};

// A template read from text; fails the test when it does not read.
std::shared_ptr<EntityTemplate_Custom> read_custom(const std::string& text) {
  auto made = EntityTemplate::from_json(json::parse(text));
  EXPECT_EQ(made.get_error(), nullptr) << (made.get_error() ? made.get_error()->get_message() : "");
  if (!made.ok() || !*made) return nullptr;
  auto custom = EntityTemplate_Custom::cast(*made);
  EXPECT_NE(custom, nullptr);
  return custom;
}

const char* const kTwoTags = R"({"class":"custom","id":"abc","name":"T","derived":{
  "tags":[{"id":"w","name":"Walls","filter-element":"length"},{"id":"n","name":"Notes","filter-element":"text"},
          {"id":"c","name":"Marks","filter-element":"counter"},{"id":"a","name":"Anything"}],
  "table-specs":[{"id":"s1","name":"Sizes","columns":[{"content-type":"label-type","expr":"w","measure":"length",
                  "title":"Wall","conflict-resolution":"sum","num-columns":3}]}]}})";

TEST_F(CustomTemplateTest, FactoryCasesAndDetails) {
  struct Case {
    const char* what;
    const char* json;
    const char* template_detail;  // null: no template error
    const char* spec_detail;      // null: no layout error
    bool made;
  };
  const Case cases[] = {
      {"a full template", kTwoTags, nullptr, nullptr, true},
      {"another letter case", R"({"class":"Custom","derived":{}})", "unknown template class 'Custom'", nullptr, false},
      {"an empty class", R"({"class":"","derived":{}})", "unknown template class ''", nullptr, false},
      {"a class that is a number", R"({"class":1})", "template class is not a string", nullptr, false},
      {"an array", R"([{"class":"custom"}])", nullptr, nullptr, false},
      {"no class", R"({"derived":{}})", nullptr, nullptr, false},
      {"no derived", R"({"class":"custom","id":"x"})", "no 'derived' entry", nullptr, false},
      {"derived a number", R"({"class":"custom","derived":5})", nullptr, nullptr, true},
      {"a tag name that is a number", R"({"class":"custom","derived":{"tags":[{"id":"t","name":4}]}})",
       "tag 'name' is not a string", nullptr, false},
      {"a bad layout after a good one",
       R"({"class":"custom","derived":{"table-specs":[{"id":"a","name":"A","columns":[]},{"id":"b","columns":[]}]}})",
       nullptr, "no name", false},
      {"a layout without columns", R"({"class":"custom","derived":{"table-specs":[{"id":"a","name":"A"}]}})", nullptr,
       "no columns entry", false},
      {"a layout name that is a number",
       R"({"class":"custom","derived":{"table-specs":[{"id":"a","name":7,"columns":[]}]}})", nullptr,
       "'name' is not a string", false},
      {"a layout without id", R"({"class":"custom","derived":{"table-specs":[{"name":"A","columns":[]}]}})", nullptr,
       "no id", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto made = EntityTemplate::from_json(json::parse(c.json));
    const auto* template_error = dynamic_cast<const VNError_Template_ParseError*>(made.get_error().get());
    const auto* spec_error = dynamic_cast<const VNError_TableSpec_ParseError*>(made.get_error().get());
    EXPECT_EQ(template_error ? template_error->get_detail() : "-", c.template_detail ? c.template_detail : "-");
    EXPECT_EQ(spec_error ? spec_error->get_detail() : "-", c.spec_detail ? c.spec_detail : "-");
    EXPECT_EQ(made.ok() && *made != nullptr, c.made);
  }
}

TEST_F(CustomTemplateTest, TagEntriesInEveryForm) {
  struct Case {
    const char* what;
    const char* tags;
    std::vector<std::string> ids_names_filters;
  };
  const Case cases[] = {
      {"an array", R"([{"id":"a","name":"A"},{"id":"b","filter-element":"circle"}])", {"a A 0", "b  6"}},
      {"an object", R"({"x":{"id":"a","name":"A"}})", {"a A 0"}},
      {"a number", "3", {"no-id New tag 0"}},
      {"null", "null", {}},
      {"entries that are no tag", R"([5,{"name":"no id"},{"id":7}])",
       {"no-id New tag 0", "no-id New tag 0", "no-id New tag 0"}},
      {"an unknown filter", R"([{"id":"a","name":"A","filter-element":"Circle"}])", {"a A 0"}},
      {"a filter that is a number", R"([{"id":"a","name":"A","filter-element":6}])", {"a A 0"}},
  };
  ScopedTranslationPool texts{{"templ:custom:new-tag", "New tag"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = read_custom(std::string(R"({"class":"custom","derived":{"tags":)") + c.tags + "}}");
    ASSERT_NE(t, nullptr);
    std::vector<std::string> got;
    for (const auto& tag : t->tags)
      got.push_back(tag->id + " " + tag->name + " " + std::to_string(static_cast<int>(tag->filter_element)));
    EXPECT_EQ(got, c.ids_names_filters);
  }
}

TEST_F(CustomTemplateTest, WrittenFormsReadBackEqual) {
  auto t = read_custom(kTwoTags);
  ASSERT_NE(t, nullptr);
  const json written = t->to_json();
  // Member order and omitted members: "filter-element" only for filters other than "any".
  EXPECT_EQ(written.dump(),
            R"({"class":"custom","derived":{"table-specs":[{"class":"custom","columns":[{"conflict-resolution":"sum",)"
            R"("content-type":"label-type","expr":"w","measure":"length","num-columns":3,"title":"Wall"}],"id":"s1",)"
            R"("name":"Sizes"}],"tags":[{"filter-element":"length","id":"w","name":"Walls"},{"filter-element":"text",)"
            R"("id":"n","name":"Notes"},{"filter-element":"counter","id":"c","name":"Marks"},{"id":"a",)"
            R"("name":"Anything"}]},"id":"abc","name":"T"})");
  auto again = read_custom(written.dump());
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->equals(*t));
  EXPECT_EQ(again->to_json(), written);
}

TEST_F(CustomTemplateTest, EqualityAndClone) {
  auto base = read_custom(kTwoTags);
  ASSERT_NE(base, nullptr);
  struct Case {
    const char* what;
    std::function<void(EntityTemplate_Custom&)> change;
    bool equal;
  };
  const Case cases[] = {
      {"a clone", [](EntityTemplate_Custom&) {}, true},
      {"another layout id", [](EntityTemplate_Custom& t) { t.table_specs[0]->set_id("other"); }, true},
      {"a column's own number format", [](EntityTemplate_Custom& t) { t.table_specs[0]->columns[0]->has_dimension_format = true; }, true},
      {"another tag filter", [](EntityTemplate_Custom& t) { t.tags[3]->filter_element = CustomTagFilter::area; }, false},
      {"another tag name", [](EntityTemplate_Custom& t) { t.tags[0]->name = "Floors"; }, false},
      {"a tag less", [](EntityTemplate_Custom& t) { t.tags.pop_back(); }, false},
      {"another layout name", [](EntityTemplate_Custom& t) { t.table_specs[0]->name = "Other"; }, false},
      {"another column count", [](EntityTemplate_Custom& t) { t.table_specs[0]->columns[0]->num_columns = 2; }, false},
      {"another footer", [](EntityTemplate_Custom& t) { t.table_specs[0]->columns[0]->footer_operation = TableOperation::max; }, false},
      {"another name", [](EntityTemplate_Custom& t) { t.set_name("U"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto copy = EntityTemplate_Custom::cast(base->clone());
    ASSERT_NE(copy, nullptr);
    c.change(*copy);
    EXPECT_EQ(copy->equals(*base), c.equal);
    EXPECT_EQ(base->equals(*copy), c.equal);
  }
  // The clone shares nothing: its layouts belong to it, its tags are its own.
  auto copy = EntityTemplate_Custom::cast(base->clone());
  EXPECT_EQ(copy->get_id(), "abc");
  EXPECT_NE(copy->tags[0].get(), base->tags[0].get());
  EXPECT_NE(copy->table_specs[0].get(), base->table_specs[0].get());
  EXPECT_NE(copy->table_specs[0]->columns[0].get(), base->table_specs[0]->columns[0].get());
  EXPECT_EQ(copy->table_specs[0]->owner_template.lock(), copy);
  EXPECT_EQ(base->table_specs[0]->owner_template.lock(), base);
  copy->tags[0]->name = "changed";
  EXPECT_EQ(base->tags[0]->name, "Walls");

  OtherKind other;
  other.set_id("abc");
  other.set_name("T");
  EXPECT_FALSE(base->equals(other));
  EXPECT_FALSE(other.equals(*base) && base->equals(other));
  EXPECT_EQ(EntityTemplate_Custom::cast(std::make_shared<OtherKind>()), nullptr);
  EXPECT_EQ(EntityTemplate_Custom::cast(nullptr), nullptr);
}

TEST_F(CustomTemplateTest, TagChoicesPerElementClass) {
  auto t = read_custom(R"({"class":"custom","id":"abc","derived":{"tags":[
    {"id":"any","name":"Any"},{"id":"txt","name":"Txt","filter-element":"text"},
    {"id":"len","name":"Len","filter-element":"length"},{"id":"are","name":"Are","filter-element":"area"},
    {"id":"rec","name":"Rec","filter-element":"rectangle"},{"id":"ang","name":"Ang","filter-element":"angle"},
    {"id":"cir","name":"Cir","filter-element":"circle"},{"id":"cnt","name":"Cnt","filter-element":"counter"}]}})");
  ASSERT_NE(t, nullptr);
  struct Case {
    const char* what;
    std::shared_ptr<GElement> element;
    std::vector<std::string> offered;  // after "---"
  };
  const Case cases[] = {
      {"no element", nullptr, {"any", "txt", "len", "are", "rec", "ang", "cir", "cnt"}},
      {"a measure", std::make_shared<GMeasure>(), {"any", "len"}},
      {"an area", std::make_shared<GArea>(), {"any", "are"}},
      // Its area label passes the area filter as well.
      {"a measured rectangle", std::make_shared<GRectangle>(), {"any", "are", "rec"}},
      {"an angle", std::make_shared<GAngle>(), {"any", "ang"}},
      // A circle shows one area, one angle and one radius label.
      {"a circle", std::make_shared<GCircle>(), {"any", "are", "ang", "cir"}},
      {"a text box", std::make_shared<GText>(), {"txt"}},
      {"a counter", std::make_shared<GCounter>(), {"any", "cnt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto spec = t->get_tag_spec(c.element);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->get_id(), "abc:tag");
    std::vector<std::string> offered;
    const auto choices = spec->get_choices();
    ASSERT_FALSE(choices.empty());
    EXPECT_EQ(choices.front(), (MetaPropertySpec::Choice{"", "---"}));
    for (std::size_t i = 1; i < choices.size(); ++i) offered.push_back(choices[i].first);
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(t->get_property_specs(c.element).size(), 1u);
  }
  EXPECT_EQ(t->get_property_spec("abc:other", nullptr), nullptr);
  EXPECT_EQ(t->get_tag_label_type(), "abc:tag");

  // Only text tags: a measure is offered no tag property at all.
  auto text_only = read_custom(R"({"class":"custom","id":"x","derived":{"tags":[{"id":"t","name":"T","filter-element":"text"}]}})");
  EXPECT_EQ(text_only->get_tag_spec(std::make_shared<GMeasure>()), nullptr);
  EXPECT_TRUE(text_only->get_property_specs(std::make_shared<GMeasure>()).empty());
  auto empty = read_custom(R"({"class":"custom","id":"x","derived":{}})");
  EXPECT_EQ(empty->get_tag_spec(nullptr), nullptr);
}

TEST_F(CustomTemplateTest, NewTemplatesAndTags) {
  ScopedTranslationPool texts{{"templ:custom:new-template-name", "New custom template"},
                              {"templ:custom:class-display-name", "Custom template"},
                              {"templ:custom:new-tag", "New tag"}};
  auto t = std::make_shared<EntityTemplate_Custom>();
  EXPECT_EQ(t->get_id().size(), 12u);
  EXPECT_EQ(t->get_name(), "New custom template");
  EXPECT_EQ(t->get_class_display_name(), "Custom template");
  auto first = t->add_tag();
  auto second = t->add_tag();
  ASSERT_EQ(t->tags.size(), 2u);
  EXPECT_EQ(t->tags[0], first);
  EXPECT_EQ(t->tags[1], second);
  EXPECT_EQ(first->id.size(), 8u);
  EXPECT_NE(first->id, second->id);
  EXPECT_EQ(second->name, "New tag");
  EXPECT_EQ(t->find_tag(second->id), second);
  EXPECT_EQ(t->find_tag("missing"), nullptr);
  auto spec = std::make_shared<TableSpec_Custom>(t);
  t->add_table_spec(std::static_pointer_cast<TableSpec>(spec));
  EXPECT_EQ(t->get_table_spec(spec->get_id()), spec);
  EXPECT_EQ(t->get_table_specs_for(0).size(), 1u);
  EXPECT_EQ(t->get_table_specs_const().size(), 1u);
}

}  // namespace EntityTemplate_CustomTest_ns
