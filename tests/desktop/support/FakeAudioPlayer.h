#pragma once
// A player without audio output: it logs what it is asked ("play <file
// name>", "stop"), refuses with the error it is given, and reports
// positions, the end and failures when the test says so.

#include <string>
#include <vector>

#include "desktop/audio/AudioPlayer.h"

class FakeAudioPlayer : public AudioPlayer {
 public:
  explicit FakeAudioPlayer(std::vector<std::string>* log, VNErrorPtr refuse = nullptr);
  // Clears *latest when it points here.
  ~FakeAudioPlayer() override;

  VNErrorPtr play(const Path& path) override;
  void stop() override;

  // Reports seconds played and the state as the real player does.
  void report(double seconds, int state);
  // Reports a failure after play.
  void fail(VNErrorPtr error);

  std::vector<std::string>* log_;
  VNErrorPtr refuse_;
  FakeAudioPlayer** latest = nullptr;  // set by the test's factory, null once gone
};
