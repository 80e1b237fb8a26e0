#include "desktop/bluetooth/DialogBTDeviceSelection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "bluetooth/backend/ports/DiscoveryAgentPort.h"
#include "bluetooth/backend/ports/LEControllerPort.h"
#include "bluetooth/devices/BluetoothDeviceInfo.h"
#include "bluetooth/support/BluetoothTestPrefs.h"
#include "bluetooth/support/FakeDevicesManager.h"
#include "bluetooth/support/FakeDiscoveryAgent.h"
#include "bluetooth/support/FakeLEController.h"
#include "desktop/bluetooth/QBluetoothDeviceTest.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/MessageBoxAnswer.h"
#include "desktop/support/ModalAnswerer.h"
#include "support/QtSpin.h"

namespace DialogBTDeviceSelectionTest {

const std::string kEtapeService = "23455100-8322-1805-a3da-78e4000c659c";
const std::string kEtape = "23455102-8322-1805-a3da-78e4000c659c";

QBluetoothDeviceInfo found(const char* address, const char* name, bool le) {
  QBluetoothDeviceInfo info(QBluetoothAddress(QString(address)), QString::fromUtf8(name), 0);
  info.setCoreConfigurations(le ? QBluetoothDeviceInfo::LowEnergyCoreConfiguration
                                : QBluetoothDeviceInfo::BaseRateCoreConfiguration);
  return info;
}

std::vector<std::string> list_texts(const QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
  return out;
}

class SelectionFixture : public testing::Test {
 protected:
  void SetUp() override {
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
    AppPreferences::set_instance(prefs);
  }
  void TearDown() override {
    BluetoothDevicesManager::set_instance(nullptr);
    AppPreferences::set_instance(nullptr);
    DiscoveryAgentPort::set_maker(nullptr);
    LEControllerPort::set_maker(nullptr);
  }
  void scan(DialogBTDeviceSelection& dialog) {
    dialog.get_form().scanButton->click();
    ASSERT_TRUE(spin_until([&] { return dialog.get_mode() == DialogBTDeviceSelection::Idle; }));
  }
  static void select(DialogBTDeviceSelection& dialog, int row) { dialog.get_form().deviceList->setCurrentRow(row); }

  ScopedEnglishTexts texts;
  std::shared_ptr<BluetoothTestPrefs> prefs = std::make_shared<BluetoothTestPrefs>();
  FakeDiscoveryAgent* agent = nullptr;
  FakeDiscoveryAgent::Answer agent_answer = FakeDiscoveryAgent::Answer::AtOnce;
  FakeLEController::Answer connecting = FakeLEController::Answer::AtOnce;
  std::vector<QBluetoothDeviceInfo> devices = {
      found("00:13:43:A1:B2:C3", "DISTO D3a BT", false),
      found("00:00:00:00:00:01", "Foo", false),
      found("00:00:00:00:00:02", "", true),
  };
};

TEST_F(SelectionFixture, ANewDialog) {
  DialogBTDeviceSelection dialog(nullptr);
  const auto& f = dialog.get_form();
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Bluetooth Device Selection");
  EXPECT_EQ(f.label_2->text().toStdString(), "Discovered Bluetooth devices:");
  EXPECT_EQ(f.scanButton->text().toStdString(), "Scan for Devices");
  EXPECT_EQ(f.identifyButton->text().toStdString(), "Identify Device");
  EXPECT_EQ(f.pushButton_chooseDevice->text().toStdString(), "Choose Selected Device");
  EXPECT_EQ(f.groupBox_selectedDevice->title().toStdString(), "Selected Device");
  EXPECT_EQ(f.testButton->text().toStdString(), "Test Device");
  EXPECT_EQ(f.pushButton_unset->text().toStdString(), "Unset Device");
  EXPECT_EQ(f.deviceList->count(), 0);
  EXPECT_EQ(f.label_deviceName->text().toStdString(), "---");
  EXPECT_EQ(f.label_deviceAddress->text().toStdString(), "---");
  EXPECT_TRUE(f.scanButton->isEnabled());
  EXPECT_FALSE(f.identifyButton->isEnabled());
  EXPECT_FALSE(f.pushButton_chooseDevice->isEnabled());
  EXPECT_FALSE(f.groupBox_selectedDevice->isEnabled());
  EXPECT_FALSE(f.testButton->isEnabled());
  EXPECT_FALSE(f.pushButton_unset->isEnabled());
}

TEST_F(SelectionFixture, TheScanListsTheMatchedModelsInTheOrderFound) {
  agent_answer = FakeDiscoveryAgent::Answer::Later;
  DialogBTDeviceSelection dialog(nullptr);
  const auto& f = dialog.get_form();
  f.scanButton->click();
  EXPECT_EQ(dialog.get_mode(), DialogBTDeviceSelection::Scanning);
  for (QWidget* w : std::vector<QWidget*>{f.deviceList, f.scanButton, f.identifyButton, f.pushButton_chooseDevice,
                                          f.groupBox_selectedDevice, f.testButton, f.pushButton_unset})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  agent->report_all();
  ASSERT_TRUE(spin_until([&] { return dialog.get_mode() == DialogBTDeviceSelection::Idle; }));
  const std::vector<std::string> shown = list_texts(f.deviceList);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "D3a BT");
  // A classic name that no pattern names falls to the model that takes any name.
  EXPECT_EQ(shown[1], "micro LM-400");
  EXPECT_TRUE(f.deviceList->isEnabled());
  EXPECT_FALSE(f.identifyButton->isEnabled());
  select(dialog, 1);
  EXPECT_TRUE(f.identifyButton->isEnabled());
  EXPECT_TRUE(f.pushButton_chooseDevice->isEnabled());
}

