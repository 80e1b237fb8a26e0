#pragma once
// The Daheng camera library of the tests: scripted devices listed as
// 672-byte records, a value per feature and device, an exposure-time range,
// exclusive opens by serial number and grey frames (a gradient with the
// frame's number in its first eight bytes) served on dq_buf, which waits up
// to its timeout on a condition variable. Every call is recorded with its
// arguments in order; any call can be made to fail. It keeps count of
// buffers and handles, so a test can check each went back exactly once.
// Thread-safe: one lock over everything.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "media/camera/daheng/DahengCameraApi.h"

class FakeDahengApi : public DahengCameraApi {
 public:
  // A scripted camera.
  struct Device {
    std::string vendor;
    std::string model;
    std::string serial;
    int64_t sensor_width = 1280;
    int64_t sensor_height = 1024;
  };
  // One recorded call: its name, the serial of its device ("" when none) and its arguments.
  struct Call {
    std::string name;
    std::string serial;
    int64_t feature = 0;
    double value = 0;
    bool operator==(const Call& o) const {
      return name == o.name && serial == o.serial && feature == o.feature && value == o.value;
    }
  };

  // Installs itself as the process's library; the one before comes back when it goes.
  FakeDahengApi();
  ~FakeDahengApi() override;
  FakeDahengApi(const FakeDahengApi&) = delete;
  FakeDahengApi& operator=(const FakeDahengApi&) = delete;

  // --- script (before or while the code under test runs)
  std::vector<Device> devices;
  DahengFloatRange exposure_range{20.0, 1000000.0};
  // Makes the nth call (1-based; 0: every one) of name answer status.
  void fail(const std::string& name, int32_t status, int nth = 0);
  // Lets count more frames be dequeued (-1: any number, each ready at once).
  void deliver(int64_t count);
  // Changes the size of frame n (0-based) before it is handed out; by
  // default a frame has the device's image width and height features.
  std::function<void(int64_t n, DahengFrame& frame)> shape_frame;
  // The frames (0-based) handed out without data. A frame claiming more
  // than 2^24 pixels comes with eight bytes of data only.
  std::vector<int64_t> frames_without_data;
  // Replaces the records get_all_device_base_info writes and the size it reports.
  std::function<void(uint8_t* buffer, size_t& size)> write_records;

  // --- observations
  std::vector<Call> calls() const;
  // The calls named name.
  std::vector<Call> calls_named(const std::string& name) const;
  // Frames handed out so far.
  int64_t frames_served() const;
  // The timeouts dq_buf was given, in order.
  std::vector<uint32_t> dequeue_timeouts() const;
  // What went wrong with buffers and handles ("" when each went back once).
  std::string balance_problems() const;
  // The value stored for a feature of the device of serial.
  int64_t feature_value(const std::string& serial, DahengFeature feature) const;

  int32_t init_lib() override;
  int32_t update_device_list(uint32_t& count, uint32_t timeout_ms) override;
  int32_t get_all_device_base_info(uint8_t* buffer, size_t& size) override;
  int32_t open_device(const DahengOpenParams& params, DahengDeviceHandle& handle) override;
  int32_t close_device(DahengDeviceHandle handle) override;
  int32_t get_int(DahengDeviceHandle handle, DahengFeature feature, int64_t& value) override;
  int32_t set_int(DahengDeviceHandle handle, DahengFeature feature, int64_t value) override;
  int32_t get_float_range(DahengDeviceHandle handle, DahengFeature feature, DahengFloatRange& range) override;
  int32_t set_float(DahengDeviceHandle handle, DahengFeature feature, double value) override;
  int32_t set_enum(DahengDeviceHandle handle, DahengFeature feature, int64_t value) override;
  int32_t stream_on(DahengDeviceHandle handle) override;
  int32_t stream_off(DahengDeviceHandle handle) override;
  int32_t dq_buf(DahengDeviceHandle handle, DahengFrame*& frame, uint32_t timeout_ms) override;
  int32_t q_buf(DahengDeviceHandle handle, DahengFrame* frame) override;

 private:
  struct FakeFrame {
    DahengFrame frame;
    std::vector<uint8_t> pixels;
    int32_t filled_width = 0;
    int32_t filled_height = 0;
  };
  // Records the call and answers a scripted failure (0: none). Lock held.
  int32_t enter(const std::string& name, const std::string& serial, int64_t feature = 0, double value = 0);
  // The serial of an open handle; "" for none. Lock held.
  std::string open_serial(DahengDeviceHandle handle) const;

  mutable std::mutex mutex_;
  std::condition_variable frames_ready_;
  DahengCameraApi* replaced_ = nullptr;
  std::vector<Call> calls_;
  std::map<std::string, int> call_counts_;
  std::map<std::string, std::map<int, int32_t>> failures_;  // name -> nth (0: all) -> status
  std::map<std::pair<std::string, int64_t>, int64_t> values_;
  std::map<uintptr_t, std::string> open_;  // handle -> serial
  uintptr_t next_handle_ = 1;
  std::vector<std::string> problems_;
  int64_t available_ = 0;
  int64_t served_ = 0;
  std::vector<uint32_t> timeouts_;
  std::map<DahengFrame*, std::unique_ptr<FakeFrame>> out_;
  std::vector<std::unique_ptr<FakeFrame>> spare_;
};
