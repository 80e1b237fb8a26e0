#include "desktop/prefs/PreferencesPage_Bluetooth.h"

#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Devices.h"
#include "base/enums/NameTable.h"
#include "bluetooth/backend/ports/DiscoveryAgentPort.h"
#include "bluetooth/backend/ports/LEControllerPort.h"
#include "bluetooth/devices/BluetoothDeviceInfo.h"
#include "bluetooth/protocol/BluetoothProtocol.h"
#include "bluetooth/support/FakeDevicesManager.h"
#include "bluetooth/support/FakeDiscoveryAgent.h"
#include "bluetooth/support/FakeLEController.h"
#include "desktop/bluetooth/QBluetoothDeviceTest.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/FailedPreferencesSave.h"
#include "desktop/support/MessageBoxAnswer.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/JsonPrefs_Bluetooth.h"
#include "library/prefs/PreferencesChangeDispatch.h"
#include "support/QtSpin.h"

namespace preferences_page_bluetooth_test {

const std::string kEtapeService = "23455100-8322-1805-a3da-78e4000c659c";
const std::string kEtape = "23455102-8322-1805-a3da-78e4000c659c";
const BluetoothDeviceID kD3a = BluetoothDeviceID(13);

QBluetoothDeviceInfo found(const char* address, const char* name, bool le) {
  QBluetoothDeviceInfo info(QBluetoothAddress(QString(address)), QString::fromUtf8(name), 0);
  info.setCoreConfigurations(le ? QBluetoothDeviceInfo::LowEnergyCoreConfiguration
                                : QBluetoothDeviceInfo::BaseRateCoreConfiguration);
  return info;
}

std::vector<std::string> column(const QTreeWidget* list, int c) {
  std::vector<std::string> out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) out.push_back(list->topLevelItem(i)->text(c).toStdString());
  return out;
}

// The first catalogued model whose protocol does (or does not) provide its format.
BluetoothDeviceID model_providing_format(bool provides) {
  for (const BluetoothDeviceInfo* row : BluetoothDeviceInfo::get_devices(false))
    if (auto protocol = BluetoothDeviceInfo::create_protocol(row->id); protocol && protocol->provides_dimension_format() == provides)
      return row->id;
  return BluetoothDeviceID::Unknown;
}

class BluetoothPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    DiscoveryAgentPort::set_maker([this](QObject* parent) {
      agent = new FakeDiscoveryAgent(parent);
      agent->answer = agent_answer;
      agent->devices = devices;
      return agent;
    });
    LEControllerPort::set_maker([this](QObject* parent, const QBluetoothDeviceInfo&) {
      auto* c = new FakeLEController(parent, {{kEtapeService, {{kEtape}}}});
      c->connecting = connecting;
      return c;
    });
    notices = std::make_shared<PreferencesChangedListener>([this](PreferencesChangedItem item) {
      if (item == PreferencesChangedItem::BluetoothDevice) ++device_notices;
    });
    add_preferences_changed_listener(notices);
  }
  void TearDown() override {
    BluetoothDevicesManager::set_instance(nullptr);
    DiscoveryAgentPort::set_maker(nullptr);
    LEControllerPort::set_maker(nullptr);
  }
  JsonPrefs_Bluetooth& group() { return prefs->json_bluetooth_prefs(); }
  void store_device(BluetoothDeviceID model) {
    group().active_device = {"00:13:43:A1:B2:C3", "", "DISTO D3a BT", model};
    group().active_device_is_set = true;
  }
  static void scan(PreferencesPage_Bluetooth& page) {
    page.get_form().scanButton->click();
    ASSERT_TRUE(spin_until([&] { return page.get_mode() == PreferencesPage_Bluetooth::Idle; }));
  }
  static void choose(PreferencesPage_Bluetooth& page, int row) {
    const auto& f = page.get_form();
    f.deviceList->setCurrentItem(f.deviceList->topLevelItem(row));
    f.pushButton_chooseDevice->click();
  }
  nlohmann::json stored_bluetooth() {
    if (!std::filesystem::exists(sandbox.file("preferences.cfg").to_string())) return nullptr;
    return nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")))["preferences"]["bluetooth"];
  }
  PreferencesPage_Bluetooth* open(QtDialogPreferences& dialog) {
    dialog.show_section(5);
    return dynamic_cast<PreferencesPage_Bluetooth*>(dialog.page_of(5));
  }

  FakeDiscoveryAgent* agent = nullptr;
  FakeDiscoveryAgent::Answer agent_answer = FakeDiscoveryAgent::Answer::AtOnce;
  FakeLEController::Answer connecting = FakeLEController::Answer::AtOnce;
  // Reported in this order; one tool twice, one whose name is its address.
  std::vector<QBluetoothDeviceInfo> devices = {
      found("00:00:00:00:00:02", "", true),
      found("00:00:00:00:00:01", "Foo", false),
      found("00:00:00:00:00:05", "00:00:00:00:00:05", true),
      found("00:13:43:A1:B2:C3", "DISTO D3a BT", false),
      found("00:00:00:00:00:01", "Foo", false),
      found("00:00:00:00:00:07", "Zork", true),
  };
  std::shared_ptr<PreferencesChangedListener> notices;
  int device_notices = 0;
};

