#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/files/SysCalls.h"
#include "desktop/prefs/PreferencesPage_DrawingTools.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/FailedPreferencesSave.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/ElementPrototypesSection.h"
#include "support/TestTime.h"

namespace preferences_page_drawing_tools_test {

using nlohmann::json;

class DrawingToolsPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok()); }
  // The page as the preferences dialog shows it.
  PreferencesPage_DrawingTools* open(QtDialogPreferences& dialog) {
    dialog.show_section(9);
    return dynamic_cast<PreferencesPage_DrawingTools*>(dialog.page_of(9));
  }
  // "/editor" of the stored preferences; null when the file is not there.
  json stored_editor() {
    if (!std::filesystem::exists(sandbox.file("preferences.cfg").to_string())) return nullptr;
    return json::parse(decoded_file_text(sandbox.file("preferences.cfg"))).at("preferences").value("editor", json());
  }
  // The stored chain prototype; null when prototypes.cfg is not there.
  json stored_chain() {
    if (!std::filesystem::exists(sandbox.file("prototypes.cfg").to_string())) return nullptr;
    return json::parse(decoded_file_text(sandbox.file("prototypes.cfg"))).at("element-prototypes").at("chain");
  }
  // Stores prototypes whose chain has these initial marker lengths.
  static void store_chain_lengths(double long_length, double short_length) {
    ElementPrototypes prototypes;
    prototypes.create_defaults();
    auto chain = std::dynamic_pointer_cast<GDimString>(prototypes.get("chain"));
    chain->set_initial_marker_length_long(long_length);
    chain->set_initial_marker_length_short(short_length);
    ASSERT_TRUE(save_element_prototypes(ConfigFileRegistry::get_instance(), prototypes).ok());
  }
  static std::shared_ptr<GDimString> chain_of(PreferencesPage_DrawingTools& page) {
    return std::dynamic_pointer_cast<GDimString>(page.prototypes().get("chain"));
  }
  static QStringList items(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
  struct Buttons {
    bool remove, up, down;
  };
  static void expect_buttons(PreferencesPage_DrawingTools& page, Buttons b) {
    EXPECT_TRUE(page.add_button()->isEnabled());
    EXPECT_EQ(page.remove_button()->isEnabled(), b.remove);
    EXPECT_EQ(page.up_button()->isEnabled(), b.up);
    EXPECT_EQ(page.down_button()->isEnabled(), b.down);
  }
};

TEST_F(DrawingToolsPage, TheDefaultsInEnglish) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_DrawingTools* page = open(dialog);
  ASSERT_NE(page, nullptr);
  const QStringList delays{"Off", "Short", "Normal", "Long"};
  ASSERT_EQ(page->delay_combo()->count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(page->delay_combo()->itemText(i), delays[i]);
    EXPECT_FALSE(page->delay_combo()->itemData(i).isValid());
  }
  EXPECT_EQ(page->delay_combo()->currentText(), "Normal");
  QStringList labels;
  for (QLabel* label : page->findChildren<QLabel*>()) labels << label->text();
  for (const char* text : {"End freehand drawing delay", "Marker line length (long)", "Marker line length (short)",
                           "Preset texts"})
    EXPECT_TRUE(labels.contains(text)) << text;
  QStringList groups;
  for (QGroupBox* group : page->findChildren<QGroupBox*>()) groups << group->title();
  EXPECT_EQ(groups, (QStringList{"Freehand", "Dimension String", "Text note"}));
  EXPECT_EQ(page->add_button()->text(), "Add");
  EXPECT_EQ(page->remove_button()->text(), "Remove");
  EXPECT_EQ(page->up_button()->text(), "Up");
  EXPECT_EQ(page->down_button()->text(), "Down");
  EXPECT_EQ(page->long_slider()->value(), 150);
  EXPECT_EQ(page->short_slider()->value(), 75);
  EXPECT_EQ(page->long_slider()->maximum(), 250);
  EXPECT_EQ(page->long_label()->text(), "15.0");
  EXPECT_EQ(page->short_label()->text(), "7.5");
  EXPECT_TRUE(page->long_slider()->isEnabled());
  EXPECT_EQ(page->preset_list()->count(), 0);
  expect_buttons(*page, {false, false, false});
}

