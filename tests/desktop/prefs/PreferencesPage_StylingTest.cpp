#include <filesystem>
#include <string>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/prefs/PreferencesPage_Styling.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/MessageBoxAnswer.h"
#include "editcore/document/ImageSettings.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "library/support/SettingsSandbox.h"

namespace preferences_page_styling_test {

using nlohmann::json;

class StylingPage : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((sandbox.home() / ".config").to_string()));
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    prefs = std::make_shared<AppPreferences_Qt>();
    AppPreferences_Qt::install(prefs);
  }
  void TearDown() override { AppPreferences_Qt::install(nullptr); }
  json stored_defaults() { return json::parse(decoded_file_text(sandbox.file("image-settings.dat"))); }
  json stored_preferences() {
    return json::parse(decoded_file_text(sandbox.file("preferences.cfg"))).at("preferences");
  }
  // Types text into box as a user does, replacing what it shows.
  static void type_into(QDoubleSpinBox* box, const char* text) {
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
  }

  ScopedEnglishTexts texts;
  SettingsSandbox sandbox;
  std::shared_ptr<AppPreferences_Qt> prefs;
};

TEST_F(StylingPage, ShowsTheStoredDefaultsOrTheBuiltInOnes) {
  {
    PreferencesPage_Styling page(nullptr);
    EXPECT_DOUBLE_EQ(page.line_width_box()->value(), 4.0);
    EXPECT_DOUBLE_EQ(page.font_size_box()->value(), 24.0);
    EXPECT_TRUE(page.show_in_export_box()->isChecked());
    EXPECT_EQ(page.show_in_export_box()->text(), "Show calibration scale in exported image");
    EXPECT_EQ(page.line_width_box()->decimals(), 1);
    EXPECT_DOUBLE_EQ(page.line_width_box()->minimum(), 0.1);
    EXPECT_DOUBLE_EQ(page.font_size_box()->minimum(), 0.1);
  }
  ImageSettings stored;
  stored.line_base_width = 250.0f;  // above the toolkit's default maximum
  stored.font_base_size = 12.34f;
  ASSERT_TRUE(stored.save_defaults().ok());
  prefs->drawing_tools_prefs().show_implicit_reference_in_exported_image = false;
  PreferencesPage_Styling page(nullptr);
  EXPECT_DOUBLE_EQ(page.line_width_box()->value(), 250.0);
  EXPECT_DOUBLE_EQ(page.font_size_box()->value(), 12.3);
  EXPECT_FALSE(page.show_in_export_box()->isChecked());
}

TEST_F(StylingPage, ApplyWritesTheTwoSizesAndKeepsTheOtherDefaults) {
  struct Case {
    const char* what;
    bool stored_before;  // a defaults file with a secondary label and these sizes exists
    float line_before, font_before;
    const char* line;  // typed; null: left as shown
    const char* font;
    float line_stored, font_stored;
  };
  const Case cases[] = {
      {"no file yet", false, 0, 0, "6.5", "30", 6.5f, 30.0f},
      {"stored below the minimum and with two decimals", true, 0.05f, 12.34f, nullptr, nullptr, 0.1f, 12.3f},
      {"untouched large sizes keep", true, 250.0f, 180.0f, nullptr, nullptr, 250.0f, 180.0f},
      {"typed over large sizes", true, 250.0f, 180.0f, "120", "99.9", 120.0f, 99.9f},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(sandbox.file("image-settings.dat").to_string());
    if (c.stored_before) {
      ImageSettings stored;
      stored.set_mode(1);
      stored.scaling_factor = 50;
      stored.line_base_width = c.line_before;
      stored.font_base_size = c.font_before;
      ASSERT_TRUE(stored.save_defaults().ok());
    }
    PreferencesPage_Styling page(nullptr);
    if (c.line) type_into(page.line_width_box(), c.line);
    if (c.font) type_into(page.font_size_box(), c.font);
    page.apply();
    const json stored = stored_defaults();
    EXPECT_FLOAT_EQ(stored.at("line-base-width").get<float>(), c.line_stored) << c.what;
    EXPECT_FLOAT_EQ(stored.at("font-base-size").get<float>(), c.font_stored) << c.what;
    ImageSettings read;
    ASSERT_TRUE(read.load_defaults().ok());
    EXPECT_EQ(read.get_mode(), c.stored_before ? 1 : 0) << c.what;
    EXPECT_DOUBLE_EQ(read.scaling_factor, c.stored_before ? 50.0 : 1.0) << c.what;
    EXPECT_FLOAT_EQ(read.content_margin_percent, ImageSettings().content_margin_percent) << c.what;
  }
}

TEST_F(StylingPage, TheCheckBoxGoesToTheDrawingToolsGroup) {
  for (bool show : {false, true}) {
    PreferencesPage_Styling page(nullptr);
    if (page.show_in_export_box()->isChecked() != show) QTest::mouseClick(page.show_in_export_box(), Qt::LeftButton);
    page.apply();
    EXPECT_EQ(get_drawing_tools_prefs().show_implicit_reference_in_exported_image, show);
    EXPECT_EQ(stored_preferences().at("editor").at("tools").at("implicitref").at("show-in-exported-image"), show);
  }
}

TEST_F(StylingPage, AFailedSaveIsShownAndTheFlagStillStored) {
  // A directory where the defaults file belongs cannot be replaced.
  std::filesystem::create_directories(sandbox.file("image-settings.dat").to_string() + "/inside");
  PreferencesPage_Styling page(nullptr);
  QTest::mouseClick(page.show_in_export_box(), Qt::LeftButton);
  MessageBoxAnswer answer(QMessageBox::Ok);
  page.apply();
  ASSERT_EQ(answer.boxes.size(), 1u);
  EXPECT_FALSE(answer.boxes[0].text.isEmpty());
  EXPECT_EQ(stored_preferences().at("editor").at("tools").at("implicitref").at("show-in-exported-image"), false);
  EXPECT_FLOAT_EQ(page.line_width_box()->value(), 4.0);
}

TEST_F(StylingPage, OkInThePreferencesDialogStoresThePage) {
  QtDialogPreferences dialog(nullptr);
  dialog.show_section(7);
  auto* page = dynamic_cast<PreferencesPage_Styling*>(dialog.page_of(7));
  ASSERT_NE(page, nullptr);
  type_into(page->font_size_box(), "40");
  dialog.accept();
  EXPECT_FLOAT_EQ(stored_defaults().at("font-base-size").get<float>(), 40.0f);
}

}  // namespace preferences_page_styling_test
