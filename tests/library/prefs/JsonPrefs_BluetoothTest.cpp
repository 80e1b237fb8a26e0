/*
 * Checks the Bluetooth preferences group: its three options, the chosen device, and the notice
 * sent when another device is chosen. The fixture collects preference notices in a list, and the
 * cases compare that list with the calls they made. File cases either save a group and read the
 * section back or put a handwritten section and load it; a load returns null when it met no
 * problem. Several cases set values first that differ from the expected result, to tell a kept
 * value from a reset one.
 */
#include "library/prefs/JsonPrefs_Bluetooth.h"

#include <gtest/gtest.h>

#include "GroupFixture.h"
#include "library/prefs/PreferencesChangeDispatch.h"
#include "support/CrashLogRecorder.h"

namespace {

using nlohmann::json;

// The UUID comes last so that it can be left out, although the structure holds it second, between
// address and name. The model is a plain number, which lets a case use ids that have no stored
// name.
BluetoothDeviceSelection device(const char* mac, const char* name, int32_t model, const char* uuid = "") {
  return BluetoothDeviceSelection{mac, uuid, name, static_cast<BluetoothDeviceID>(model)};
}

class Bluetooth : public GroupFixture {
 protected:
  void SetUp() override {
    GroupFixture::SetUp();
    // The notice goes out before this case's listener is added, so it does not end up in the list.
    notify_preferences_changed(PreferencesChangedItem::Camera);  // sweeps listeners of earlier cases
    add_preferences_changed_listener(listener_);
  }
  std::vector<PreferencesChangedItem> notices;

