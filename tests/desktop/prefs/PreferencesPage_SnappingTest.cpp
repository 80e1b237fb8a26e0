/*
 * Checks the snapping page from three sides: what its widgets show for the group in memory, what
 * applying puts back into the group, and what is then stored in "preferences.cfg". The tests set
 * the group before a dialog is made, as the widgets are filled from it, and then change widgets
 * and apply the page directly or by leaving it. Some values change form on the way: the strength
 * is a number shown as one of three items, the orientation mode is a list index on the page and a
 * name in the file, and the distance step is kept as typed next to the length read from it.
 */
#include <filesystem>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/prefs/PreferencesPage_Snapping.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/widgets/LineEditDimension.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/JsonPrefs_EditorUI.h"
#include "library/prefs/JsonPrefs_Snapping.h"

namespace preferences_page_snapping_test {

// Loads the configuration for each test and gives access to the page, its preference group and the
// stored part of the file. The group is the live one, so a test can set it up before opening the
// dialog and read it again after apply.
class SnappingPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok()); }
  JsonPrefs_Snapping& group() { return static_cast<JsonPrefs_Snapping&>(prefs->snapping_prefs()); }
  // The page as the preferences dialog shows it.
  PreferencesPage_Snapping* open(QtDialogPreferences& dialog) {
    dialog.show_section(8);
    return dynamic_cast<PreferencesPage_Snapping*>(dialog.page_of(8));
  }
  // "/editor/snapping" of the stored file; null when it is not there.
  nlohmann::json stored() {
    if (!std::filesystem::exists(sandbox.file("preferences.cfg").to_string())) return nullptr;
    const std::string text = decoded_file_text(sandbox.file("preferences.cfg"));
    const nlohmann::json file = nlohmann::json::parse(text);
    const nlohmann::json* node = &file;
    // Goes down one key at a time and gives null at the first one missing, which the cancel test
    // uses to show that nothing was written.
    for (const char* key : {"preferences", "editor", "snapping"}) {
      if (!node->is_object() || !node->contains(key)) return nullptr;
      node = &node->at(key);
    }
    return *node;
  }
};

TEST_F(SnappingPage, TheDefaultsInEnglish) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_Snapping* page = open(dialog);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->object_corners()->isChecked());
  EXPECT_TRUE(page->object_outline()->isChecked());
  EXPECT_TRUE(page->perpendicular_to_outline()->isChecked());
  EXPECT_EQ(page->object_corners()->text(), "Snap to object corners");
  EXPECT_EQ(page->object_outline()->text(), "Snap to object outline");
  EXPECT_EQ(page->perpendicular_to_outline()->text(), "Perpendicular to object outline");
  EXPECT_EQ(page->hv_orientation()->currentText(), "Only when attached to reference");
  EXPECT_EQ(page->snapping_strength()->currentText(), "Normal");
  // The field is empty, and "1 ft" is a placeholder only, so no step is set by default.
  EXPECT_EQ(page->distance_step()->text(), "");
  EXPECT_EQ(page->distance_step()->placeholderText(), "1 ft");
  EXPECT_EQ(page->distance_step()->toolTip(), "Snap to multiples of this distance (only for rectangles and distance).");
  const QStringList hv{"Off", "Only when attached to reference", "Use nearest reference", "On"};
  ASSERT_EQ(page->hv_orientation()->count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(page->hv_orientation()->itemText(i), hv[i]);
    // The items carry no data of their own, so the position in the list is all that tells the
    // modes apart.
    EXPECT_FALSE(page->hv_orientation()->itemData(i).isValid());
  }
  const QStringList strength{"Low", "Normal", "High"};
  ASSERT_EQ(page->snapping_strength()->count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(page->snapping_strength()->itemText(i), strength[i]);
  const std::pair<const char*, QString> labels[] = {{"label_hvOrientation", "Snap to H/V-orientation"},
                                                    {"label_snappingStrength", "Snapping strength"},
                                                    {"label_distanceStepSize", "Distance step size"}};
  for (const auto& [name, text] : labels) {
    // The labels are found by object name, and the text is read as a property, so the test need
    // not know which widget class they are.
    QWidget* label = page->findChild<QWidget*>(name);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->property("text").toString(), text) << name;
  }
}

