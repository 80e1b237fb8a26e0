// The data-scheme choice on real library images, with a store loaded from a
// real "templates.cfg"; the list and the copy button are used as a user does.

#include <sys/stat.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/support/ShellFixture.h"
#include "desktop/support/StoredTemplates.h"
#include "desktop/support/UnprivilegedRun.h"
#include "desktop/templates/Mixin_EntityTemplateSelection.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/LibraryBundleOperations.h"
#include "library/storage/DataBundle.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/TemplateStore.h"

namespace mixin_entity_template_selection_test {

using nlohmann::json;

json custom_template(const std::string& id, const std::string& name, const std::string& tag) {
  return {{"class", "custom"}, {"id", id}, {"name", name}, {"derived", {{"tags", json::array({{{"id", "t"}, {"name", tag}}})}}}};
}

class TemplateSelection : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    LibraryBundleOperations::install();
    register_template_kinds();
  }
  void TearDown() override {
    TemplateStore::get()->clear();
    AnnotationBundle::install_operations(nullptr, nullptr);
  }
  void write_store(const json& items) { ASSERT_TRUE(load_stored_templates(sandbox, items)); }
  std::shared_ptr<DataBundle> image_with(const std::string& title, const json& own) {
    std::shared_ptr<DataBundle> bundle = library_bundle(title);
    if (bundle && !own.is_null()) {
      std::shared_ptr<EntityTemplate> tmpl = EntityTemplate::from_json(own).value();
      bundle->update_vnm_file([&](VNMFile& vnm) { vnm.template_ = tmpl; });
    }
    return bundle;
  }
  static QStringList texts(const QComboBox& combo) {
    QStringList out;
    for (int i = 0; i < combo.count(); ++i) out << combo.itemText(i);
    return out;
  }
  static QStringList item_texts(const EntityTemplateSelection& s) {
    QStringList out;
    for (const auto& item : s.items) out << QString::fromStdString(item.text);
    return out;
  }
  static void choose(QComboBox& combo, int index) {
    combo.setFocus();
    while (combo.currentIndex() < index) QTest::keyClick(&combo, Qt::Key_Down);
    while (combo.currentIndex() > index) QTest::keyClick(&combo, Qt::Key_Up);
  }
  std::vector<std::string> stored_ids() {
    std::vector<std::string> out;
    const json items = stored_template_items(sandbox);
    for (const json& item : items) out.push_back(item.at("id"));
    return out;
  }
};

