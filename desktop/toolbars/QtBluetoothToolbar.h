#pragma once
// The main window's tool bar for the Bluetooth measuring tool: the devices
// manager's state on the connect button, connect and disconnect, the remote
// trigger, and the last ten values to send again from the measures history.
// Writing values and the sounds are the main window's. GUI thread only.

#include <array>
#include <deque>
#include <functional>
#include <memory>

#include <QIcon>
#include <QToolBar>

#include "bluetooth/devices/BluetoothDevicesManager.h"
#include "editcore/units/Dimension.h"
#include "library/prefs/PreferencesChangeDispatch.h"

class QToolButton;

class QtBluetoothToolbar : public QToolBar {
 public:
  // Opens the preferences dialog with parent on a section (5: Bluetooth).
  using PreferencesOpener = std::function<void(QWidget* parent, int section)>;
  // The longest the history holds, in values.
  static constexpr size_t max_history = 10;
  // The step of the connecting animation, in milliseconds.
  static constexpr int animation_step_ms = 150;

  // Follows the manager installed now; without one it shows the
  // disconnected state and its buttons do nothing.
  explicit QtBluetoothToolbar(QWidget* parent);
  ~QtBluetoothToolbar() override;

  // Installs what "Open settings" of the no-device box runs (empty: nothing).
  static void set_preferences_opener(PreferencesOpener opener);

  // The buttons and the history, for the tests.
  QToolButton* get_connect_button() const { return connect_button; }
  QToolButton* get_trigger_button() const { return trigger_button; }
  QToolButton* get_history_button() const { return history_button; }
  const std::deque<Dimension>& get_measures_history() const { return measures_history; }
  // The searching icon the next update in the connecting state shows, 0 to 2.
  int get_animation_index() const { return animation_index; }

 private:
  void update_buttons();
  void on_connect_clicked();
  void on_trigger_clicked();
  void record_response(const BluetoothResponseCPP& response);
  void show_measures_history();
  void resend(const Dimension& value);
  void clear_history();

  std::weak_ptr<BluetoothDevicesManager> manager;
  std::shared_ptr<BluetoothDevicesManager::StateListeners::Listener> state_listener;
  QToolButton* connect_button = nullptr;
  QToolButton* trigger_button = nullptr;
  QToolButton* history_button = nullptr;
  std::array<QIcon, 3> searching_icons;
  int animation_index = 0;
  std::shared_ptr<PreferencesChangedListener> preferences_listener;
  std::shared_ptr<BluetoothDevicesManager::ResponseListeners::Listener> response_listener;
  std::deque<Dimension> measures_history;
};
