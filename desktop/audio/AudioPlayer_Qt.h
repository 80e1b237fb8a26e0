#pragma once
// An audio player that reports through Qt signals. Both are emitted on the
// GUI thread and meant for direct connections: a receiver must not delete
// the player from inside one (drop it after the signal returns).

#include <cstdint>
#include <memory>

#include <QObject>

#include "base/core/VNError.h"
#include "desktop/audio/AudioPlayer.h"

class AudioPlayer_Qt : public QObject, public AudioPlayer {
  Q_OBJECT

 public:
  explicit AudioPlayer_Qt(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  // Milliseconds of the note handed to the output so far, and the state.
  void update(int64_t ms_played, AudioPlayer::State state);
  // A failure after play returned.
  void error(std::shared_ptr<const VNError> error);
};