TEST_F(SelectionFixture, AFailingAdapterIsToldAndTheDialogComesBack) {
  agent_answer = FakeDiscoveryAgent::Answer::ErrorAtOnce;
  DialogBTDeviceSelection dialog(nullptr);
  MessageBoxAnswer box(QMessageBox::Ok);
  dialog.get_form().scanButton->click();
  ASSERT_TRUE(spin_until([&] { return dialog.get_mode() == DialogBTDeviceSelection::Idle; }));
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_NE(box.boxes[0].text.toStdString().find("Cannot search for Bluetooth devices"), std::string::npos);
  EXPECT_TRUE(dialog.get_form().scanButton->isEnabled());
}

TEST_F(SelectionFixture, IdentifyingRenamesTheLineAndLeavesTheManagerAlone) {
  prefs->configure(BluetoothDeviceID(13));
  auto manager = std::make_shared<FakeDevicesManager>();
  BluetoothDevicesManager::set_instance(manager);
  ASSERT_TRUE(manager->connect().ok());
  DialogBTDeviceSelection dialog(nullptr);
  scan(dialog);
  select(dialog, 2);
  testing::internal::CaptureStdout();
  dialog.get_form().identifyButton->click();
  EXPECT_EQ(dialog.get_mode(), DialogBTDeviceSelection::Identifying);
  EXPECT_TRUE(spin_until([&] { return dialog.get_mode() == DialogBTDeviceSelection::Idle; }));
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string name = list_texts(dialog.get_form().deviceList)[2];
  EXPECT_FALSE(name.empty());
  const std::string line = "change display name to : " + name + "\n";
  ASSERT_GE(out.size(), line.size());
  EXPECT_EQ(out.substr(out.size() - line.size()), line);
  EXPECT_EQ(manager->state, BluetoothDevicesManager::Connected);
  // Choosing leaves it connected as well.
  dialog.get_form().pushButton_chooseDevice->click();
  EXPECT_EQ(manager->state, BluetoothDevicesManager::Connected);
}

// A tool that cannot be reached, or never answers until the back end's
// set-up time limit ends the deep scan, gives the dialog back as well.
TEST_F(SelectionFixture, AnIdentificationThatFailsOrNeverEndsGivesTheDialogBack) {
  for (FakeLEController::Answer answer : {FakeLEController::Answer::WithError, FakeLEController::Answer::Never}) {
    connecting = answer;
    DialogBTDeviceSelection dialog(nullptr);
    scan(dialog);
    select(dialog, 2);
    const std::string before = list_texts(dialog.get_form().deviceList)[2];
    dialog.get_form().identifyButton->click();
    EXPECT_EQ(dialog.get_mode(), DialogBTDeviceSelection::Identifying);
    EXPECT_TRUE(spin_until([&] { return dialog.get_mode() == DialogBTDeviceSelection::Idle; }, 45000)) << int(answer);
    EXPECT_TRUE(dialog.get_form().scanButton->isEnabled());
    EXPECT_TRUE(dialog.get_form().identifyButton->isEnabled());
    EXPECT_EQ(list_texts(dialog.get_form().deviceList)[2], before);
  }
}

