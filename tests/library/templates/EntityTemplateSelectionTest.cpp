// The template choice of a folder or an image: the entity's own template
// merged with a store loaded from a real "templates.cfg", the copy into the
// store checked in the file, and the choice applied to a real tree.

#include "library/templates/EntityTemplateSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "base/files/StoredTextCodec.h"
#include "base/locks/DataLocker.h"
#include "editcore/document/EntityTemplate.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/EntitySorting.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/StringSortingPredicate.h"
#include "library/support/CaseInsensitiveOrder.h"
#include "library/support/ScratchLibrary.h"
#include "library/support/SettingsSandbox.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/TemplateStore.h"
#include "library/templates/VNError_Template_CannotPropagate.h"
#include "support/FsScratch.h"
#include "support/TestTranslations.h"

namespace EntityTemplateSelectionTest_ns {

using nlohmann::json;


json custom(const std::string& id, const std::string& name) {
  return {{"class", "custom"}, {"id", id}, {"name", name}, {"derived", {{"tags", json::array({{{"id", "w"}, {"name", "W"}}})}}}};
}

std::shared_ptr<EntityTemplate> read(const json& value) { return EntityTemplate::from_json(value).value(); }

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool.add("templ:uiitem:duplicate:local", "(local copy)");
    pool.add("templ:uiitem:duplicate:global", "(from settings)");
    register_template_kinds();
    set_string_comparator(&order);
    const json document{{"filetype", "Vindral-config-file"},
                        {"version", 1},
                        {"templates", {{"items", json::array({custom("s1", "beta"), custom("s2", "Alpha"),
                                                              custom("s3", "Gamma")})}}}};
    const std::vector<uint8_t> bytes = StoredTextCodec::encode(document.dump(), 1).value();
    fs_write_text(sandbox.file("templates.cfg"), std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    TemplateStore::get()->clear();
    ASSERT_TRUE(TemplateStore::get()->load().ok());
    site = ProjectFolder::create(scratch / "site", "Site").value();
  }
  void TearDown() override {
    TemplateStore::get()->clear();
    set_string_comparator(nullptr);
    EntityTemplate::unregister_class("custom");
  }

  std::shared_ptr<DataBundle> image(const std::shared_ptr<ProjectFolder>& folder, const std::string& title,
                                    const std::shared_ptr<EntityTemplate>& t) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = folder;
    auto made = logic.create_canvas(title);
    EXPECT_TRUE(made.ok());
    if (t) made.value()->set_template(t);
    EXPECT_EQ(made.value()->write_vnm_file(), nullptr);
    return made.value();
  }

  static std::vector<std::string> lines(const EntityTemplateSelection& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.items.size(); ++i) {
      std::string line = s.items[i].text;
      if (i > 0) line += s.entries[i - 1].from_store ? " [store]" : " [own]";
      if (static_cast<int32_t>(i) == s.selected_index) line += " *";
      out.push_back(line);
    }
    return out;
  }

  ScopedTranslationPool pool;
  SettingsSandbox sandbox;
  ScratchLibrary scratch;
  CaseInsensitiveOrder order;  // the desktop compares names so
  std::shared_ptr<ProjectFolder> site;
};

TEST_F(SelectionTest, ItemsTextsAndFlags) {
  struct Case {
    const char* what;
    std::shared_ptr<EntityTemplate> own;  // null: none
    std::vector<std::string> lines;
    bool can_copy;
  };
  const Case cases[] = {
      {"no template", nullptr, {"--- *", "Alpha [store]", "beta [store]", "Gamma [store]"}, false},
      {"the store's template", read(custom("s1", "beta")),
       {"---", "Alpha [store]", "beta [store] *", "Gamma [store]"}, false},
      {"another version of a store template", read(custom("s2", "Alpha")) /* changed below */,
       {"---", "Alpha (from settings) [store]", "Alpha 2 (local copy) [own] *", "beta [store]", "Gamma [store]"},
       true},
      {"a template the store lacks", read(custom("l1", "local")),
       {"---", "Alpha [store]", "beta [store]", "Gamma [store]", "local (local copy) [own] *"}, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.own && c.own->get_id() == "s2") c.own->set_name("Alpha 2");
    auto bundle = image(site, "Image " + std::to_string(++n), c.own);
    EntityTemplateSelection selection;
    selection.init(bundle);
    EXPECT_EQ(lines(selection), c.lines);
    EXPECT_EQ(selection.can_copy_local_template(), c.can_copy);
    EXPECT_TRUE(selection.has_templates());
    // The entity's own object is offered, never a copy.
    if (c.own) EXPECT_EQ(selection.entries[static_cast<std::size_t>(selection.selected_index) - 1].entity_template,
                         bundle->get_templates().front());
  }
  // Picking lines.
  auto bundle = image(site, "Picked", read(custom("l2", "mine")));
  EntityTemplateSelection selection;
  selection.init(bundle);
  selection.set_selected_index(1);
  EXPECT_FALSE(selection.can_copy_local_template());
  selection.set_selected_index(4);
  EXPECT_TRUE(selection.can_copy_local_template());
  selection.set_selected_index(0);
  EXPECT_FALSE(selection.can_copy_local_template());
  // Neither the entity nor the store has a template: only the none line.
  TemplateStore::get()->clear();
  EntityTemplateSelection empty;
  empty.init(image(site, "Empty", nullptr));
  EXPECT_EQ(lines(empty), (std::vector<std::string>{"--- *"}));
  EXPECT_FALSE(empty.has_templates());
}

