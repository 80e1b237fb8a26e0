#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "desktop/audio/Dialog_AudioRecordingDevice.h"
#include "desktop/prefs/LanguageComboBox.h"
#include "desktop/prefs/PreferencesPage_UserInterface.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/ModalAnswerer.h"
#include "base/platform/Environment.h"
#include "desktop/support/ShellFixture.h"
#include "library/prefs/AudioInputDevices.h"
#include "library/prefs/ConfigFileRegistry.h"

namespace preferences_page_user_interface_test {

class FakeInputDevices : public AudioInputDevices {
 public:
  FakeInputDevices(std::vector<std::string> names, AudioDevice fallback)
      : names_(std::move(names)), default_(std::move(fallback)) {}
  std::vector<std::string> input_device_names() override { return names_; }
  AudioDevice default_input_device() override { return default_; }

 private:
  std::vector<std::string> names_;
  AudioDevice default_;
};

// A system locale of this language and country.
class SystemLocale : public Environment {
 public:
  SystemLocale(std::string language, std::string country) : language_(std::move(language)), country_(std::move(country)) {}
  std::string get_system_language() override { return language_; }
  std::string get_system_country() override { return country_; }

 private:
  std::string language_, country_;
};

class UserInterfacePage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok()); }
  void TearDown() override { Environment::set_instance(previous_environment_); }
  // A German catalogue (translating one text) beside the built-in English.
  void with_german_catalogue() {
    const Path dir = sandbox.home() / "po";
    std::filesystem::create_directories(dir.to_string());
    std::ofstream(dir.to_string() + "/de.po")
        << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        << "msgctxt \"prefs:ui:language:automatic\"\nmsgid \"Automatic\"\nmsgstr \"Automatisch\"\n\n";
    translations.pool().add_directory(dir.to_string());
  }
  // The language in the settings store (null: none chosen), read by new
  // preferences as the program reads it at start-up.
  void store_language(const char* text) {
    if (text)
      QSettings().setValue("user-interface/language", text);
    else
      QSettings().remove("user-interface/language");
    with_devices({}, AudioDevice());
    prefs->load();
  }
  // Chooses the entry of this language text; an empty one chooses Automatic.
  static void select_entry(QComboBox* box, const QString& data) {
    if (data.isEmpty()) return box->setCurrentIndex(0);
    for (int i = 0; i < box->count(); ++i)
      if (!box->itemData(i).isNull() && box->itemData(i).toString() == data) return box->setCurrentIndex(i);
    ADD_FAILURE() << "no entry " << data.toStdString();
  }
  // The page as the preferences dialog shows it.
  static PreferencesPage_UserInterface* open(QtDialogPreferences& dialog) {
    dialog.show_section(18);
    return dynamic_cast<PreferencesPage_UserInterface*>(dialog.page_of(18));
  }
  // Preferences whose audio inputs are these.
  void with_devices(std::vector<std::string> names, AudioDevice fallback) {
    prefs = std::make_shared<AppPreferences_Qt>(std::make_shared<FakeInputDevices>(std::move(names), fallback));
    AppPreferences_Qt::install(prefs);
  }
  static void store_scale_setting(double factor) {
    QSettings().setValue("user-interface/ui-scale-factor", factor);
    QSettings().sync();
  }
  static QStringList items(QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
  }
  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    for (const auto& [kind, text] : messages)
      if (kind == MessageKind::Warning) out.push_back(text);
    return out;
  }
  static constexpr const char* kScaleRestart =
      "The UI scale factor has changed. Please restart the program for the changes to take effect.";
  static constexpr const char* kLanguageRestart =
      "The language setting has changed. Please restart the program for the changes to take effect.";

  std::shared_ptr<Environment> previous_environment_ = Environment::get_instance();
};

