#include "desktop/camera/MyVideoSurface.h"

#include "desktop/camera/QtCameraBackend.h"

QList<QVideoFrame::PixelFormat> MyVideoSurface::supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const {
  if (type != QAbstractVideoBuffer::NoHandle) return {};
  return {QVideoFrame::Format_YUYV, QVideoFrame::Format_Jpeg};
}

bool MyVideoSurface::present(const QVideoFrame& frame) {
  stream_->on_frame(frame);
  return true;
}
