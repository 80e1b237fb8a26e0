#include "desktop/bluetooth/BluetoothChoiceControls.h"

#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include "bluetooth/devices/BluetoothDeviceInfo.h"
#include "bluetooth/discovery/QScannedBluetoothDevice.h"
#include "library/prefs/BluetoothDeviceSelection.h"

void BluetoothChoiceControls::show_mode(int mode, bool has_current_row, bool device_chosen) const {
  if (mode == 0) {
    scan_button->setEnabled(true);
    device_list->setEnabled(true);
    identify_button->setEnabled(has_current_row);
    choose_button->setEnabled(has_current_row);
    selected_group->setEnabled(device_chosen);
    test_button->setEnabled(device_chosen);
    unset_button->setEnabled(device_chosen);
  } else if (mode == 1 || mode == 2) {
    for (QWidget* w : {device_list, scan_button, identify_button, choose_button, selected_group, test_button,
                       unset_button})
      w->setEnabled(false);
  }
}

void BluetoothChoiceControls::deep_scan_once(QScannedBluetoothDevice* device, QObject* context,
                                             std::function<void()> done) {
  auto handle = std::make_shared<QMetaObject::Connection>();
  *handle = QObject::connect(device, &QScannedBluetoothDevice::deep_scan_finished, context,
                             [handle, done = std::move(done)](VNErrorPtr) {
                               QObject::disconnect(*handle);
                               done();
                             });
  device->start_deep_scan();
}

std::vector<BluetoothDeviceID> BluetoothChoiceControls::show_device(QLabel* name, QLabel* address, QComboBox* models,
                                                                    const BluetoothDeviceSelection* device,
                                                                    const QString& none_text, ModelList list) {
  std::vector<BluetoothDeviceID> ids;
  if (!device) {
    name->setText(none_text);
    address->setText(none_text);
    return ids;
  }
  name->setText(QString::fromStdString(device->name));
  address->setText(QString::fromStdString(device->mac));
  std::vector<const BluetoothDeviceInfo*> catalogue = BluetoothDeviceInfo::get_devices(false);
  if (list.sorted) sort_bluetooth_devices_by_name(catalogue);
  const bool blocked = models->blockSignals(true);
  models->clear();
  int current = 0;
  for (const BluetoothDeviceInfo* row : catalogue) {
    if (row->id == device->model) current = int(ids.size());
    ids.push_back(row->id);
    models->addItem(QString::fromStdString(row->vendor + list.separator + row->model));
  }
  models->setCurrentIndex(current);
  models->blockSignals(blocked);
  return ids;
}
