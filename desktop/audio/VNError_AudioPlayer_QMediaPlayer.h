#pragma once
// A failure of Qt's media player; carries its error string.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_AudioPlayer_QMediaPlayer : public VNError {
 public:
  explicit VNError_AudioPlayer_QMediaPlayer(std::string reason) : reason_(std::move(reason)) {}
  // "error:AudioPlayer_QMediaPlayer" with the reason in its "{}".
  std::string get_message() const override;
  // The text of "error:AudioPlayer_QMediaPlayer-short" when there is one, else the message.
  std::string get_short_message() const override;

 private:
  std::string reason_;
};
