/*
 * Exercises the Qt side of a Bluetooth connection: choosing a back end for a selected model,
 * turning a found device into a selection, and a manager that connects, retries and is torn down.
 * The fixture installs preferences that name the device and port makers that yield fake sockets,
 * so a test can drop a link by hand through the socket list. State changes arrive through the Qt
 * event loop, which is why the tests spin until a condition holds instead of checking right after
 * connect().
 */
#include "bluetooth/devices/BluetoothDevicesManager_Qt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>

#include "bluetooth/transport/BluetoothBackend_LE_Qt.h"
#include "bluetooth/transport/BluetoothBackend_RFCOMM_Qt.h"
#include "bluetooth/devices/BluetoothBackendFactory_Qt.h"
#include "bluetooth/protocol/BluetoothProtocol.h"
#include "bluetooth/support/BluetoothTestPrefs.h"
#include "bluetooth/support/FakePortMakers.h"
#include "bluetooth/support/FakeRfcommSocketPort.h"
#include "support/QtSpin.h"

namespace BluetoothDevicesManager_QtTest {

using State = BluetoothDevicesManager::State;

class QtFixture : public testing::Test {
 protected:
  void SetUp() override { AppPreferences::set_instance(prefs); }
  // The instance is shared by the whole process, so it is cleared here to keep one test's
  // preferences out of the next.
  void TearDown() override { AppPreferences::set_instance(nullptr); }

  FakePortMakers ports;
  // Refers into ports, so it has to stay declared after it: members are constructed in order of
  // declaration.
  std::vector<FakeRfcommSocketPort*>& sockets = ports.sockets;
  std::shared_ptr<BluetoothTestPrefs> prefs = std::make_shared<BluetoothTestPrefs>();
};

TEST_F(QtFixture, TheFactoryMakesTheBackEndOfTheModelsTransport) {
  enum class Made { None, LE, RFCOMM };
  struct Case {
    const char* name;
    BluetoothDeviceID model;
    Made made;
  };
  const std::vector<Case> cases = {
      {"model 0", BluetoothDeviceID::Unknown, Made::None},
      {"model outside the table", BluetoothDeviceID(5000), Made::None},
      {"serial model", BluetoothDeviceID(13), Made::RFCOMM},
      {"LE model", BluetoothDeviceID(3), Made::LE},
  };
  for (const auto& c : cases) {
    // Locals die in reverse order, so the back end's handle is released before its QObject parent
    // goes. The other way round, the parent would delete a child that the shared_ptr still holds.
    QObject parent;
    BluetoothDeviceSelection s;
    s.mac = "00:11:22:33:44:55";
    s.name = "tool";
    s.model = c.model;
    std::shared_ptr<BluetoothBackend> backend = create_bluetooth_backend_qt(&parent, s);
    auto* le = dynamic_cast<BluetoothBackend_LE_Qt*>(backend.get());
    auto* rfcomm = dynamic_cast<BluetoothBackend_RFCOMM_Qt*>(backend.get());
    // Each kind is compared in both directions. Model 13 must give a back end that is RFCOMM and
    // also not LE, so a wrong kind fails as surely as a missing one.
    EXPECT_EQ(backend == nullptr, c.made == Made::None) << c.name;
    EXPECT_EQ(le != nullptr, c.made == Made::LE) << c.name;
    EXPECT_EQ(rfcomm != nullptr, c.made == Made::RFCOMM) << c.name;
    if (!backend) continue;
    EXPECT_NE(backend->get_protocol(), nullptr) << c.name;
    const QObject* child = le != nullptr ? static_cast<QObject*>(le) : static_cast<QObject*>(rfcomm);
    EXPECT_EQ(child->parent(), &parent) << c.name;
  }
}

TEST(BluetoothDeviceSelection, MadeFromAFoundDevice) {
  const QBluetoothDeviceInfo info(QBluetoothAddress(QString("00:13:43:A1:B2:C3")), QString::fromUtf8("Gerät 1"), 0);
  const BluetoothDeviceSelection s = make_bluetooth_device_selection(BluetoothDeviceID(13), info);
  EXPECT_EQ(s.mac, "00:13:43:A1:B2:C3");
  EXPECT_EQ(s.uuid, "");
  EXPECT_EQ(s.name, "Gerät 1");
  EXPECT_EQ(s.model, BluetoothDeviceID(13));
}

TEST_F(QtFixture, ALostLinkIsTriedAgainOnTheQtTimer) {
  prefs->configure(BluetoothDeviceID(13));
  BluetoothDevicesManager_Qt manager;
  // With no delay the retry is due as soon as the timer runs, which keeps the test short.
  manager.reconnect_delay_seconds = 0;
  ASSERT_TRUE(manager.connect().ok());
  ASSERT_TRUE(spin_until([&] { return manager.state == State::Connected; }));
  ASSERT_EQ(sockets.size(), 1u);
  sockets.back()->report_disconnected();
  ASSERT_TRUE(spin_until([&] { return manager.state != State::Connected; }));
  // The second socket proves that the retry opened a new link; the Connected state alone would not
  // tell it from the first.
  EXPECT_TRUE(spin_until([&] { return manager.state == State::Connected && sockets.size() == 2; }));
}

TEST_F(QtFixture, DestroyedWhileConnectedDeletesItsBackEndOnce) {
  prefs->configure(BluetoothDeviceID(13));
  // Watches the back end without owning it. A shared_ptr here would keep it alive past the manager
  // and the check for expiry would fail.
  std::weak_ptr<BluetoothBackend> backend;
  {
    BluetoothDevicesManager_Qt manager;
    ASSERT_TRUE(manager.connect().ok());
    ASSERT_TRUE(spin_until([&] { return manager.state == State::Connected; }));
    backend = manager.backend;
    EXPECT_EQ(FakeRfcommSocketPort::alive, 1);
  }
  EXPECT_TRUE(backend.expired());
  EXPECT_EQ(FakeRfcommSocketPort::alive, 0);
}

// This machine has no adapter: the platform's own sockets and controllers fail.
TEST_F(QtFixture, WithoutAnAdapterTheConnectionEndsDisconnectedWithTheBackEndsError) {
  ports.restore();
  for (BluetoothDeviceID model : {BluetoothDeviceID(13), BluetoothDeviceID(3)}) {
    prefs->configure(model);
    BluetoothDevicesManager_Qt manager;
    std::vector<State> seen;
    // Subscribed before connect() so that the first change, to Connecting, is recorded. The handle
    // has to live as long as the recording, because dropping it ends the subscription.
    auto h = manager.state_listeners().subscribe([&](State s) { seen.push_back(s); });
    ASSERT_TRUE(manager.connect().ok());
    EXPECT_TRUE(spin_until([&] { return manager.state == State::Disconnected; }, 40000)) << int(model);
    EXPECT_EQ(seen.front(), State::Connecting) << int(model);
    EXPECT_NE(manager.get_last_connection_error(), nullptr) << int(model);
    EXPECT_EQ(manager.reconnect_mode, 0) << int(model);
  }
}

}  // namespace BluetoothDevicesManager_QtTest
