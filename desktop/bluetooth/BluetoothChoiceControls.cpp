#include "desktop/bluetooth/BluetoothChoiceControls.h"

#include <memory>

#include <QWidget>

#include "bluetooth/discovery/QScannedBluetoothDevice.h"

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