TEST_F(BluetoothPage, ANewPageWithoutStoredDevice) {
  group().active_device_is_set = false;
  group().acoustic_feedback_mode = AcousticFeedbackMode::SuccessError;
  PreferencesPage_Bluetooth page(nullptr);
  const auto& f = page.get_form();
  const std::vector<std::pair<QString, std::string>> texts = {
      {f.label_deviceList->text(), "Discovered Bluetooth devices"},
      {f.deviceList->headerItem()->text(0), "Bluetooth name"},
      {f.deviceList->headerItem()->text(1), "MAC address"},
      {f.deviceList->headerItem()->text(2), "Device name"},
      {f.scanButton->text(), "Scan for devices"},
      {f.identifyButton->text(), "Identify device"},
      {f.pushButton_chooseDevice->text(), "Choose selected device"},
      {f.groupBox_selectedDevice->title(), "Selected device"},
      {f.label_deviceName_descr->text(), "Name"},
      {f.label_deviceModel->text(), "Model"},
      {f.label_deviceAddress_descr->text(), "Address"},
      {f.testButton->text(), "Test device"},
      {f.pushButton_unset->text(), "Unset device"},
      {f.checkBox_useDeviceFormat->text(), "Use measurement unit from device"},
      {f.checkBox_doubleTrigger->text(), "Double trigger"},
      {f.checkBox_acousticFeedback->text(), "Acoustic feedback"},
      {f.label_deviceName->text(), "---"},
      {f.label_deviceAddress->text(), "---"},
  };
  for (const auto& [shown, expected] : texts) EXPECT_EQ(shown.toStdString(), expected);
  EXPECT_EQ(f.deviceList->indentation(), 0);
  EXPECT_EQ(f.deviceList->topLevelItemCount(), 0);
  EXPECT_EQ(f.comboBox_deviceModel->count(), 0);
  EXPECT_TRUE(f.scanButton->isEnabled());
  for (QWidget* w : std::vector<QWidget*>{f.identifyButton, f.pushButton_chooseDevice, f.groupBox_selectedDevice,
                                          f.testButton, f.pushButton_unset, f.checkBox_useDeviceFormat,
                                          f.checkBox_doubleTrigger})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(f.checkBox_acousticFeedback->isChecked());
  EXPECT_TRUE(agent == nullptr || agent->starts == 0) << "no scan starts by itself";
}

