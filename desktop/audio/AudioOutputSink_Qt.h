#pragma once
// The system's audio output over Qt Multimedia, in pull mode, on the device
// its lookup gives (the system's default output unless a test says else).

#include <functional>
#include <memory>

#include <QAudioDeviceInfo>

#include "desktop/audio/AudioOutputSink.h"

class QAudioFormat;
class QAudioOutput;

class AudioOutputSink_Qt : public AudioOutputSink {
 public:
  // The device to play on; the null device when the system has none.
  using DeviceLookup = std::function<QAudioDeviceInfo()>;

  // An output for this format on the device lookup gives (empty: the
  // system's default output device).
  explicit AudioOutputSink_Qt(const QAudioFormat& format, const DeviceLookup& lookup = {});
  ~AudioOutputSink_Qt() override;

  // A VNError_AudioOutput without a device, or when the device reports an
  // error as it starts.
  VNResult<void> start(QIODevice* source) override;
  void stop() override;

 private:
  QAudioDeviceInfo device_;
  std::unique_ptr<QAudioOutput> output_;  // none without a device
};