TEST_F(DrawingToolsPage, TheStoredDelayShowsTheNearestItemAndApplyStoresIt) {
  struct Case {
    float stored;
    const char* shown;
    float applied;
  };
  const Case cases[] = {
      {0.0f, "Off", 0.0f},   {0.5f, "Short", 0.5f}, {0.7f, "Short", 0.5f},  {0.75f, "Short", 0.5f},
      {1.0f, "Normal", 1.0f}, {2.0f, "Long", 2.5f}, {10.0f, "Long", 2.5f}, {-3.0f, "Off", 0.0f},
  };
  for (const Case& c : cases) {
    prefs->drawing_tools_prefs().freehand_release_delay_secs = c.stored;
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_DrawingTools* page = open(dialog);
    EXPECT_EQ(page->delay_combo()->currentText(), c.shown) << c.stored;
    dialog.show_section(8);  // leaving applies
    EXPECT_FLOAT_EQ(prefs->drawing_tools_prefs().freehand_release_delay_secs, c.applied) << c.stored;
    EXPECT_FLOAT_EQ(stored_editor().at("tools").at("freehand").at("release_delay_secs").get<float>(), c.applied);
  }
}

TEST_F(DrawingToolsPage, ChoosingADelayWritesOnlyTheGroupsKeys) {
  prefs->drawing_tools_prefs().preset_texts = {"one"};
  ASSERT_TRUE(static_cast<JsonPrefs_DrawingTools&>(prefs->drawing_tools_prefs()).save().ok());
  const json before = stored_editor();
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_DrawingTools* page = open(dialog);
  page->delay_combo()->setCurrentIndex(3);
  dialog.accept();
  json expected = before;
  expected["tools"]["freehand"]["release_delay_secs"] = 2.5;
  EXPECT_EQ(stored_editor(), expected);
}

TEST_F(DrawingToolsPage, ThePresetListEditsAndItsButtons) {
  prefs->drawing_tools_prefs().preset_texts = {"alpha", "beta", "gamma"};
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_DrawingTools* page = open(dialog);
  QListWidget* list = page->preset_list();
  EXPECT_EQ(items(list), (QStringList{"alpha", "beta", "gamma"}));
  expect_buttons(*page, {false, false, false});
  struct Row {
    int row;
    Buttons buttons;
  };
  for (const Row& r : {Row{0, {true, false, true}}, Row{1, {true, true, true}}, Row{2, {true, true, false}}}) {
    list->setCurrentRow(r.row);
    expect_buttons(*page, r.buttons);
  }
  // Moves keep the moved text current.
  QTest::mouseClick(page->up_button(), Qt::LeftButton);
  EXPECT_EQ(items(list), (QStringList{"alpha", "gamma", "beta"}));
  EXPECT_EQ(list->currentRow(), 1);
  QTest::mouseClick(page->up_button(), Qt::LeftButton);
  EXPECT_EQ(items(list), (QStringList{"gamma", "alpha", "beta"}));
  EXPECT_EQ(list->currentRow(), 0);
  expect_buttons(*page, {true, false, true});
  QTest::mouseClick(page->down_button(), Qt::LeftButton);
  EXPECT_EQ(items(list), (QStringList{"alpha", "gamma", "beta"}));
  EXPECT_EQ(list->currentRow(), 1);
  // A new text comes last; the current row stays.
  QTest::mouseClick(page->add_button(), Qt::LeftButton);
  EXPECT_EQ(items(list), (QStringList{"alpha", "gamma", "beta", "new preset text (double-click to edit)"}));
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_TRUE(list->item(3)->flags() & Qt::ItemIsEditable);
  QTest::mouseClick(page->remove_button(), Qt::LeftButton);
  EXPECT_EQ(items(list), (QStringList{"alpha", "beta", "new preset text (double-click to edit)"}));
  dialog.show_section(8);
  EXPECT_EQ(prefs->drawing_tools_prefs().preset_texts,
            (std::vector<std::string>{"alpha", "beta", "new preset text (double-click to edit)"}));
  EXPECT_EQ(stored_editor().at("preset_texts"),
            (json{"alpha", "beta", "new preset text (double-click to edit)"}));
}

TEST_F(DrawingToolsPage, ADoubleClickEditsATextInPlace) {
  prefs->drawing_tools_prefs().preset_texts = {"alpha", "beta"};
  QtDialogPreferences dialog(nullptr);
  dialog.show();
  PreferencesPage_DrawingTools* page = open(dialog);
  QListWidget* list = page->preset_list();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, scaled_ms(20000)));
  const QRect rect = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  auto* editor = list->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "beta");
  editor->selectAll();
  QTest::keyClicks(editor, "delta");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits through a queued call
  EXPECT_EQ(items(list), (QStringList{"alpha", "delta"}));
  dialog.accept();
  EXPECT_EQ(prefs->drawing_tools_prefs().preset_texts, (std::vector<std::string>{"alpha", "delta"}));
}

