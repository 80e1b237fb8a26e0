/*
 * Gives the pipeline tests' fakes their behaviour. Tasks and callbacks write into one TaskLog, so
 * a test reads renders, results and drops in a single order although they come from different
 * threads. One mutex and one condition variable serve both the lines and the gate, and a change
 * that can end a wait is made under the mutex and then announced to every waiter.
 */
#include "PipelineFakes.h"

#include <chrono>

#include "base/core/VNError_InternalError.h"
#include "media/image/BitmapImage.h"
#include "support/TestTime.h"

VNErrorPtr FakeBackend::initialize() {
  if (context_fails_) return std::make_shared<VNError_InternalError>("no context");
  return nullptr;
}

VNResult<std::shared_ptr<BitmapImage>> FakeBackend::readImage() {
  return VNErrorPtr(std::make_shared<VNError_InternalError>("nothing drawn"));
}

void TaskLog::add(const std::string& line) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    lines_.push_back(line);
  }
  changed_.notify_all();
}

std::vector<std::string> TaskLog::lines() {
  std::lock_guard<std::mutex> guard(mutex_);
  return lines_;
}

bool TaskLog::wait_for_lines(size_t n) {
  std::unique_lock<std::mutex> guard(mutex_);
  return changed_.wait_for(guard, scaled(std::chrono::seconds(20)), [&] { return lines_.size() >= n; });
}

// Needs no notify: closing the gate cannot end a wait.
void TaskLog::close_gate() {
  std::lock_guard<std::mutex> guard(mutex_);
  gate_open_ = false;
}

void TaskLog::open_gate() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    gate_open_ = true;
  }
  changed_.notify_all();
}

void TaskLog::wait_at_gate() {
  std::unique_lock<std::mutex> guard(mutex_);
  held_ = true;
  changed_.notify_all();
  // The wait gives the mutex up, so other threads can still log, see held_ and open the gate. With
  // the gate open it returns at once.
  changed_.wait(guard, [&] { return gate_open_; });
  held_ = false;
}

bool TaskLog::wait_until_held() {
  std::unique_lock<std::mutex> guard(mutex_);
  return changed_.wait_for(guard, scaled(std::chrono::seconds(20)), [&] { return held_; });
}

VNErrorPtr FakeTask::render(const std::shared_ptr<OpenGLBackend>&) {
  // The gate comes before the log line, so "render P" of a held task appears only after open_gate.
  if (hold_) log_->wait_at_gate();
  log_->add("render " + path_);
  if (fails_) return std::make_shared<VNError_InternalError>("render of " + path_);
  return nullptr;
}

bool FakeTask::is_same_task(const RenderingTask& other) const {
  // The cast gives null for a task of another class, which then counts as different.
  auto* fake = dynamic_cast<const FakeTask*>(&other);
  return mergeable_ && fake && fake->mergeable_ && fake->path_ == path_;
}

void FakeTask::on_path_moved(const std::string& old_path, const std::string& new_path) {
  log_->add("moved " + path_ + ": " + old_path + " -> " + new_path);
}

void RecordingCallbacks::on_task_completed(const std::shared_ptr<RenderingTask>& task) {
  log_->add("completed " + task->get_path());
}

void RecordingCallbacks::on_task_error(const std::shared_ptr<RenderingTask>& task, const VNErrorPtr& error) {
  log_->add("error " + task->get_path() + (error ? "" : " without error"));
}
