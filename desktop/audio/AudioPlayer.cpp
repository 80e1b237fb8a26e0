#include "desktop/audio/AudioPlayer.h"

void AudioPlayer::set_volume(int32_t) {}
