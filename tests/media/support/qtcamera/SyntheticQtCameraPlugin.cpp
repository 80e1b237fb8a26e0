/*
 * Answers for Qt's camera service key and gives null or empty results for other keys. Device
 * queries read the script anew on each call, while an opened service keeps the one it read at
 * creation.
 */
#include "SyntheticQtCameraPlugin.h"

#include <QMediaService>

#include "SyntheticQtCameraScript.h"
#include "SyntheticQtCameraService.h"

QMediaService* SyntheticQtCameraPlugin::create(const QString& key) {
  if (key != QLatin1String(Q_MEDIASERVICE_CAMERA)) return nullptr;
  return new SyntheticQtCameraService();
}

// The controls go with the service, being its QObject children.
void SyntheticQtCameraPlugin::release(QMediaService* service) {
  SyntheticQtCameraScript::note("release");
  delete service;
}

QList<QByteArray> SyntheticQtCameraPlugin::devices(const QByteArray& service) const {
  QList<QByteArray> names;
  if (service != Q_MEDIASERVICE_CAMERA) return names;
  for (const auto& device : SyntheticQtCameraScript::read().devices) names.push_back(device.name);
  return names;
}

QString SyntheticQtCameraPlugin::deviceDescription(const QByteArray& service, const QByteArray& device) {
  if (service != Q_MEDIASERVICE_CAMERA) return {};
  // The loop's reference to the devices member keeps the temporary script alive until the loop
  // ends.
  for (const auto& d : SyntheticQtCameraScript::read().devices) {
    if (d.name == device) return d.description;
  }
  return {};
}