// The stored choice, its model in the box and the options it allows.
TEST_F(BluetoothPage, TheStoredDeviceAndItsOptions) {
  struct Case {
    BluetoothDeviceID model;
    bool stored_format, stored_twice;
    bool format_enabled, format_checked, twice_checked;
  };
  const BluetoothDeviceID with_format = model_providing_format(true);
  const BluetoothDeviceID without_format = model_providing_format(false);
  ASSERT_NE(with_format, BluetoothDeviceID::Unknown);
  ASSERT_NE(without_format, BluetoothDeviceID::Unknown);
  std::vector<const BluetoothDeviceInfo*> sorted = BluetoothDeviceInfo::get_devices(false);
  sort_bluetooth_devices_by_name(sorted);
  for (const Case& c : {Case{with_format, true, true, true, true, true},
                        Case{with_format, false, false, true, false, false},
                        Case{without_format, true, false, false, false, false},
                        // A stored model the catalogue lacks: the boxes keep their states, disabled.
                        Case{BluetoothDeviceID(200), true, true, false, false, false}}) {
    store_device(c.model);
    group().use_dimension_format_from_device = c.stored_format;
    group().trigger_twice = c.stored_twice;
    PreferencesPage_Bluetooth page(nullptr);
    const auto& f = page.get_form();
    const int model = int(c.model);
    EXPECT_EQ(f.label_deviceName->text().toStdString(), "DISTO D3a BT") << model;
    EXPECT_EQ(f.label_deviceAddress->text().toStdString(), "00:13:43:A1:B2:C3") << model;
    ASSERT_EQ(size_t(f.comboBox_deviceModel->count()), sorted.size());
    int expected = 0;
    for (size_t i = 0; i < sorted.size(); ++i)
      if (sorted[i]->id == c.model) expected = int(i);
    EXPECT_EQ(f.comboBox_deviceModel->currentIndex(), expected) << model;
    EXPECT_EQ(f.comboBox_deviceModel->itemText(0).toStdString(), sorted[0]->vendor + " - " + sorted[0]->model);
    EXPECT_EQ(page.get_chosen_device().model, c.model) << model;
    EXPECT_TRUE(f.groupBox_selectedDevice->isEnabled());
    EXPECT_TRUE(f.testButton->isEnabled());
    EXPECT_EQ(f.checkBox_useDeviceFormat->isEnabled(), c.format_enabled) << model;
    EXPECT_EQ(f.checkBox_useDeviceFormat->isChecked(), c.format_checked) << model;
    EXPECT_FALSE(f.checkBox_doubleTrigger->isEnabled()) << model;
    EXPECT_EQ(f.checkBox_doubleTrigger->isChecked(), c.twice_checked) << model;
  }
}

TEST_F(BluetoothPage, AScanDisablesThePageAndSortsTheToolsAtTheEnd) {
  agent_answer = FakeDiscoveryAgent::Answer::Later;
  PreferencesPage_Bluetooth page(nullptr);
  const auto& f = page.get_form();
  f.scanButton->click();
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->starts, 1);
  EXPECT_EQ(page.get_mode(), PreferencesPage_Bluetooth::Scanning);
  for (QWidget* w : std::vector<QWidget*>{f.deviceList, f.scanButton, f.identifyButton, f.pushButton_chooseDevice,
                                          f.groupBox_selectedDevice, f.testButton, f.pushButton_unset})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  agent->report_all();
  ASSERT_TRUE(spin_until([&] { return page.get_mode() == PreferencesPage_Bluetooth::Idle; }));
  // Tools with a catalogue model first, then proper names, then by address;
  // the tool reported twice stays twice, and an address for a name shows as "?".
  EXPECT_EQ(column(f.deviceList, 1),
            (std::vector<std::string>{"00:00:00:00:00:01", "00:00:00:00:00:01", "00:00:00:00:00:02",
                                      "00:00:00:00:00:07", "00:13:43:A1:B2:C3", "00:00:00:00:00:05"}));
  EXPECT_EQ(column(f.deviceList, 0), (std::vector<std::string>{"Foo", "Foo", "", "Zork", "DISTO D3a BT", "?"}));
  EXPECT_EQ(column(f.deviceList, 2)[2], "(please identify)");
  EXPECT_EQ(column(f.deviceList, 2)[4], "Leica D3a BT");
  EXPECT_TRUE(f.deviceList->isEnabled());
  EXPECT_FALSE(f.identifyButton->isEnabled());
  f.deviceList->setCurrentItem(f.deviceList->topLevelItem(1));
  EXPECT_TRUE(f.identifyButton->isEnabled());
  EXPECT_TRUE(f.pushButton_chooseDevice->isEnabled());
}

