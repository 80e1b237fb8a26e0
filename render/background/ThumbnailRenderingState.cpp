/*
 * Keeps the in-memory record that decides whether a bundle's thumbnail may be requested again. A
 * path enters with set_under_way and leaves through set_finished or set_dropped, while loading a
 * thumbnail resets its count of results not yet seen. The methods that touch the sets and the map
 * each hold mutex_ throughout; it is not recursive, so none of them may call another.
 */
#include "render/background/ThumbnailRenderingState.h"

namespace {
// Renders whose results were not found before a bundle counts as failed: the first and one retry.
constexpr int kRendersWithoutResult = 2;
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
  if (failed) {
    failed_.insert(path);
  } else {
    // A success wipes an older failure but counts as unproven until set_result_loaded.
    failed_.erase(path);
    ++unloaded_results_[path];
  }
}

void ThumbnailRenderingState::set_dropped(const std::string& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  // A dropped task produced nothing, so failures and counts stay as they are.
  under_way_.erase(path);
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
  // The count goes too, so changed content gets its full number of tries.
  unloaded_results_.erase(path);
}

bool ThumbnailRenderingState::may_render_again(const std::string& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (failed_.count(path) != 0) return false;
  auto found = unloaded_results_.find(path);
  // With the limit of 2: no entry or a count of 1 allows a render; a count of 2 falls through and
  // is recorded as a failure, which the check above then answers on later calls.
  if (found == unloaded_results_.end() || found->second < kRendersWithoutResult) return true;
  failed_.insert(path);
  unloaded_results_.erase(found);
  return false;
}

void ThumbnailRenderingState::set_result_loaded(const std::string& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  unloaded_results_.erase(path);
}

void ThumbnailRenderingState::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  under_way_.clear();
  failed_.clear();
  unloaded_results_.clear();
}

std::chrono::system_clock::time_point ThumbnailRenderingState::get_process_start() { return kProcessStart; }
