/*
 * Answers from the service's script and writes the choice back to the service, where the other
 * controls find it at their next lookup.
 */
#include "SyntheticQtDeviceSelector.h"

#include "SyntheticQtCameraService.h"

SyntheticQtDeviceSelector::SyntheticQtDeviceSelector(SyntheticQtCameraService* service)
    : QVideoDeviceSelectorControl(service), service_(service) {}

int SyntheticQtDeviceSelector::deviceCount() const { return service_->script().devices.size(); }

// An index out of range gives a default device, and so an empty name.
QString SyntheticQtDeviceSelector::deviceName(int index) const {
  return QString::fromUtf8(service_->script().devices.value(index).name);
}

QString SyntheticQtDeviceSelector::deviceDescription(int index) const {
  return service_->script().devices.value(index).description;
}

int SyntheticQtDeviceSelector::selectedDevice() const { return service_->selected; }

void SyntheticQtDeviceSelector::setSelectedDevice(int index) {
  // Stored unchecked; for a bad index the service's device() returns null.
  service_->selected = index;
  emit selectedDeviceChanged(index);
  emit selectedDeviceChanged(deviceName(index));
}
