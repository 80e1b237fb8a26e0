#include "desktop/toolbars/QtBluetoothToolbar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include "base/core/VNError_BluetoothError.h"
#include "bluetooth/transport/VNError_BluetoothLE_Qt.h"
#include "bluetooth/protocol/BluetoothProtocol.h"
#include "bluetooth/support/BluetoothTestPrefs.h"
#include "bluetooth/support/FakeDevicesManager.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/PopupMenuAnswer.h"
#include "library/prefs/PreferencesChangeDispatch.h"
#include "support/QtSpin.h"

namespace QtBluetoothToolbarTest {

using State = BluetoothDevicesManager::State;

const auto kLeicaD3a = BluetoothDeviceID(13);    // serial, no remote commands
const auto kBoschGLM100 = BluetoothDeviceID(2);  // serial, remote trigger
const auto kBoschGLM120 = BluetoothDeviceID(3);  // LE

QImage picture(const QIcon& icon) { return icon.pixmap(24, 24).toImage(); }
QImage picture(const char* path) { return QIcon(path).pixmap(24, 24).toImage(); }

BluetoothResponseCPP length(double mm, uint32_t flags = 0) {
  DimensionFormat f;
  return BluetoothProtocol::make_value_response(UnitClass::Length, mm, f, flags);
}

std::string text_of(const Dimension& d) { return d.get_displayed_value().to_string(d.format()); }

class ToolbarFixture : public testing::Test {
 protected:
  void SetUp() override {
    AppPreferences::set_instance(prefs);
    BluetoothDevicesManager::set_instance(manager);
  }
  void TearDown() override {
    QtBluetoothToolbar::set_preferences_opener(nullptr);
    BluetoothDevicesManager::set_instance(nullptr);
    AppPreferences::set_instance(nullptr);
  }
  void connect_to(BluetoothDeviceID model) {
    prefs->configure(model);
    ASSERT_TRUE(manager->connect().ok());
    ASSERT_EQ(manager->state, State::Connected);
  }