// The three items stand for 0.5, 1.0 and 2.0. 0.7 is 0.2 away from Low and 0.3 from Normal, so it
// shows Low; 1.5 lies midway between 1.0 and 2.0 and goes to the lower one. 3.0 and 0.1 lie
// outside the range and take the item at that end.
TEST_F(SnappingPage, AStrengthBetweenTheItemsShowsTheNearestAndApplyStoresIt) {
  struct Case {
    float stored;
    const char* shown;
    float applied;
  };
  for (const Case& c : {Case{0.7f, "Low", 0.5f}, Case{1.5f, "Normal", 1.0f}, Case{3.0f, "High", 2.0f},
                        Case{0.1f, "Low", 0.5f}}) {
    group().snapping_radius_multiplier = c.stored;
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_Snapping* page = open(dialog);
    EXPECT_EQ(page->snapping_strength()->currentText(), c.shown) << c.stored;
    // Nobody touched the box, yet applying replaces the stored number with that of the shown item,
    // so 0.7 becomes 0.5.
    page->apply();
    EXPECT_EQ(group().snapping_radius_multiplier, c.applied) << c.stored;
    // 0.5, 1.0 and 2.0 are exact in single and in double precision, so the float can be compared
    // with the stored double.
    EXPECT_DOUBLE_EQ(stored().at("snapping-radius-multiplier").get<double>(), c.applied) << c.stored;
  }
}

TEST_F(SnappingPage, EveryModeIsShownAndOnIsStoredByItsName) {
  // Pairs each mode with its place in the list; that place must not be taken for the value of the
  // enumerator, as the check for On below shows.
  const std::vector<std::pair<SnapToHVOrientationMode, int>> shown{
      {SnapToHVOrientationMode::Off, 0},
      {SnapToHVOrientationMode::OnlyWhenAttachedToReference, 1},
      {SnapToHVOrientationMode::UseNearestReference, 2},
      {SnapToHVOrientationMode::On, 3}};
  for (const auto& [mode, index] : shown) {
    // A new dialog is made for every mode, after the group is set, so that the page is filled from
    // the new value.
    group().snap_to_hv_orientation_mode = mode;
    QtDialogPreferences dialog(nullptr);
    EXPECT_EQ(open(dialog)->hv_orientation()->currentIndex(), index);
  }
  // Starts from another mode than the one chosen below, so On can get into the group only through
  // the page.
  group().snap_to_hv_orientation_mode = SnapToHVOrientationMode::Off;
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_Snapping* page = open(dialog);
  page->hv_orientation()->setCurrentIndex(3);
  page->object_corners()->setChecked(false);
  page->perpendicular_to_outline()->setChecked(false);
  page->apply();
  EXPECT_EQ(group().snap_to_hv_orientation_mode, SnapToHVOrientationMode::On);
  // On is the fourth item, at index 3, but has the value 4. Casting the index to the mode would
  // give a wrong result.
  EXPECT_EQ(static_cast<int>(group().snap_to_hv_orientation_mode), 4);
  const nlohmann::json saved = stored();
  // The file holds the mode as a word, so it does not depend on the numbers of the enumeration.
  EXPECT_EQ(saved.at("snap-to-hv-orientation-mode"), "on");
  EXPECT_EQ(saved.at("snap-to-object-corners"), false);
  EXPECT_EQ(saved.at("snap-to-object-outline"), true);
  EXPECT_EQ(saved.at("snap-perpendicular-to-object-outline"), false);
  // The file read back gives the same group.
  group().snap_to_hv_orientation_mode = SnapToHVOrientationMode::Off;
  // Null means the load succeeded. The mode was set back to Off just before, so finding On again
  // shows that the word was read from the file.
  ASSERT_EQ(group().load(), nullptr);
  EXPECT_EQ(group().snap_to_hv_orientation_mode, SnapToHVOrientationMode::On);
  EXPECT_FALSE(group().snap_to_object_corners);
}

