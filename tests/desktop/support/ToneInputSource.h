#pragma once
// A stand-in for an audio input device: a sine tone (with a click where
// asked) in 16-bit mono blocks of the size the system's input delivers
// (20 ms at 48 kHz), fed on the event loop while started. Installed as the input factory for its lifetime,
// it opens only the devices it is told of and counts what it did.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QTimer>

#include "desktop/audio/AudioInputSource.h"

class ToneInputSource : public AudioInputSource {
 public:
  static constexpr int32_t kBlockSamples = 960;  // one block, 20 ms

  ToneInputSource(double frequency, int16_t amplitude);
  ~ToneInputSource() override;
  bool start(BlockHandler on_block) override;
  void stop() override;

  // The next block of the tone; its samples count on from the last.
  std::vector<int16_t> next_block();
  // Samples delivered so far.
  int64_t samples_fed() const { return position_; }

  double frequency;   // hertz
  int16_t amplitude;  // peak sample value
  int64_t click_at = -1;  // first sample of a short full-scale burst; -1 for none
  bool *running_flag = nullptr;  // kept equal to whether the capture runs
  int64_t* fed_counter = nullptr;  // kept equal to samples_fed

 private:
  QTimer timer_;
  BlockHandler on_block_;
  int64_t position_ = 0;
};

// Installs a factory of tone sources for the named devices; others open nothing.
class ScopedToneInput {
 public:
  explicit ScopedToneInput(std::vector<std::string> devices, int16_t amplitude = 8000);
  ~ScopedToneInput();
  ScopedToneInput(const ScopedToneInput&) = delete;
  ScopedToneInput& operator=(const ScopedToneInput&) = delete;

  std::vector<std::string> opened;  // device names asked for, in order
  bool running = false;             // whether the last opened source captures
  int64_t fed = 0;                  // samples the last opened source delivered
  int16_t amplitude;
  double frequency = 1000;  // hertz, of the sources opened from now on
  int64_t click_at = -1;    // the click of the sources opened from now on
};