  ScopedEnglishTexts texts;
  std::shared_ptr<BluetoothTestPrefs> prefs = std::make_shared<BluetoothTestPrefs>();
  std::shared_ptr<FakeDevicesManager> manager = std::make_shared<FakeDevicesManager>();
};

TEST_F(ToolbarFixture, TheButtonsMirrorTheManagersStates) {
  struct Row {
    const char* name;
    BluetoothDeviceID model;  // connected to, or 0 for a state set directly
    State state;
    const char* icon;  // empty: a searching icon
    std::string tool_tip;
    bool trigger;
    std::string trigger_tip;
  };
  const std::string trigger_tip = "Trigger laser remotely";
  const std::vector<Row> rows = {
      {"disconnected", BluetoothDeviceID::Unknown, State::Disconnected, ":/icons/bluetooth/bluetooth_inactive.svg",
       "Connect to Bluetooth device. (Disconnected)", false, trigger_tip},
      {"connecting", BluetoothDeviceID::Unknown, State::Connecting, "", "Trying to connect to device.", false, trigger_tip},
      {"waiting", BluetoothDeviceID::Unknown, State::WaitingForReconnect, ":/icons/bluetooth/bluetooth_reconnect.svg",
       "Will try to reconnect after a small pause.", false, trigger_tip},
      {"connected, trigger", kBoschGLM100, State::Connected, ":/icons/bluetooth/bluetooth_connected.svg",
       "Connected. Click to disconnect.", true, trigger_tip},
      {"connected, no remote commands", kLeicaD3a, State::Connected, ":/icons/bluetooth/bluetooth_connected.svg",
       "Connected. Click to disconnect.", false, "The device does not support remote triggering."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    manager = std::make_shared<FakeDevicesManager>();
    BluetoothDevicesManager::set_instance(manager);
    QtBluetoothToolbar bar(nullptr);
    if (r.model != BluetoothDeviceID::Unknown)
      connect_to(r.model);
    else
      manager->set_state(r.state);
    if (*r.icon != 0) {
      EXPECT_EQ(picture(bar.get_connect_button()->icon()), picture(r.icon));
    } else {
      EXPECT_EQ(picture(bar.get_connect_button()->icon()), picture(":/icons/bluetooth/bluetooth_searching1.svg"));
    }
    EXPECT_EQ(bar.get_connect_button()->toolTip().toStdString(), r.tool_tip);
    EXPECT_TRUE(bar.get_connect_button()->isEnabled());
    EXPECT_EQ(bar.get_trigger_button()->isEnabled(), r.trigger);
    EXPECT_EQ(bar.get_trigger_button()->toolTip().toStdString(), r.trigger_tip);
    EXPECT_EQ(picture(bar.get_trigger_button()->icon()), picture(":/icons/bluetooth/bluetooth_trigger_no_BT_icon_24.svg"));
    EXPECT_EQ(bar.get_history_button()->toolTip().toStdString(), "Measures history");
    EXPECT_FALSE(bar.get_history_button()->isEnabled());
    manager->set_state(State::Disconnected);
  }
}

TEST_F(ToolbarFixture, ConnectingStepsThroughTheSearchingIconsAndStopsWhenItEnds) {
  QtBluetoothToolbar bar(nullptr);
  const QImage icons[3] = {picture(":/icons/bluetooth/bluetooth_searching1.svg"),
                           picture(":/icons/bluetooth/bluetooth_searching2.svg"),
                           picture(":/icons/bluetooth/bluetooth_searching3.svg")};
  EXPECT_NE(icons[0], icons[1]);
  manager->set_state(State::Connecting);
  EXPECT_EQ(picture(bar.get_connect_button()->icon()), icons[0]);
  EXPECT_EQ(bar.get_animation_index(), 1);
  for (int step = 1; step <= 3; ++step) {
    ASSERT_TRUE(spin_until([&] { return bar.get_animation_index() == (step + 1) % 3; }, 2000)) << step;
    EXPECT_EQ(picture(bar.get_connect_button()->icon()), icons[step % 3]) << step;
  }
  manager->set_state(State::Disconnected);
  const int index = bar.get_animation_index();
  // The tick still pending repeats the disconnected state and schedules nothing.
  spin_until([] { return false; }, 3 * QtBluetoothToolbar::animation_step_ms);
  EXPECT_EQ(bar.get_animation_index(), index);
  EXPECT_EQ(picture(bar.get_connect_button()->icon()), picture(":/icons/bluetooth/bluetooth_inactive.svg"));
  // A later connecting phase goes on with the next icon.
  manager->set_state(State::Connecting);
  EXPECT_EQ(picture(bar.get_connect_button()->icon()), icons[index]);
  manager->set_state(State::Disconnected);
}

TEST_F(ToolbarFixture, TheConnectButtonConnectsAndDisconnects) {
  prefs->configure(kLeicaD3a);
  QtBluetoothToolbar bar(nullptr);
  bar.get_connect_button()->click();
  EXPECT_EQ(manager->state, State::Connected);
  bar.get_connect_button()->click();
  EXPECT_EQ(manager->state, State::Disconnected);
  EXPECT_EQ(manager->backends_made, 1);
  // While connecting or waiting to reconnect, a click disconnects as well.
  for (State s : {State::Connecting, State::WaitingForReconnect}) {
    manager->set_state(s);
    manager->reconnect_mode = 2;
    bar.get_connect_button()->click();
    EXPECT_EQ(manager->reconnect_mode, 0) << int(s);
    manager->set_state(State::Disconnected);
  }
}

TEST_F(ToolbarFixture, TheTriggerSendsOnlyWhenConnectedToAToolThatTakesIt) {
  struct Row {
    const char* name;
    BluetoothDeviceID model;
    bool connected;
    size_t writes;
  };
  for (const Row& r : {Row{"GLM100 connected", kBoschGLM100, true, 1}, Row{"GLM100 disconnected", kBoschGLM100, false, 0},
                       Row{"D3a connected", kLeicaD3a, true, 0}}) {
    manager = std::make_shared<FakeDevicesManager>();
    BluetoothDevicesManager::set_instance(manager);
    QtBluetoothToolbar bar(nullptr);
    connect_to(r.model);
    FakeBackend_RFCOMM* backend = manager->rfcomm_backend();
    if (!r.connected) manager->set_state(State::Disconnected);
    backend->clear_writes();
    // Pressed directly: the disabled button would take no click.
    bar.get_trigger_button()->setEnabled(true);
    bar.get_trigger_button()->click();
    ASSERT_EQ(backend->get_writes().size(), r.writes) << r.name;
    if (r.writes != 0) {
      EXPECT_EQ(backend->get_writes()[0], (std::vector<uint8_t>{0xC0, 0x50, 0x02, 0x41, 0x02, 0xBC})) << r.name;
    }
  }
}

TEST_F(ToolbarFixture, TheHistoryKeepsTheTenNewestValues) {
  QtBluetoothToolbar bar(nullptr);
  for (int i = 1; i <= 11; ++i) manager->deliver_response(length(i * 100));
  ASSERT_EQ(bar.get_measures_history().size(), 10u);
  EXPECT_DOUBLE_EQ(bar.get_measures_history().front().get_value().value, 1100);
  EXPECT_DOUBLE_EQ(bar.get_measures_history().back().get_value().value, 200);
  EXPECT_TRUE(bar.get_history_button()->isEnabled());

  // Errors, re-sent values and empty responses leave it as it is.
  manager->deliver_response(BluetoothProtocol::make_device_error_response(3));
  manager->deliver_response(length(5, BluetoothResponseCPP::flag_from_history));
  manager->deliver_response(BluetoothResponseCPP{});
  EXPECT_EQ(bar.get_measures_history().size(), 10u);
  EXPECT_DOUBLE_EQ(bar.get_measures_history().front().get_value().value, 1100);

  // An entry is a copy: the received value changing later does not reach it.
  BluetoothResponseCPP r = length(7);
  manager->deliver_response(r);
  r.value->set_value(DimensionValue());
  EXPECT_DOUBLE_EQ(bar.get_measures_history().front().get_value().value, 7);
}

TEST_F(ToolbarFixture, TheMenuListsNewestFirstAndReSendsWithoutANewEntry) {
  QtBluetoothToolbar bar(nullptr);
  for (double mm : {100.0, 200.0, 300.0}) manager->deliver_response(length(mm));
  std::vector<std::string> listed;
  std::vector<BluetoothResponseCPP> heard;
  auto h = manager->response_listeners().subscribe([&](BluetoothResponseCPP r) { heard.push_back(r); });
  const std::string second = text_of(bar.get_measures_history()[1]);
  answer_next_popup_menu([&](QMenu* menu) {
    for (QAction* a : menu->actions()) listed.push_back(a->isSeparator() ? "|" : a->text().toStdString());
    menu_action_named(menu, second.c_str())->trigger();
    menu->close();
  });
  bar.get_history_button()->click();
  const std::vector<std::string> expected = {text_of(bar.get_measures_history()[0]), second,
                                             text_of(bar.get_measures_history()[2]), "|", "Clear"};
  EXPECT_EQ(listed, expected);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].flags, uint32_t(BluetoothResponseCPP::flag_from_history));
  EXPECT_FALSE(heard[0].error);
  EXPECT_DOUBLE_EQ(heard[0].value->get_value().value, 200);
  EXPECT_EQ(bar.get_measures_history().size(), 3u);
  EXPECT_DOUBLE_EQ(bar.get_measures_history()[1].get_value().value, 200);
  EXPECT_EQ(manager->state, State::Disconnected);  // re-sent while disconnected

