#include "media/camera/CameraBackend_Qt.h"

#include <utility>

#include <QCamera>
#include <QCameraInfo>

#include "media/camera/CameraConfigBuilder.h"
#include "media/camera/CameraOpening_Qt.h"
#include "media/camera/CameraSpec.h"
#include "media/camera/NativeQtCameraBackend.h"

bool CameraBackend_Qt::handles_backend(CameraBackendType type) const {
  return type == CameraBackendType::qt_linux || type == CameraBackendType::qt_windows;
}

VNResult<std::vector<CameraId>> CameraBackend_Qt::list_cameras() {
  std::vector<CameraId> ids;
  for (const QCameraInfo& info : QCameraInfo::availableCameras()) {
    ids.push_back({get_native_qt_camera_backend(), info.deviceName().toStdString(),
                   info.description().toStdString()});
  }
  return ids;
}

void CameraBackend_Qt::open_camera(const CameraId& camera, OpenCompletion completion) {
  for (const QCameraInfo& info : QCameraInfo::availableCameras()) {
    if (info.deviceName().toStdString() != camera.id) continue;
    auto* opened = new QCamera(info);
    CameraOpening_Qt::watch(opened, camera, std::move(completion), open_timeout_ms);
    opened->load();
    return;
  }
  completion(std::shared_ptr<CameraConfigBuilder>());
}

std::shared_ptr<CameraSpec> CameraBackend_Qt::create_camera_spec(CameraBackendType) const {
  return std::make_shared<CameraSpec>();
}
