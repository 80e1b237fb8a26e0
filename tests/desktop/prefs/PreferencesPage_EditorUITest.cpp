#include <QLabel>
#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/prefs/PreferencesPage_EditorUI.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/FailedPreferencesSave.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "editcore/prefs/CorePrefs_EditorUI.h"
#include "library/prefs/ConfigFileRegistry.h"

namespace preferences_page_editor_ui_test {

class EditorUIPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok()); }
  // The page as the preferences dialog shows it.
  PreferencesPage_EditorUI* open(QtDialogPreferences& dialog) {
    dialog.show_section(6);
    return dynamic_cast<PreferencesPage_EditorUI*>(dialog.page_of(6));
  }
  double stored_factor() {
    return nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")))
        .at("preferences").at("editor").at("ui").at("point_dragging_slowdown_factor").get<double>();
  }
};

TEST_F(EditorUIPage, TheFactorAsAWholePercentage) {
  struct Case {
    float stored;
    int slider;
    const char* label;
    float applied;
  };
  const Case cases[] = {
      {0.2f, 20, "20%", 0.2f},  {0.25f, 25, "25%", 0.25f}, {0.254f, 25, "25%", 0.25f}, {0.255f, 26, "26%", 0.26f},
      {0.0f, 1, "0%", 0.01f},   {-0.3f, 1, "-29%", 0.01f}, {1.7f, 100, "100%", 1.0f},
  };
  for (const Case& c : cases) {
    prefs->editor_ui_prefs().point_dragging_slowdown_factor = c.stored;
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_EditorUI* page = open(dialog);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->slowdown_slider()->value(), c.slider) << c.stored;
    EXPECT_EQ(page->value_label()->text(), c.label) << c.stored;
    dialog.show_section(8);  // leaving applies
    EXPECT_FLOAT_EQ(prefs->editor_ui_prefs().point_dragging_slowdown_factor, c.applied) << c.stored;
    EXPECT_NEAR(stored_factor(), c.applied, 1e-6) << c.stored;
  }
}

TEST_F(EditorUIPage, TheSliderMovesTheLabelAndCancelOnThePageKeepsTheOldValue) {
  prefs->editor_ui_prefs().point_dragging_slowdown_factor = 0.2f;
  {
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_EditorUI* page = open(dialog);
    QTest::keyClick(page->slowdown_slider(), Qt::Key_Right);
    EXPECT_EQ(page->value_label()->text(), "21%");
    dialog.reject();
  }
  EXPECT_FLOAT_EQ(prefs->editor_ui_prefs().point_dragging_slowdown_factor, 0.2f);
  {
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_EditorUI* page = open(dialog);
    QTest::keyClick(page->slowdown_slider(), Qt::Key_End);
    dialog.show_section(8);
    dialog.reject();
  }
  EXPECT_FLOAT_EQ(prefs->editor_ui_prefs().point_dragging_slowdown_factor, 1.0f);
}

TEST_F(EditorUIPage, TheInformationBox) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_EditorUI* page = open(dialog);
  ModalAnswerer answerer;
  QString title, text;
  bool information = false, parentless = false;
  answerer.then([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    title = box->windowTitle();
    text = box->text();
    information = box->icon() == QMessageBox::Information;
    parentless = box->parentWidget() == nullptr;
    press_key(box, Qt::Key_Escape);
  });
  QTest::mouseClick(page->info_button(), Qt::LeftButton);
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_EQ(title, "Reduced dragging speed");
  EXPECT_TRUE(text.startsWith("When you press the 'Alt' key while dragging a point"));
  EXPECT_TRUE(information);
  EXPECT_TRUE(parentless);
}

// The group's save reports its failure: it is shown, not dropped.
TEST_F(EditorUIPage, AFailedSaveIsShown) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_EditorUI* page = open(dialog);
  expect_failed_preferences_save_shown([page] { page->apply(); });
}

}  // namespace preferences_page_editor_ui_test