TEST_F(BluetoothPage, AFailingAdapterIsToldAndThePageComesBack) {
  agent_answer = FakeDiscoveryAgent::Answer::ErrorAtOnce;
  PreferencesPage_Bluetooth page(nullptr);
  MessageBoxAnswer box(QMessageBox::Ok);
  page.get_form().scanButton->click();
  ASSERT_TRUE(spin_until([&] { return page.get_mode() == PreferencesPage_Bluetooth::Idle; }));
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_NE(box.boxes[0].text.toStdString().find("Cannot search for Bluetooth devices"), std::string::npos);
  EXPECT_TRUE(page.get_form().scanButton->isEnabled());
  EXPECT_TRUE(page.get_form().deviceList->isEnabled());
}

TEST_F(BluetoothPage, IdentifyingDisconnectsTheToolAndRenamesTheRow) {
  store_device(kD3a);
  auto manager = std::make_shared<FakeDevicesManager>();
  BluetoothDevicesManager::set_instance(manager);
  ASSERT_TRUE(manager->connect().ok());
  PreferencesPage_Bluetooth page(nullptr);
  scan(page);
  const auto& f = page.get_form();
  f.deviceList->setCurrentItem(f.deviceList->topLevelItem(2));
  f.identifyButton->click();
  EXPECT_EQ(page.get_mode(), PreferencesPage_Bluetooth::Identifying);
  EXPECT_EQ(manager->state, BluetoothDevicesManager::Disconnected);
  ASSERT_TRUE(spin_until([&] { return page.get_mode() == PreferencesPage_Bluetooth::Idle; }));
  EXPECT_NE(column(f.deviceList, 2)[2], "(please identify)");
  EXPECT_NE(column(f.deviceList, 2)[2], "---");
  EXPECT_EQ(column(f.deviceList, 1)[2], "00:00:00:00:00:02") << "the list is not sorted again";
  // The choice stays what it was.
  EXPECT_EQ(page.get_chosen_device().model, kD3a);
}

// A tool out of reach, or one that never answers until the back end's
// set-up time limit ends the deep scan, gives the page back as well.
TEST_F(BluetoothPage, AnIdentificationThatFailsOrNeverEndsGivesThePageBack) {
  for (FakeLEController::Answer answer : {FakeLEController::Answer::WithError, FakeLEController::Answer::Never}) {
    connecting = answer;
    PreferencesPage_Bluetooth page(nullptr);
    scan(page);
    const auto& f = page.get_form();
    f.deviceList->setCurrentItem(f.deviceList->topLevelItem(2));
    f.identifyButton->click();
    EXPECT_EQ(page.get_mode(), PreferencesPage_Bluetooth::Identifying);
    EXPECT_TRUE(spin_until([&] { return page.get_mode() == PreferencesPage_Bluetooth::Idle; }, 45000)) << int(answer);
    EXPECT_TRUE(f.scanButton->isEnabled());
    EXPECT_TRUE(f.identifyButton->isEnabled());
  }
}

// Without an installed manager there is nothing to disconnect.
TEST_F(BluetoothPage, IdentifyAndChooseWithoutAManager) {
  PreferencesPage_Bluetooth page(nullptr);
  scan(page);
  const auto& f = page.get_form();
  f.deviceList->setCurrentItem(f.deviceList->topLevelItem(2));
  f.identifyButton->click();
  ASSERT_TRUE(spin_until([&] { return page.get_mode() == PreferencesPage_Bluetooth::Idle; }));
  choose(page, 4);
  EXPECT_TRUE(page.is_device_chosen());
  EXPECT_EQ(page.get_chosen_device().model, kD3a);
}

