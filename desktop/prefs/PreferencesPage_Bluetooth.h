#pragma once
// The preferences page of the Bluetooth measuring tool: scan for tools,
// identify one by a deep scan, choose it, correct its model, test it, and
// the three options. The page works on its own copy of the choice; its
// apply writes the copy and the options into the Bluetooth group and saves
// the group. GUI thread only.

#include <memory>
#include <vector>

#include <QWidget>

#include "base/core/VNError.h"
#include "bluetooth/discovery/BTDeviceDiscovery.h"
#include "desktop/dialogs/PreferencesPage.h"
#include "library/prefs/BluetoothDeviceSelection.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// A new row of the device list for a discovered device: display name,
// address text and model text.
QTreeWidgetItem* make_device_list_item(const BTDeviceDiscovery::Device& device);
// True when a goes before b: matched before unmatched, proper names before
// address-only names, then by address text.
bool compare_discovered_devices(const std::shared_ptr<BTDeviceDiscovery::Device>& a,
                                const std::shared_ptr<BTDeviceDiscovery::Device>& b);

class PreferencesPage_Bluetooth : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // The page's widgets; children of the page.
  struct Form {
    QLabel* label_deviceList = nullptr;
    QTreeWidget* deviceList = nullptr;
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
    QCheckBox* checkBox_useDeviceFormat = nullptr;
    QCheckBox* checkBox_doubleTrigger = nullptr;
    QCheckBox* checkBox_acousticFeedback = nullptr;
    QPushButton* testButton = nullptr;
    QPushButton* pushButton_unset = nullptr;
  };
  // What the page is doing.
  enum Mode : int { Idle = 0, Scanning = 1, Identifying = 2 };

  // Builds the page and shows the stored choice and options; no scan starts.
  explicit PreferencesPage_Bluetooth(QWidget* parent);
  // Stops a running scan before the discovery goes.
  ~PreferencesPage_Bluetooth() override;

  // Writes the choice and the options into the Bluetooth group and saves
  // it; a failed save is shown in an error dialog.
  void apply() override;

  // The widgets, for the tests.
  const Form& get_form() const { return *form; }
  // The current mode (0 idle, 1 scanning, 2 identifying).
  int get_mode() const { return mode; }
  // The working copy of the choice and whether a device is chosen.
  const BluetoothDeviceSelection& get_chosen_device() const { return chosen_device; }
  bool is_device_chosen() const { return chosen; }

 private:
  void build_form();
  void set_mode(int m);
  void show_selected_device();
  void update_options();
  void sort_and_show_devices();
  int current_row() const;
  void on_scan_clicked();
  void on_scan_failed(const VNErrorPtr& error);
  void on_device_discovered(const std::shared_ptr<BTDeviceDiscovery::Device>& device);
  void on_scan_finished();
  void on_identify_clicked();
  void on_identify_finished(int row);
  void on_choose_clicked();
  void on_unset_clicked();
  void on_test_clicked();
  void on_current_item_changed();
  void on_model_selected(int index);

  std::unique_ptr<Form> form;
  int mode = Idle;
  BTDeviceDiscovery discovery;
  std::vector<std::shared_ptr<BTDeviceDiscovery::Device>> devices;  // entry i is row i of the list
  BluetoothDeviceSelection chosen_device;
  bool chosen = false;
  std::vector<BluetoothDeviceID> model_ids;  // the id of each entry of the model box
};
