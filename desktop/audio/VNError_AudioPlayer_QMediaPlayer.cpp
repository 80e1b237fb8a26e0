#include "desktop/audio/VNError_AudioPlayer_QMediaPlayer.h"

std::string VNError_AudioPlayer_QMediaPlayer::get_message() const {
  return translate_with_arg("error:AudioPlayer_QMediaPlayer", reason_);
}

std::string VNError_AudioPlayer_QMediaPlayer::get_short_message() const {
  if (has_short_text("error:AudioPlayer_QMediaPlayer-short"))
    return translate_text("error:AudioPlayer_QMediaPlayer-short");
  return get_message();
}
