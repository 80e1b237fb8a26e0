#include "desktop/audio/AudioPlayer_Qt.h"

#include <QMediaPlayer>
#include <QUrl>

#include "desktop/audio/VNError_AudioPlayback.h"

AudioPlayer_Qt::AudioPlayer_Qt() : player_(std::make_unique<QMediaPlayer>()) {
  QObject::connect(player_.get(), &QMediaPlayer::stateChanged, player_.get(), [this](QMediaPlayer::State state) {
    if (stopping_ || !on_update) return;
    on_update(static_cast<double>(player_->position()) / 1000.0,
              state == QMediaPlayer::StoppedState ? Stopped : Playing);
  });
  QObject::connect(player_.get(), QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), player_.get(),
                   [this](QMediaPlayer::Error) {
                     if (on_error)
                       on_error(std::make_shared<VNError_AudioPlayback>(player_->errorString().toStdString()));
                   });
}

AudioPlayer_Qt::~AudioPlayer_Qt() { stop(); }

VNErrorPtr AudioPlayer_Qt::play(const Path& path) {
  player_->setMedia(QUrl::fromLocalFile(QString::fromStdString(path.to_string())));
  if (player_->error() != QMediaPlayer::NoError)
    return std::make_shared<VNError_AudioPlayback>(player_->errorString().toStdString());
  player_->play();
  return nullptr;
}

void AudioPlayer_Qt::stop() {
  stopping_ = true;
  player_->stop();
  stopping_ = false;
}
