/*
 * Exercises the base behaviour of EntityTemplate and TableSpec through small stub subclasses that
 * override only what a case needs. The fixture puts a factory for "stub-class" into the class
 * registry before a test runs and takes it out afterwards, which lets from_json build a stub from
 * its class string. Other tests construct their stubs directly, run them through tables of cases,
 * and compare results, error details or the keys that the base class asked for.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "editcore/document/EntityTemplate.h"
#include "editcore/document/TableSpec.h"
#include "editcore/document/VNError_TableSpec_ParseError.h"
#include "editcore/document/VNError_Template_ParseError.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/element/MetaPropertySpec_String.h"
#include "editcore/elements/measure/GMeasure.h"

namespace {

// The subclasses further down inherit clone(), which copies only the StubTemplate part and so
// drops the members they add. A test that clones one of them needs its own override.
class StubTemplate : public EntityTemplate {
 public:
  std::string get_class() const override { return "stub-class"; }
  std::string get_class_display_name() const override { return get_class(); }
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override { return {}; }
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override { return {}; }
  std::shared_ptr<EntityTemplate> clone() const override { return std::make_shared<StubTemplate>(*this); }
  nlohmann::json to_json() const override { return {{"class", get_class()}, {"id", get_id()}, {"name", get_name()}}; }
};

class EntityTemplateTest : public ::testing::Test {
 protected:
  // The registry is static and outlives the fixture object, so the entry has to be removed in
  // TearDown or it would stay visible to later tests in the same process.
  void SetUp() override {
    EntityTemplate::register_class("stub-class", [] { return std::make_shared<StubTemplate>(); });
  }
  void TearDown() override { EntityTemplate::unregister_class("stub-class"); }
};

TEST_F(EntityTemplateTest, FromJsonPicksTheRegisteredClass) {
  // The JSON leaves out the name on purpose, so the "no name" expected below is the default and
  // not a value that was read.
  auto made = EntityTemplate::from_json(nlohmann::json::parse(R"({"class":"stub-class","id":"t7"})"));
  ASSERT_TRUE(made.ok());
  // A result without an error can still hold a null pointer, so ok() alone does not permit the
  // dereferences that follow.
  ASSERT_NE(*made, nullptr);
  EXPECT_EQ((*made)->get_id(), "t7");
  EXPECT_EQ((*made)->get_name(), "no name");
  auto copy = (*made)->clone();
  // The copy has to be a separate object that still compares equal, because equality looks at id
  // and name and not at the address.
  EXPECT_NE(copy.get(), made->get());
  EXPECT_TRUE(copy->equals(**made));
  EXPECT_EQ(copy->to_json()["class"], "stub-class");
}

// Two outcomes are kept apart: input that is no object or names no class gives a null template
// without an error, while a class that is present but unusable, or an id of the wrong type, gives
// a parse error.
TEST_F(EntityTemplateTest, ValuesThatAreNoTemplate) {
  struct Case {
    const char* label;
    const char* json;
    const char* detail;  // null: no error and no template
  };
  const Case cases[] = {
      {"not an object", "[1]", nullptr},
      {"no class", R"({"id":"x"})", nullptr},
      {"unknown class", R"({"class":"custom"})", "unknown template class 'custom'"},
      {"class as a number", R"({"class":3})", "template class is not a string"},
      {"id as a number", R"({"class":"stub-class","id":5})", "'id' is not a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto made = EntityTemplate::from_json(nlohmann::json::parse(c.json));
    if (!c.detail) {
      EXPECT_EQ(made.get_error(), nullptr);
      EXPECT_TRUE(made.has_value() && *made == nullptr);
      continue;
    }
    // dynamic_cast turns both a missing error and one of another type into null, so the assertion
    // below stops the test before get_detail() is reached.
    const auto* err = dynamic_cast<const VNError_Template_ParseError*>(made.get_error().get());
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->get_detail(), c.detail);
  }
}

TEST_F(EntityTemplateTest, EqualityIsIdAndName) {
  struct Case {
    const char* what;
    const char* id;
    const char* name;
    bool equal;
  };
  // Against a template with id "1" named "T".
  const Case cases[] = {
      {"same id and name", "1", "T", true},
      {"another version, renamed", "1", "U", false},
      {"another template of that name", "2", "T", false},
  };
  StubTemplate a;
  a.set_id("1");
  a.set_name("T");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StubTemplate b;
    b.set_id(c.id);
    b.set_name(c.name);
    EXPECT_EQ(a.equals(b), c.equal);
    // Comparing in both directions checks that equality is symmetric.
    EXPECT_EQ(b.equals(a), c.equal);
  }
}

// A table layout that only carries its id.
class IdOnlySpec : public TableSpec {
 public:
  std::string get_name() const override { return "spec " + get_id(); }
  std::shared_ptr<TableSpec> clone() const override { return std::make_shared<IdOnlySpec>(*this); }
  void fill_table(Table&, const ExportImagesSet&, bool) const override {}
};

// A template holding the layouts the test gives it.
class SpecHoldingTemplate : public StubTemplate {
 public:
  // Only the non-const list is overridden; get_table_specs_const() still returns nothing. The
  // lookup by id finds these layouts because it goes through this method.
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override { return specs; }
  std::vector<std::shared_ptr<TableSpec>> specs;
};

std::shared_ptr<TableSpec> spec_with_id(const std::string& id) {
  auto spec = std::make_shared<IdOnlySpec>();
  spec->set_id(id);
  return spec;
}

TEST_F(EntityTemplateTest, TableSpecById) {
  SpecHoldingTemplate t;
  const auto first = spec_with_id("a");
  // The null entry comes first to show that the lookup skips it. Two layouts share the id "a", and
  // the first in list order must win, which only a comparison of pointers can tell.
  t.specs = {nullptr, spec_with_id("b"), first, spec_with_id("a")};
  EXPECT_EQ(t.get_table_spec("a").get(), first.get());
  EXPECT_EQ(t.get_table_spec("c"), nullptr);
  EXPECT_EQ(t.get_table_spec(""), nullptr);
  EXPECT_TRUE(t.get_table_specs_for(1).empty());
}

// A failed read must leave the layout as it was: {"id":""} reports "no id" and the id stays "old".
// JSON that is no object is accepted without an error and changes nothing either.
TEST_F(EntityTemplateTest, TableSpecBaseJson) {
  struct Case {
    const char* what;
    const char* json;
    const char* detail;  // null: success
    const char* id_after;
  };
  // The layout starts with id "old".
  const Case cases[] = {
      {"an id", R"({"id":"t1","name":"x"})", nullptr, "t1"},
      {"an empty id", R"({"id":""})", "no id", "old"},
      {"no id", "{}", "no id", "old"},
      {"an id that is a number", R"({"id":4})", "'id' is not a string", "old"},
      {"an array", "[1,2]", nullptr, "old"},
      {"a number", "7", nullptr, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdOnlySpec spec;
    spec.set_id("old");
    const VNResult<void> read = spec.from_json(nlohmann::json::parse(c.json));
    if (c.detail) {
      const auto* err = dynamic_cast<const VNError_TableSpec_ParseError*>(read.get_error().get());
      ASSERT_NE(err, nullptr);
      EXPECT_EQ(err->get_detail(), c.detail);
    } else {
      EXPECT_EQ(read.get_error(), nullptr);
    }
    EXPECT_EQ(spec.get_id(), c.id_after);
  }
  IdOnlySpec spec;
  spec.set_id("t9");
  // get_name() would return "spec t9" here, yet the base JSON holds the id alone.
  EXPECT_EQ(spec.to_json(), nlohmann::json::parse(R"({"id":"t9"})"));
  EXPECT_FALSE(spec.has_columns());
}

// A template whose default for integer properties is 42.
class DefaultingTemplate : public StubTemplate {
 public:
  // A value other than 0 is needed, since 0 is also what a stored zero or a text reads as.
  int get_default_integer_value(const std::string&, const std::shared_ptr<GElement>&) const override { return 42; }
};

// The default stands in for a property that is not held or is an enumeration with an empty value.
// A stored 0 counts as a value, and the text "many" reads as 0 and not as 42.
TEST_F(EntityTemplateTest, IntegerPropertyFallsBackToTheTemplatesDefault) {
  struct Case {
    const char* what;
    std::function<void(MetaProperty&)> set;  // null: the element does not hold the key
    int expected;
  };
  const Case cases[] = {
      {"not held", nullptr, 42},
      {"an integer", [](MetaProperty& p) { p.set_integer(7); }, 7},
      {"zero", [](MetaProperty& p) { p.set_integer(0); }, 0},
      {"an enumeration with an empty value", [](MetaProperty& p) { p.set_enum(""); }, 42},
      {"a text", [](MetaProperty& p) { p.set_string("many"); }, 0},
  };
  DefaultingTemplate t;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto element = std::make_shared<GMeasure>();
    // An empty std::function tests false, so the "not held" case leaves the element without the
    // property.
    if (c.set) {
      MetaProperty property;
      property.set_id("t:count");
      c.set(property);
      element->set_property(property);
    }
    EXPECT_EQ(t.get_integer_property("t:count", element), c.expected);
  }
  EXPECT_EQ(t.get_integer_property("t:count", nullptr), 42);
}

// A template whose tag key and its description are set by the test.
class TagKeyTemplate : public StubTemplate {
 public:
  std::string get_tag_label_type() const override { return key; }
  std::shared_ptr<MetaPropertySpec> get_property_spec(const std::string& k,
                                                      const std::shared_ptr<GElement>&) const override {
    // Recording the key shows whether the base class asked at all; the list is mutable because
    // this method is const.
    asked.push_back(k);
    return spec;
  }
  std::string key;
  std::shared_ptr<MetaPropertySpec> spec;
  mutable std::vector<std::string> asked;
};

TEST_F(EntityTemplateTest, BaseOperations) {
  StubTemplate plain;
  EXPECT_TRUE(plain.get_property_specs(nullptr).empty());
  EXPECT_EQ(plain.get_default_integer_value("t:count", nullptr), 0);
  EXPECT_EQ(plain.get_tag_spec(nullptr), nullptr);

  struct Case {
    const char* what;
    std::string key;
    std::shared_ptr<MetaPropertySpec> spec;
    bool found;
    bool asked;
  };
  // The first case supplies a valid enumeration despite its empty key, so a null result there
  // proves that the empty key ends the search before get_property_spec() is called. The text
  // property is asked for but turned down, because only an enumeration serves as tag spec.
  const Case cases[] = {
      {"no tag key", "", std::make_shared<MetaPropertySpec_Enum>("t:tag", std::vector<MetaPropertySpec::Choice>{}),
       false, false},
      {"an enumeration", "t:tag", std::make_shared<MetaPropertySpec_Enum>("t:tag", std::vector<MetaPropertySpec::Choice>{}),
       true, true},
      {"a text property", "t:tag", std::make_shared<MetaPropertySpec_String>(), false, true},
      {"nothing under the key", "t:tag", nullptr, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TagKeyTemplate t;
    t.key = c.key;
    t.spec = c.spec;
    const auto tag = t.get_tag_spec(nullptr);
    EXPECT_EQ(tag != nullptr, c.found);
    if (c.found) EXPECT_EQ(tag.get(), c.spec.get());
    // Comparing the whole list also checks that the key is requested exactly once.
    EXPECT_EQ(t.asked, c.asked ? std::vector<std::string>{c.key} : std::vector<std::string>{});
  }
}

}  // namespace
