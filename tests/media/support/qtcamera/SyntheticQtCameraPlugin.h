#pragma once
// The entry point Qt Multimedia loads: it lists the script's cameras and
// opens each as a SyntheticQtCameraService.

#include <QMediaServiceProviderPlugin>

class SyntheticQtCameraPlugin : public QMediaServiceProviderPlugin, public QMediaServiceSupportedDevicesInterface {
  Q_OBJECT
  Q_INTERFACES(QMediaServiceSupportedDevicesInterface)
  Q_PLUGIN_METADATA(IID "org.qt-project.qt.mediaserviceproviderfactory/5.0" FILE "synthetic_camera.json")

 public:
  QMediaService* create(const QString& key) override;
  void release(QMediaService* service) override;
  // The script's device names in order, duplicates kept.
  QList<QByteArray> devices(const QByteArray& service) const override;
  // The description of the first device of that name.
  QString deviceDescription(const QByteArray& service, const QByteArray& device) override;
};
