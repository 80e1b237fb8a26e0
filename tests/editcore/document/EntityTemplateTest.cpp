#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editcore/document/EntityTemplate.h"
#include "editcore/document/VNError_Template_ParseError.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/element/MetaPropertySpec_String.h"

namespace {

class StubTemplate : public EntityTemplate {
 public:
  std::string get_class() const override { return "stub-class"; }
  std::shared_ptr<EntityTemplate> clone() const override { return std::make_shared<StubTemplate>(*this); }
  nlohmann::json to_json() const override { return {{"class", get_class()}, {"id", get_id()}, {"name", get_name()}}; }
};

class EntityTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EntityTemplate::register_class("stub-class", [] { return std::make_shared<StubTemplate>(); });
  }
  void TearDown() override { EntityTemplate::unregister_class("stub-class"); }
};

TEST_F(EntityTemplateTest, FromJsonPicksTheRegisteredClass) {
  auto made = EntityTemplate::from_json(nlohmann::json::parse(R"({"class":"stub-class","id":"t7"})"));
  ASSERT_TRUE(made.ok());
  ASSERT_NE(*made, nullptr);
  EXPECT_EQ((*made)->get_id(), "t7");
  EXPECT_EQ((*made)->get_name(), "no name");
  auto copy = (*made)->clone();
  EXPECT_NE(copy.get(), made->get());
  EXPECT_TRUE(*copy == **made);
  EXPECT_EQ(copy->to_json()["class"], "stub-class");
}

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
    const auto* err = dynamic_cast<const VNError_Template_ParseError*>(made.get_error().get());
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->get_detail(), c.detail);
  }
}

TEST_F(EntityTemplateTest, EqualityIsClassAndId) {
  StubTemplate a, b;
  a.set_id("1");
  b.set_id("1");
  b.set_name("other name");
  EXPECT_TRUE(a == b);
  b.set_id("2");
  EXPECT_TRUE(a != b);
}

// A template whose tag key and its description are set by the test.
class TagKeyTemplate : public StubTemplate {
 public:
  std::string get_tag_label_type() const override { return key; }
  std::shared_ptr<MetaPropertySpec> get_property_spec(const std::string& k,
                                                      const std::shared_ptr<GElement>&) const override {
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
    EXPECT_EQ(t.asked, c.asked ? std::vector<std::string>{c.key} : std::vector<std::string>{});
  }
}

}  // namespace
