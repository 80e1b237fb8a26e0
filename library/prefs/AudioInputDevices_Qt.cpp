/*
 * Queries Qt Multimedia on each call, keeping no list of its own, and hands the names on as UTF-8
 * strings.
 */
#include "library/prefs/AudioInputDevices_Qt.h"

#include <QAudioDeviceInfo>

std::vector<std::string> AudioInputDevices_Qt::input_device_names() {
  std::vector<std::string> names;
  for (const QAudioDeviceInfo& info : QAudioDeviceInfo::availableDevices(QAudio::AudioInput))
    names.push_back(info.deviceName().toStdString());
  return names;
}

AudioDevice AudioInputDevices_Qt::default_input_device() {
  const QAudioDeviceInfo info = QAudioDeviceInfo::defaultInputDevice();
  // Without this test the result would be a device named "", which does not equal the null device.
  if (info.isNull()) return AudioDevice();
  return AudioDevice(info.deviceName().toStdString());
}
