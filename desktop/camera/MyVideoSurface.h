#pragma once
// The viewfinder through which a system camera hands its frames to the
// shared stream: it offers the two formats the stream converts and passes
// every presented frame on. Owned by its stream; GUI thread only.

#include <QAbstractVideoSurface>
#include <QList>
#include <QVideoFrame>

class QtCameraBackend;

class MyVideoSurface : public QAbstractVideoSurface {
 public:
  // Frames go to stream, which owns this surface.
  explicit MyVideoSurface(QtCameraBackend* stream) : stream_(stream) {}

  // YUYV and motion JPEG for frames in memory; nothing for other handles.
  QList<QVideoFrame::PixelFormat> supportedPixelFormats(
      QAbstractVideoBuffer::HandleType type = QAbstractVideoBuffer::NoHandle) const override;
  // Hands the frame to the stream; always accepted.
  bool present(const QVideoFrame& frame) override;

 private:
  QtCameraBackend* stream_;
};
