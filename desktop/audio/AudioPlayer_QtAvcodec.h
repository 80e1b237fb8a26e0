#pragma once
// The audio note player the program uses: decodes the note with FFmpeg and
// feeds the system's audio output as 16-bit mono at the note's sample rate.

#include <functional>
#include <memory>

#include "desktop/audio/AudioPlayer.h"

class AudioFileAdapter;
class AudioOutputSink;
class QAudioFormat;

class AudioPlayer_QtAvcodec : public AudioPlayer {
 public:
  // Makes the output for a playback's format.
  using OutputFactory = std::function<std::unique_ptr<AudioOutputSink>(const QAudioFormat& format)>;

  // Plays on the system's default output.
  AudioPlayer_QtAvcodec();
  // Plays into the outputs that make_output makes.
  explicit AudioPlayer_QtAvcodec(OutputFactory make_output);
  ~AudioPlayer_QtAvcodec() override;

  // Opens the file and starts the output; the decoder's error when it cannot
  // be opened (then no output is made).
  VNErrorPtr play(const Path& path) override;
  void stop() override;
  // Playing from play until the adapter reports the end or a failure.
  int get_state() const { return state_; }

 private:
  void on_output_idle();

  OutputFactory make_output_;
  std::unique_ptr<AudioFileAdapter> adapter_;
  std::unique_ptr<AudioOutputSink> output_;
  int state_ = Stopped;
};
