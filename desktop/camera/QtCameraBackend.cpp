#include "desktop/camera/QtCameraBackend.h"

#include <QCamera>
#include <QCameraInfo>
#include <QCameraViewfinderSettings>

#include "desktop/camera/MyVideoSurface.h"
#include "editcore/graphics/textures/TexturePixelCap.h"
#include "media/camera/CameraSpec.h"
#include "media/camera/NativeQtCameraBackend.h"
#include "media/camera/VNError_QtCamera_MultipleDifferentStreams.h"
#include "media/camera/VNError_QtCamera_NotFound.h"

namespace {

// The stream while someone holds it; GUI thread only.
std::weak_ptr<QtCameraBackend>& shared_stream() {
  static std::weak_ptr<QtCameraBackend> stream;
  return stream;
}

CameraFrame::Format frame_format(QVideoFrame::PixelFormat format) {
  if (format == QVideoFrame::Format_YUYV) return CameraFrame::Format::yuyv;
  if (format == QVideoFrame::Format_Jpeg) return CameraFrame::Format::jpeg;
  return CameraFrame::Format::other;
}

}  // namespace

QtCameraBackend::QtCameraBackend() : surface_(std::make_unique<MyVideoSurface>(this)), converter_(kMaxDecodePixels) {}

QtCameraBackend::~QtCameraBackend() { release_camera(); }

std::shared_ptr<QtCameraBackend> QtCameraBackend::get_shared() {
  std::shared_ptr<QtCameraBackend> stream = shared_stream().lock();
  if (!stream) {
    stream = std::make_shared<QtCameraBackend>();
    shared_stream() = stream;
  }
  return stream;
}

VNResult<void> QtCameraBackend::open_stream(const std::shared_ptr<const CameraSpec>& spec, const void* user) {
  if (camera_) {
    if (!spec_->equals(spec)) return VNErrorPtr(std::make_shared<VNError_QtCamera_MultipleDifferentStreams>());
    users_.insert(user);
    return {};
  }
  QCameraInfo best;
  int best_score = 0;
  for (const QCameraInfo& info : QCameraInfo::availableCameras()) {
    const CameraId candidate{get_native_qt_camera_backend(), info.deviceName().toStdString(),
                             info.description().toStdString()};
    const int score = spec->camera.match_score(candidate);
    if (score > best_score) {
      best_score = score;
      best = info;
    }
  }
  if (best_score == 0) return VNErrorPtr(std::make_shared<VNError_QtCamera_NotFound>(spec->camera.name));

  camera_ = new QCamera(best);
  camera_->setViewfinder(surface_.get());
  QCameraViewfinderSettings settings;
  settings.setResolution(spec->width, spec->height);
  if (spec->framerate) {
    settings.setMinimumFrameRate(*spec->framerate);
    settings.setMaximumFrameRate(*spec->framerate);
  }
  camera_->setViewfinderSettings(settings);
  spec_ = spec;
  camera_->start();
  users_.insert(user);
  return {};
}

void QtCameraBackend::release_stream(const void* user) {
  active_.erase(user);
  if (users_.erase(user) == 0 || !users_.empty()) return;
  release_camera();
}

void QtCameraBackend::release_camera() {
  if (!camera_) return;
  camera_->unload();
  // The surface may outlive the camera no longer; the camera itself goes
  // later, since a frame of its own may be on the stack.
  camera_->setViewfinder(static_cast<QAbstractVideoSurface*>(nullptr));
  camera_->deleteLater();
  camera_ = nullptr;
}

void QtCameraBackend::set_active(const void* user, bool active) {
  if (active && users_.count(user)) {
    active_.insert(user);
  } else {
    active_.erase(user);
  }
}

void QtCameraBackend::on_frame(const QVideoFrame& frame) {
  if (!frame.isValid() || active_.empty()) return;
  const QSize size = frame.size();
  if (size.width() <= 0 || size.height() <= 0) return;
  if (uint64_t(size.width()) * uint64_t(size.height()) > kMaxDecodePixels) return;
  QVideoFrame mapped(frame);
  if (!mapped.map(QAbstractVideoBuffer::ReadOnly)) return;
  CameraFrame converted_frame;
  converted_frame.format = frame_format(mapped.pixelFormat());
  converted_frame.width = size.width();
  converted_frame.height = size.height();
  converted_frame.bytes_per_line = mapped.bytesPerLine();
  converted_frame.data = mapped.bits();
  converted_frame.size = mapped.mappedBytes() > 0 ? size_t(mapped.mappedBytes()) : 0;
  std::shared_ptr<BitmapImage> picture = converter_.convert(converted_frame);
  mapped.unmap();
  if (picture) {
    picture_ = std::move(picture);
    ++conversions_;
  }
  frame_listeners.dispatch();
}
