/*
 * Simulates a camera as a state machine run by two timers, one that delays loading and one that
 * pushes frames. A state request leads to load and, once the status is loaded, to start, which
 * fixes size, format and rate; each tick then builds a frame and presents it to the renderer's
 * surface. The requested state and the reported status are kept apart, so a request for the active
 * state made during a delayed load is remembered and served when the load ends. The steps are
 * noted in the application's log as they happen.
 */
#include "SyntheticQtCameraControl.h"

#include <algorithm>
#include <cstring>

#include <QAbstractVideoSurface>
#include <QBuffer>
#include <QImage>
#include <QVideoSurfaceFormat>

#include "SyntheticQtCameraService.h"
#include "SyntheticQtRendererControl.h"
#include "SyntheticQtViewfinderSettings.h"

namespace {

// Video-range components: luma starts at 16 for black, and chroma is centred on 128.
struct Yuv {
  int y, u, v;
};

// The four blocks: top left grey (its luma counts the frames), top right
// red, bottom left blue, bottom right green.
Yuv block_colour(int number, bool right, bool bottom) {
  // The luma runs from 40 to 215 and repeats after eight frames: frame 3 gives 115, frame 8 gives
  // 40 again.
  if (!right && !bottom) return {40 + 25 * (number % 8), 128, 128};
  if (right && !bottom) return {81, 90, 240};
  if (!right && bottom) return {41, 240, 110};
  return {145, 54, 34};
}

QRgb to_rgb(Yuv c) {
  // BT.601 conversion from video range. The red block {81, 90, 240} becomes 254, 0, 0: its green
  // and blue come out slightly below zero and are clipped.
  const double y = 1.164383 * (c.y - 16), u = c.u - 128, v = c.v - 128;
  auto clip = [](double x) { return std::clamp(int(x + 0.5), 0, 255); };
  return qRgb(clip(y + 1.596027 * v), clip(y - 0.391762 * u - 0.812968 * v), clip(y + 2.017232 * u));
}

}  // namespace

// Only stores the service pointer, because the service is still building its other controls and
// has not read its script yet.
SyntheticQtCameraControl::SyntheticQtCameraControl(SyntheticQtCameraService* service)
    : QCameraControl(service), service_(service) {
  QObject::connect(&frames_, &QTimer::timeout, this, [this] { push_frame(); });
  load_delay_.setSingleShot(true);
  QObject::connect(&load_delay_, &QTimer::timeout, this, [this] {
    SyntheticQtCameraScript::note("loaded " + device_name());
    set_status(QCamera::LoadedStatus);
    // The active state may have been requested while loading was still under way; setState could
    // not start then, so it happens here.
    if (state_ == QCamera::ActiveState) start();
  });
}

QString SyntheticQtCameraControl::device_name() const {
  const SyntheticQtCameraScript::Device* device = service_->device();
  return device ? QString::fromUtf8(device->name) : QString("(none)");
}

// The status is stored before the signal goes out, so a slot that asks for it sees the new value.
// Setting the same status again emits nothing.
void SyntheticQtCameraControl::set_status(QCamera::Status status) {
  if (status == status_) return;
  status_ = status;
  emit statusChanged(status);
}

// Stores the new state before acting on it, because load may reset it on an error and the delayed
// load reads it later.
void SyntheticQtCameraControl::setState(QCamera::State state) {
  if (state == state_) return;
  const QCamera::State before = state_;
  state_ = state;
  emit stateChanged(state);
  if (state == QCamera::UnloadedState) {
    stop_frames();
    // Without this a pending delayed load would still fire and report an unloaded camera as
    // loaded.
    load_delay_.stop();
    SyntheticQtCameraScript::note("unload " + device_name());
    set_status(QCamera::UnloadedStatus);
    return;
  }
  if (before == QCamera::UnloadedState) load();
  if (state == QCamera::LoadedState) {
    if (before == QCamera::ActiveState) {
      stop_frames();
      SyntheticQtCameraScript::note("stop " + device_name());
      set_status(QCamera::LoadedStatus);
    }
    return;
  }
  // True at once when load finished within the call above. After "delayed" the timer callback
  // starts the camera instead; after "never" or "error" nothing does.
  if (status_ == QCamera::LoadedStatus) start();
}

void SyntheticQtCameraControl::load() {
  SyntheticQtCameraScript::note("load " + device_name());
  const SyntheticQtCameraScript::Device* device = service_->device();
  // Having no selected device counts as a load error.
  const QString how = device ? device->load : QString("error");
  set_status(QCamera::LoadingStatus);
  if (how == "error") {
    emit error(QCamera::CameraError, "the synthetic camera failed");
    // Back to unloaded, so that the next request counts as a change and tries to load again.
    state_ = QCamera::UnloadedState;
    set_status(QCamera::UnloadedStatus);
  } else if (how == "delayed") {
    // device cannot be null here: without one, how is "error".
    load_delay_.start(device->load_delay_ms);
  } else if (how != "never") {
    SyntheticQtCameraScript::note("loaded " + device_name());
    set_status(QCamera::LoadedStatus);
  }
}

