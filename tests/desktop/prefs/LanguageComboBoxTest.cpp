#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QIcon>
#include <QSettings>

#include <gtest/gtest.h>

#include "base/i18n/TranslationPool.h"
#include "desktop/prefs/LanguageComboBox.h"
#include "desktop/support/EnglishTexts.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/support/SettingsSandbox.h"

namespace language_combo_box_test {

// One catalogue file of language in dir, translating the automatic entry.
void write_catalogue(const Path& dir, const std::string& language) {
  std::ofstream(dir.to_string() + "/" + language + ".po")
      << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      << "msgctxt \"prefs:ui:language:automatic\"\nmsgid \"Automatic\"\nmsgstr \"Auto-" << language << "\"\n\n";
}

class LanguageBox : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((sandbox.home() / ".config").to_string()));
    QSettings().clear();
    std::filesystem::create_directories((sandbox.home() / "po").to_string());
    prefs = std::make_shared<AppPreferences_Qt>();
    AppPreferences_Qt::install(prefs);
  }
  void TearDown() override { AppPreferences_Qt::install(nullptr); }
  void with_catalogues(const std::vector<std::string>& languages) {
    for (const std::string& l : languages) write_catalogue(sandbox.home() / "po", l);
    texts.pool().add_directory((sandbox.home() / "po").to_string());
  }
  std::vector<std::string> items(const QComboBox& box) {
    std::vector<std::string> out;
    for (int i = 0; i < box.count(); ++i) out.push_back(box.itemText(i).toStdString());
    return out;
  }

  ScopedEnglishTexts texts;
  SettingsSandbox sandbox;
  std::shared_ptr<AppPreferences_Qt> prefs;
};

TEST_F(LanguageBox, ListsTheCataloguesSortedAndSelectsTheBestMatch) {
  struct Case {
    const char* what;
    std::vector<std::string> catalogues;
    std::string chosen;  // the stored language; empty: none chosen, the system's counts
    bool automatic;
    std::vector<std::string> items;
    int selected;
  };
  const Case cases[] = {
      {"no catalogue", {}, "", false, {"  English"}, 0},
      {"no catalogue, automatic", {}, "", true, {"Automatic", "", "  English"}, 2},
      {"sorted by name", {"fr", "de"}, "fr::", false, {"  English", "  French", "  German"}, 1},
      {"country matches more", {"de", "de_AT"}, "de:AT:", false,
       {"  English", "  German", "  German (Austria)"}, 2},
      {"language alone", {"de", "de_AT"}, "de::", false, {"  English", "  German", "  German (Austria)"}, 1},
      {"no match: the automatic entry", {"de"}, "ja::", true, {"Automatic", "", "  English", "  German"}, 0},
      {"no match: the first entry", {"de"}, "ja::", false, {"  English", "  German"}, 0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all((sandbox.home() / "po").to_string());
    std::filesystem::create_directories((sandbox.home() / "po").to_string());
    with_catalogues(c.catalogues);
    if (c.chosen.empty()) {
      prefs->set_ui_language(LanguageSpec("en::"));
    } else {
      prefs->set_ui_language(LanguageSpec(c.chosen));
    }
    QComboBox box;
    int signals_seen = 0;
    QObject::connect(&box, qOverload<int>(&QComboBox::currentIndexChanged), [&] { ++signals_seen; });
    const std::string effective = fill_language_combobox(&box, c.automatic);
    EXPECT_EQ(items(box), c.items) << c.what;
    EXPECT_EQ(box.currentIndex(), c.selected) << c.what;
    EXPECT_EQ(signals_seen, 0) << c.what;
    EXPECT_EQ(effective, c.chosen.empty() ? "en::" : c.chosen) << c.what;
    if (c.automatic) EXPECT_TRUE(box.itemData(0).isNull()) << c.what;
  }
}

TEST_F(LanguageBox, FlagNames) {
  struct Case {
    LanguageSpec language;
    std::string flag;
    bool picture;  // the resources hold a flag of that name
  };
  const Case cases[] = {
      {LanguageSpec("zh", "TW", ""), "zh-hk", true}, {LanguageSpec("zh", "CN", ""), "zh", true},
      {LanguageSpec("zh", "", ""), "zh", true},      {LanguageSpec("pt", "BR", ""), "BR", false},
      {LanguageSpec("en", "", ""), "gb", true},      {LanguageSpec("en", "US", ""), "US", false},
      {LanguageSpec("de", "", ""), "de", true},      {LanguageSpec("pt", "", ""), "pt", true},
      {LanguageSpec("ar", "", ""), "ar", true},      {LanguageSpec("ja", "", ""), "ja", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(language_flag_name(c.language), c.flag) << c.language.to_string();
    const QIcon icon = language_flag_icon(c.language);
    EXPECT_EQ(icon.isNull(), !c.picture) << c.language.to_string();
    if (c.picture) EXPECT_FALSE(icon.pixmap(QSize(24, 16)).isNull()) << c.language.to_string();
  }
  // Every flag name the list can ask for by language has its picture.
  for (const char* name : {"ar", "cs", "de", "el", "es", "fa", "fr", "gb", "it", "nl", "pl", "pt", "ru", "uk", "vi",
                           "zh", "zh-hk"})
    EXPECT_FALSE(QIcon(QString(":/icons/country-flags/") + name + ".svg").pixmap(QSize(24, 16)).isNull()) << name;
}

TEST_F(LanguageBox, PickingALanguageStoresAndSwitchesIt) {
  with_catalogues({"de"});
  prefs->set_ui_language(LanguageSpec("en::"));
  QComboBox box;
  fill_language_combobox(&box, true);
  ASSERT_EQ(box.count(), 4);
  box.setCurrentIndex(3);
  EXPECT_EQ(set_language_from_combobox(&box), "de::");
  EXPECT_EQ(prefs->get_ui_language_setting().first.to_string(), "de::");
  EXPECT_TRUE(prefs->get_ui_language_setting().second);
  EXPECT_EQ(translate("prefs:ui:language:automatic"), "Auto-de");

  box.setCurrentIndex(0);
  EXPECT_EQ(set_language_from_combobox(&box), "");
  EXPECT_FALSE(prefs->get_ui_language_setting().second);
}

}  // namespace language_combo_box_test
