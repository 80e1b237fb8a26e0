// The Bluetooth tool's road through the real program in this process: the
// tool bar's connect button without a configured tool offers the settings
// in the no-device box, which open on the Bluetooth page, where a scan gives
// the page back (on this machine after telling that there is no adapter); with a tool in the configuration file, connecting on
// this machine (no adapter) ends in the disconnected state, the failure in
// the tool tip, with no dialog and the program still answering. Help ›
// "Test Bluetooth" runs the device selection dialog, whose scan comes back,
// and leaves the configured tool as it was.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include "base/files/StoredTextCodec.h"
#include "bluetooth/devices/BluetoothDevicesManager.h"
#include "desktop/bluetooth/DialogBTDeviceSelection.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/prefs/PreferencesPage_Bluetooth.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/startup/ApplicationNames.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_Bluetooth.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "ProgramHome.h"
#include "RoadSteps.h"

namespace bluetooth_road_test {

const QString kDisconnected = "Connect to Bluetooth device. (Disconnected)";
const QString kConnecting = "Trying to connect to device.";

// What one run showed.
struct Seen {
  std::vector<BluetoothDevicesManager::State> states;  // the manager's, in order
  std::vector<QString> tool_tips;  // the connect button's at each state
  QString final_tool_tip;
  std::vector<QString> boxes;      // titles of the message boxes, in order
  std::vector<QString> box_texts;  // their texts
  QString box_text;                // the first box's text
  int32_t section = 0;             // the preferences dialog's section when it came up
  bool scanned = false;            // Scan was pressed on the Bluetooth page
  bool scan_settled = false;       // the page came back to idle with Scan enabled
  bool answered_after = false;     // the event loop still ran after the end state
  bool dialog_at_end = false;      // a modal widget was open at the end
};

QToolButton* connect_button() {
  MainWindow* main = MainWindow::get_instance();
  auto* bar = main ? main->findChild<QToolBar*>("Bluetooth-Toolbar") : nullptr;
  return bar ? bar->findChild<QToolButton*>("bluetooth-connect") : nullptr;
}

class BluetoothRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    use_program_home(root_.path());
    // An earlier run in this process loaded its own configuration files.
    ConfigFileRegistry::get_instance().reset();
  }
  // The next run in this process reads its own files, and finds no tool
  // chosen: the preferences outlive the program's run.
  void TearDown() override {
    ConfigFileRegistry::get_instance().reset();
    if (AppPreferences* prefs = AppPreferences::get_instance()) prefs->bluetooth_prefs().active_device_is_set = false;
  }

  // The configuration file with a Bluetooth group naming a Leica D3a at an
  // address nobody answers, or naming no tool. (The program's preferences
  // live as long as this process: a group without a tool clears the last run's.)
  void store_bluetooth_group(bool with_tool) {
    nlohmann::json group = {{"use-dimension-format-from-device", true}};
    if (with_tool)
      group["active-device"] = {{"mac", "00:13:43:A1:B2:C3"}, {"uuid", ""}, {"name", "DISTO D3a BT"},
                                {"model", "leica-d3a-bt"}};
    const nlohmann::json file = {
        {"filetype", "Vindral-config-file"}, {"version", 1}, {"preferences", {{"bluetooth", group}}}};
    const QString settings = root_.path() + "/config/" + kOrganizationName + "/Vindral/settings";
    ASSERT_TRUE(QDir().mkpath(settings));
    auto bytes = StoredTextCodec::encode(file.dump(), 1);
    ASSERT_TRUE(bytes.ok());
    QFile out(settings + "/preferences.cfg");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(bytes.value().data()), static_cast<qint64>(bytes.value().size()));
  }

  // Starts the program; once the main window shows, clicks connect and
  // follows the manager's states and the tool tip they leave until the state
  // is disconnected again (bounded), then closes the window.
  // With open_settings, "Open settings" answers the no-device box; on the
  // Bluetooth page Scan is pressed, and the dialog is cancelled once the page
  // is idle again (bounded).
  int run(Seen& seen, bool open_settings = false) {
    return road_steps::run_program_with([&seen, open_settings] {
      MainWindow* main = MainWindow::get_instance();
      auto manager = BluetoothDevicesManager::get_instance();
      if (!manager) return;
      auto clicked = std::make_shared<bool>(false);
      auto listener = manager->state_listeners().subscribe([&seen](BluetoothDevicesManager::State s) {
        seen.states.push_back(s);
        if (QToolButton* b = connect_button()) seen.tool_tips.push_back(b->toolTip());
      });
      auto* timer = new QTimer(main);
      auto* clock = new QElapsedTimer();
      clock->start();
      QObject::connect(timer, &QTimer::timeout, [&seen, timer, clock, clicked, listener, manager, open_settings] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          seen.boxes.push_back(box->windowTitle());
          seen.box_texts.push_back(box->text());
          if (seen.boxes.size() == 1) seen.box_text = box->text();
          // The no-device box's "Open settings" accepts; any other box is closed.
          const bool accept = open_settings && seen.boxes.size() == 1;
          QAbstractButton* answer = nullptr;
          for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == (accept ? QMessageBox::AcceptRole : QMessageBox::RejectRole)) answer = b;
          if (!answer && !accept && !box->buttons().isEmpty()) answer = box->buttons().front();
          if (answer) answer->click();
          return;
        }
        if (auto* dialog = qobject_cast<QtDialogPreferences*>(QApplication::activeModalWidget())) {
          if (seen.section == 0) seen.section = dialog->section_on_display();
          auto* page = dynamic_cast<PreferencesPage_Bluetooth*>(dialog->page_on_display());
          if (!page) return;
          if (!seen.scanned) {
            seen.scanned = true;
            page->get_form().scanButton->click();
            return;
          }
          const bool settled =
              page->get_mode() == PreferencesPage_Bluetooth::Idle && page->get_form().scanButton->isEnabled();
          if (!settled && clock->elapsed() < 60000) return;
          seen.scan_settled = settled;
          dialog->reject();
          return;
        }
        const bool done = *clicked && !seen.states.empty() &&
                          manager->state == BluetoothDevicesManager::Disconnected;
        if (!done && clock->elapsed() < 60000) return;
        // Another turn of the loop after the end: the program answers.
        seen.answered_after = true;
        seen.dialog_at_end = QApplication::activeModalWidget() != nullptr;
        if (QToolButton* b = connect_button()) seen.final_tool_tip = b->toolTip();
        timer->stop();
        delete clock;
        MainWindow::get_instance()->close();
      });
      timer->start(50);
      // The click may open the no-device box's own loop: posted, so that the timer answers it.
      QTimer::singleShot(200, main, [clicked] {
        *clicked = true;
        if (QToolButton* b = connect_button()) b->click();
      });
    });
  }

  QTemporaryDir root_;
};

