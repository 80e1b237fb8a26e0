/*
 * Offers the script's devices through Qt's selector interface while the list and the selection
 * stay in the service.
 */
#pragma once
// The synthetic camera's device list, in the script's order.

#include <QVideoDeviceSelectorControl>

class SyntheticQtCameraService;

class SyntheticQtDeviceSelector : public QVideoDeviceSelectorControl {
 public:
  explicit SyntheticQtDeviceSelector(SyntheticQtCameraService* service);

  int deviceCount() const override;
  QString deviceName(int index) const override;
  QString deviceDescription(int index) const override;
  // Matches the service's initial selection.
  int defaultDevice() const override { return 0; }
  int selectedDevice() const override;
  void setSelectedDevice(int index) override;

 private:
  // Also the QObject parent, which deletes this control.
  SyntheticQtCameraService* service_;
};
