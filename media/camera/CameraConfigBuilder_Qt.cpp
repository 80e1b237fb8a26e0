#include "media/camera/CameraConfigBuilder_Qt.h"

#include <algorithm>
#include <cmath>

#include <QCameraViewfinderSettings>

#include "media/camera/CameraSpec.h"

CameraConfigBuilder_Qt::CameraConfigBuilder_Qt(QCamera* camera, const CameraId& id) : camera_(camera), id_(id) {}

CameraConfigBuilder_Qt::~CameraConfigBuilder_Qt() {
  if (camera_) camera_->deleteLater();
}

VNResult<std::vector<PixelSize>> CameraConfigBuilder_Qt::list_resolutions() {
  QCameraViewfinderSettings yuyv;
  yuyv.setPixelFormat(QVideoFrame::Format_YUYV);
  QCameraViewfinderSettings jpeg;
  jpeg.setPixelFormat(QVideoFrame::Format_Jpeg);
  return merge_resolutions(camera_->supportedViewfinderResolutions(yuyv),
                           camera_->supportedViewfinderResolutions(jpeg));
}

std::optional<PixelSize> CameraConfigBuilder_Qt::get_resolution() const {
  if (!has_resolution_) return std::nullopt;
  return resolution_;
}

void CameraConfigBuilder_Qt::set_resolution(std::optional<PixelSize> size) {
  has_resolution_ = size.has_value();
  if (size) resolution_ = *size;
}

VNResult<std::vector<float>> CameraConfigBuilder_Qt::list_framerates() {
  QCameraViewfinderSettings settings;
  settings.setPixelFormat(QVideoFrame::Format_YUYV);
  if (has_resolution_) settings.setResolution(resolution_.width, resolution_.height);
  const QList<QCamera::FrameRateRange> yuyv = camera_->supportedViewfinderFrameRateRanges(settings);
  settings.setPixelFormat(QVideoFrame::Format_Jpeg);
  return merge_framerates(yuyv, camera_->supportedViewfinderFrameRateRanges(settings));
}

std::optional<float> CameraConfigBuilder_Qt::get_framerate() const {
  if (!has_framerate_) return std::nullopt;
  return framerate_;
}

void CameraConfigBuilder_Qt::set_framerate(std::optional<float> rate) {
  has_framerate_ = rate.has_value();
  if (rate) framerate_ = *rate;
}

void CameraConfigBuilder_Qt::init_from_spec(const std::shared_ptr<const CameraSpec>& spec) {
  id_ = spec->camera;
  set_resolution(PixelSize{spec->width, spec->height});
  set_framerate(spec->framerate);
}

std::shared_ptr<CameraSpec> CameraConfigBuilder_Qt::build_spec() const {
  auto spec = std::make_shared<CameraSpec>();
  spec->camera = id_;
  spec->width = resolution_.width;
  spec->height = resolution_.height;
  spec->framerate = get_framerate();
  return spec;
}

std::vector<PixelSize> CameraConfigBuilder_Qt::merge_resolutions(const QList<QSize>& yuyv,
                                                                 const QList<QSize>& jpeg) {
  std::vector<PixelSize> sizes;
  for (const QSize& s : yuyv) sizes.push_back({s.width(), s.height()});
  for (const QSize& s : jpeg) {
    const PixelSize size{s.width(), s.height()};
    if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
  }
  return sizes;
}

std::vector<float> CameraConfigBuilder_Qt::merge_framerates(const QList<QCamera::FrameRateRange>& yuyv,
                                                            const QList<QCamera::FrameRateRange>& jpeg) {
  QList<QCamera::FrameRateRange> merged = yuyv;
  for (const QCamera::FrameRateRange& range : jpeg) {
    const bool near = std::any_of(merged.begin(), merged.end(), [&](const QCamera::FrameRateRange& listed) {
      return std::fabs(listed.maximumFrameRate - range.maximumFrameRate) < 0.1;
    });
    if (!near) merged.push_back(range);
  }
  std::vector<float> rates;
  for (const QCamera::FrameRateRange& range : merged) rates.push_back(static_cast<float>(range.maximumFrameRate));
  return rates;
}
