#include "library/templates/TemplateStore.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/files/StoredTextCodec.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/VNError_Template_ParseError.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/support/SettingsSandbox.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/VNError_TemplateStore_ParseError.h"
#include "support/FsScratch.h"

using nlohmann::json;

namespace TemplateStoreTest_ns {

json custom(const std::string& id, const std::string& name) {
  return {{"class", "custom"}, {"id", id}, {"name", name}, {"derived", {{"tags", json::array({{{"id", "w"}, {"name", "W"}}})}}}};
}

std::string stored_config(const json& section) {
  const json document{{"filetype", "Vindral-config-file"}, {"version", 1}, {"templates", section}};
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(document.dump(), 1);
  EXPECT_TRUE(bytes.ok());
  return std::string(bytes.value().begin(), bytes.value().end());
}

std::vector<std::string> ids(const TemplateStore& store) {
  std::vector<std::string> out;
  for (const auto& t : store.get_templates()) out.push_back(t->get_id() + "/" + t->get_name());
  return out;
}

class TemplateStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { register_template_kinds(); }
  void TearDown() override { EntityTemplate::unregister_class("custom"); }
  SettingsSandbox sandbox;
  ConfigFileRegistry& registry = ConfigFileRegistry::get_instance();
  TemplateStore store;
};

TEST_F(TemplateStoreTest, SectionsOfEveryShape) {
  struct Case {
    const char* what;
    json section;
    std::vector<std::string> loaded;
    size_t failures;
  };
  const Case cases[] = {
      {"not an object", json::array({custom("a", "A")}), {}, 0},
      {"no items", json{{"other", 1}}, {}, 0},
      {"items null", json{{"items", nullptr}}, {}, 0},
      // An object's member values are the items: a lone template's members are none.
      {"items one template object", json{{"items", custom("a", "A")}}, {}, 0},
      {"items an object of items", json{{"items", {{"k1", custom("a", "A")}, {"k2", custom("b", "B")}}}}, {"a/A", "b/B"}, 0},
      {"strings and objects without class", json{{"items", json::array({"x", json{{"id", "q"}}, custom("a", "A")})}}, {"a/A"}, 0},
      {"the same id twice", json{{"items", json::array({custom("a", "A"), custom("b", "B"), custom("a", "A2")})}},
       {"b/B", "a/A2"}, 0},
      {"an unknown class", json{{"items", json::array({custom("a", "A"), json{{"class", "areasum2"}}})}}, {"a/A"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateStore fresh;
    VNResult<void> loaded = fresh.load_section(c.section);
    EXPECT_EQ(ids(fresh), c.loaded);
    const auto* error = dynamic_cast<const VNError_TemplateStore_ParseError*>(loaded.get_error().get());
    EXPECT_EQ(error ? error->causes.size() : 0u, c.failures);
    EXPECT_EQ(fresh.get_unreadable_items().size(), c.failures);
  }
  // A second load replaces the versions it holds and moves them to the end.
  ASSERT_TRUE(store.load_section(json{{"items", json::array({custom("a", "A"), custom("b", "B")})}}).ok());
  ASSERT_TRUE(store.load_section(json{{"items", json::array({custom("a", "A2")})}}).ok());
  EXPECT_EQ(ids(store), (std::vector<std::string>{"b/B", "a/A2"}));
  store.remove_template("a");
  EXPECT_EQ(ids(store), (std::vector<std::string>{"b/B"}));
}

TEST_F(TemplateStoreTest, UnreadableItemsSurviveClearAndSave) {
  const json unknown{{"class", "areasum-v9"}, {"id", "n"}, {"name", "From a newer version"}, {"derived", {{"x", 1}}}};
  const json damaged{{"class", "custom"}, {"id", "d"}, {"name", "Damaged"}, {"derived", {{"tags", json::array({{{"id", "t"}, {"name", 5}}})}}}};
  fs_write_text(sandbox.file("templates.cfg"),
                stored_config(json{{"items", json::array({custom("g1", "One"), unknown, damaged, custom("g2", "Two")})}}));
  ASSERT_TRUE(registry.load_all().ok());

  VNResult<void> loaded = store.load();
  const auto* error = dynamic_cast<const VNError_TemplateStore_ParseError*>(loaded.get_error().get());
  ASSERT_NE(error, nullptr);
  ASSERT_EQ(error->causes.size(), 2u);
  const auto* first = dynamic_cast<const VNError_Template_ParseError*>(error->causes[0].get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->get_detail(), "unknown template class 'areasum-v9'");
  EXPECT_EQ(ids(store), (std::vector<std::string>{"g1/One", "g2/Two"}));

  // What the templates page does when it is applied.
  const auto good = store.get_templates();
  store.clear();
  for (const auto& t : good) store.add_template(t);
  ASSERT_TRUE(store.save().ok());

  const json file = json::parse(decoded_file_text(sandbox.file("templates.cfg")));
  const json& items = file.at("templates").at("items");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].at("id"), "g1");
  EXPECT_EQ(items[1].at("id"), "g2");
  EXPECT_EQ(items[2], unknown);
  EXPECT_EQ(items[3], damaged);
  // The custom form as written: members in key order, a tag of filter "any" without "filter-element".
  EXPECT_EQ(items[0].dump(),
            R"({"class":"custom","derived":{"table-specs":[],"tags":[{"id":"w","name":"W"}]},"id":"g1","name":"One"})");

  // The next load replaces the kept items with its own.
  ASSERT_TRUE(store.load_section(json{{"items", json::array()}}).ok());
  EXPECT_TRUE(store.get_unreadable_items().empty());
}

TEST_F(TemplateStoreTest, AFailedSaveKeepsTheListAndReportsTheError) {
  ASSERT_TRUE(registry.load_all().ok());
  ASSERT_TRUE(store.load_section(json{{"items", json::array({custom("a", "A")})}}).ok());
  const std::string settings = sandbox.settings_directory().to_string();
  ASSERT_EQ(chmod(settings.c_str(), 0555), 0);
  // Without root's privileges, which ignore permissions.
  const int outcome = fs_run_unprivileged([&] { return store.save().get_error() ? 0 : 1; });
  chmod(settings.c_str(), 0755);
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(ids(store), (std::vector<std::string>{"a/A"}));
  EXPECT_FALSE(fs_exists(sandbox.file("templates.cfg")));
}

TEST_F(TemplateStoreTest, AnEmptyStoreSavesAnEmptyList) {
  ASSERT_TRUE(registry.load_all().ok());
  ASSERT_TRUE(store.save().ok());
  const json file = json::parse(decoded_file_text(sandbox.file("templates.cfg")));
  EXPECT_EQ(file.at("templates"), (json{{"items", json::array()}}));
}

}  // namespace TemplateStoreTest_ns