TEST_F(BluetoothRoad, WithoutAToolTheBoxOffersTheSettings) {
  store_bluetooth_group(false);
  Seen seen;
  EXPECT_EQ(run(seen), 0);
  ASSERT_EQ(seen.boxes.size(), 1u);
  EXPECT_EQ(seen.boxes[0], "No Bluetooth Device Configured");
  EXPECT_TRUE(seen.box_text.startsWith("You have not yet configured any Bluetooth laser distance meter."));
  EXPECT_EQ(seen.states, (std::vector<BluetoothDevicesManager::State>{BluetoothDevicesManager::Connecting,
                                                                      BluetoothDevicesManager::Disconnected}));
  EXPECT_EQ(seen.final_tool_tip, kDisconnected);
  EXPECT_TRUE(seen.answered_after);
  EXPECT_FALSE(seen.dialog_at_end);
}

TEST_F(BluetoothRoad, OpenSettingsShowsTheBluetoothPageWhoseScanComesBack) {
  store_bluetooth_group(false);
  Seen seen;
  EXPECT_EQ(run(seen, true), 0);
  ASSERT_GE(seen.boxes.size(), 1u);
  EXPECT_EQ(seen.boxes[0], "No Bluetooth Device Configured");
  EXPECT_EQ(seen.section, 5);
  EXPECT_TRUE(seen.scanned);
  EXPECT_TRUE(seen.scan_settled);
  // Without an adapter the scan's error comes first; with one the scan ends by itself.
  ASSERT_LE(seen.boxes.size(), 2u);
  if (seen.boxes.size() == 2) {
    EXPECT_NE(seen.box_texts[1].toStdString().find("Cannot search for Bluetooth devices"), std::string::npos)
        << seen.box_texts[1].toStdString();
  }
  EXPECT_TRUE(seen.answered_after);
  EXPECT_FALSE(seen.dialog_at_end);
}

TEST_F(BluetoothRoad, WithAToolAndNoAdapterConnectingEndsDisconnected) {
  store_bluetooth_group(true);
  Seen seen;
  EXPECT_EQ(run(seen), 0);
  EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front().toStdString() << ": " << seen.box_text.toStdString();
  ASSERT_EQ(seen.states, (std::vector<BluetoothDevicesManager::State>{BluetoothDevicesManager::Connecting,
                                                                      BluetoothDevicesManager::Disconnected}));
  EXPECT_EQ(seen.tool_tips.front(), kConnecting);
  // The end state names the failure below the state.
  EXPECT_TRUE(seen.final_tool_tip.startsWith(kDisconnected + "\n")) << seen.final_tool_tip.toStdString();
  EXPECT_TRUE(seen.answered_after);
  EXPECT_FALSE(seen.dialog_at_end);
}

