#include "desktop/audio/AudioInputSource.h"

#include "desktop/audio/AudioInputSource_Qt.h"

namespace {

AudioInputSource::Factory& installed_input_factory() {
  static AudioInputSource::Factory factory;
  return factory;
}

}  // namespace

std::unique_ptr<AudioInputSource> AudioInputSource::open(const std::string& device_name) {
  const Factory& factory = installed_input_factory();
  if (factory) return factory(device_name);
  return AudioInputSource_Qt::open_device(device_name);
}

void AudioInputSource::set_factory(Factory factory) { installed_input_factory() = std::move(factory); }
