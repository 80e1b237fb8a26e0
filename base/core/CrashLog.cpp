#include "base/core/CrashLog.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"

namespace {

std::atomic<CrashLogUploader*> g_uploader{nullptr};

std::recursive_mutex& reporter_mutex() {
  static std::recursive_mutex m;
  return m;
}

// A context line as given, or composed when a report needs it.
struct ContextLine {
  std::string text;
  std::function<std::string()> compose;
};

std::vector<ContextLine>& context_stack() {
  thread_local std::vector<ContextLine> stack;
  return stack;
}

std::string join_context(const std::vector<ContextLine>& stack) {
  std::string text;
  for (std::size_t i = 0; i < stack.size(); ++i) {
    if (i) text += '\n';
    text += stack[i].compose ? stack[i].compose() : stack[i].text;
  }
  return text;
}

// A payload small enough for a report.
std::string bounded(const std::string& payload) {
  if (payload.size() <= kCrashLogMaxPayloadBytes) return crash_log_valid_utf8(payload);
  return crash_log_excerpt(payload, 0);
}

// The same for a JSON text: a long one becomes a JSON object with its size
// and an excerpt, so that it still parses as JSON.
std::string bounded_json(const std::string& data) {
  if (data.size() <= kCrashLogMaxPayloadBytes) return crash_log_valid_utf8(data);
  nlohmann::json j = {{"size", data.size()},
                      {"excerpt", crash_log_valid_utf8(std::string_view(data).substr(0, kCrashLogExcerptBytes))}};
  return j.dump();
}

template <typename F>
void with_uploader(F&& f) noexcept {
  try {
    std::lock_guard<std::recursive_mutex> lock(reporter_mutex());
    CrashLogUploader* u = g_uploader.load();
    if (!u) return;
    f(*u);
  } catch (...) {
    // A report must never take its caller down; a failed one is lost.
  }
}

}  // namespace

void set_crash_log_uploader(CrashLogUploader* uploader) noexcept {
  try {
    // Under the reporter mutex: a report in flight still uses the old one.
    std::lock_guard<std::recursive_mutex> lock(reporter_mutex());
    g_uploader.store(uploader);
  } catch (...) {
    // The mutex could not be taken; a missing uploader beats a dangling one.
    g_uploader.store(uploader);
  }
}

void remove_crash_log_uploader(const CrashLogUploader* uploader) noexcept {
  if (!uploader) return;
  try {
    std::lock_guard<std::recursive_mutex> lock(reporter_mutex());
    if (g_uploader.load() == uploader) g_uploader.store(nullptr);
  } catch (...) {
    if (g_uploader.load() == uploader) g_uploader.store(nullptr);
  }
}

CrashLogUploader* get_crash_log_uploader() noexcept { return g_uploader.load(); }

std::string crash_log_valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = utf8_sequence_length(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.data() + i, n);
      i += n;
    }
  }
  return out;
}

std::string crash_log_excerpt(const std::string& document, std::size_t place) {
  const std::size_t size = document.size();
  if (place > size) place = size;
  const std::size_t half = kCrashLogExcerptBytes / 2;
  std::size_t begin = place > half ? place - half : 0;
  std::size_t end = std::min(size, begin + kCrashLogExcerptBytes);
  if (end - begin < kCrashLogExcerptBytes) begin = end > kCrashLogExcerptBytes ? end - kCrashLogExcerptBytes : 0;
  // Keep whole characters at the cut ends.
  while (begin > 0 && begin < size && (static_cast<unsigned char>(document[begin]) & 0xC0) == 0x80) ++begin;
  while (end < size && end > begin && (static_cast<unsigned char>(document[end]) & 0xC0) == 0x80) --end;
  std::string out = "size: " + std::to_string(size) + " at: " + std::to_string(place) + " excerpt: ";
  out += crash_log_valid_utf8(std::string_view(document).substr(begin, end - begin));
  return out;
}

std::string crash_log_context_text() {
  try {
    return crash_log_valid_utf8(join_context(context_stack()));
  } catch (...) {
    return std::string();
  }
}

void crash_log_message(const std::string& tag, const std::string& message) noexcept {
  with_uploader([&](CrashLogUploader& u) {
    u.upload_message(crash_log_valid_utf8(tag), crash_log_context_text(), bounded(message));
  });
}

void crash_log_data(const std::string& tag, const std::string& data) noexcept {
  with_uploader([&](CrashLogUploader& u) {
    u.upload_data(crash_log_valid_utf8(tag), crash_log_context_text(), bounded_json(data));
  });
}

bool crash_log_json_unless(bool condition, const std::string& tag, const nlohmann::json& value) noexcept {
  if (condition) return true;
  try {
    crash_log_data(tag, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  } catch (...) {
  }
  return false;
}

void crash_log_exception(const std::string& tag, const UILayerException& exception) noexcept {
  with_uploader([&](CrashLogUploader& u) {
    std::vector<std::string> lines;
    lines.reserve(exception.stack_trace.size());
    for (const auto& l : exception.stack_trace) lines.push_back(crash_log_valid_utf8(l));
    u.upload_exception(crash_log_valid_utf8(tag), crash_log_context_text(), bounded(exception.message), lines);
  });
}

int crash_log_begin_trace(const std::string& tag, const std::string& text) noexcept {
  int id = -1;
  with_uploader([&](CrashLogUploader& u) { id = u.begin_trace(crash_log_valid_utf8(tag), bounded(text)); });
  return id;
}

void crash_log_trace_step(int trace_id, const std::string& tag, const std::string& text) noexcept {
  with_uploader([&](CrashLogUploader& u) { u.trace_step(trace_id, crash_log_valid_utf8(tag), bounded(text)); });
}

void crash_log_end_trace(int trace_id) noexcept {
  with_uploader([&](CrashLogUploader& u) { u.end_trace(trace_id); });
}

int crash_log_push_context(const std::string& line) noexcept {
  int index = -1;
  with_uploader([&](CrashLogUploader&) {
    auto& stack = context_stack();
    stack.push_back({line, {}});  // on bad_alloc the stack keeps what it had
    index = static_cast<int>(stack.size()) - 1;
  });
  return index;
}

int crash_log_push_context(std::function<std::string()> compose) noexcept {
  int index = -1;
  with_uploader([&](CrashLogUploader&) {
    auto& stack = context_stack();
    stack.push_back({std::string(), std::move(compose)});
    index = static_cast<int>(stack.size()) - 1;
  });
  return index;
}

void crash_log_pop_context(int depth) noexcept {
  with_uploader([&](CrashLogUploader&) {
    auto& stack = context_stack();
    if (depth >= 0 && static_cast<std::size_t>(depth) < stack.size()) stack.resize(depth);
  });
}

void crash_log_soft_check(std::string_view prefix, std::string_view place, std::string_view message) noexcept {
  try {
    std::string tag(prefix);
    tag += place;
    crash_log_message(tag, std::string(message));
  } catch (...) {
  }
}
