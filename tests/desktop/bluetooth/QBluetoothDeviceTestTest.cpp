#include "desktop/bluetooth/QBluetoothDeviceTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include "bluetooth/devices/VNError_CouldNotCreateBluetoothDevice.h"
#include "bluetooth/protocol/BluetoothProtocol.h"
#include "bluetooth/support/BluetoothTestPrefs.h"
#include "bluetooth/support/FakeDevicesManager.h"
#include "bluetooth/support/FakePortMakers.h"
#include "bluetooth/support/FakeRfcommSocketPort.h"
#include "desktop/support/EnglishTexts.h"
#include "editcore/units/Dimension.h"
#include "support/QtSpin.h"

namespace QBluetoothDeviceTestTest {

const auto kLeicaD3a = BluetoothDeviceID(13);   // serial, no remote commands
const auto kBoschGLM100 = BluetoothDeviceID(2);  // serial, remote trigger

BluetoothDeviceSelection tool(BluetoothDeviceID model) {
  BluetoothDeviceSelection s;
  s.mac = "00:13:43:A1:B2:C3";
  s.name = "tool";
  s.model = model;
  return s;
}

std::string text_of(const QLabel* label) { return label->text().toStdString(); }
std::string text_of(const QPushButton* button) { return button->text().toStdString(); }

class DeviceTestFixture : public testing::Test {
 protected:
  void SetUp() override { AppPreferences::set_instance(prefs); }
  void TearDown() override {
    BluetoothDevicesManager::set_instance(nullptr);
    AppPreferences::set_instance(nullptr);
  }
  // Presses connect and waits for the state the fake socket's answer leads to.
  void press_connect(QBluetoothDeviceTest& dialog, BluetoothBackend::State until) {
    dialog.get_form().pushButton_connect->click();
    ASSERT_TRUE(spin_until([&] { return dialog.get_backend()->get_state() == until; }));
  }
  static void deliver(QBluetoothDeviceTest& dialog, const BluetoothResponseCPP& r) {
    dialog.get_backend()->get_protocol()->response_listeners().dispatch(r);
  }

