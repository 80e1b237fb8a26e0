#pragma once
// The audio note player the program uses: decodes the note with FFmpeg and
// feeds the audio output as 16-bit mono at the note's sample rate. The
// position it reports counts samples handed to the output, which runs ahead
// of the sound by the output's buffer.

#include <memory>

#include "desktop/audio/AudioOutputSink.h"
#include "desktop/audio/AudioPlayer_Qt.h"

class AudioFileAdapter;

class AudioPlayer_QtAvcodec : public AudioPlayer_Qt {
  Q_OBJECT

 public:
  // Plays on the output AudioOutputSink::open makes.
  explicit AudioPlayer_QtAvcodec(QObject* parent = nullptr);
  // Plays into the outputs that make_output makes.
  explicit AudioPlayer_QtAvcodec(AudioOutputSink::Factory make_output, QObject* parent = nullptr);
  ~AudioPlayer_QtAvcodec() override;

  // Opens the file and starts the output; the decoder's error when it cannot
  // be opened (then no output is made), the output's when there is none to
  // play on or it does not start (then it is dropped again).
  VNResult<void> play(const std::string& path) override;
  void stop() override;
  // Playing from play until the adapter reports the end or a failure.
  State get_state() const override { return state_; }

 private:
  void on_output_idle();

  AudioOutputSink::Factory make_output_;
  std::unique_ptr<AudioFileAdapter> adapter_;
  std::unique_ptr<AudioOutputSink> output_;
  State state_ = Stopped;
};
