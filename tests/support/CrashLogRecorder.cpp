/*
 * Turns each uploader callback into one Report and appends it to a list that tests read back.
 * Every access to the list takes the same mutex, so threads may report while a test queries. Trace
 * steps and ends carry the id that begin_trace returned, which ties them to their beginning.
 */
#include "support/CrashLogRecorder.h"

void CrashLogRecorder::add(Report r) {
  std::lock_guard<std::mutex> lock(mutex_);
  reports_.push_back(std::move(r));
}

void CrashLogRecorder::upload_message(const std::string& tag, const std::string& context,
                                      const std::string& message) {
  // The trace id -1 marks a report outside any trace; real ids start at 1.
  add({Kind::message, tag, context, message, {}, -1});
}

void CrashLogRecorder::upload_data(const std::string& tag, const std::string& context, const std::string& data) {
  add({Kind::data, tag, context, data, {}, -1});
}

void CrashLogRecorder::upload_exception(const std::string& tag, const std::string& context,
                                        const std::string& message, const std::vector<std::string>& stack_trace) {
  add({Kind::exception, tag, context, message, stack_trace, -1});
}

int CrashLogRecorder::begin_trace(const std::string& tag, const std::string& text) {
  int id;
  {
    // The lock covers only the id and ends with this block, because add() takes the same
    // non-recursive mutex and would deadlock otherwise. Another thread's report may therefore land
    // between the two steps.
    std::lock_guard<std::mutex> lock(mutex_);
    id = next_trace_++;
  }
  add({Kind::trace_begin, tag, "", text, {}, id});
  return id;
}

void CrashLogRecorder::trace_step(int trace_id, const std::string& tag, const std::string& text) {
  add({Kind::trace_step, tag, "", text, {}, trace_id});
}

void CrashLogRecorder::end_trace(int trace_id) { add({Kind::trace_end, "", "", "", {}, trace_id}); }

std::vector<CrashLogRecorder::Report> CrashLogRecorder::reports() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return reports_;
}

std::size_t CrashLogRecorder::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return reports_.size();
}

void CrashLogRecorder::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  reports_.clear();
}

bool CrashLogRecorder::has_tag(const std::string& tag) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& r : reports_)
    if (r.tag == tag) return true;
  return false;
}
