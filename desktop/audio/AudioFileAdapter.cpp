#include "desktop/audio/AudioFileAdapter.h"

#include <cstring>

#include "desktop/audio/AudioPlayer.h"

int64_t AudioFileAdapter::position_ms() const {
  const int64_t rate = decoder_.get_sample_rate();
  return rate > 0 ? total_ * 1000 / rate : 0;
}

qint64 AudioFileAdapter::readData(char* data, qint64 max_length) {
  if (error_) return 0;
  size_t wanted = max_length > 0 ? static_cast<size_t>(max_length / 2) : 0;
  while (!ended_ && buffered_.size() < wanted) {
    auto next = decoder_.decode_next();
    if (!next.ok()) {
      error_ = next.get_error();
      ended_ = true;
      // Copies: a call-back may let go of this device's owner.
      const auto failure = on_failure;
      const auto progress = on_progress;
      const int64_t ms = position_ms();
      if (failure) failure(error_);
      if (progress) progress(ms, AudioPlayer::Stopped);
      return 0;
    }
    if (next.value().empty()) {
      ended_ = true;
      break;
    }
    buffered_.insert(buffered_.end(), next.value().begin(), next.value().end());
  }
  if (wanted > buffered_.size()) wanted = buffered_.size();
  if (wanted > 0) {
    std::memcpy(data, buffered_.data(), wanted * 2);
    buffered_.erase(buffered_.begin(), buffered_.begin() + static_cast<std::ptrdiff_t>(wanted));
  }
  total_ += static_cast<int64_t>(wanted);
  if (on_progress) {
    const auto progress = on_progress;
    progress(position_ms(), ended_ && buffered_.empty() ? AudioPlayer::Stopped : AudioPlayer::Playing);
  }
  return static_cast<qint64>(wanted * 2);
}

qint64 AudioFileAdapter::writeData(const char*, qint64) { return 0; }
