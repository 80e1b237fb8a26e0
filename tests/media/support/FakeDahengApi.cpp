#include "media/support/FakeDahengApi.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr int64_t kHugeFramePixels = int64_t(1) << 24;

DahengDeviceHandle fake_handle(uintptr_t id) { return reinterpret_cast<DahengDeviceHandle>(id); }

uintptr_t fake_handle_id(DahengDeviceHandle handle) { return reinterpret_cast<uintptr_t>(handle); }

void fake_put_text(uint8_t* field, const std::string& text) {
  std::memcpy(field, text.data(), std::min<size_t>(text.size(), 32));
}

}  // namespace

FakeDahengApi::FakeDahengApi() : replaced_(set_daheng_camera_api(this)) {}

FakeDahengApi::~FakeDahengApi() { set_daheng_camera_api(replaced_); }

void FakeDahengApi::fail(const std::string& name, int32_t status, int nth) {
  std::lock_guard<std::mutex> lock(mutex_);
  failures_[name][nth] = status;
}

void FakeDahengApi::deliver(int64_t count) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    available_ = count < 0 || available_ < 0 ? -1 : available_ + count;
  }
  frames_ready_.notify_all();
}

std::vector<FakeDahengApi::Call> FakeDahengApi::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::vector<FakeDahengApi::Call> FakeDahengApi::calls_named(const std::string& name) const {
  std::vector<Call> out;
  for (const Call& call : calls())
    if (call.name == name) out.push_back(call);
  return out;
}

int64_t FakeDahengApi::frames_served() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return served_;
}

std::vector<uint32_t> FakeDahengApi::dequeue_timeouts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return timeouts_;
}

std::string FakeDahengApi::balance_problems() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string out;
  for (const std::string& p : problems_) out += p + "; ";
  if (!out_.empty()) out += std::to_string(out_.size()) + " buffers not given back; ";
  for (const auto& [id, serial] : open_) out += "handle of " + serial + " not closed; ";
  return out;
}

int64_t FakeDahengApi::feature_value(const std::string& serial, DahengFeature feature) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find({serial, int64_t(feature)});
  return it == values_.end() ? 0 : it->second;
}

int32_t FakeDahengApi::enter(const std::string& name, const std::string& serial, int64_t feature, double value) {
  calls_.push_back(Call{name, serial, feature, value});
  const int nth = ++call_counts_[name];
  auto script = failures_.find(name);
  if (script == failures_.end()) return kSuccess;
  if (auto at = script->second.find(nth); at != script->second.end()) return at->second;
  if (auto every = script->second.find(0); every != script->second.end()) return every->second;
  return kSuccess;
}

std::string FakeDahengApi::open_serial(DahengDeviceHandle handle) const {
  auto it = open_.find(fake_handle_id(handle));
  return it == open_.end() ? std::string() : it->second;
}

int32_t FakeDahengApi::init_lib() {
  std::lock_guard<std::mutex> lock(mutex_);
  return enter("init_lib", "");
}

int32_t FakeDahengApi::update_device_list(uint32_t& count, uint32_t timeout_ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (int32_t status = enter("update_device_list", "", 0, timeout_ms)) return status;
  count = uint32_t(devices.size());
  return kSuccess;
}

int32_t FakeDahengApi::get_all_device_base_info(uint8_t* buffer, size_t& size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (int32_t status = enter("get_all_device_base_info", "", 0, double(size))) return status;
  if (write_records) {
    write_records(buffer, size);
    return kSuccess;
  }
  const size_t fits = std::min(devices.size(), size / kDeviceRecordBytes);
  for (size_t i = 0; i < fits; ++i) {
    uint8_t* record = buffer + i * kDeviceRecordBytes;
    fake_put_text(record, devices[i].vendor);
    fake_put_text(record + 32, devices[i].model);
    fake_put_text(record + 64, devices[i].serial);
  }
  size = fits * kDeviceRecordBytes;
  return kSuccess;
}

int32_t FakeDahengApi::open_device(const DahengOpenParams& params, DahengDeviceHandle& handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (int32_t status = enter("open_device", params.text, params.open_mode, params.access_mode)) return status;
  const Device* device = nullptr;
  for (const Device& d : devices)
    if (d.serial == params.text) device = &d;
  if (!device || params.open_mode != 0) return kDeviceNotFound;
  for (const auto& [id, serial] : open_)
    if (serial == params.text) return kAccessDenied;
  const uintptr_t id = next_handle_++;
  open_[id] = params.text;
  values_.emplace(std::make_pair(params.text, int64_t(DahengFeature::sensor_width)), device->sensor_width);
  values_.emplace(std::make_pair(params.text, int64_t(DahengFeature::sensor_height)), device->sensor_height);
  handle = fake_handle(id);
  return kSuccess;
}