// What Help › "Test Bluetooth" showed.
struct TestDialogSeen {
  bool entry = false;           // the Help menu has an enabled "Test Bluetooth"
  QString title;                // the dialog's window title
  int rows = -1;                // its device list's rows when it came up
  QString name, address;        // the chosen-device labels then
  bool test_enabled = true;     // the Test button then
  bool scanned = false;         // Scan was pressed
  bool scan_settled = false;    // the dialog came back to idle with Scan enabled
  std::vector<QString> boxes;   // texts of the message boxes, in order
  bool closed = false;          // the entry's call returned with the dialog gone
};

TEST_F(BluetoothRoad, HelpTestBluetoothRunsTheDeviceSelectionAndLeavesThePreferences) {
  store_bluetooth_group(true);
  TestDialogSeen seen;
  const int status = road_steps::run_program_with([&seen] {
    MainWindow* main = MainWindow::get_instance();
    QAction* entry = nullptr;
    for (QAction* menu : main->menuBar()->actions())
      if (menu->menu() && QString(menu->text()).remove(QChar('&')) == "Help")
        for (QAction* a : menu->menu()->actions())
          if (QString(a->text()).remove(QChar('&')).startsWith("Test Bluetooth")) entry = a;
    seen.entry = entry && entry->isEnabled();
    if (!seen.entry) {
      main->close();
      return;
    }
    auto* timer = new QTimer(main);
    auto* clock = new QElapsedTimer();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [&seen, clock] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen.boxes.push_back(box->text());
        if (!box->buttons().isEmpty()) box->buttons().front()->click();
        return;
      }
      auto* dialog = qobject_cast<DialogBTDeviceSelection*>(modal);
      if (!dialog) return;
      const DialogBTDeviceSelection::Form& form = dialog->get_form();
      if (!seen.scanned) {
        seen.title = dialog->windowTitle();
        seen.rows = form.deviceList->count();
        seen.name = form.label_deviceName->text();
        seen.address = form.label_deviceAddress->text();
        seen.test_enabled = form.testButton->isEnabled();
        seen.scanned = true;
        form.scanButton->click();
        return;
      }
      const bool settled = dialog->get_mode() == DialogBTDeviceSelection::Idle && form.scanButton->isEnabled();
      if (!settled && clock->elapsed() < 60000) return;
      seen.scan_settled = settled;
      form.buttonBox->button(QDialogButtonBox::Cancel)->click();
    });
    timer->start(50);
    entry->trigger();  // returns when the dialog has closed
    timer->stop();
    delete clock;
    seen.closed = !qobject_cast<DialogBTDeviceSelection*>(QApplication::activeModalWidget());
    main->close();
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(seen.entry) << "no enabled Help › Test Bluetooth";
  EXPECT_EQ(seen.title, "Bluetooth Device Selection");
  EXPECT_EQ(seen.rows, 0);
  EXPECT_EQ(seen.name, "---");
  EXPECT_EQ(seen.address, "---");
  EXPECT_FALSE(seen.test_enabled);
  EXPECT_TRUE(seen.scanned);
  EXPECT_TRUE(seen.scan_settled);
  // Without an adapter the scan's error is the one box; with one the scan ends by itself.
  ASSERT_LE(seen.boxes.size(), 1u);
  if (!seen.boxes.empty()) {
    EXPECT_NE(seen.boxes[0].toStdString().find("Cannot search for Bluetooth devices"), std::string::npos)
        << seen.boxes[0].toStdString();
  }
  EXPECT_TRUE(seen.closed);
  // The configured tool is still the one in the file the program wrote at quitting.
  QFile cfg(root_.path() + "/config/" + kOrganizationName + "/Vindral/settings/preferences.cfg");
  ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
  const QByteArray bytes = cfg.readAll();
  auto text = StoredTextCodec::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(text.ok());
  const nlohmann::json file = nlohmann::json::parse(text.value(), nullptr, false);
  const nlohmann::json device = file.value("/preferences/bluetooth/active-device"_json_pointer, nlohmann::json());
  EXPECT_EQ(device.value("mac", ""), "00:13:43:A1:B2:C3") << file.dump(1);
  EXPECT_EQ(device.value("model", ""), "leica-d3a-bt") << file.dump(1);
}

}  // namespace bluetooth_road_test
