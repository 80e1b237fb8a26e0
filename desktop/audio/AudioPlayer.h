#pragma once
// Plays one audio note file. The editor's UI control owns one player per
// playback; progress and failures come back through the two call-backs,
// always on the GUI thread.
//
// AudioPlayer_QtAvcodec decodes with FFmpeg through AudioFileAdapter into an
// AudioOutputSink, the system output over Qt Multimedia or a test's own reader.
// Recording reads an AudioInputSource (the system's input device, or a test
// tone); VuMeter is the level meter, Dialog_AudioRecordingDevice chooses the
// recording device with a live test, and the feedback sounds are played here
// too.

#include <functional>

#include "base/core/Path.h"
#include "base/core/VNError.h"

class AudioPlayer {
 public:
  // Playback states reported by on_update.
  enum State : int { Stopped = 0, Playing = 1 };

  virtual ~AudioPlayer() = default;

  // Starts playing the file at path; the error when it cannot start.
  virtual VNErrorPtr play(const Path& path) = 0;
  // Stops playing; no on_update follows.
  virtual void stop() = 0;

  // Seconds played and the state; Stopped when the file ended.
  std::function<void(double seconds, int state)> on_update;
  // A failure after play returned.
  std::function<void(VNErrorPtr error)> on_error;
};