TEST_F(UserInterfacePage, TheDefaultsInEnglish) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_UserInterface* page = open(dialog);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(items(page->scale_factor()), (QStringList{"Automatic", "1", "1.25", "1.5", "1.75", "2", "2.5", "3"}));
  EXPECT_EQ(items(page->anti_aliasing()), (QStringList{"Off", "2x", "4x", "8x", "16x"}));
  EXPECT_EQ(items(page->max_texture_resolution()), (QStringList{"1 megapixel", "4 megapixel", "16 megapixel",
                                                                 "64 megapixel", "256 megapixel", "unlimited"}));
  EXPECT_EQ(items(page->closing_action()), (QStringList{"Ask what to do", "Discard changes", "Save changes"}));
  EXPECT_EQ(items(page->open_image_in()), (QStringList{"new window", "active window"}));
  EXPECT_EQ(items(page->map_provider()), (QStringList{"Google Maps", "Bing Maps", "OpenStreetMap"}));
  struct Label {
    const char* name;
    const char* text;
  };
  for (const Label& l : {Label{"label_language", "Language"}, Label{"label_uiScaleFactor", "UI scale factor"},
                         Label{"label_pdfThumbnailSize", "PDF page thumbnail size:"},
                         Label{"label_closingUnsavedChanged", "When closing image with unsaved changes"},
                         Label{"label_openImageIn", "Open image in"},
                         Label{"label_editorAntiAliasing", "Anti-aliasing in editor"},
                         Label{"label_maxTextureResolution", "Maximum image resolution"},
                         Label{"label_mapProvider", "Map provider"},
                         Label{"label_audioRecordingDevice", "Audio input device"}}) {
    auto* label = page->findChild<QLabel*>(l.name);
    ASSERT_NE(label, nullptr) << l.name;
    EXPECT_EQ(label->text(), l.text);
  }
  EXPECT_EQ(page->edit_after_opening()->text(), "Edit images after opening");
  EXPECT_EQ(page->duplicate_options()->text(), "Show options dialog when duplicating images");
  EXPECT_EQ(page->dxf_export()->text(), "Enable DXF export (experimental)");
  EXPECT_EQ(page->audio_device_button()->text(), "Choose");
  EXPECT_EQ(page->scale_factor()->currentText(), "Automatic");
  EXPECT_EQ(page->anti_aliasing()->currentText(), "16x");
  EXPECT_EQ(page->max_texture_resolution()->currentText(), "unlimited");
  EXPECT_EQ(page->pdf_thumbnail_size()->value(), 128);
  EXPECT_EQ(page->pdf_thumbnail_size()->minimum(), 100);
  EXPECT_EQ(page->pdf_thumbnail_size()->maximum(), 300);
  EXPECT_TRUE(page->edit_after_opening()->isChecked());
  EXPECT_TRUE(page->duplicate_options()->isChecked());
  EXPECT_FALSE(page->dxf_export()->isChecked());
}

TEST_F(UserInterfacePage, TheStoredScaleShowsItsNearestFactor) {
  struct Case {
    double stored;
    const char* shown;
    bool message;  // applying untouched shows the restart message
    double applied;
  };
  const Case cases[] = {
      {1.3, "1.25", true, 1.25},
      {0, "Automatic", false, 0},
      {2.5, "2.5", false, 2.5},
      {-2, "Automatic", true, 0},
      {std::numeric_limits<double>::infinity(), "Automatic", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    messages.clear();
    store_scale_setting(c.stored);
    prefs->ui_scale_factor = std::isfinite(c.stored) ? c.stored : 0;
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_UserInterface* page = open(dialog);
    EXPECT_EQ(page->scale_factor()->currentText(), c.shown);
    page->apply();
    EXPECT_DOUBLE_EQ(prefs->ui_scale_factor, c.applied);
    EXPECT_EQ(warnings(), c.message ? std::vector<std::string>{kScaleRestart} : std::vector<std::string>{});
  }
}

TEST_F(UserInterfacePage, AntiAliasingAndResolutionTakeTheirStep) {
  struct Case {
    int32_t samples;
    const char* aa_shown;
    int32_t aa_applied;
    int32_t pixels;
    const char* resolution_shown;
    int32_t pixels_applied;  // 0: unlimited
  };
  const Case cases[] = {
      {16, "16x", 16, 0, "unlimited", 0},
      {12, "8x", 8, 2000000, "4 megapixel", 4000000},
      {1, "Off", -1, 300000000, "unlimited", 0},
      {-1, "Off", -1, 1000000, "1 megapixel", 1000000},
      {3, "2x", 2, 256000000, "256 megapixel", 256000000},
      {100, "16x", 16, 1, "1 megapixel", 1000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples);
    prefs->set_opengl_antialiasing_samples(c.samples);
    prefs->set_max_texture_resolution(c.pixels == 0 ? std::nullopt : std::optional<int32_t>(c.pixels));
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_UserInterface* page = open(dialog);
    EXPECT_EQ(page->anti_aliasing()->currentText(), c.aa_shown);
    EXPECT_EQ(page->max_texture_resolution()->currentText(), c.resolution_shown);
    dialog.accept();
    EXPECT_EQ(prefs->get_opengl_antialiasing_samples(), c.aa_applied);
    EXPECT_EQ(prefs->get_max_texture_resolution().value_or(0), c.pixels_applied);
  }
}

TEST_F(UserInterfacePage, ApplyWritesEveryOption) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_UserInterface* page = open(dialog);
  page->closing_action()->setCurrentIndex(2);
  page->open_image_in()->setCurrentIndex(1);
  page->map_provider()->setCurrentIndex(2);
  page->anti_aliasing()->setCurrentIndex(0);
  page->duplicate_options()->click();
  page->edit_after_opening()->click();
  page->dxf_export()->click();
  page->pdf_thumbnail_size()->setValue(250);
  dialog.show_section(8);
  EXPECT_EQ(prefs->confirm_unsaved_changes, UnsavedChangesAction::Save);
  EXPECT_EQ(prefs->open_image_in_mode, OpenImageMode::ActiveWindow);
  EXPECT_EQ(prefs->get_map_provider(), MapProvider::OpenStreetMap);
  EXPECT_EQ(prefs->get_opengl_antialiasing_samples(), -1);
  EXPECT_FALSE(prefs->duplicate_show_options);
  EXPECT_FALSE(prefs->edit_images_after_opening);
  EXPECT_TRUE(prefs->experimental_dxf_export);
  EXPECT_EQ(prefs->pdf_import_thumbnail_width, 250);
  EXPECT_TRUE(warnings().empty());
}