TEST_F(SelectionTest, CopyIntoTheStore) {
  auto bundle = image(site, "Own", read(custom("l1", "Local")));
  EntityTemplateSelection selection;
  selection.init(bundle);
  ASSERT_TRUE(selection.can_copy_local_template());
  ASSERT_TRUE(selection.copy_local_template_to_store().ok());
  EXPECT_FALSE(selection.can_copy_local_template());
  EXPECT_EQ(lines(selection),
            (std::vector<std::string>{"---", "Alpha [store]", "beta [store]", "Gamma [store]", "Local [store] *"}));
  // The file holds it, as the test reads the file itself.
  const json file = json::parse(decoded_file_text(sandbox.file("templates.cfg")));
  std::vector<std::string> ids;
  for (const json& item : file.at("templates").at("items")) ids.push_back(item.at("id").get<std::string>());
  EXPECT_EQ(ids, (std::vector<std::string>{"s1", "s2", "s3", "l1"}));

  // A store that cannot be written reports it.
  auto other = image(site, "Other", read(custom("l2", "Second")));
  selection.init(other);
  const std::string settings = sandbox.settings_directory().to_string();
  ASSERT_EQ(chmod(settings.c_str(), 0555), 0);
  const int outcome = fs_run_unprivileged([&] { return selection.copy_local_template_to_store().ok() ? 1 : 0; });
  chmod(settings.c_str(), 0755);
  EXPECT_EQ(outcome, 0);
}

TEST_F(SelectionTest, ApplyToAnEntity) {
  auto bundle = image(site, "Own", read(custom("l1", "Local")));
  EntityTemplateSelection selection;
  selection.init(bundle);
  // A store template: a clone of it.
  selection.set_selected_index(1);
  EXPECT_TRUE(selection.apply_to_entity());
  ASSERT_EQ(bundle->get_templates().size(), 1u);
  EXPECT_EQ(bundle->get_templates().front()->get_id(), "s2");
  EXPECT_NE(bundle->get_templates().front(), selection.entries[0].entity_template);
  EXPECT_TRUE(selection.apply_to_entity());  // true again, although nothing changed
  // The none line removes it; applied again it removes nothing.
  selection.set_selected_index(0);
  EXPECT_TRUE(selection.apply_to_entity());
  EXPECT_FALSE(bundle->has_template());
  EXPECT_FALSE(selection.apply_to_entity());
}

TEST_F(SelectionTest, AStoreTemplateChosenForAFolderReachesItsContent) {
  auto old = read(custom("s1", "beta before"));
  auto inner = ProjectFolder::create(site->get_path() / "inner", "Inner").value();
  auto held_open = image(inner, "Open", old);
  auto free = image(inner, "Free", old);
  inner->set_template(old);
  inner->set_ifd_state(ProjectFolder::IFDState::Modified);
  ASSERT_TRUE(inner->save().ok());
  site->set_template(old);
  EntityTemplateSelection selection;
  selection.init(site);
  ASSERT_EQ(lines(selection)[2], "beta (from settings) [store]");
  selection.set_selected_index(2);
  // The folder settings dialog holds the folder; an editor holds one image.
  auto dialog = DataLocker::get_instance().lock(site->get_path(), LockMode::Shared, true, "lock:folder-settings");
  auto editor = DataLocker::get_instance().lock(held_open->get_path(), LockMode::Shared, false, "lock:editor");
  ASSERT_TRUE(dialog->is_held() && editor->is_held());
  EXPECT_TRUE(selection.apply_to_entity({dialog}));
  const auto* error =
      dynamic_cast<const VNError_Template_CannotPropagate*>(selection.propagation_result.get_error().get());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->causes.size(), 1u);
  editor->release();
  dialog->release();
  // The free image and the subfolder have the store's template in their files; the open one kept its own.
  DataCache::get_instance().remove_subtree(Path());
  auto reread = [](const Path& path) {
    auto bundle = DataBundle::open(path.to_string()).value();
    return bundle->get_templates().front()->get_name();
  };
  EXPECT_EQ(reread(free->get_path()), "beta");
  EXPECT_EQ(reread(held_open->get_path()), "beta before");
  EXPECT_EQ(ProjectFolder::open(inner->get_path(), false).value()->get_templates().front()->get_name(), "beta");
}

}  // namespace EntityTemplateSelectionTest_ns
