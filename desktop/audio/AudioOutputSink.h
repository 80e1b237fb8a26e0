#pragma once
// Where a player's 16-bit samples go: the system's audio output, which pulls
// them from a device, or a stand-in that the tests read themselves.

#include <functional>
#include <memory>

#include "base/core/VNResult.h"

class QAudioFormat;
class QIODevice;

class AudioOutputSink {
 public:
  // Makes the output of one playback for its format.
  using Factory = std::function<std::unique_ptr<AudioOutputSink>(const QAudioFormat& format)>;

  virtual ~AudioOutputSink() = default;
  // Starts pulling from source (not owned; it outlives the sink's use of it);
  // the failure when there is no output to play on or it does not start.
  virtual VNResult<void> start(QIODevice* source) = 0;
  // Stops pulling at once.
  virtual void stop() = 0;
  // Called when the output ran out of data to play.
  std::function<void()> on_idle;

  // An output for format through the installed factory (the system's
  // default output when none is installed).
  static std::unique_ptr<AudioOutputSink> open(const QAudioFormat& format);
  // Installs factory (an empty one goes back to the system's output).
  static void set_factory(Factory factory);
};