TEST_F(TemplateSelection, TheListOffersOwnAndStoreTemplates) {
  struct Case {
    const char* what;
    json store;
    json own;  // null: the image has none
    QString current;
    bool enabled;
    bool button;
  };
  const Case cases[] = {
      {"neither has one", json::array(), nullptr, "---", false, false},
      {"only the store", json::array({custom_template("s1", "Rooms", "Wall")}), nullptr, "---", true, false},
      {"equal to the store's", json::array({custom_template("s1", "Rooms", "Wall")}),
       custom_template("s1", "Rooms", "Wall"), "Rooms", true, false},
      {"another version", json::array({custom_template("s1", "Rooms", "Wall")}),
       custom_template("s1", "Rooms", "Floor"), "Rooms (local copy)", true, true},
      {"one the store lacks", json::array(), custom_template("x1", "Flats", "Wall"), "Flats (local copy)", true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    write_store(c.store);
    std::shared_ptr<DataBundle> bundle = image_with("Image" + std::to_string(n++), c.own);
    ASSERT_TRUE(bundle);
    QComboBox combo;
    QPushButton button("form text");
    Mixin_EntityTemplateSelection selection;
    selection.init(&combo, &button, bundle);
    EXPECT_EQ(texts(combo), item_texts(selection.get_selection())) << c.what;
    EXPECT_EQ(combo.currentText(), c.current) << c.what;
    EXPECT_EQ(combo.currentIndex(), selection.get_selection().selected_index) << c.what;
    EXPECT_EQ(combo.isEnabled(), c.enabled) << c.what;
    EXPECT_EQ(!button.isHidden(), c.button) << c.what;
    EXPECT_EQ(button.text(), "Copy template to preferences") << c.what;
    // Nothing reaches the image before apply.
    EXPECT_EQ(bundle->get_templates().size(), c.own.is_null() ? 0u : 1u) << c.what;
  }
  // A dialog without a copy button still gets a working list.
  write_store(json::array({custom_template("s1", "Rooms", "Wall")}));
  QComboBox combo;
  Mixin_EntityTemplateSelection selection;
  selection.init(&combo, nullptr, image_with("Alone", custom_template("x1", "Flats", "Wall")));
  EXPECT_EQ(texts(combo), item_texts(selection.get_selection()));
  choose(combo, 0);
  EXPECT_EQ(selection.get_selection().selected_index, 0);
}

TEST_F(TemplateSelection, TheButtonFollowsTheChoiceAndCopies) {
  write_store(json::array({custom_template("s1", "Rooms", "Wall")}));
  QComboBox combo;
  QPushButton button;
  Mixin_EntityTemplateSelection selection;
  selection.init(&combo, &button, image_with("Local", custom_template("x1", "Flats", "Wall")));
  const int local = combo.currentIndex();
  ASSERT_GT(local, 0);
  EXPECT_FALSE(button.isHidden());
  choose(combo, 0);
  EXPECT_TRUE(button.isHidden());
  choose(combo, local);
  EXPECT_FALSE(button.isHidden());
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(combo.currentText(), "Flats");
  EXPECT_EQ(combo.currentIndex(), selection.get_selection().selected_index);
  EXPECT_TRUE(button.isHidden());
  EXPECT_EQ(stored_ids(), (std::vector<std::string>{"s1", "x1"}));
}

// A settings directory that cannot be written: run unprivileged, since root
// writes anywhere. The failed copy is shown at once.
TEST_F(TemplateSelection, AFailedCopyIsShown) {
  if (!is_unprivileged_run()) {
    EXPECT_EQ(rerun_unprivileged(), 0);
    return;
  }
  write_store(json::array({custom_template("s1", "Rooms", "Wall")}));
  QComboBox combo;
  QPushButton button;
  Mixin_EntityTemplateSelection selection;
  selection.init(&combo, &button, image_with("Local", custom_template("x1", "Flats", "Wall")));
  const std::string directory = sandbox.settings_directory().to_string();
  ASSERT_EQ(chmod(directory.c_str(), 0555), 0);
  expect_one_error_box([&] { QTest::mouseClick(&button, Qt::LeftButton); });
  ASSERT_EQ(chmod(directory.c_str(), 0755), 0);
  EXPECT_EQ(stored_ids(), (std::vector<std::string>{"s1"}));
}

TEST_F(TemplateSelection, ApplyGivesTheImageTheChoice) {
  struct Case {
    const char* what;
    json own;
    int steps;  // from the opening entry: -1 up, +1 down, 0 untouched
    bool changed;
    const char* template_id;  // null: none afterwards
  };
  const Case cases[] = {
      {"none kept", nullptr, 0, false, nullptr},
      {"the store's chosen", nullptr, 1, true, "s1"},
      {"the own one kept", custom_template("x1", "Flats", "Wall"), 0, true, "x1"},
  };
  int n = 0;
  for (const Case& c : cases) {
    write_store(json::array({custom_template("s1", "Rooms", "Wall")}));
    std::shared_ptr<DataBundle> bundle = image_with("Apply" + std::to_string(n++), c.own);
    QComboBox combo;
    Mixin_EntityTemplateSelection selection;
    selection.init(&combo, nullptr, bundle);
    choose(combo, combo.currentIndex() + c.steps);
    EXPECT_EQ(selection.apply_selection(), c.changed) << c.what;
    const auto templates = bundle->get_templates();
    if (!c.template_id) {
      EXPECT_TRUE(templates.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(templates.size(), 1u) << c.what;
    EXPECT_EQ(templates.front()->get_id(), c.template_id) << c.what;
  }
}

}  // namespace mixin_entity_template_selection_test
