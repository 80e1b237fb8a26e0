// The default image export options page in the preferences dialog: the
// stored set or the default one, the widget shown without an image, apply
// writing the set into "preferences.cfg" whether it changed or not, and a
// failed write. The file is read back here.

#include <sys/stat.h>

#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/exportoptions/ImageExportOptionsWidget.h"
#include "desktop/prefs/PreferencesPage_DefaultImageExportOptions.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/support/StoredPreferences.h"
#include "desktop/support/StoredTemplates.h"
#include "desktop/support/UnprivilegedRun.h"
#include "library/prefs/ConfigFileRegistry.h"

namespace preferences_page_default_image_export_options_test {

using json = nlohmann::json;
using Page = PreferencesPage_DefaultImageExportOptions;

class DefaultImageExportPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok()); }
  Page* open(QtDialogPreferences& dialog) {
    dialog.show_section(14);
    return dynamic_cast<Page*>(dialog.page_of(14));
  }
  json stored_options() {
    const json section = stored_preferences_section(sandbox);
    return section.is_object() && section.contains("default-image-export-options")
               ? section.at("default-image-export-options")
               : json();
  }
};

// What is stored, what the page shows, and what the untouched page's apply writes.
TEST_F(DefaultImageExportPage, TheStoredSetOrTheDefaultIsShownAndWrittenBack) {
  struct Case {
    const char* what;
    json stored;  // the member; null: absent
    const char* format;
    int quality;
  };
  const Case cases[] = {
      {"nothing stored", json(), "JPEG", 85},
      {"a PNG set", {{"image-format", "image/png"}, {"image-quality", 60}}, "PNG", 60},
      {"a set that does not read", {{"image-format", "image/gif"}, {"image-quality", 60}}, "JPEG", 85},
      {"no object", "image/png", "JPEG", 85},
  };
  for (const Case& c : cases) {
    load_stored_preferences(sandbox, c.stored.is_null() ? json::object()
                                                        : json{{"default-image-export-options", c.stored}});
    QtDialogPreferences dialog(nullptr);
    Page* page = open(dialog);
    ASSERT_NE(page, nullptr) << c.what;
    ImageExportOptionsWidget* w = page->widget_options;
    ASSERT_NE(w, nullptr) << c.what;
    EXPECT_EQ(w->imageFormat->currentText(), c.format) << c.what;
    EXPECT_EQ(w->imageQuality->value(), c.quality) << c.what;
    // Without an image neither its size nor a suggested one can be chosen.
    EXPECT_FALSE(w->imageSizeSuggested->isVisible() && w->imageSizeSuggested->isEnabled()) << c.what;
    dialog.show_section(6);  // leaving applies
    const json written = stored_options();
    ASSERT_TRUE(written.is_object()) << c.what;
    EXPECT_EQ(written.at("image-format"), c.format == std::string("PNG") ? "image/png" : "image/jpeg") << c.what;
    EXPECT_EQ(written.at("image-quality"), c.quality) << c.what;
    // The complete form, whatever was stored.
    for (const char* key : {"canvas-size-mode", "custom-canvas-size-width", "custom-canvas-size-height", "show-title",
                            "show-company-logo", "hide-all-measurement-labels"})
      EXPECT_TRUE(written.contains(key)) << c.what << " " << key;
  }
}

TEST_F(DefaultImageExportPage, AChosenFormatIsStored) {
  QtDialogPreferences dialog(nullptr);
  Page* page = open(dialog);
  ASSERT_NE(page, nullptr);
  QComboBox* format = page->widget_options->imageFormat;
  format->setFocus();
  QTest::keyClick(format, Qt::Key_Down);
  ASSERT_EQ(format->currentText(), "PNG");
  EXPECT_TRUE(stored_options().is_null());
  dialog.show_section(6);
  EXPECT_EQ(stored_options().at("image-format"), "image/png");
  // The rest of the section stays.
  EXPECT_FALSE(stored_preferences_section(sandbox).contains("export"));
}

// A settings directory that cannot be written: run unprivileged, since root
// writes anywhere. The error shows.
TEST_F(DefaultImageExportPage, AFailedSaveIsShown) {
  if (!is_unprivileged_run()) {
    EXPECT_EQ(rerun_unprivileged(), 0);
    return;
  }
  QtDialogPreferences dialog(nullptr);
  Page* page = open(dialog);
  ASSERT_NE(page, nullptr);
  const std::string directory = sandbox.settings_directory().to_string();
  ASSERT_EQ(chmod(directory.c_str(), 0555), 0);
  expect_one_error_box([&] { page->apply(); });
  ASSERT_EQ(chmod(directory.c_str(), 0755), 0);
  EXPECT_TRUE(stored_options().is_null());
}

}  // namespace preferences_page_default_image_export_options_test
