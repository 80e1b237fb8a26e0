#include "desktop/audio/AudioOutputSink.h"

#include "desktop/audio/AudioOutputSink_Qt.h"

namespace {

AudioOutputSink::Factory& installed_output_factory() {
  static AudioOutputSink::Factory factory;
  return factory;
}

}  // namespace

std::unique_ptr<AudioOutputSink> AudioOutputSink::open(const QAudioFormat& format) {
  const Factory& factory = installed_output_factory();
  if (factory) return factory(format);
  return std::make_unique<AudioOutputSink_Qt>(format);
}

void AudioOutputSink::set_factory(Factory factory) { installed_output_factory() = std::move(factory); }
