#include "desktop/support/FakeAudioPlayer.h"

#include <utility>

#include "base/core/Path.h"

FakeAudioPlayer::FakeAudioPlayer(std::vector<std::string>* log, VNErrorPtr refuse)
    : log_(log), refuse_(std::move(refuse)) {}

FakeAudioPlayer::~FakeAudioPlayer() {
  if (latest && *latest == this) *latest = nullptr;
}

void FakeAudioPlayer::set_volume(int32_t volume) { log_->push_back("volume " + std::to_string(volume)); }

VNResult<void> FakeAudioPlayer::play(const std::string& path) {
  log_->push_back("play " + Path(path).get_last_part());
  if (refuse_) return refuse_;
  state_ = Playing;
  return {};
}

void FakeAudioPlayer::stop() {
  log_->push_back("stop");
  state_ = Stopped;
}

void FakeAudioPlayer::report(int64_t ms_played, State state) {
  state_ = state;
  emit update(ms_played, state);
}

void FakeAudioPlayer::fail(VNErrorPtr failure) {
  state_ = Stopped;
  emit error(std::move(failure));
}
