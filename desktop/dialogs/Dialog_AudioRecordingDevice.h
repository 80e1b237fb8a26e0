#pragma once
// Lets the user pick the audio input device for recordings from the
// system's input devices; the configured one is the current row. GUI
// thread only.

#include <QDialog>

#include "library/prefs/AudioDevice.h"

class QDialogButtonBox;
class QListWidget;

class Dialog_AudioRecordingDevice : public QDialog {
  Q_OBJECT

 public:
  // Lists the input devices of the preferences' provider.
  explicit Dialog_AudioRecordingDevice(QWidget* parent);

  // The device of the current row; the null device when no row is current.
  AudioDevice selected_device() const;

  QListWidget* device_list() const { return list_; }
  QDialogButtonBox* buttons() const { return buttons_; }

 private:
  QListWidget* list_;
  QDialogButtonBox* buttons_;
};
