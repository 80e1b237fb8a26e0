#include "desktop/audio/AudioPlayer_QMediaPlayer.h"

#include <QMediaContent>
#include <QUrl>

#include "desktop/audio/VNError_AudioPlayer_QMediaPlayer.h"

AudioPlayer_QMediaPlayer::AudioPlayer_QMediaPlayer(QObject* parent) : AudioPlayer_Qt(parent) {
  player_.setVolume(100);
  connect(&player_, &QMediaPlayer::stateChanged, this,
          [this](QMediaPlayer::State state) { emit update(player_.position(), state_of(state)); });
  connect(&player_, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this, [this](QMediaPlayer::Error) {
    emit error(std::make_shared<VNError_AudioPlayer_QMediaPlayer>(player_.errorString().toStdString()));
  });
}

VNResult<void> AudioPlayer_QMediaPlayer::play(const std::string& path) {
  player_.setMedia(QMediaContent(QUrl::fromLocalFile(QString::fromStdString(path))));
  player_.play();
  return {};
}

void AudioPlayer_QMediaPlayer::stop() { player_.stop(); }

void AudioPlayer_QMediaPlayer::set_volume(int32_t volume) { player_.setVolume(volume); }

AudioPlayer::State AudioPlayer_QMediaPlayer::get_state() const { return state_of(player_.state()); }

AudioPlayer::State AudioPlayer_QMediaPlayer::state_of(QMediaPlayer::State state) {
  switch (state) {
    case QMediaPlayer::PlayingState:
      return Playing;
    case QMediaPlayer::PausedState:
      return Paused;
    default:
      return Stopped;
  }
}
