#pragma once
// The audio note of one text box: records it from the preferences' input
// device (with a level meter), plays it with its position shown, and removes
// it. Recording and removing change the text box at once, through its own
// undoable operations. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include <QString>
#include <QWidget>

#include "base/core/VNError.h"
#include "library/prefs/AudioDevice.h"

class AnnotationBundle;
class AudioInputSource;
class AudioPlayer_Qt;
class AudioWriter_M4A;
class GText;
class QLabel;
class QPushButton;
class QSlider;
class VuMeter;

class AudioRecordingWidget : public QWidget {
  Q_OBJECT

 public:
  // Makes the player of one playback.
  using PlayerFactory = std::function<std::unique_ptr<AudioPlayer_Qt>()>;
  // Makes the encoder of one recording.
  using EncoderFactory = std::function<std::unique_ptr<AudioWriter_M4A>()>;

  // The widget's state as stop reads it.
  enum Mode : int { Mode_Empty = 0, Mode_Playing = 1, Mode_Attached = 3 };

  // Encoder bit rate of a recording, bit/s.
  static constexpr int32_t kBitRate = 64000;

  // Builds the form; the input device is the preferences' recording device.
  explicit AudioRecordingWidget(QWidget* parent = nullptr);
  // A running recording is lost; a playback stops.
  ~AudioRecordingWidget() override;

  // Works on text_box from now on (null: nothing to record into).
  void set_text_box(const std::shared_ptr<GText>& text_box);
  // Replaces how players are made (FFmpeg's decoder on the system output by default).
  void set_player_factory(PlayerFactory factory) { player_factory_ = std::move(factory); }
  // Replaces how encoders are made (the M4A writer by default).
  void set_encoder_factory(EncoderFactory factory) { encoder_factory_ = std::move(factory); }

  // Sets the buttons, the slider and the time label after a change of state;
  // without an input device Record's tool tip says that a microphone is missing.
  void update_controls();
  // Shows "s.t / s.t" of a position against a duration, both in milliseconds.
  void show_time(int64_t position_ms, int64_t duration_ms);
  // The label text of show_time: whole seconds and tenths, integer arithmetic.
  static QString time_text(int64_t position_ms, int64_t duration_ms);
  // Milliseconds of sample_count samples at sample_rate (samples / (rate / 1000)).
  static int32_t duration_msecs(int64_t sample_count, int32_t sample_rate);

  Mode mode() const { return mode_; }
  // True from Record until the recording stops.
  bool is_recording() const { return source_ != nullptr; }
  // The input device recordings are made from.
  const AudioDevice& input_device() const { return device_; }
  VuMeter* vu_meter() const { return meter_; }

 public slots:
  // Starts recording from the input device into a new encoder.
  void start_recording();
  // Stops the playback, or else ends the recording and attaches it.
  void stop();
  // Plays the attached recording from its start.
  void play();
  // Asks, then detaches the recording (its file stays in the bundle).
  void delete_recording();

 private:
  void on_block(const int16_t* samples, int32_t byte_count);
  void stop_recording(bool discard);
  void on_player_update(int64_t ms_played, int state);
  void drop_player();
  bool is_playing() const;
  // The text box's data bundle; null without one.
  std::shared_ptr<AnnotationBundle> bundle() const;

  QPushButton* record_;
  QPushButton* delete_;
  QPushButton* play_;
  QPushButton* stop_;
  VuMeter* meter_;
  QSlider* position_;
  QLabel* time_;

  std::unique_ptr<AudioPlayer_Qt> player_;
  int player_state_ = 0;
  Mode mode_ = Mode_Empty;
  std::shared_ptr<GText> text_;
  AudioDevice device_;
  std::unique_ptr<AudioInputSource> source_;
  // A stopped source waits here: it may be stopped from inside its own
  // delivery, which must not destroy it.
  std::unique_ptr<AudioInputSource> retired_source_;
  std::unique_ptr<AudioWriter_M4A> encoder_;
  PlayerFactory player_factory_;
  EncoderFactory encoder_factory_;
};
