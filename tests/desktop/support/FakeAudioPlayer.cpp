#include "desktop/support/FakeAudioPlayer.h"

#include <utility>

FakeAudioPlayer::FakeAudioPlayer(std::vector<std::string>* log, VNErrorPtr refuse)
    : log_(log), refuse_(std::move(refuse)) {}

FakeAudioPlayer::~FakeAudioPlayer() {
  if (latest && *latest == this) *latest = nullptr;
}

VNErrorPtr FakeAudioPlayer::play(const Path& path) {
  log_->push_back("play " + path.get_last_part());
  return refuse_;
}

void FakeAudioPlayer::stop() { log_->push_back("stop"); }

void FakeAudioPlayer::report(double seconds, int state) {
  if (on_update) on_update(seconds, state);
}

void FakeAudioPlayer::fail(VNErrorPtr error) {
  if (on_error) on_error(std::move(error));
}
