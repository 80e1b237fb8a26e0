#pragma once
// The few calls of the Daheng camera library that the system makes, as an
// interface of the project's own: every call answers a status (0 success,
// negative failures; see VNError_Daheng_Camera for their texts). The
// process has one installed instance; until one is installed it is the
// stand-in that finds no camera library. Calls may come from the GUI thread
// and from a capture thread at once, for different devices or for one
// device's stream.
//
// The maker's library is not linked, so the product installs
// DahengCameraApi_Unavailable. Around the interface sit CameraBackend_Daheng,
// CameraConfigBuilder_Daheng, CameraSpec_Daheng (exposure and
// region-of-interest margins with their JSON), VNError_Daheng_Camera and the
// device-record reader DahengDeviceRecords. No Qt in this folder.

#include <cstddef>
#include <cstdint>
#include <string>

// An open device; nullptr: none.
using DahengDeviceHandle = struct DahengDevice*;

// The features the system reads or writes.
enum class DahengFeature : int32_t {
  sensor_width = 0x100003E8,    // integer, pixels
  sensor_height = 0x100003E9,   // integer, pixels
  offset_x = 0x100003EC,        // integer, pixels from the sensor's left
  offset_y = 0x100003ED,        // integer, pixels from the sensor's top
  image_width = 0x100003EE,     // integer, pixels of the delivered frame
  image_height = 0x100003EF,    // integer, pixels of the delivered frame
  exposure_time = 0x20000BC1,   // floating point, microseconds
  exposure_auto = 0x30000BC2,   // enumeration: 0 timed, 1 automatic
  target_grey = 0x10001776,     // integer, 0..255
};

// How a device is opened.
struct DahengOpenParams {
  std::string text;         // what the device is found by (a serial number)
  int32_t open_mode = 0;    // 0: by serial number
  int32_t access_mode = 4;  // 4: exclusive
};

// A frame handed out by the dequeue; owned by the library until queued back.
struct DahengFrame {
  const uint8_t* data = nullptr;  // width x height bytes, rows width bytes apart
  int32_t width = 0;              // pixels
  int32_t height = 0;             // rows
};

// An exposure-time range in microseconds.
struct DahengFloatRange {
  double minimum = 0;
  double maximum = 0;
};

class DahengCameraApi {
 public:
  static constexpr int32_t kSuccess = 0;
  static constexpr int32_t kNoTransportLayer = -2;  // the maker's library is missing
  static constexpr int32_t kDeviceNotFound = -3;
  static constexpr int32_t kInvalidParameter = -5;
  static constexpr int32_t kInvalidHandle = -6;
  static constexpr int32_t kAccessDenied = -8;
  static constexpr int32_t kTimeout = -14;
  // Bytes of one device record: vendor at 0, model at 32, serial number at
  // 64, each at most 32 bytes.
  static constexpr size_t kDeviceRecordBytes = 672;

  virtual ~DahengCameraApi() = default;

  // Loads the library.
  virtual int32_t init_lib() = 0;
  // Searches for devices for at most timeout_ms; count: the devices found.
  virtual int32_t update_device_list(uint32_t& count, uint32_t timeout_ms) = 0;
  // Fills buffer with one record per device; size: the buffer's bytes in,
  // the bytes written out.
  virtual int32_t get_all_device_base_info(uint8_t* buffer, size_t& size) = 0;
  // Opens a device; handle is set on success only.
  virtual int32_t open_device(const DahengOpenParams& params, DahengDeviceHandle& handle) = 0;
  // Closes an open device.
  virtual int32_t close_device(DahengDeviceHandle handle) = 0;
  // Reads an integer feature.
  virtual int32_t get_int(DahengDeviceHandle handle, DahengFeature feature, int64_t& value) = 0;
  // Writes an integer feature.
  virtual int32_t set_int(DahengDeviceHandle handle, DahengFeature feature, int64_t value) = 0;
  // Reads the range of a floating-point feature.
  virtual int32_t get_float_range(DahengDeviceHandle handle, DahengFeature feature, DahengFloatRange& range) = 0;
  // Writes a floating-point feature.
  virtual int32_t set_float(DahengDeviceHandle handle, DahengFeature feature, double value) = 0;
  // Writes an enumeration feature.
  virtual int32_t set_enum(DahengDeviceHandle handle, DahengFeature feature, int64_t value) = 0;
  // Starts the device's frame stream.
  virtual int32_t stream_on(DahengDeviceHandle handle) = 0;
  // Stops the device's frame stream.
  virtual int32_t stream_off(DahengDeviceHandle handle) = 0;
  // Waits at most timeout_ms for the next frame; frame is set on success only.
  virtual int32_t dq_buf(DahengDeviceHandle handle, DahengFrame*& frame, uint32_t timeout_ms) = 0;
  // Gives a dequeued frame back to the library.
  virtual int32_t q_buf(DahengDeviceHandle handle, DahengFrame* frame) = 0;
};

// The installed instance; the stand-in while none is.
DahengCameraApi& get_daheng_camera_api();
// Installs api (not owned; null: the stand-in) and returns the one it replaces.
DahengCameraApi* set_daheng_camera_api(DahengCameraApi* api);
