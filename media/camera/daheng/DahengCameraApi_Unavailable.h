/*
 * Gives every call of the camera interface the same immediate failure, so callers go through their
 * ordinary error handling when there is no library. It holds no state, which lets one shared
 * instance serve several threads at once. get_daheng_camera_api hands out such an instance while
 * no other is installed.
 */
#pragma once
// The Daheng camera library as the product has it: not linked. Every call
// answers kNoTransportLayer and touches none of its arguments.

#include "media/camera/daheng/DahengCameraApi.h"

class DahengCameraApi_Unavailable : public DahengCameraApi {
 public:
  int32_t init_lib() override { return kNoTransportLayer; }
  // The count is not set to 0 here, so a caller has to look at the status before using it.
  int32_t update_device_list(uint32_t&, uint32_t) override { return kNoTransportLayer; }
  int32_t get_all_device_base_info(uint8_t*, size_t&) override { return kNoTransportLayer; }
  int32_t open_device(const DahengOpenParams&, DahengDeviceHandle&) override { return kNoTransportLayer; }
  int32_t close_device(DahengDeviceHandle) override { return kNoTransportLayer; }
  int32_t get_int(DahengDeviceHandle, DahengFeature, int64_t&) override { return kNoTransportLayer; }
  int32_t set_int(DahengDeviceHandle, DahengFeature, int64_t) override { return kNoTransportLayer; }
  int32_t get_float_range(DahengDeviceHandle, DahengFeature, DahengFloatRange&) override { return kNoTransportLayer; }
  int32_t set_float(DahengDeviceHandle, DahengFeature, double) override { return kNoTransportLayer; }
  int32_t set_enum(DahengDeviceHandle, DahengFeature, int64_t) override { return kNoTransportLayer; }
  int32_t stream_on(DahengDeviceHandle) override { return kNoTransportLayer; }
  int32_t stream_off(DahengDeviceHandle) override { return kNoTransportLayer; }
  // Returns at once instead of waiting for the timeout, so a loop that retries gets no pause from
  // this call.
  int32_t dq_buf(DahengDeviceHandle, DahengFrame*&, uint32_t) override { return kNoTransportLayer; }
  int32_t q_buf(DahengDeviceHandle, DahengFrame*) override { return kNoTransportLayer; }
};
