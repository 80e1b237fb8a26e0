#include "desktop/audio/AudioOutputSink_Qt.h"

#include <QAudioOutput>

AudioOutputSink_Qt::AudioOutputSink_Qt(const QAudioFormat& format) : output_(std::make_unique<QAudioOutput>(format)) {
  QObject::connect(output_.get(), &QAudioOutput::stateChanged, output_.get(), [this](QAudio::State state) {
    if (state == QAudio::IdleState && on_idle) on_idle();
  });
}

AudioOutputSink_Qt::~AudioOutputSink_Qt() { output_->stop(); }

void AudioOutputSink_Qt::start(QIODevice* source) { output_->start(source); }

void AudioOutputSink_Qt::stop() { output_->stop(); }