int32_t FakeDahengApi::close_device(DahengDeviceHandle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string serial = open_serial(handle);
  if (int32_t status = enter("close_device", serial)) return status;
  if (serial.empty()) {
    problems_.push_back("close of a handle not open");
    return kInvalidHandle;
  }
  open_.erase(fake_handle_id(handle));
  return kSuccess;
}

int32_t FakeDahengApi::get_int(DahengDeviceHandle handle, DahengFeature feature, int64_t& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string serial = open_serial(handle);
  if (int32_t status = enter("get_int", serial, int64_t(feature))) return status;
  if (serial.empty()) return kInvalidHandle;
  value = values_[{serial, int64_t(feature)}];
  return kSuccess;
}

int32_t FakeDahengApi::set_int(DahengDeviceHandle handle, DahengFeature feature, int64_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string serial = open_serial(handle);
  if (int32_t status = enter("set_int", serial, int64_t(feature), double(value))) return status;
  if (serial.empty()) return kInvalidHandle;
  values_[{serial, int64_t(feature)}] = value;
  return kSuccess;
}

int32_t FakeDahengApi::get_float_range(DahengDeviceHandle handle, DahengFeature feature, DahengFloatRange& range) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string serial = open_serial(handle);
  if (int32_t status = enter("get_float_range", serial, int64_t(feature))) return status;
  if (serial.empty()) return kInvalidHandle;
  range = exposure_range;
  return kSuccess;
}

int32_t FakeDahengApi::set_float(DahengDeviceHandle handle, DahengFeature feature, double value) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string serial = open_serial(handle);
  if (int32_t status = enter("set_float", serial, int64_t(feature), value)) return status;
  return serial.empty() ? kInvalidHandle : kSuccess;
}

int32_t FakeDahengApi::set_enum(DahengDeviceHandle handle, DahengFeature feature, int64_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string serial = open_serial(handle);
  if (int32_t status = enter("set_enum", serial, int64_t(feature), double(value))) return status;
  if (serial.empty()) return kInvalidHandle;
  values_[{serial, int64_t(feature)}] = value;
  return kSuccess;
}

int32_t FakeDahengApi::stream_on(DahengDeviceHandle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string serial = open_serial(handle);
  if (int32_t status = enter("stream_on", serial)) return status;
  return serial.empty() ? kInvalidHandle : kSuccess;
}

int32_t FakeDahengApi::stream_off(DahengDeviceHandle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string serial = open_serial(handle);
  if (int32_t status = enter("stream_off", serial)) return status;
  return serial.empty() ? kInvalidHandle : kSuccess;
}

int32_t FakeDahengApi::dq_buf(DahengDeviceHandle handle, DahengFrame*& frame, uint32_t timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::string serial = open_serial(handle);
  timeouts_.push_back(timeout_ms);
  if (int32_t status = enter("dq_buf", serial, 0, timeout_ms)) return status;
  if (serial.empty()) return kInvalidHandle;
  if (!frames_ready_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return available_ != 0; }))
    return kTimeout;
  if (available_ > 0) --available_;
  const int64_t n = served_++;
  std::unique_ptr<FakeFrame> made;
  if (!spare_.empty()) {
    made = std::move(spare_.back());
    spare_.pop_back();
  } else {
    made = std::make_unique<FakeFrame>();
  }
  made->frame.width = int32_t(values_[{serial, int64_t(DahengFeature::image_width)}]);
  made->frame.height = int32_t(values_[{serial, int64_t(DahengFeature::image_height)}]);
  if (shape_frame) shape_frame(n, made->frame);
  const bool without_data = std::find(frames_without_data.begin(), frames_without_data.end(), n) !=
                            frames_without_data.end();
  // A frame without data has no pixels to fill, whatever size it claims.
  // So does a frame that claims more pixels than a test may allocate: it gets eight bytes.
  const bool huge = int64_t(made->frame.width) * made->frame.height > kHugeFramePixels;
  const int32_t w = without_data || huge ? 0 : std::max(made->frame.width, 0);
  const int32_t h = without_data || huge ? 0 : std::max(made->frame.height, 0);
  if (w != made->filled_width || h != made->filled_height) {
    made->pixels.assign(size_t(w) * size_t(h) + 8, 0);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) made->pixels[size_t(y) * w + x] = uint8_t(x + y);
    made->filled_width = w;
    made->filled_height = h;
  }
  std::memcpy(made->pixels.data(), &n, std::min<size_t>(sizeof n, made->pixels.size()));
  made->frame.data = without_data ? nullptr : made->pixels.data();
  frame = &made->frame;
  out_[frame] = std::move(made);
  return kSuccess;
}

int32_t FakeDahengApi::q_buf(DahengDeviceHandle handle, DahengFrame* frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string serial = open_serial(handle);
  if (int32_t status = enter("q_buf", serial)) return status;
  auto it = out_.find(frame);
  if (it == out_.end()) {
    problems_.push_back("a buffer given back that is not out");
    return kInvalidParameter;
  }
  spare_.push_back(std::move(it->second));
  out_.erase(it);
  return kSuccess;
}
