/*
 * Gathers written bytes in held_ and hands them to the sink whenever 64 KiB are full. finish must
 * be called after the last write, because the destructor does not pass on the remainder.
 */
#include "desktop/fileio/ContentSinkDevice.h"

#include <algorithm>

namespace {

// Enough to keep the writer's many small pieces out of single system calls.
constexpr size_t kBlockBytes = 64 * 1024;

}  // namespace

ContentSinkDevice::ContentSinkDevice(const ContentSink& sink) : sink_(sink) {
  held_.reserve(kBlockBytes);
  open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

ContentSinkDevice::~ContentSinkDevice() = default;

VNErrorPtr ContentSinkDevice::finish() {
  if (!error_) pass_on();
  return error_;
}

qint64 ContentSinkDevice::readData(char*, qint64) { return -1; }

qint64 ContentSinkDevice::writeData(const char* data, qint64 size) {
  if (error_ || size < 0) return -1;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  size_t left = static_cast<size_t>(size);
  while (left > 0) {
    // With 60 KiB held, a write of 10 KiB takes 4 KiB, passes on the full block and then holds the
    // other 6 KiB.
    const size_t take = std::min(left, kBlockBytes - held_.size());
    held_.insert(held_.end(), bytes, bytes + take);
    bytes += take;
    left -= take;
    if (held_.size() == kBlockBytes && !pass_on()) return -1;
  }
  return size;
}

bool ContentSinkDevice::pass_on() {
  if (held_.empty()) return true;
  error_ = sink_(held_.data(), held_.size());
  // Cleared after a refusal too; error_ blocks another attempt.
  held_.clear();
  if (!error_) return true;
  setErrorString(QString::fromStdString(error_->get_message()));
  return false;
}
