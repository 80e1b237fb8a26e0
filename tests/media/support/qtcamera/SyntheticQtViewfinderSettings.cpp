/*
 * Converts the script's settings to Qt's type and remembers the applied ones. Applying only stores
 * and notes them: the camera control reads them when it starts, so a change made while frames run
 * waits for the next start.
 */
#include "SyntheticQtViewfinderSettings.h"

#include "SyntheticQtCameraService.h"

SyntheticQtViewfinderSettings::SyntheticQtViewfinderSettings(SyntheticQtCameraService* service)
    : QCameraViewfinderSettingsControl2(service), service_(service) {}

QList<QCameraViewfinderSettings> SyntheticQtViewfinderSettings::supportedViewfinderSettings() const {
  QList<QCameraViewfinderSettings> all;
  const SyntheticQtCameraScript::Device* device = service_->device();
  if (!device) return all;
  // Keeps the script's order; the first entry is also the one the camera falls back to for values
  // left unset.
  for (const SyntheticQtCameraScript::Setting& s : device->settings) {
    QCameraViewfinderSettings settings;
    settings.setResolution(s.width, s.height);
    settings.setPixelFormat(s.format);
    settings.setMinimumFrameRate(s.min_rate);
    settings.setMaximumFrameRate(s.max_rate);
    all.push_back(settings);
  }
  return all;
}

void SyntheticQtViewfinderSettings::setViewfinderSettings(const QCameraViewfinderSettings& settings) {
  // Not compared with the supported list, so a size the script does not offer is used as given.
  applied_ = settings;
  SyntheticQtCameraScript::note(QString("settings %1x%2 %3 %4-%5")
                                    .arg(settings.resolution().width())
                                    .arg(settings.resolution().height())
                                    .arg(SyntheticQtCameraScript::format_name(settings.pixelFormat()))
                                    .arg(settings.minimumFrameRate())
                                    .arg(settings.maximumFrameRate()));
}