 private:
  // The callback writes to notices through this. The list is declared before the listener, so it
  // is constructed earlier and destroyed later.
  std::shared_ptr<PreferencesChangedListener> listener_ =
      std::make_shared<PreferencesChangedListener>([this](PreferencesChangedItem item) { notices.push_back(item); });
};

TEST_F(Bluetooth, AFreshGroupSavesItsThreeOptionsWithoutADeviceAndLeavesTheRest) {
  json before = other_groups();
  // Both the old device and the foreign "future" member must be gone after the save: the group is
  // replaced whole, while the groups beside it are kept.
  before["bluetooth"] = {{"active-device", {{"mac", "old"}}}, {"future", 1}};
  put(before);
  ASSERT_TRUE(JsonPrefs_Bluetooth().save().ok());
  EXPECT_EQ(file_section()["bluetooth"], json::parse(R"({"use-dimension-format-from-device": true,
      "trigger-twice": false, "acoustic-feedback-mode": "off"})"));
  before.erase("bluetooth");
  EXPECT_EQ(file_section_without("/bluetooth"), before);
}

TEST_F(Bluetooth, ValuesAndTheDeviceSurviveASaveAndALoad) {
  JsonPrefs_Bluetooth prefs;
  prefs.use_dimension_format_from_device = false;
  prefs.trigger_twice = true;
  prefs.acoustic_feedback_mode = AcousticFeedbackMode::SuccessError;
  prefs.set_active_device(device("00:13:43:A1:B2:C3", "GLM50C", 1, "u-1"));
  ASSERT_TRUE(prefs.save().ok());
  // The model is stored by name, not by number: id 1 becomes "bosch-glm50c".
  EXPECT_EQ(file_section()["bluetooth"]["active-device"], json::parse(R"({"mac": "00:13:43:A1:B2:C3",
      "uuid": "u-1", "name": "GLM50C", "model": "bosch-glm50c"})"));
  EXPECT_EQ(file_section()["bluetooth"]["acoustic-feedback-mode"], "success-error");
  JsonPrefs_Bluetooth back;
  EXPECT_EQ(back.load(), nullptr);
  EXPECT_FALSE(back.use_dimension_format_from_device);
  EXPECT_TRUE(back.trigger_twice);
  EXPECT_EQ(back.acoustic_feedback_mode, AcousticFeedbackMode::SuccessError);
  ASSERT_TRUE(back.active_device_is_set);
  EXPECT_EQ(back.active_device.mac, "00:13:43:A1:B2:C3");
  EXPECT_EQ(back.active_device.uuid, "u-1");
  EXPECT_EQ(back.active_device.name, "GLM50C");
  EXPECT_EQ(back.active_device.model, static_cast<BluetoothDeviceID>(1));
  // Only set_active_device sent a notice. Neither the save nor the load that filled the second
  // group added one.
  EXPECT_EQ(notices, std::vector<PreferencesChangedItem>{PreferencesChangedItem::BluetoothDevice});
}

// Every catalogued model, including the two that once had no stored name,
// reads back as itself.
TEST_F(Bluetooth, EachModelIsTheActiveModelAfterASaveAndALoad) {
  // Each id goes to its name on saving and back on loading, so two models that shared a name, or
  // one without a name, would fail here.
  for (int32_t model : {1, 57, 58, 59, 66, 67, 68, 91}) {
    JsonPrefs_Bluetooth prefs;
    prefs.set_active_device(device("aa", "Tool", model));
    ASSERT_TRUE(prefs.save().ok()) << model;
    JsonPrefs_Bluetooth back;
    EXPECT_EQ(back.load(), nullptr) << model;
    EXPECT_EQ(back.active_device.model, static_cast<BluetoothDeviceID>(model)) << model;
  }
}

// Only another device (address, UUID or model) is announced; the name alone is no change.
TEST_F(Bluetooth, OnlyADifferentDeviceIsStoredAndAnnounced) {
  struct Row {
    const char* name;
    BluetoothDeviceSelection next;
    bool changes;
  };
  const Row rows[] = {{"same", device("aa", "GLM", 1), false},
                      {"other name", device("aa", "Renamed", 1), false},
                      {"other model", device("aa", "GLM", 2), true},
                      {"other address", device("bb", "GLM", 1), true},
                      {"other uuid", device("aa", "GLM", 1, "u"), true}};
  for (const Row& r : rows) {
    // The core group is enough here, since setting a device involves no file.
    CorePrefs_Bluetooth prefs;
    ASSERT_TRUE(prefs.set_active_device(device("aa", "GLM", 1)));
    notices.clear();
    EXPECT_EQ(prefs.set_active_device(r.next), r.changes) << r.name;
    EXPECT_EQ(notices.size(), r.changes ? 1u : 0u) << r.name;
    // A device that differs only in name is not stored at all, so "Renamed" is dropped and "GLM"
    // stays.
    EXPECT_EQ(prefs.active_device.name, r.changes ? r.next.name : "GLM") << r.name;
  }
  // A cleared device is set again even when it was the same one.
  CorePrefs_Bluetooth prefs;
  prefs.set_active_device(device("aa", "GLM", 1));
  // Only the flag is cleared; the device fields still hold the same values. Comparing those alone
  // would find no difference and skip the notice, so the setter has to look at the flag too.
  prefs.active_device_is_set = false;
  notices.clear();
  EXPECT_TRUE(prefs.set_active_device(device("aa", "GLM", 1)));
  EXPECT_EQ(notices.size(), 1u);
}

TEST_F(Bluetooth, AGroupWithoutADeviceClearsItAndNoGroupKeepsIt) {
  // The flag says whether the device set beforehand survives the load. It stays when the group is
  // absent or is no object. It is cleared when the group is an object without a usable device,
  // which includes "active-device": 5.
  const std::pair<json, bool> rows[] = {{json::object(), true},
                                        {{{"bluetooth", {{"trigger-twice", true}}}}, false},
                                        {{{"bluetooth", "text"}}, true},
                                        {{{"bluetooth", {{"active-device", 5}}}}, false}};
  for (const auto& [section, kept] : rows) {
    put(section);
    JsonPrefs_Bluetooth prefs;
    prefs.set_active_device(device("aa", "GLM", 1));
    (void)prefs.load();
    EXPECT_EQ(prefs.active_device_is_set, kept) << section;
  }
  EXPECT_EQ(notices.size(), 4u);  // the four set_active_device calls, none from loading
}

TEST_F(Bluetooth, OptionsThatAreAbsentKeepTheirValues) {
  put({{"bluetooth", json::object()}});
  JsonPrefs_Bluetooth prefs;
  prefs.use_dimension_format_from_device = false;
  prefs.trigger_twice = true;
  // The mode starts away from Off so that its reset shows. It differs from the two booleans, which
  // keep their values when absent.
  prefs.acoustic_feedback_mode = AcousticFeedbackMode::SuccessError;
  EXPECT_EQ(prefs.load(), nullptr);
  EXPECT_FALSE(prefs.use_dimension_format_from_device);
  EXPECT_TRUE(prefs.trigger_twice);
  EXPECT_EQ(prefs.acoustic_feedback_mode, AcousticFeedbackMode::Off);  // an absent mode is off
}

TEST_F(Bluetooth, FeedbackModesByName) {
  struct Row {
    json value;
    AcousticFeedbackMode mode;
    bool problem;
  };
  // The name must match exactly, so "Success-Error" is as unknown as "loud". Unknown names and
  // null mean Off and are no problem for the caller. A value that is not text is a problem and
  // leaves the mode as it was.
  const Row rows[] = {{"success-error", AcousticFeedbackMode::SuccessError, false},
                      {"off", AcousticFeedbackMode::Off, false},
                      {"loud", AcousticFeedbackMode::Off, false},
                      {"Success-Error", AcousticFeedbackMode::Off, false},
                      {nullptr, AcousticFeedbackMode::Off, false},
                      {1, AcousticFeedbackMode::SuccessError, true},
                      {json::array(), AcousticFeedbackMode::SuccessError, true}};
  for (const Row& r : rows) {
    put({{"bluetooth", {{"acoustic-feedback-mode", r.value}}}});
    CrashLogRecorder crash_log;
    JsonPrefs_Bluetooth prefs;
    prefs.acoustic_feedback_mode = AcousticFeedbackMode::SuccessError;
    EXPECT_EQ(prefs.load() != nullptr, r.problem) << r.value;
    EXPECT_EQ(prefs.acoustic_feedback_mode, r.mode) << r.value;
    if (r.value.is_null()) {
      // Null gives a null result from load and the mode Off, so the log entry is the only trace of
      // it.
      EXPECT_TRUE(crash_log.count() >= 1u) << "a null member is reported";
    }
  }
}

TEST_F(Bluetooth, ModelsByName) {
  struct Row {
    json model;
    int32_t id;
    bool problem;
  };
  // Unknown names, an empty text and null all give id 0 without a problem. A number or an object
  // gives 0 as well but is returned as a problem; 3 is not taken as an id.
  const Row rows[] = {{"bosch-glm50c", 1, false}, {"hersch-lem150", 91, false}, {"unknown", 0, false},
                      {"no-such-model", 0, false}, {"", 0, false},             {nullptr, 0, false},
                      {3, 0, true},                {json::object(), 0, true}};
  for (const Row& r : rows) {
    put({{"bluetooth", {{"active-device", {{"mac", "aa"}, {"model", r.model}}}}}});
    JsonPrefs_Bluetooth prefs;
    // Address, name and model all differ from what the rows expect, so anything left over from
    // this device would show. Even a bad model does not keep the old id 5: the loaded device
    // replaces the earlier one completely.
    prefs.set_active_device(device("bb", "x", 5));
    EXPECT_EQ(prefs.load() != nullptr, r.problem) << r.model;
    EXPECT_TRUE(prefs.active_device_is_set) << r.model;
    EXPECT_EQ(prefs.active_device.model, static_cast<BluetoothDeviceID>(r.id)) << r.model;
    EXPECT_EQ(prefs.active_device.mac, "aa") << r.model;
    EXPECT_EQ(prefs.active_device.uuid, "") << r.model;
    EXPECT_EQ(prefs.active_device.name, "") << r.model;
  }
  // Without a model the device is set with model 0.
  put({{"bluetooth", {{"active-device", json::object()}}}});
  JsonPrefs_Bluetooth prefs;
  EXPECT_EQ(prefs.load(), nullptr);
  EXPECT_TRUE(prefs.active_device_is_set);
  EXPECT_EQ(prefs.active_device.model, BluetoothDeviceID::Unknown);
}

TEST_F(Bluetooth, ModelsWithoutANameAndModesOutOfTheTableAreSavedAsEmptyTexts) {
  JsonPrefs_Bluetooth prefs;
  // Id 92 has no name to store. The save still succeeds and writes an empty text, which a load
  // reads as model 0, so such a model does not survive the round trip.
  prefs.set_active_device(device("aa", "x", 92));
  prefs.acoustic_feedback_mode = static_cast<AcousticFeedbackMode>(7);
  ASSERT_TRUE(prefs.save().ok());
  EXPECT_EQ(file_section()["bluetooth"]["active-device"]["model"], "");
  EXPECT_EQ(file_section()["bluetooth"]["acoustic-feedback-mode"], "");
}

TEST_F(Bluetooth, BooleansOfTheWrongTypeKeepTheirValues) {
  put({{"bluetooth", {{"use-dimension-format-from-device", "no"}, {"trigger-twice", 1}}}});
  JsonPrefs_Bluetooth prefs;
  // Set against its default of true, so that a reset would show. The number 1 is not converted to
  // true either: trigger_twice stays false and the load returns the problem.
  prefs.use_dimension_format_from_device = false;
  EXPECT_NE(prefs.load(), nullptr);
  EXPECT_FALSE(prefs.use_dimension_format_from_device);
  EXPECT_FALSE(prefs.trigger_twice);
}

TEST_F(Bluetooth, AFailedWriteIsReturnedAndReportedAndTheValuesStay) {
  registry.reset();  // not loaded: the registry refuses the write
  CrashLogRecorder crash_log;
  JsonPrefs_Bluetooth prefs;
  prefs.trigger_twice = true;
  EXPECT_FALSE(prefs.save().ok());
  // The failed write does not roll the group back; the value set before the save remains in
  // memory.
  EXPECT_TRUE(prefs.trigger_twice);
  EXPECT_GE(crash_log.count(), 1u);
}

}  // namespace