  ScopedEnglishTexts texts;
  std::shared_ptr<BluetoothTestPrefs> prefs = std::make_shared<BluetoothTestPrefs>();
  FakePortMakers ports;
  std::vector<FakeRfcommSocketPort*>& sockets = ports.sockets;
};

TEST_F(DeviceTestFixture, OpensDisconnectedWithItsTexts) {
  QBluetoothDeviceTest dialog(tool(kLeicaD3a), nullptr);
  const auto& f = dialog.get_form();
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Bluetooth Device Test");
  EXPECT_EQ(text_of(f.label_connectionDescr), "Connection:");
  EXPECT_EQ(text_of(f.label_receivedValueDescr), "Received value:");
  EXPECT_EQ(text_of(f.label_connection), "disconnected");
  EXPECT_EQ(text_of(f.label_receivedValue), "-");
  EXPECT_EQ(text_of(f.pushButton_connect), "Connect");
  EXPECT_EQ(text_of(f.pushButton_trigger), "Remote trigger");
  EXPECT_TRUE(f.pushButton_connect->isEnabled());
  EXPECT_FALSE(f.pushButton_trigger->isEnabled());
  EXPECT_TRUE(sockets.empty());  // it does not connect by itself
}

TEST_F(DeviceTestFixture, OpeningEndsTheManagersConnection) {
  prefs->configure(kLeicaD3a);
  auto manager = std::make_shared<FakeDevicesManager>();
  BluetoothDevicesManager::set_instance(manager);
  ASSERT_TRUE(manager->connect().ok());
  ASSERT_EQ(manager->state, BluetoothDevicesManager::Connected);
  QBluetoothDeviceTest dialog(tool(kLeicaD3a), nullptr);
  EXPECT_EQ(manager->state, BluetoothDevicesManager::Disconnected);
  EXPECT_EQ(manager->rfcomm_backend()->get_disconnect_calls(), 1);
  EXPECT_EQ(text_of(dialog.get_form().label_connection), "disconnected");
}

// A lost link waiting for its next attempt is not taken up again behind
// the dialog's back: the scheduled attempt finds the reconnection ended.
TEST_F(DeviceTestFixture, OpeningWhileTheManagerWaitsToReconnectEndsTheReconnection) {
  prefs->configure(kLeicaD3a);
  auto manager = std::make_shared<FakeDevicesManager>();
  BluetoothDevicesManager::set_instance(manager);
  ASSERT_TRUE(manager->connect().ok());
  manager->rfcomm_backend()->link_closed();
  ASSERT_EQ(manager->state, BluetoothDevicesManager::WaitingForReconnect);
  QBluetoothDeviceTest dialog(tool(kLeicaD3a), nullptr);
  EXPECT_EQ(manager->state, BluetoothDevicesManager::Disconnected);
  manager->fire_reconnect();
  EXPECT_EQ(manager->state, BluetoothDevicesManager::Disconnected);
  EXPECT_EQ(manager->backends_made, 1);
}

TEST_F(DeviceTestFixture, ThreadsThroughTheStates) {
  struct Row {
    BluetoothDeviceID model;
    bool trigger_when_connected;
  };
  for (const Row& row : {Row{kLeicaD3a, false}, Row{kBoschGLM100, true}}) {
    SCOPED_TRACE(int(row.model));
    ports.answer = FakeRfcommSocketPort::Answer::Later;
    ports.closing = FakeRfcommSocketPort::Closing::Later;
    QBluetoothDeviceTest dialog(tool(row.model), nullptr);
    const auto& f = dialog.get_form();
    f.pushButton_connect->click();
    EXPECT_EQ(text_of(f.label_connection), "connecting");
    EXPECT_EQ(text_of(f.pushButton_connect), "Connect");
    EXPECT_FALSE(f.pushButton_connect->isEnabled());
    EXPECT_FALSE(f.pushButton_trigger->isEnabled());

    sockets.back()->report_connected();
    ASSERT_TRUE(spin_until([&] { return dialog.get_backend()->get_state() == BluetoothBackend::Connected; }));
    EXPECT_EQ(text_of(f.label_connection), "connected");
    EXPECT_EQ(text_of(f.pushButton_connect), "Disconnect");
    EXPECT_TRUE(f.pushButton_connect->isEnabled());
    EXPECT_EQ(f.pushButton_trigger->isEnabled(), row.trigger_when_connected);

    f.pushButton_connect->click();
    EXPECT_EQ(text_of(f.label_connection), "disconnecting");
    EXPECT_EQ(text_of(f.pushButton_connect), "Disconnect");
    EXPECT_FALSE(f.pushButton_connect->isEnabled());
    EXPECT_FALSE(f.pushButton_trigger->isEnabled());

    sockets.back()->report_disconnected();
    ASSERT_TRUE(spin_until([&] { return dialog.get_backend()->get_state() == BluetoothBackend::Disconnected; }));
    EXPECT_EQ(text_of(f.label_connection), "disconnected");
    EXPECT_EQ(text_of(f.pushButton_connect), "Connect");
    EXPECT_TRUE(f.pushButton_connect->isEnabled());
  }
}

TEST_F(DeviceTestFixture, TheTriggerWritesTheModelsTriggerFrame) {
  QBluetoothDeviceTest dialog(tool(kBoschGLM100), nullptr);
  press_connect(dialog, BluetoothBackend::Connected);
  sockets.back()->calls.clear();
  dialog.get_form().pushButton_trigger->click();
  EXPECT_EQ(sockets.back()->calls, (std::vector<std::string>{"write c0500241" "02bc"}));
}

TEST_F(DeviceTestFixture, AValueFromTheToolIsShownInItsOwnFormat) {
  QBluetoothDeviceTest dialog(tool(kLeicaD3a), nullptr);
  press_connect(dialog, BluetoothBackend::Connected);
  const std::string line = "31..00+00001234 \r\n";
  sockets.back()->send({line.begin(), line.end()});
  ASSERT_TRUE(spin_until([&] { return text_of(dialog.get_form().label_receivedValue) != "-"; }));
  EXPECT_EQ(text_of(dialog.get_form().label_receivedValue), "1.234 m");
}

TEST_F(DeviceTestFixture, ValueTextsWithOrigins) {
  enum class Shown { Previous, Value };  // the length shown before stays, or the response's value
  struct Case {
    const char* name;
    UnitClass unit_class;
    uint32_t flags;
    int32_t origin;
    bool error;
    bool empty;
    Shown shown;
    std::string suffix;
  };
  const std::vector<Case> cases = {
      {"origin 0", UnitClass::Length, 0, 0, false, false, Shown::Value, ""},
      {"origin 1", UnitClass::Length, 0, 1, false, false, Shown::Value, " (front)"},
      {"origin 2", UnitClass::Length, 0, 2, false, false, Shown::Value, " (back)"},
      {"origin 3", UnitClass::Length, 0, 3, false, false, Shown::Value, " (back-extension)"},
      {"origin 4", UnitClass::Length, 0, 4, false, false, Shown::Value, " (mount)"},
      {"origin 5", UnitClass::Length, 0, 5, false, false, Shown::Value, ""},
      {"an error", UnitClass::Length, 0, 2, true, false, Shown::Previous, ""},
      {"neither value nor error", UnitClass::Length, 0, 0, false, true, Shown::Previous, ""},
      {"an angle flagged 1", UnitClass::Angle, 1, 0, false, false, Shown::Previous, ""},
      {"an angle", UnitClass::Angle, 0, 1, false, false, Shown::Value, " (front)"},
      {"a length flagged 1", UnitClass::Length, 1, 0, false, false, Shown::Value, ""},
  };
  const DimensionFormat format;
  QBluetoothDeviceTest dialog(tool(kLeicaD3a), nullptr);
  for (const auto& c : cases) {
    // Each case starts from a shown length of 1234 mm.
    deliver(dialog, BluetoothProtocol::make_value_response(UnitClass::Length, 1234, format));
    const std::string previous = text_of(dialog.get_form().label_receivedValue);
    ASSERT_NE(previous, "-");
    BluetoothResponseCPP r;
    if (c.error) {
      r = BluetoothProtocol::make_device_error_response(7);
      r.origin_position = c.origin;
    } else if (!c.empty) {
      r = BluetoothProtocol::make_value_response(c.unit_class, 30, format, c.flags, c.origin);
    }
    deliver(dialog, r);
    const std::string expected =
        c.shown == Shown::Previous ? previous : r.value->get_displayed_value().to_string(r.value->format()) + c.suffix;
    EXPECT_EQ(text_of(dialog.get_form().label_receivedValue), expected) << c.name;
    if (c.shown == Shown::Value) {
      EXPECT_NE(expected, previous) << c.name;
    }
  }
}

TEST_F(DeviceTestFixture, WithoutABackEndNothingCanBePressed) {
  auto manager = std::make_shared<FakeDevicesManager>();
  BluetoothDevicesManager::set_instance(manager);
  for (BluetoothDeviceID model : {BluetoothDeviceID::Unknown, BluetoothDeviceID(5000)}) {
    QBluetoothDeviceTest dialog(tool(model), nullptr);
    const auto& f = dialog.get_form();
    EXPECT_EQ(dialog.get_backend(), nullptr);
    EXPECT_FALSE(f.pushButton_connect->isEnabled());
    EXPECT_FALSE(f.pushButton_trigger->isEnabled());
    EXPECT_EQ(text_of(f.label_connection), VNError_CouldNotCreateBluetoothDevice().get_message());
  }
}

TEST_F(DeviceTestFixture, NoManagerInstalled) {
  QBluetoothDeviceTest dialog(tool(kLeicaD3a), nullptr);
  EXPECT_EQ(text_of(dialog.get_form().label_connection), "disconnected");
}

TEST_F(DeviceTestFixture, ClosingWhileConnectedReleasesTheBackEnd) {
  prefs->configure(kLeicaD3a);
  auto manager = std::make_shared<FakeDevicesManager>();
  BluetoothDevicesManager::set_instance(manager);
  std::weak_ptr<BluetoothBackend> backend;
  {
    QBluetoothDeviceTest dialog(tool(kLeicaD3a), nullptr);
    press_connect(dialog, BluetoothBackend::Connected);
    backend = dialog.get_backend();
    EXPECT_EQ(FakeRfcommSocketPort::alive, 1);
    dialog.get_form().buttonBox->button(QDialogButtonBox::Close)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  EXPECT_TRUE(backend.expired());
  EXPECT_EQ(FakeRfcommSocketPort::alive, 0);
  EXPECT_EQ(manager->state, BluetoothDevicesManager::Disconnected);
  EXPECT_EQ(manager->backends_made, 0);
}

}  // namespace QBluetoothDeviceTestTest
