#pragma once
// What the Bluetooth preference page and the device selection dialog share
// of scanning, identifying and choosing a tool: which controls each mode
// leaves enabled, and the one report of a deep scan. GUI thread only.

#include <functional>

class QObject;
class QScannedBluetoothDevice;
class QWidget;

class BluetoothChoiceControls {
 public:
  // The controls the modes enable; not owned.
  QWidget* device_list = nullptr;
  QWidget* scan_button = nullptr;
  QWidget* identify_button = nullptr;
  QWidget* choose_button = nullptr;
  QWidget* selected_group = nullptr;
  QWidget* test_button = nullptr;
  QWidget* unset_button = nullptr;

  // Mode 0 (idle): the list and Scan enabled, Identify and Choose with a
  // current row, the chosen device's group, Test and Unset with a choice.
  // Modes 1 and 2 (scanning, identifying): all disabled. Others: no change.
  void show_mode(int mode, bool has_current_row, bool device_chosen) const;

  // Starts a deep scan of device and runs done on its first report only,
  // while context lives. A deep scan that never answers is ended by the
  // back end's set-up time limit.
  static void deep_scan_once(QScannedBluetoothDevice* device, QObject* context, std::function<void()> done);
};