  answer_next_popup_menu([&](QMenu* menu) {
    menu_action_named(menu, "Clear")->trigger();
    menu->close();
  });
  bar.get_history_button()->click();
  EXPECT_TRUE(bar.get_measures_history().empty());
  EXPECT_FALSE(bar.get_history_button()->isEnabled());
  manager->deliver_response(length(1));
  EXPECT_TRUE(bar.get_history_button()->isEnabled());
}

TEST_F(ToolbarFixture, WithoutAToolTheBoxOffersTheSettings) {
  struct Row {
    const char* name;
    bool open;
    std::vector<int> sections;
  };
  for (const Row& r : {Row{"Open settings", true, {5}}, Row{"Cancel", false, {}}}) {
    std::vector<int> sections;
    QWidget* parent_seen = nullptr;
    QtBluetoothToolbar::set_preferences_opener([&](QWidget* parent, int section) {
      parent_seen = parent;
      sections.push_back(section);
    });
    QtBluetoothToolbar bar(nullptr);
    ModalAnswerer answerer;
    std::string title, text;
    answerer.then([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle().toStdString();
      text = box->text().toStdString();
      EXPECT_EQ(box->icon(), QMessageBox::Information);
      for (QAbstractButton* b : box->buttons()) {
        const bool is_open = b->text().toStdString() == "Open settings";
        if (is_open == r.open) {
          b->click();
          return;
        }
      }
    });
    bar.get_connect_button()->click();
    EXPECT_EQ(answerer.answered(), 1) << r.name;
    EXPECT_EQ(title, "No Bluetooth Device Configured") << r.name;
    EXPECT_EQ(text, "You have not yet configured any Bluetooth laser distance meter.\n\nPlease select your device in the settings.")
        << r.name;
    EXPECT_EQ(sections, r.sections) << r.name;
    if (r.open) {
      EXPECT_EQ(parent_seen, &bar) << r.name;
    }
    EXPECT_EQ(manager->state, State::Disconnected) << r.name;
  }
}