TEST_F(DrawingToolsPage, RemovingEveryTextStoresAnEmptyList) {
  prefs->drawing_tools_prefs().preset_texts = {"only"};
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_DrawingTools* page = open(dialog);
  page->preset_list()->setCurrentRow(0);
  QTest::mouseClick(page->remove_button(), Qt::LeftButton);
  expect_buttons(*page, {false, false, false});
  dialog.accept();
  EXPECT_TRUE(prefs->drawing_tools_prefs().preset_texts.empty());
  EXPECT_EQ(stored_editor().at("preset_texts"), json::array());
}

TEST_F(DrawingToolsPage, TheMarkerLengthsBySliderIntoThePrototypes) {
  struct Case {
    const char* name;
    double stored_long, stored_short;
    int long_slider, short_slider;
    const char* long_label;
    const char* short_label;
    double held_long, held_short;
  };
  const Case cases[] = {
      {"the defaults", 15.0, 7.5, 150, 75, "15.0", "7.5", 15.0, 7.5},
      {"a length above 25 is clamped at once", 30.0, 7.34, 250, 73, "25.0", "7.3", 25.0,
       static_cast<double>(7.3f)},
      {"a zero length", 0.0, 0.0, 0, 0, "0.0", "0.0", 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_chain_lengths(c.stored_long, c.stored_short);
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_DrawingTools* page = open(dialog);
    EXPECT_EQ(page->long_slider()->value(), c.long_slider);
    EXPECT_EQ(page->short_slider()->value(), c.short_slider);
    EXPECT_EQ(page->long_label()->text(), c.long_label);
    EXPECT_EQ(page->short_label()->text(), c.short_label);
    EXPECT_DOUBLE_EQ(chain_of(*page)->get_initial_marker_length_long(), c.held_long);
    EXPECT_DOUBLE_EQ(chain_of(*page)->get_initial_marker_length_short(), c.held_short);
  }
}

TEST_F(DrawingToolsPage, AMovedSliderStoresTheSinglePrecisionLengthOnApply) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_DrawingTools* page = open(dialog);
  const json before = json::parse(page->prototypes().writeJsonString());
  page->short_slider()->setFocus();
  QTest::keyClick(page->short_slider(), Qt::Key_Left);
  QTest::keyClick(page->short_slider(), Qt::Key_Left);
  EXPECT_EQ(page->short_slider()->value(), 73);
  EXPECT_EQ(page->short_label()->text(), "7.3");
  EXPECT_FALSE(std::filesystem::exists(sandbox.file("prototypes.cfg").to_string()));  // the copy only, until apply
  dialog.accept();
  const json chain = stored_chain();
  EXPECT_DOUBLE_EQ(chain.at("config-initial-marker-length-short").get<double>(), 7.300000190734863);
  EXPECT_DOUBLE_EQ(chain.at("config-initial-marker-length-long").get<double>(), 15.0);
  json expected = before;
  expected["chain"]["config-initial-marker-length-short"] = static_cast<double>(7.3f);
  EXPECT_EQ(json::parse(decoded_file_text(sandbox.file("prototypes.cfg"))).at("element-prototypes"), expected);
}

TEST_F(DrawingToolsPage, UnreadablePrototypesDisableTheSlidersAndAreNotWritten) {
  ASSERT_TRUE(ConfigFileRegistry::get_instance().write_section("element-prototypes", json{{"chain", 5}}).ok());
  const std::string before = decoded_file_text(sandbox.file("prototypes.cfg"));
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_DrawingTools* page = open(dialog);
  EXPECT_FALSE(page->long_slider()->isEnabled());
  EXPECT_FALSE(page->short_slider()->isEnabled());
  page->delay_combo()->setCurrentIndex(1);
  dialog.accept();
  EXPECT_FLOAT_EQ(prefs->drawing_tools_prefs().freehand_release_delay_secs, 0.5f);
  EXPECT_EQ(decoded_file_text(sandbox.file("prototypes.cfg")), before);
}

// Both writes report their failure: each is shown, not dropped.
TEST_F(DrawingToolsPage, AFailedPreferencesSaveIsShown) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_DrawingTools* page = open(dialog);
  expect_failed_preferences_save_shown([page] { page->apply(); });
}

TEST_F(DrawingToolsPage, AFailedPrototypesSaveIsShown) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_DrawingTools* page = open(dialog);
  SysCalls failing = SysCalls::real();
  failing.rename = [](const char* from, const char* to) {
    if (std::strstr(to, "prototypes.cfg")) return errno = EIO, -1;
    return ::rename(from, to);
  };
  SysCalls::Scoped installed(failing);
  ModalAnswerer answerer;
  answerer.then([&](QWidget* w) {
    EXPECT_NE(qobject_cast<QMessageBox*>(w), nullptr);
    press_key(w, Qt::Key_Escape);
  });
  page->apply();
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_NE(page->long_slider()->value(), 0);  // the controls stay
}

}  // namespace preferences_page_drawing_tools_test
