#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "desktop/support/ShellFixture.h"
#include "desktop/templates/Mixin_EntityTemplateSelection.h"
#include "editcore/document/VNMFile.h"
#include "editcore/support/StubTagTemplate.h"
#include "library/operations/LibraryBundleOperations.h"
#include "library/storage/DataBundle.h"

namespace mixin_entity_template_selection_test {

class TemplateSelection : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override { LibraryBundleOperations::install(); }
  void TearDown() override { AnnotationBundle::install_operations(nullptr, nullptr); }
};

// Until template editing comes, the list shows the entity's choice and changes nothing.
TEST_F(TemplateSelection, ShowsTheCurrentChoiceOnlyAndKeepsTheTemplate) {
  struct Case {
    const char* what;
    const char* template_name;  // null: the entity has none
    const char* shown;
  };
  const Case cases[] = {{"no template", nullptr, "---"}, {"a template of its own", "Parts", "Parts"}};
  for (const Case& c : cases) {
    std::shared_ptr<DataBundle> bundle = library_bundle(c.template_name ? "With" : "Without");
    ASSERT_TRUE(bundle);
    if (c.template_name) {
      auto tmpl = std::make_shared<StubTagTemplate>("t1");
      tmpl->set_name(c.template_name);
      bundle->update_vnm_file([&](VNMFile& vnm) { vnm.template_ = tmpl; });
    }
    QComboBox combo;
    QPushButton button("form text");
    Mixin_EntityTemplateSelection selection;
    selection.init(&combo, &button, bundle);
    ASSERT_EQ(combo.count(), 1) << c.what;
    EXPECT_EQ(combo.itemText(0), c.shown) << c.what;
    EXPECT_EQ(combo.currentIndex(), 0) << c.what;
    EXPECT_FALSE(combo.isEnabled()) << c.what;
    EXPECT_TRUE(button.isHidden()) << c.what;
    EXPECT_EQ(button.text(), "Copy template to preferences") << c.what;
    EXPECT_FALSE(selection.apply_selection()) << c.what;
    EXPECT_EQ(bundle->get_templates().size(), c.template_name ? 1u : 0u) << c.what;
  }
  // A dialog without a copy button still gets its list.
  QComboBox combo;
  Mixin_EntityTemplateSelection selection;
  selection.init(&combo, nullptr, library_bundle("Alone"));
  EXPECT_EQ(combo.count(), 1);
}

}  // namespace mixin_entity_template_selection_test
