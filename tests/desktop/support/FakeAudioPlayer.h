#pragma once
// A player without audio output: it logs what it is asked ("play <file
// name>", "stop", "volume <n>"), refuses with the error it is given, and
// reports positions, the end and failures through its signals when the test
// says so.

#include <string>
#include <vector>

#include "desktop/audio/AudioPlayer_Qt.h"

class FakeAudioPlayer : public AudioPlayer_Qt {
 public:
  explicit FakeAudioPlayer(std::vector<std::string>* log, VNErrorPtr refuse = nullptr);
  // Clears *latest when it points here.
  ~FakeAudioPlayer() override;

  void set_volume(int32_t volume) override;
  VNResult<void> play(const std::string& path) override;
  void stop() override;
  State get_state() const override { return state_; }

  // Reports the milliseconds played and the state as the real player does.
  void report(int64_t ms_played, State state);
  // Reports a failure after play.
  void fail(VNErrorPtr error);

  std::vector<std::string>* log_;
  VNErrorPtr refuse_;
  FakeAudioPlayer** latest = nullptr;  // set by the test's factory, null once gone

 private:
  State state_ = Stopped;
};