// The restart notice comes when the language in use changes, not whenever
// the entry OK stores is written differently from the language the page
// opened with.
TEST_F(UserInterfacePage, TheLanguageNoticeComesOnlyForAnotherLanguage) {
  with_german_catalogue();
  struct Case {
    const char* stored;   // null: none chosen
    const char* system;   // language and country of the system locale
    const char* country;
    const char* shown;    // the entry the page opens on
    const char* chosen;   // the entry chosen before OK: its language text, "" Automatic, null untouched
    bool notice;
  };
  const Case cases[] = {
      {nullptr, "en", "", "  English", nullptr, false},
      {nullptr, "en", "US", "  English", nullptr, false},
      {"en", "en", "", "  English", nullptr, false},
      {"en::", "en", "", "  English", nullptr, false},
      {"en", "de", "DE", "  English", nullptr, false},
      {nullptr, "de", "DE", "  German", nullptr, false},
      {nullptr, "ja", "JP", "Automatic", nullptr, false},
      {nullptr, "en", "US", "  English", "", false},
      {nullptr, "de", "DE", "  German", "", false},
      {"de::", "de", "DE", "  German", "", false},
      {nullptr, "de", "DE", "  German", "de::", false},
      {"en", "en", "", "  English", "en::", false},
      {nullptr, "en", "US", "  English", "de::", true},
      {"en", "en", "", "  English", "de::", true},
      {"de::", "en", "", "  German", "", true},
      {"de::", "en", "", "  German", "en::", true},
      {nullptr, "de", "DE", "  German", "en::", true},
      {nullptr, "ja", "JP", "Automatic", "en::", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "none") + " " + c.system + "_" + c.country + " -> " +
                 (c.chosen ? c.chosen : "untouched"));
    messages.clear();
    Environment::set_instance(std::make_shared<SystemLocale>(c.system, c.country));
    store_language(c.stored);
    translations.pool().set_language("en", "", "");
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_UserInterface* page = open(dialog);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->language()->currentText().toStdString(), c.shown);
    if (c.chosen) select_entry(page->language(), c.chosen);
    QTest::mouseClick(dialog.button_box()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(warnings(), c.notice ? std::vector<std::string>{kLanguageRestart} : std::vector<std::string>{});
  }
  translations.pool().set_language("en", "", "");
}

