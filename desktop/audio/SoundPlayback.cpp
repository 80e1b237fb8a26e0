#include "desktop/audio/SoundPlayback.h"

#include <QSound>
#include <QString>

namespace {

std::function<void(const std::string&)>& sound_sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

}  // namespace

void set_sound_sink(std::function<void(const std::string&)> sink) { sound_sink() = std::move(sink); }

void play_sound(const std::string& name) {
  if (sound_sink()) {
    sound_sink()(name);
    return;
  }
  QSound::play(QString::fromStdString(name));
}