// What OK writes into the configuration file, for each kind of choice.
TEST_F(BluetoothPage, OkStoresTheChoiceAndTheOptions) {
  struct Case {
    const char* what;
    int row;  // the chosen row; -1 picks the model below in the box instead, -2 changes nothing
    BluetoothDeviceID stored_model, model;
    bool format_box, acoustic_box;
    std::string mac, name, model_name;
    bool stored_format, stored_twice;
  };
  const BluetoothDeviceID without_format = model_providing_format(false);
  std::vector<const BluetoothDeviceInfo*> sorted = BluetoothDeviceInfo::get_devices(false);
  sort_bluetooth_devices_by_name(sorted);
  int without_format_index = 0;
  for (size_t i = 0; i < sorted.size(); ++i)
    if (sorted[i]->id == without_format) without_format_index = int(i);
  const std::string without_format_name =
      enum_to_string(enum_names::bluetooth_device_id(), static_cast<int32_t>(without_format));
  for (const Case& c : {
           Case{"matched tool, box unticked", 4, BluetoothDeviceID(2), kD3a, false, true, "00:13:43:A1:B2:C3", "DISTO D3a BT",
                "leica-d3a-bt", false, true},
           // A tool of unknown model: stored with model 0, the options unchanged.
           Case{"unknown model", -2, BluetoothDeviceID::Unknown, BluetoothDeviceID::Unknown, false, false,
                "00:13:43:A1:B2:C3", "DISTO D3a BT", "unknown", true, true},
           // A model without its own format stores false whatever the box says.
           Case{"model without format", -1, kD3a, without_format, true, false, "00:13:43:A1:B2:C3", "DISTO D3a BT",
                without_format_name, false, false},
       }) {
    store_device(c.stored_model);
    group().use_dimension_format_from_device = true;
    group().trigger_twice = true;
    {
      QtDialogPreferences dialog(nullptr);
      PreferencesPage_Bluetooth* page = open(dialog);
      ASSERT_NE(page, nullptr);
      scan(*page);
      const auto& f = page->get_form();
      if (c.row >= 0) {
        choose(*page, c.row);
      } else if (c.row == -1) {
        f.comboBox_deviceModel->setCurrentIndex(without_format_index);
        f.checkBox_doubleTrigger->setChecked(false);
      }
      if (c.row >= 0 || !f.checkBox_useDeviceFormat->isEnabled())
        f.checkBox_useDeviceFormat->setChecked(c.format_box);
      f.checkBox_acousticFeedback->setChecked(c.acoustic_box);
      EXPECT_EQ(page->get_chosen_device().model, c.model) << c.what;
      dialog.accept();
    }
    const nlohmann::json stored = stored_bluetooth();
    ASSERT_TRUE(stored.is_object()) << c.what;
    EXPECT_EQ(stored["active-device"]["mac"], c.mac) << c.what;
    EXPECT_EQ(stored["active-device"]["uuid"], "") << c.what;
    EXPECT_EQ(stored["active-device"]["name"], c.name) << c.what;
    EXPECT_EQ(stored["active-device"]["model"], c.model_name) << c.what;
    EXPECT_EQ(stored["use-dimension-format-from-device"], c.stored_format) << c.what;
    EXPECT_EQ(stored["trigger-twice"], c.stored_twice) << c.what;
    EXPECT_EQ(stored["acoustic-feedback-mode"], c.acoustic_box ? "success-error" : "off") << c.what;
  }
}