// Each value the product applied wins over the script's first setting, which fills in what was
// left unset. The choices hold until the next start.
void SyntheticQtCameraControl::start() {
  const SyntheticQtCameraScript::Device* device = service_->device();
  if (!device) return;
  QCameraViewfinderSettings applied = service_->viewfinder->viewfinderSettings();
  // An empty settings list gives a default Setting here, with size 0 x 0 and no rates, so the rate
  // below falls back to 30.
  const SyntheticQtCameraScript::Setting first = device->settings.value(0);
  width_ = applied.resolution().width() > 0 ? applied.resolution().width() : first.width;
  height_ = applied.resolution().height() > 0 ? applied.resolution().height() : first.height;
  format_ = applied.pixelFormat() != QVideoFrame::Format_Invalid ? applied.pixelFormat() : first.format;
  // The device's own frame format beats even an applied one, so a script can deliver something
  // other than what was asked for.
  if (!device->frames.isEmpty()) format_ = SyntheticQtCameraScript::format_of(device->frames);
  const double rate = applied.maximumFrameRate() > 0 ? applied.maximumFrameRate()
                                                      : (first.max_rate > 0 ? first.max_rate : 30);
  SyntheticQtCameraScript::note(QString("start %1 %2x%3 %4 %5-%6")
                                    .arg(device_name())
                                    .arg(width_)
                                    .arg(height_)
                                    .arg(SyntheticQtCameraScript::format_name(format_))
                                    .arg(applied.minimumFrameRate())
                                    .arg(applied.maximumFrameRate()));
  set_status(QCamera::StartingStatus);
  if (QAbstractVideoSurface* surface = service_->renderer->surface()) {
    // Frames in JPEG are announced to the surface as such; RGB32 as well, so
    // that a format the product does not convert still arrives.
    QVideoSurfaceFormat format(QSize(width_, height_), format_);
    // A refusal is only noted: the camera still becomes active and the timer still runs.
    if (!surface->start(format)) SyntheticQtCameraScript::note("surface refused " + SyntheticQtCameraScript::format_name(format_));
  }
  set_status(QCamera::ActiveStatus);
  // Whole milliseconds, so 30 frames a second gives 33 ms. The lower bound keeps rates above 1000
  // from giving an interval of 0.
  frames_.start(std::max(1, int(1000.0 / rate)));
}

void SyntheticQtCameraControl::stop_frames() {
  frames_.stop();
  if (QAbstractVideoSurface* surface = service_->renderer->surface()) {
    if (surface->isActive()) surface->stop();
  }
}

void SyntheticQtCameraControl::push_frame() {
  QAbstractVideoSurface* surface = service_->renderer->surface();
  const SyntheticQtCameraScript::Device* device = service_->device();
  if (!surface || !device) return;
  // The first frame is number 1, and the count goes on across stop and start, so each scripted
  // special applies once. Ticks without a surface or device are not counted.
  ++number_;
  const QString special = device->specials.value(number_);
  QVideoFrame frame;
  if (special == "invalid") {
    SyntheticQtCameraScript::note(QString("frame %1 invalid").arg(number_));
  } else if (special == "other-size") {
    // Half the announced size, so 640 x 480 becomes 320 x 240. At least two pixels wide, as YUYV
    // stores pixels in pairs.
    frame = make_frame(number_, std::max(2, width_ / 2), std::max(1, height_ / 2), format_);
  } else if (special == "short") {
    frame = make_frame(number_, width_, height_, format_);
    // Keeps the size and pixel format of the full frame but gives it a buffer too small for the
    // picture.
    QVideoFrame cut(frame.mappedBytes() / 2 + 1, frame.size(), frame.bytesPerLine(), frame.pixelFormat());
    frame = cut;
    SyntheticQtCameraScript::note(QString("frame %1 short").arg(number_));
  } else {
    frame = make_frame(number_, width_, height_, format_);
  }
  // The short frame has its own note already, and an invalid one has no size to report.
  if (frame.isValid() && special != "short")
    SyntheticQtCameraScript::note(QString("frame %1 %2x%3").arg(number_).arg(frame.width()).arg(frame.height()));
  surface->present(frame);
}

QVideoFrame SyntheticQtCameraControl::make_frame(int number, int width, int height,
                                                 QVideoFrame::PixelFormat format) const {
  if (format == QVideoFrame::Format_YUYV) {
    const int line = width * 2;
    QVideoFrame frame(line * height, QSize(width, height), line, format);
    frame.map(QAbstractVideoBuffer::WriteOnly);
    for (int y = 0; y < height; ++y) {
      uchar* row = frame.bits() + y * line;
      // Two neighbouring pixels share one chroma pair and take four bytes, Y U Y V; the pair at x
      // = 2 fills bytes 4 to 7 of the row.
      for (int x = 0; x + 1 < width; x += 2) {
        const Yuv c = block_colour(number, x >= width / 2, y >= height / 2);
        row[x * 2] = uchar(c.y);
        row[x * 2 + 1] = uchar(c.u);
        row[x * 2 + 2] = uchar(c.y);
        row[x * 2 + 3] = uchar(c.v);
      }
    }
    frame.unmap();
    return frame;
  }
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, to_rgb(block_colour(number, x >= width / 2, y >= height / 2)));
  }
  if (format == QVideoFrame::Format_Jpeg) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    // Compressed data has no fixed line length, hence 0 bytes per line; the buffer is as long as
    // the encoded data.
    QVideoFrame frame(bytes.size(), QSize(width, height), 0, format);
    frame.map(QAbstractVideoBuffer::WriteOnly);
    std::memcpy(frame.bits(), bytes.constData(), size_t(bytes.size()));
    frame.unmap();
    return frame;
  }
  // Any format other than YUYV and JPEG ends up here as RGB32, four bytes a pixel: 640 pixels make
  // a line of 2560 bytes.
  const int line = width * 4;
  QVideoFrame frame(line * height, QSize(width, height), line, QVideoFrame::Format_RGB32);
  frame.map(QAbstractVideoBuffer::WriteOnly);
  for (int y = 0; y < height; ++y) std::memcpy(frame.bits() + y * line, image.constScanLine(y), size_t(line));
  frame.unmap();
  return frame;
}
