#include "desktop/audio/AudioOutputSink_Qt.h"

#include <QAudioOutput>

#include "desktop/audio/VNError_AudioOutput.h"

AudioOutputSink_Qt::AudioOutputSink_Qt(const QAudioFormat& format, const DeviceLookup& lookup)
    : device_(lookup ? lookup() : QAudioDeviceInfo::defaultOutputDevice()) {
  // Qt would play into its null output without a word: no output is made.
  if (device_.isNull()) return;
  output_ = std::make_unique<QAudioOutput>(device_, format);
  QObject::connect(output_.get(), &QAudioOutput::stateChanged, output_.get(), [this](QAudio::State state) {
    if (state == QAudio::IdleState && on_idle) on_idle();
  });
}

AudioOutputSink_Qt::~AudioOutputSink_Qt() {
  if (output_) output_->stop();
}

VNResult<void> AudioOutputSink_Qt::start(QIODevice* source) {
  if (!output_) return VNErrorPtr(std::make_shared<VNError_AudioOutput>());
  output_->start(source);
  // A device that cannot be opened says so at once and stays stopped.
  if (output_->error() != QAudio::NoError) {
    output_->stop();
    return VNErrorPtr(std::make_shared<VNError_AudioOutput>(device_.deviceName().toStdString()));
  }
  return {};
}

void AudioOutputSink_Qt::stop() {
  if (output_) output_->stop();
}
