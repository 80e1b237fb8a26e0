#pragma once
// What the Bluetooth preference page and the device selection dialog share
// of scanning, identifying and choosing a tool: which controls each mode
// leaves enabled, the one report of a deep scan, and how the chosen tool is
// shown. GUI thread only.

#include <functional>
#include <vector>

#include <QString>

#include "library/prefs/BluetoothDeviceID.h"

class QComboBox;
class QLabel;
class QObject;
class QScannedBluetoothDevice;
class QWidget;
struct BluetoothDeviceSelection;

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

  // How show_device lists the catalogue's models: the text between vendor
  // and model, and whether sorted by vendor and model or in catalogue order.
  struct ModelList {
    const char* separator;
    bool sorted;
  };
  // Without a chosen device (null): none_text in both labels, the model box
  // untouched, no ids. With one: its name and address in the labels, and the
  // model box refilled (its signals blocked) with every catalogue row,
  // classic and LE, the last entry of the device's model current (entry 0
  // when none is); returns the model id of each entry in order.
  static std::vector<BluetoothDeviceID> show_device(QLabel* name, QLabel* address, QComboBox* models,
                                                    const BluetoothDeviceSelection* device, const QString& none_text,
                                                    ModelList list);
};
