#pragma once
// Where a player's 16-bit samples go: the system's audio output, which pulls
// them from a device, or a stand-in that the tests read themselves.

#include <functional>

class QIODevice;

class AudioOutputSink {
 public:
  virtual ~AudioOutputSink() = default;
  // Starts pulling from source (not owned; it outlives the sink's use of it).
  virtual void start(QIODevice* source) = 0;
  // Stops pulling at once.
  virtual void stop() = 0;
  // Called when the output ran out of data to play.
  std::function<void()> on_idle;
};
