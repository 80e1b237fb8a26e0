#pragma once
// The audio note player over Qt Multimedia's media player.

#include <memory>

#include "desktop/audio/AudioPlayer.h"

class QMediaPlayer;

class AudioPlayer_Qt : public AudioPlayer {
 public:
  AudioPlayer_Qt();
  ~AudioPlayer_Qt() override;

  VNErrorPtr play(const Path& path) override;
  void stop() override;

 private:
  std::unique_ptr<QMediaPlayer> player_;
  bool stopping_ = false;
};