// Takes one field through four kinds of text: a complete length, no length at all, a number
// without a unit, and nothing. The text is kept in each case, but only the complete length gives a
// defined step.
TEST_F(SnappingPage, TheStepIsStoredAsTypedWithItsLengthWhenItIsOne) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_Snapping* page = open(dialog);
  page->distance_step()->setFocus();
  QTest::keyClicks(page->distance_step(), "10cm");
  EXPECT_EQ(page->distance_step()->styleSheet(), "color: black");
  page->apply();
  EXPECT_EQ(group().raster_snap_distance_text, "10cm");
  EXPECT_FALSE(group().raster_snap_step.undefined);
  // 10 cm gives 100.0, so the step is held in millimetres.
  EXPECT_DOUBLE_EQ(group().raster_snap_step.value, 100.0);
  EXPECT_EQ(stored().at("raster-snap-distance"), "10cm");

  // Cleared first, as the new keys would otherwise be added to "10cm".
  page->distance_step()->clear();
  QTest::keyClicks(page->distance_step(), "abc");
  EXPECT_EQ(page->distance_step()->styleSheet(), "color: red");
  // A text that is no length is marked red but does not block the apply: it is stored as typed,
  // and the step turns undefined instead of keeping the earlier 100.0.
  page->apply();
  EXPECT_EQ(group().raster_snap_distance_text, "abc");
  EXPECT_TRUE(group().raster_snap_step.undefined);
  EXPECT_EQ(stored().at("raster-snap-distance"), "abc");

  page->distance_step()->clear();
  QTest::keyClicks(page->distance_step(), "10");
  // A number alone gets a colour of its own, different from both a valid and an unreadable text.
  EXPECT_EQ(page->distance_step()->styleSheet(), "color: #d25502");  // a unit is still needed
  page->apply();
  EXPECT_TRUE(group().raster_snap_step.undefined);

  // An empty field is stored as an empty text and leaves the step undefined as well.
  page->distance_step()->clear();
  page->apply();
  EXPECT_EQ(group().raster_snap_distance_text, "");
  EXPECT_TRUE(group().raster_snap_step.undefined);
}

TEST_F(SnappingPage, TheStoredStepTextIsShownAsTyped) {
  // Set before the dialog is made. The field must show "1ft" just as it was given, not respaced
  // like the placeholder "1 ft".
  group().set_raster_snap_distance("1ft");
  QtDialogPreferences dialog(nullptr);
  EXPECT_EQ(open(dialog)->distance_step()->text(), "1ft");
}

TEST_F(SnappingPage, LeavingThePageSavesItEvenWhenTheDialogIsCancelled) {
  {
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_Snapping* page = open(dialog);
    page->object_outline()->setChecked(false);
    // Index 2 is "High", which is found as 2.0 in the group and in the file below.
    page->snapping_strength()->setCurrentIndex(2);
    // Going to another section applies the page, so the reject that follows has nothing left to
    // discard.
    dialog.show_section(6);
    dialog.reject();
  }
  EXPECT_FALSE(group().snap_to_object_outline);
  EXPECT_EQ(group().snapping_radius_multiplier, 2.0f);
  const nlohmann::json saved = stored();
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved.at("snap-to-object-outline"), false);
  EXPECT_DOUBLE_EQ(saved.at("snapping-radius-multiplier").get<double>(), 2.0);
}

TEST_F(SnappingPage, ApplyWritesItsSixKeysAndLeavesTheRestOfTheSection) {
  auto& editor_ui = static_cast<JsonPrefs_EditorUI&>(prefs->editor_ui_prefs());
  // Another group is saved with a changed value, so there is a file to compare with and a setting
  // in it that must survive.
  editor_ui.point_dragging_slowdown_factor = 0.3f;
  ASSERT_TRUE(editor_ui.save().ok());
  const std::string file = sandbox.file("preferences.cfg").to_string();
  nlohmann::json before = nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")));
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_Snapping* page = open(dialog);
  page->snapping_strength()->setCurrentIndex(0);
  page->apply();
  nlohmann::json after = nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")));
  const nlohmann::json snapping = after["preferences"]["editor"]["snapping"];
  // A json object of this type keeps its keys sorted, so the expected list is alphabetical and
  // does not tell in which order the page writes them.
  std::vector<std::string> keys;
  for (const auto& item : snapping.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"raster-snap-distance", "snap-perpendicular-to-object-outline",
                                            "snap-to-hv-orientation-mode", "snap-to-object-corners",
                                            "snap-to-object-outline", "snapping-radius-multiplier"}));
  // With the page's own keys taken out of both documents, the remainder must be equal, which shows
  // that the other settings were written back unchanged.
  after["preferences"]["editor"].erase("snapping");
  if (before["preferences"]["editor"].contains("snapping")) before["preferences"]["editor"].erase("snapping");
  EXPECT_EQ(after, before);
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(SnappingPage, CancelWithoutLeavingThePageStoresNothing) {
  {
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_Snapping* page = open(dialog);
    // This changes the widget alone. The dialog is rejected while the page is still showing, so
    // nothing applies it, and both the group and the file stay as they were.
    page->object_outline()->setChecked(false);
    dialog.reject();
  }
  EXPECT_TRUE(group().snap_to_object_outline);
  EXPECT_TRUE(stored().is_null());
}

}  // namespace preferences_page_snapping_test