TEST_F(SelectionFixture, ChoosingShowsTheDeviceAndTheCatalogueInItsOrder) {
  struct Case {
    int row;
    BluetoothDeviceID model;
    std::string name, address;
  };
  DialogBTDeviceSelection dialog(nullptr);
  const auto& f = dialog.get_form();
  scan(dialog);
  const auto catalogue = BluetoothDeviceInfo::get_devices(false);
  for (const Case& c : {Case{0, BluetoothDeviceID(13), "DISTO D3a BT", "00:13:43:A1:B2:C3"},
                        Case{1, BluetoothDeviceID(36), "Foo", "00:00:00:00:00:01"}}) {
    select(dialog, c.row);
    f.pushButton_chooseDevice->click();
    EXPECT_EQ(f.label_deviceName->text().toStdString(), c.name);
    EXPECT_EQ(f.label_deviceAddress->text().toStdString(), c.address);
    ASSERT_EQ(size_t(f.comboBox_deviceModel->count()), catalogue.size());
    EXPECT_EQ(f.comboBox_deviceModel->itemText(0).toStdString(), catalogue[0]->vendor + " -> " + catalogue[0]->model);
    int expected = 0;
    for (size_t i = 0; i < catalogue.size(); ++i)
      if (catalogue[i]->id == c.model) expected = int(i);
    EXPECT_EQ(f.comboBox_deviceModel->currentIndex(), expected);
    EXPECT_TRUE(f.groupBox_selectedDevice->isEnabled());
    EXPECT_TRUE(f.testButton->isEnabled());
    EXPECT_TRUE(f.pushButton_unset->isEnabled());
  }
  // Another model in the box changes nothing.
  f.comboBox_deviceModel->setCurrentIndex(3);
  EXPECT_EQ(f.label_deviceName->text().toStdString(), "Foo");

  f.pushButton_unset->click();
  EXPECT_EQ(f.label_deviceName->text().toStdString(), "---");
  EXPECT_EQ(f.label_deviceAddress->text().toStdString(), "---");
  EXPECT_FALSE(f.testButton->isEnabled());
  EXPECT_FALSE(f.pushButton_unset->isEnabled());
}

TEST_F(SelectionFixture, TestRunsTheDeviceTestForTheChoice) {
  DialogBTDeviceSelection dialog(nullptr);
  scan(dialog);
  select(dialog, 0);
  dialog.get_form().pushButton_chooseDevice->click();
  ModalAnswerer answerer;
  std::string connection;
  bool had_backend = false;
  answerer.then([&](QWidget* w) {
    auto* test = dynamic_cast<QBluetoothDeviceTest*>(w);
    ASSERT_NE(test, nullptr);
    had_backend = test->get_backend() != nullptr;
    connection = test->get_form().label_connection->text().toStdString();
    test->reject();
  });
  dialog.get_form().testButton->click();
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_TRUE(had_backend);
  EXPECT_EQ(connection, "disconnected");
}

TEST_F(SelectionFixture, OkCancelAndClosingLeaveThePreferences) {
  prefs->configure(BluetoothDeviceID(2));
  const BluetoothDeviceSelection before = prefs->bluetooth.active_device;
  for (int how = 0; how < 3; ++how) {
    DialogBTDeviceSelection dialog(nullptr);
    scan(dialog);
    select(dialog, 0);
    dialog.get_form().pushButton_chooseDevice->click();
    if (how == 0) dialog.get_form().buttonBox->button(QDialogButtonBox::Ok)->click();
    if (how == 1) dialog.get_form().buttonBox->button(QDialogButtonBox::Cancel)->click();
    if (how == 2) dialog.close();
    EXPECT_EQ(dialog.result(), how == 0 ? QDialog::Accepted : QDialog::Rejected) << how;
    EXPECT_TRUE(prefs->bluetooth.active_device_is_set) << how;
    EXPECT_EQ(prefs->bluetooth.active_device.mac, before.mac) << how;
    EXPECT_EQ(prefs->bluetooth.active_device.model, before.model) << how;
  }
}

}  // namespace DialogBTDeviceSelectionTest