TEST_F(ToolbarFixture, AToolWithoutBackEndIsShownInTheErrorBox) {
  prefs->configure(BluetoothDeviceID::Unknown);
  QtBluetoothToolbar bar(nullptr);
  ModalAnswerer answerer;
  std::string text;
  answerer.then([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    text = box->text().toStdString();
    box->accept();
  });
  bar.get_connect_button()->click();
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_NE(text.find("cannot be used"), std::string::npos) << text;
  EXPECT_EQ(manager->state, State::Disconnected);
}

TEST_F(ToolbarFixture, AFailedConnectionIsShownInTheToolTipUntilTheNextAttempt) {
  prefs->configure(kBoschGLM120);
  manager->le_enable = FakeBackend_LE::Completion::Never;
  QtBluetoothToolbar bar(nullptr);
  bar.get_connect_button()->click();
  ASSERT_EQ(manager->state, State::Connecting);
  const VNErrorPtr error = std::make_shared<VNError_BluetoothLE_Qt>("connection failed");
  manager->le_backend()->error_listeners().dispatch(error);
  manager->le_backend()->link_closed();
  const std::string tip = bar.get_connect_button()->toolTip().toStdString();
  EXPECT_EQ(tip, "Connect to Bluetooth device. (Disconnected)\n" + error->get_message());
  bar.get_connect_button()->click();
  EXPECT_EQ(bar.get_connect_button()->toolTip().toStdString(), "Trying to connect to device.");
  manager->disconnect();
  manager->le_backend()->link_closed();
  EXPECT_EQ(bar.get_connect_button()->toolTip().toStdString(), "Connect to Bluetooth device. (Disconnected)");
}

TEST_F(ToolbarFixture, OnlyANoticeOfTheActiveDeviceUpdatesTheButtons) {
  QtBluetoothToolbar bar(nullptr);
  // The state changed without telling anyone.
  manager->state = State::WaitingForReconnect;
  notify_preferences_changed(PreferencesChangedItem::Camera);
  EXPECT_EQ(bar.get_connect_button()->toolTip().toStdString(), "Connect to Bluetooth device. (Disconnected)");
  notify_preferences_changed(PreferencesChangedItem::BluetoothDevice);
  EXPECT_EQ(bar.get_connect_button()->toolTip().toStdString(), "Will try to reconnect after a small pause.");
  manager->state = State::Disconnected;
}

TEST_F(ToolbarFixture, WithoutAManagerTheButtonsDoNothing) {
  BluetoothDevicesManager::set_instance(nullptr);
  QtBluetoothToolbar bar(nullptr);
  EXPECT_EQ(bar.get_connect_button()->toolTip().toStdString(), "Connect to Bluetooth device. (Disconnected)");
  ModalAnswerer answerer;
  bar.get_connect_button()->click();
  bar.get_trigger_button()->setEnabled(true);
  bar.get_trigger_button()->click();
  spin_until([] { return false; }, 50);
  EXPECT_EQ(answerer.answered(), 0);
}

TEST_F(ToolbarFixture, DestroyedWhileConnectedNoListHoldsIt) {
  connect_to(kLeicaD3a);
  {
    QtBluetoothToolbar bar(nullptr);
    EXPECT_EQ(manager->state_listeners().size(), 1u);
  }
  manager->set_state(State::Connecting);
  manager->deliver_response(length(1));
  notify_preferences_changed(PreferencesChangedItem::BluetoothDevice);
  EXPECT_EQ(manager->state_listeners().size(), 0u);
  EXPECT_EQ(manager->response_listeners().size(), 0u);
  spin_until([] { return false; }, 2 * QtBluetoothToolbar::animation_step_ms);
}

}  // namespace QtBluetoothToolbarTest
