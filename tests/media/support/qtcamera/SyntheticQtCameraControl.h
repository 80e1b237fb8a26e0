#pragma once
// The synthetic camera's states: loading as the script says, and once
// active, frames pushed into the viewfinder surface on the GUI thread at
// the applied resolution and frame rate.

#include <QCameraControl>
#include <QTimer>
#include <QVideoFrame>

class SyntheticQtCameraService;

class SyntheticQtCameraControl : public QCameraControl {
 public:
  explicit SyntheticQtCameraControl(SyntheticQtCameraService* service);

  QCamera::State state() const override { return state_; }
  void setState(QCamera::State state) override;
  QCamera::Status status() const override { return status_; }
  QCamera::CaptureModes captureMode() const override { return QCamera::CaptureViewfinder; }
  void setCaptureMode(QCamera::CaptureModes) override {}
  bool isCaptureModeSupported(QCamera::CaptureModes mode) const override {
    return mode == QCamera::CaptureViewfinder;
  }
  bool canChangeProperty(PropertyChangeType, QCamera::Status) const override { return true; }

 private:
  void set_status(QCamera::Status status);
  void load();
  void start();
  void stop_frames();
  void push_frame();
  QVideoFrame make_frame(int number, int width, int height, QVideoFrame::PixelFormat format) const;
  QString device_name() const;

  SyntheticQtCameraService* service_;
  QCamera::State state_ = QCamera::UnloadedState;
  QCamera::Status status_ = QCamera::UnloadedStatus;
  QTimer frames_;
  QTimer load_delay_;
  int number_ = 0;
  int width_ = 0, height_ = 0;
  QVideoFrame::PixelFormat format_ = QVideoFrame::Format_YUYV;
};
