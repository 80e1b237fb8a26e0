#pragma once
// The system's default audio output over Qt Multimedia, in pull mode.

#include <memory>

#include "desktop/audio/AudioOutputSink.h"

class QAudioFormat;
class QAudioOutput;

class AudioOutputSink_Qt : public AudioOutputSink {
 public:
  // An output on the default device for this format.
  explicit AudioOutputSink_Qt(const QAudioFormat& format);
  ~AudioOutputSink_Qt() override;

  void start(QIODevice* source) override;
  void stop() override;

 private:
  std::unique_ptr<QAudioOutput> output_;
};
