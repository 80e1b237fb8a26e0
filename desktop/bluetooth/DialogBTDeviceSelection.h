#pragma once
// A stand-alone dialog to try out Bluetooth measuring tools: scan, identify
// a found tool by a deep scan, choose one and run the device test on it.
// The choice stays in the dialog: nothing is read from or written to the
// preferences, and the devices manager is not touched. GUI thread only.
//
// Help > "Test Bluetooth" runs this dialog. QBluetoothDeviceTest makes its own
// back end for one tool: connect, remote trigger, the received value with its
// origin. BluetoothChoiceControls holds the controls each mode enables and
// reports a deep scan once.

#include <memory>
#include <vector>

#include <QDialog>

#include "base/core/VNError.h"
#include "bluetooth/discovery/BTDeviceDiscovery.h"
#include "library/prefs/BluetoothDeviceSelection.h"

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

class DialogBTDeviceSelection : public QDialog {
  Q_OBJECT

 public:
  // The dialog's widgets; children of the dialog.
  struct Form {
    QLabel* label_2 = nullptr;
    QListWidget* deviceList = nullptr;
    QPushButton* scanButton = nullptr;
    QPushButton* identifyButton = nullptr;
    QPushButton* pushButton_chooseDevice = nullptr;
    QGroupBox* groupBox_selectedDevice = nullptr;
    QLabel* label_deviceName_descr = nullptr;
    QLabel* label_deviceName = nullptr;
    QLabel* label_deviceModel = nullptr;
    QComboBox* comboBox_deviceModel = nullptr;
    QLabel* label_deviceAddress_descr = nullptr;
    QLabel* label_deviceAddress = nullptr;
    QPushButton* testButton = nullptr;
    QPushButton* pushButton_unset = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
  };
  // What the dialog is doing.
  enum Mode : int { Idle = 0, Scanning = 1, Identifying = 2 };

  explicit DialogBTDeviceSelection(QWidget* parent);
  // Stops a running scan before the discovery goes.
  ~DialogBTDeviceSelection() override;

  // The widgets, for the tests.
  const Form& get_form() const { return *form; }
  // The current mode.
  int get_mode() const { return mode; }

 private:
  void set_mode(int m);
  void on_selection_changed();
  void on_scan_clicked();
  void on_scan_failed(const VNErrorPtr& error);
  void on_device_discovered(const std::shared_ptr<BTDeviceDiscovery::Device>& device);
  void on_scan_finished();
  void on_identify_clicked();
  void on_identify_finished(int row);
  void on_choose_clicked();
  void on_unset_clicked();
  void on_test_clicked();
  void show_selected_device();
  int selected_row() const;

  std::unique_ptr<Form> form;
  int mode = Idle;
  BTDeviceDiscovery discovery;
  std::vector<std::shared_ptr<BTDeviceDiscovery::Device>> devices;
  BluetoothDeviceSelection chosen_device;
  bool chosen = false;
};
