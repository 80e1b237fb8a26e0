#pragma once
// Plays one audio note file. Each player serves one playback; callers make a
// new one for the next. AudioPlayer_Qt reports progress and failures as Qt
// signals, always on the GUI thread.
//
// AudioPlayer_QtAvcodec, the player the program makes, decodes with FFmpeg
// through AudioFileAdapter into an AudioOutputSink, the system output over Qt
// Multimedia or a test's own reader; AudioPlayer_QMediaPlayer plays through
// Qt's media player. Recording reads an AudioInputSource (the system's input
// device, or a test tone); VuMeter is the level meter,
// Dialog_AudioRecordingDevice chooses the recording device with a live test,
// and the feedback sounds are played here too.

#include <cstdint>
#include <string>

#include "base/core/VNResult.h"

class AudioPlayer {
 public:
  // Playback states.
  enum State : int32_t { Stopped = 0, Playing = 1, Paused = 2 };

  virtual ~AudioPlayer() = default;

  // Output volume, 0 to 100; a player without a volume of its own ignores it.
  virtual void set_volume(int32_t volume);
  // Starts playing the file at path (UTF-8); the failure when it cannot be
  // opened or there is no audio output to play it on.
  virtual VNResult<void> play(const std::string& path) = 0;
  // Stops the output at once; reports nothing.
  virtual void stop() = 0;
  // The state now.
  virtual State get_state() const = 0;
};
