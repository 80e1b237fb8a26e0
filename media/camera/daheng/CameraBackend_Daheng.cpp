#include "media/camera/daheng/CameraBackend_Daheng.h"

#include <algorithm>

#include "media/camera/daheng/CameraConfigBuilder_Daheng.h"
#include "media/camera/daheng/CameraSpec_Daheng.h"
#include "media/camera/daheng/DahengCameraApi.h"
#include "media/camera/daheng/DahengDeviceRecords.h"
#include "media/camera/daheng/VNError_Daheng_Camera.h"

namespace {

constexpr uint32_t kListTimeoutMs = 1000;

}  // namespace

VNResult<void> CameraBackend_Daheng::init() {
  if (initialised_) return {};
  if (int32_t status = get_daheng_camera_api().init_lib(); status != DahengCameraApi::kSuccess)
    return VNErrorPtr(std::make_shared<VNError_Daheng_Camera>(status));
  initialised_ = true;
  return {};
}

VNResult<std::vector<CameraId>> CameraBackend_Daheng::list_cameras() {
  DahengCameraApi& api = get_daheng_camera_api();
  uint32_t count = 0;
  if (api.update_device_list(count, kListTimeoutMs) != DahengCameraApi::kSuccess || count == 0)
    return std::vector<CameraId>{};
  // Zeroed, so that bytes the library leaves unwritten read as empty texts.
  std::vector<uint8_t> buffer(size_t(count) * DahengCameraApi::kDeviceRecordBytes, 0);
  size_t size = buffer.size();
  if (api.get_all_device_base_info(buffer.data(), size) != DahengCameraApi::kSuccess) return std::vector<CameraId>{};
  return DahengDeviceRecords::read(buffer.data(), std::min(size, buffer.size()), count);
}

void CameraBackend_Daheng::open_camera(const CameraId& camera, OpenCompletion completion) {
  DahengCameraApi& api = get_daheng_camera_api();
  DahengOpenParams params;
  params.text = camera.id;
  DahengDeviceHandle device = nullptr;
  // A failed open is no error: the builder then keeps a stored camera's settings.
  if (api.open_device(params, device) != DahengCameraApi::kSuccess) device = nullptr;
  std::shared_ptr<CameraConfigBuilder> builder = std::make_shared<CameraConfigBuilder_Daheng>(api, device, camera);
  if (completion) completion(std::move(builder));
}

std::shared_ptr<CameraSpec> CameraBackend_Daheng::create_camera_spec(CameraBackendType) const {
  return std::make_shared<CameraSpec_Daheng>();
}