TEST_F(UserInterfacePage, ALanguageChangeShowsItsMessageUnlessTheScaleChangedToo) {
  with_german_catalogue();
  for (bool scale_too : {false, true}) {
    SCOPED_TRACE(scale_too);
    messages.clear();
    prefs->set_ui_language(LanguageSpec("de::"));
    prefs->ui_scale_factor = 0;
    store_scale_setting(0);
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_UserInterface* page = open(dialog);
    ASSERT_EQ(page->language()->itemData(page->language()->currentIndex()).toString(), "de::");
    page->language()->setCurrentIndex(0);  // automatic: the system's language, English here
    if (scale_too) page->scale_factor()->setCurrentIndex(3);
    dialog.accept();
    EXPECT_EQ(warnings(), std::vector<std::string>{scale_too ? kScaleRestart : kLanguageRestart});
    EXPECT_FALSE(prefs->get_ui_language_setting().second);
  }
}

TEST_F(UserInterfacePage, TheLanguageOrderByDisplayName) {
  struct Case {
    LanguageSpec a, b;
    bool a_first, b_first;
  };
  const Case cases[] = {
      {LanguageSpec("de", "", "", "deutsch"), LanguageSpec("en", "", "", "English"), true, false},
      {LanguageSpec("de", "", "", "German"), LanguageSpec("de", "", "", "german"), false, false},
      {LanguageSpec("fr", "", "", "French"), LanguageSpec("de", "", "", "German"), true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare_languages_by_display_name(c.a, c.b), c.a_first) << c.a.get_display_name();
    EXPECT_EQ(compare_languages_by_display_name(c.b, c.a), c.b_first) << c.a.get_display_name();
  }
}

TEST_F(UserInterfacePage, TheAudioDeviceDialog) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    AudioDevice fallback;
    std::string stored;  // the stored device name; empty: none
    const char* shown;   // the label before
    int current;         // the dialog's current row
    int pick;            // the row picked before OK; -1: none
    const char* chosen;  // the label after OK
  };
  const Case cases[] = {
      {"no device at all", {}, AudioDevice(), "", "---", -1, -1, "---"},
      {"one device, the default", {"Mic"}, AudioDevice("Mic"), "", "Mic", 0, 0, "Mic"},
      {"two with a default", {"Mic", "Headset"}, AudioDevice("Headset"), "", "Headset", 1, 0, "Mic"},
      {"a stored name no device has", {"Mic", "Headset"}, AudioDevice("Mic"), "Gone", "Gone", -1, 1, "Headset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    with_devices(c.names, c.fallback);
    if (!c.stored.empty()) prefs->set_audio_recording_device(AudioDevice(c.stored));
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_UserInterface* page = open(dialog);
    EXPECT_EQ(page->audio_device_label()->text(), c.shown);
    ModalAnswerer answerer;
    int current = -2, rows = -1;
    answerer.then([&](QWidget* w) {
      auto* chooser = qobject_cast<Dialog_AudioRecordingDevice*>(w);
      ASSERT_NE(chooser, nullptr);
      current = chooser->device_list()->currentRow();
      rows = chooser->device_list()->count();
      if (c.pick >= 0) chooser->device_list()->setCurrentRow(c.pick);
      QTest::mouseClick(chooser->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(page->audio_device_button(), Qt::LeftButton);
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(rows, static_cast<int>(c.names.size()));
    EXPECT_EQ(current, c.current);
    EXPECT_EQ(page->audio_device_label()->text(), c.chosen);
    // Stored at once, before the dialog's OK.
    EXPECT_EQ(prefs->get_audio_recording_device().is_null(), c.pick < 0);
    if (c.pick >= 0) {
      EXPECT_EQ(prefs->get_audio_recording_device(), AudioDevice(c.names[static_cast<size_t>(c.pick)]));
    }
    dialog.reject();
  }
}

TEST_F(UserInterfacePage, ACancelledDeviceDialogChangesNothing) {
  with_devices({"Mic", "Headset"}, AudioDevice("Mic"));
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_UserInterface* page = open(dialog);
  ModalAnswerer answerer;
  answerer.then([&](QWidget* w) {
    auto* chooser = qobject_cast<Dialog_AudioRecordingDevice*>(w);
    ASSERT_NE(chooser, nullptr);
    chooser->device_list()->setCurrentRow(1);
    QTest::mouseClick(chooser->buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  });
  QTest::mouseClick(page->audio_device_button(), Qt::LeftButton);
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_EQ(page->audio_device_label()->text(), "Mic");
  EXPECT_EQ(prefs->get_audio_recording_device(), AudioDevice("Mic"));
}

}  // namespace preferences_page_user_interface_test
