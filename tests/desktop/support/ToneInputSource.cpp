#include "desktop/support/ToneInputSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

ToneInputSource::ToneInputSource(double frequency_hz, int16_t peak) : frequency(frequency_hz), amplitude(peak) {
  timer_.setInterval(20);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (!on_block_) return;
    const std::vector<int16_t> block = next_block();
    // A copy: the handler may stop the capture and drop its own.
    const BlockHandler handler = on_block_;
    handler(block.data(), static_cast<int32_t>(block.size() * sizeof(int16_t)));
  });
}

ToneInputSource::~ToneInputSource() { stop(); }

bool ToneInputSource::start(BlockHandler on_block) {
  on_block_ = std::move(on_block);
  timer_.start();
  if (running_flag) *running_flag = true;
  return true;
}

void ToneInputSource::stop() {
  timer_.stop();
  on_block_ = nullptr;
  if (running_flag) *running_flag = false;
}

std::vector<int16_t> ToneInputSource::next_block() {
  std::vector<int16_t> block(kBlockSamples);
  const double step = 2 * M_PI * frequency / kSampleRate;
  for (int16_t& s : block) {
    const bool click = click_at >= 0 && position_ >= click_at && position_ < click_at + 4;
    s = click ? int16_t{30000} : static_cast<int16_t>(std::lround(amplitude * std::sin(step * double(position_))));
    ++position_;
  }
  if (fed_counter) *fed_counter = position_;
  return block;
}

ScopedToneInput::ScopedToneInput(std::vector<std::string> devices, int16_t peak) : amplitude(peak) {
  AudioInputSource::set_factory([this, devices](const std::string& name) -> std::unique_ptr<AudioInputSource> {
    opened.push_back(name);
    if (std::find(devices.begin(), devices.end(), name) == devices.end()) return nullptr;
    auto source = std::make_unique<ToneInputSource>(frequency, amplitude);
    source->click_at = click_at;
    source->running_flag = &running;
    fed = 0;
    source->fed_counter = &fed;
    return source;
  });
}

ScopedToneInput::~ScopedToneInput() { AudioInputSource::set_factory(nullptr); }
