#include "render/background/ThumbnailRenderingState.h"

namespace {
// Taken while the program loads, before any marker of this run can exist.
const std::chrono::system_clock::time_point kProcessStart = std::chrono::system_clock::now();
}  // namespace

ThumbnailRenderingState& ThumbnailRenderingState::get_instance() {
  static ThumbnailRenderingState state;
  return state;
}

void ThumbnailRenderingState::set_under_way(const std::string& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  under_way_.insert(path);
}

void ThumbnailRenderingState::set_finished(const std::string& path, bool failed) {
  std::lock_guard<std::mutex> guard(mutex_);
  under_way_.erase(path);
  if (failed) failed_.insert(path);
  else failed_.erase(path);
}

bool ThumbnailRenderingState::is_under_way(const std::string& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  return under_way_.count(path) != 0;
}

bool ThumbnailRenderingState::has_failed(const std::string& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  return failed_.count(path) != 0;
}

void ThumbnailRenderingState::forget_failure(const std::string& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  failed_.erase(path);
}

void ThumbnailRenderingState::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  under_way_.clear();
  failed_.clear();
}

std::chrono::system_clock::time_point ThumbnailRenderingState::get_process_start() { return kProcessStart; }
