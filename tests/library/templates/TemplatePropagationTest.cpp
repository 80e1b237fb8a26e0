#include "library/templates/TemplatePropagation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "base/locks/ChangeOperation.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNError_CannotLockPath.h"
#include "editcore/document/EntityTemplate.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/FolderContentEntry.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/TestImageLibrary.h"
#include "library/templates/VNError_Template_CannotPropagate.h"
#include "support/FsScratch.h"

namespace TemplatePropagationTest_ns {

// A template kind that keeps only its id and name, as the files store them.
class PlainTemplate : public EntityTemplate {
 public:
  static constexpr const char* kClass = "propagation-test";
  std::string get_class() const override { return kClass; }
  std::string get_class_display_name() const override { return get_class(); }
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override { return {}; }
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override { return {}; }
  std::shared_ptr<EntityTemplate> clone() const override { return std::make_shared<PlainTemplate>(*this); }
  nlohmann::json to_json() const override {
    return {{"class", kClass}, {"derived", nlohmann::json::object()}, {"id", get_id()}, {"name", get_name()}};
  }
};

std::shared_ptr<EntityTemplate> version(const std::string& id, const std::string& name) {
  auto t = std::make_shared<PlainTemplate>();
  t->set_id(id);
  t->set_name(name);
  return t;
}

class TemplatePropagationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EntityTemplate::register_class(PlainTemplate::kClass, [] { return std::make_shared<PlainTemplate>(); });
    DataCache::get_instance().remove_subtree(Path());
    TestImageLibrary::install().set_root(dir.path());
    listener = TestImageLibrary::install().entity_operation_listeners.subscribe(
        [this](ChangeOperation op) { records.push_back(op); });
    top = ProjectFolder::create(dir / "top", "Top").value();
  }
  void TearDown() override {
    listener.reset();
    DataCache::get_instance().remove_subtree(Path());
    EntityTemplate::unregister_class(PlainTemplate::kClass);
  }

  // A bundle in folder holding tmpl (none when null), written to disk.
  void bundle(const std::shared_ptr<ProjectFolder>& folder, const std::string& title,
              const std::shared_ptr<EntityTemplate>& tmpl) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = folder;
    auto made = logic.create_canvas(title);
    ASSERT_TRUE(made.ok());
    if (!tmpl) return;
    made.value()->set_template(tmpl);
    ASSERT_EQ(made.value()->write_vnm_file(), nullptr);
  }
  std::shared_ptr<ProjectFolder> folder(const std::shared_ptr<ProjectFolder>& parent, const std::string& title,
                                        const std::shared_ptr<EntityTemplate>& tmpl) {
    auto made = ProjectFolder::create(parent->get_path() / title, title).value();
    made->set_template(tmpl);
    made->set_ifd_state(ProjectFolder::IFDState::Modified);
    EXPECT_TRUE(made->save().ok());
    return made;
  }

  // Title -> name of the first template, of every entry below path, read again from disk.
  void read_back(const Path& path, const std::string& prefix, std::map<std::string, std::string>& names) {
    auto listed = ProjectFolder::list_folder_content(path);
    ASSERT_TRUE(listed.ok());
    for (const FolderContentEntry& e : listed.value()) {
      ASSERT_TRUE(e.entity);
      const auto own = e.entity->get_templates();
      const std::string title = prefix + e.entity->get_title();
      names[title] = own.empty() ? "-" : own.front()->get_id() + "/" + own.front()->get_name();
      if (e.folder) read_back(e.folder->get_path(), title + "/", names);
    }
  }

  FsScratchDir dir;
  std::vector<ChangeOperation> records;
  std::shared_ptr<std::function<void(ChangeOperation)>> listener;
  std::shared_ptr<ProjectFolder> top;
};

TEST_F(TemplatePropagationTest, OlderVersionsReplacedUnderLocksAndAnnouncedOnce) {
  bundle(top, "Old", version("t", "old"));
  bundle(top, "Unrelated", version("u", "other"));
  bundle(top, "Plain", nullptr);
  auto same = folder(top, "Same", version("t", "old"));
  bundle(same, "Inner", version("t", "old"));
  auto other = folder(top, "Other", version("u", "other"));
  bundle(other, "Hidden", version("t", "old"));
  bundle(top, "Open", version("t", "old"));
  auto busy = folder(top, "Busy", version("t", "old"));
  bundle(busy, "Behind", version("t", "old"));

  // An editor has one image open; another user works in a whole folder.
  auto editor = DataLocker::get_instance().lock(top->get_path() / "Open", LockMode::Shared, false, "lock:editor");
  auto settings = DataLocker::get_instance().lock(busy->get_path(), LockMode::Shared, true, "lock:editor");
  // The folder settings dialog that asks for the change holds the top folder.
  auto dialog = DataLocker::get_instance().lock(top->get_path(), LockMode::Shared, true, "lock:folder-settings");
  ASSERT_TRUE(editor->is_held() && settings->is_held() && dialog->is_held());
  records.clear();

  const auto changed = version("t", "new");
  VNResult<void> result = propagate_template_to_folder_content(top, changed, {dialog});
  editor->release();
  settings->release();
  dialog->release();

  const auto* error = dynamic_cast<const VNError_Template_CannotPropagate*>(result.get_error().get());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->get_template_name(), "new");
  std::vector<std::string> busy_paths;
  for (const VNErrorPtr& cause : error->causes) {
    const auto* locked = dynamic_cast<const VNError_CannotLockPath*>(cause.get());
    ASSERT_NE(locked, nullptr);
    busy_paths.push_back(Path(locked->get_path()).get_last_part());
  }
  std::sort(busy_paths.begin(), busy_paths.end());
  EXPECT_EQ(busy_paths, (std::vector<std::string>{"Busy", "Open"}));

  std::vector<std::string> announced;
  for (const ChangeOperation& op : records) {
    EXPECT_EQ(op.operation, ChangeOperation::content_changed) << op.path;
    announced.push_back(Path(op.path).get_last_part());
  }
  std::sort(announced.begin(), announced.end());
  EXPECT_EQ(announced, (std::vector<std::string>{"Inner", "Old", "Same"}));

  DataCache::get_instance().remove_subtree(Path());
  std::map<std::string, std::string> names;
  read_back(top->get_path(), "", names);
  const std::map<std::string, std::string> expected = {
      {"Old", "t/new"},          {"Unrelated", "u/other"},      {"Plain", "-"},
      {"Same", "t/new"},         {"Same/Inner", "t/new"},       {"Other", "u/other"},
      {"Other/Hidden", "t/old"}, {"Open", "t/old"},             {"Busy", "t/old"},
      {"Busy/Behind", "t/old"},
  };
  EXPECT_EQ(names, expected);
}

TEST_F(TemplatePropagationTest, TheVeryObjectIsLeftAlone) {
  const auto shared = version("t", "same");
  bundle(top, "Holder", shared);
  auto listed = ProjectFolder::list_folder_content(top->get_path());
  ASSERT_TRUE(listed.ok() && listed.value().size() == 1u);
  const auto own = listed.value().front().entity->get_templates();
  ASSERT_FALSE(own.empty());
  records.clear();
  EXPECT_EQ(propagate_template_to_folder_content(top, own.front()).get_error(), nullptr);
  EXPECT_TRUE(records.empty());
}

}  // namespace TemplatePropagationTest_ns
