#pragma once
// The system's audio input through Qt Multimedia, read in push mode in the
// recording format. GUI thread only.

#include <memory>
#include <string>

#include <QAudioDeviceInfo>
#include <QObject>

#include "desktop/audio/AudioInputSource.h"

class QAudioInput;
class QIODevice;

class AudioInputSource_Qt : public QObject, public AudioInputSource {
 public:
  // The input device of that name; null when the system has none of that name.
  static std::unique_ptr<AudioInputSource> open_device(const std::string& device_name);

  explicit AudioInputSource_Qt(const QAudioDeviceInfo& device);
  ~AudioInputSource_Qt() override;

  bool start(BlockHandler on_block) override;
  void stop() override;

 private:
  void read_available();

  QAudioDeviceInfo device_;
  QAudioInput* input_ = nullptr;
  QIODevice* stream_ = nullptr;
  BlockHandler on_block_;
};
