#pragma once
// An audio player over Qt Multimedia's media player; it follows the media
// player's states, and its failures arrive through error only.

#include <QMediaPlayer>

#include "desktop/audio/AudioPlayer_Qt.h"

class AudioPlayer_QMediaPlayer : public AudioPlayer_Qt {
  Q_OBJECT

 public:
  // Volume 100; the media player's states and errors become update and error.
  explicit AudioPlayer_QMediaPlayer(QObject* parent = nullptr);

  // Sets the file as the media and starts it; always succeeds.
  VNResult<void> play(const std::string& path) override;
  void stop() override;
  // The media player's volume, 0 to 100.
  void set_volume(int32_t volume) override;
  State get_state() const override;

  // The state of a media player state.
  static State state_of(QMediaPlayer::State state);
  // The media player it plays through.
  QMediaPlayer& media_player() { return player_; }

 private:
  QMediaPlayer player_;
};