TEST_F(BluetoothPage, AnotherModelReloadsTheFormatBoxFromTheStoredValue) {
  const BluetoothDeviceID with_format = model_providing_format(true);
  const BluetoothDeviceID without_format = model_providing_format(false);
  store_device(with_format);
  group().use_dimension_format_from_device = true;
  PreferencesPage_Bluetooth page(nullptr);
  const auto& f = page.get_form();
  f.checkBox_useDeviceFormat->setChecked(false);  // not applied: lost with the next model
  const std::vector<BluetoothDeviceID> ids = [] {
    std::vector<const BluetoothDeviceInfo*> sorted = BluetoothDeviceInfo::get_devices(false);
    sort_bluetooth_devices_by_name(sorted);
    std::vector<BluetoothDeviceID> out;
    for (const auto* row : sorted) out.push_back(row->id);
    return out;
  }();
  for (BluetoothDeviceID model : {without_format, with_format}) {
    f.comboBox_deviceModel->setCurrentIndex(int(std::find(ids.begin(), ids.end(), model) - ids.begin()));
    EXPECT_EQ(page.get_chosen_device().model, model);
    const bool provides = model == with_format;
    EXPECT_EQ(f.checkBox_useDeviceFormat->isEnabled(), provides) << int(model);
    EXPECT_EQ(f.checkBox_useDeviceFormat->isChecked(), provides) << int(model);
  }
}

TEST_F(BluetoothPage, UnsetThenOkLeavesNoDeviceAndTellsNobody) {
  store_device(kD3a);
  {
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_Bluetooth* page = open(dialog);
    ASSERT_NE(page, nullptr);
    page->get_form().pushButton_unset->click();
    EXPECT_EQ(page->get_form().label_deviceName->text().toStdString(), "---");
    EXPECT_FALSE(page->get_form().testButton->isEnabled());
    dialog.accept();
  }
  EXPECT_FALSE(group().active_device_is_set);
  EXPECT_EQ(device_notices, 0);
  const nlohmann::json stored = stored_bluetooth();
  ASSERT_TRUE(stored.is_object());
  EXPECT_FALSE(stored.contains("active-device"));
}

TEST_F(BluetoothPage, ChoosingAnotherToolTellsTheListenersOnApply) {
  store_device(BluetoothDeviceID(2));
  PreferencesPage_Bluetooth page(nullptr);
  scan(page);
  choose(page, 4);
  EXPECT_EQ(device_notices, 0) << "nothing is stored before apply";
  page.apply();
  EXPECT_EQ(device_notices, 1);
  EXPECT_EQ(group().active_device.model, kD3a);
}

TEST_F(BluetoothPage, LeavingTheSectionAppliesAndCancelKeepsIt) {
  group().active_device_is_set = false;
  {
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_Bluetooth* page = open(dialog);
    ASSERT_NE(page, nullptr);
    scan(*page);
    choose(*page, 4);
    dialog.show_section(6);
    dialog.reject();
  }
  EXPECT_TRUE(group().active_device_is_set);
  EXPECT_EQ(stored_bluetooth()["active-device"]["mac"], "00:13:43:A1:B2:C3");
}

TEST_F(BluetoothPage, TestRunsTheDeviceTestForTheWorkingCopy) {
  store_device(BluetoothDeviceID(2));
  PreferencesPage_Bluetooth page(nullptr);
  scan(page);
  choose(page, 4);
  ModalAnswerer answerer;
  bool had_backend = false;
  answerer.then([&](QWidget* w) {
    auto* test = dynamic_cast<QBluetoothDeviceTest*>(w);
    ASSERT_NE(test, nullptr);
    had_backend = test->get_backend() != nullptr;
    test->reject();
  });
  page.get_form().testButton->click();
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_TRUE(had_backend);
  EXPECT_EQ(group().active_device.model, BluetoothDeviceID(2)) << "testing stores nothing";
}

TEST_F(BluetoothPage, AFailedSaveIsShown) {
  store_device(kD3a);
  PreferencesPage_Bluetooth page(nullptr);
  expect_failed_preferences_save_shown([&page] { page.apply(); });
}

}  // namespace preferences_page_bluetooth_test
