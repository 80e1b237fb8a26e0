#pragma once
// Lets the user pick the audio input device for recordings from the
// system's input devices, the configured one current, and try the current
// row's device live on a level meter. GUI thread only.

#include <cstdint>
#include <memory>

#include <QDialog>

#include "library/prefs/AudioDevice.h"

class AudioInputSource;
class QDialogButtonBox;
class QListWidget;
class QPushButton;
class VuMeter;

class Dialog_AudioRecordingDevice : public QDialog {
  Q_OBJECT

 public:
  // Lists the input devices of the preferences' provider.
  explicit Dialog_AudioRecordingDevice(QWidget* parent);
  ~Dialog_AudioRecordingDevice() override;

  // The device of the current row; the null device when no row is current.
  AudioDevice selected_device() const;
  // Whether a test capture runs.
  bool is_testing() const { return test_input_ != nullptr; }

  QListWidget* device_list() const { return list_; }
  QDialogButtonBox* buttons() const { return buttons_; }
  QPushButton* test_button() const { return test_button_; }
  VuMeter* meter() const { return meter_; }

 public slots:
  // Starts a test capture of the current row's device, or stops the running one.
  void toggle_test();

 private:
  // One block of the test capture: byte_count bytes of 16-bit samples.
  void on_audio_data_ready(const int16_t* samples, int32_t byte_count);

  QListWidget* list_;
  QPushButton* test_button_;
  VuMeter* meter_;
  QDialogButtonBox* buttons_;
  std::unique_ptr<AudioInputSource> test_input_;
};
