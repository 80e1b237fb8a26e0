#pragma once
// A stand-in for the system's audio output: while started it pulls 20 ms of
// 16-bit mono from its source every few milliseconds on the event loop, and
// falls idle, as the system's output does, when a pull brings nothing.
// Installed as the output factory for its lifetime, it counts what it did.

#include <cstdint>

#include <QTimer>

#include "desktop/audio/AudioOutputSink.h"

class QIODevice;

class PulledAudioOutput : public AudioOutputSink {
 public:
  PulledAudioOutput(int32_t sample_rate, int64_t* pulled_counter, int16_t* peak, bool* running_flag);
  ~PulledAudioOutput() override;
  VNResult<void> start(QIODevice* source) override;
  void stop() override;

 private:
  void pull();

  QTimer timer_;
  QIODevice* source_ = nullptr;
  int32_t sample_rate_;
  int64_t* pulled_;
  int16_t* peak_;
  bool* running_;
};

// Installs a factory of pulled outputs; the counters follow the last one made.
class ScopedPulledOutput {
 public:
  ScopedPulledOutput();
  ~ScopedPulledOutput();
  ScopedPulledOutput(const ScopedPulledOutput&) = delete;
  ScopedPulledOutput& operator=(const ScopedPulledOutput&) = delete;

  int made = 0;             // outputs made, one per playback
  int32_t sample_rate = 0;  // of the last output's format
  int64_t pulled = 0;       // samples the last output pulled
  int16_t peak = 0;         // largest magnitude among them
  bool running = false;     // whether the last output pulls
};
