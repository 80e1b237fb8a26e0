#include "desktop/support/PulledAudioOutput.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QAudioFormat>
#include <QIODevice>

PulledAudioOutput::PulledAudioOutput(int32_t sample_rate, int64_t* pulled_counter, int16_t* peak, bool* running_flag)
    : sample_rate_(sample_rate), pulled_(pulled_counter), peak_(peak), running_(running_flag) {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { pull(); });
}

PulledAudioOutput::~PulledAudioOutput() { stop(); }

VNResult<void> PulledAudioOutput::start(QIODevice* source) {
  source_ = source;
  *running_ = true;
  timer_.start();
  return {};
}

void PulledAudioOutput::stop() {
  timer_.stop();
  *running_ = false;
}

void PulledAudioOutput::pull() {
  if (!source_) return;
  std::vector<int16_t> block(static_cast<size_t>(sample_rate_ / 50));
  const qint64 got = source_->read(reinterpret_cast<char*>(block.data()), qint64(block.size() * 2));
  if (got <= 0) {
    // Copied: the handler stops this output.
    const auto idle = on_idle;
    if (idle) idle();
    return;
  }
  for (qint64 i = 0; i < got / 2; ++i) {
    const int16_t magnitude = static_cast<int16_t>(std::min(std::abs(int(block[size_t(i)])), 32767));
    if (magnitude > *peak_) *peak_ = magnitude;
  }
  *pulled_ += got / 2;
}

ScopedPulledOutput::ScopedPulledOutput() {
  AudioOutputSink::set_factory([this](const QAudioFormat& format) -> std::unique_ptr<AudioOutputSink> {
    ++made;
    sample_rate = format.sampleRate();
    pulled = 0;
    peak = 0;
    return std::make_unique<PulledAudioOutput>(sample_rate, &pulled, &peak, &running);
  });
}

ScopedPulledOutput::~ScopedPulledOutput() { AudioOutputSink::set_factory(nullptr); }
