#pragma once
// Crash-log reporter: soft checks, odd data and caught exceptions go to the
// installed uploader, never to the user. None of these functions throws or
// waits for I/O (the uploader queues); with no uploader every report is dropped.
// Texts that are not valid UTF-8 are sent with the bad bytes replaced by U+FFFD.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/core/CrashLogContext.h"
#include "base/core/CrashLogUploader.h"

// An exception raised by a listener or user-interface callback; caught per
// call and reported with crash_log_exception.
struct UILayerException {
  std::string message;
  std::vector<std::string> stack_trace;  // lines in order
};

// Payloads longer than this (bytes) are replaced by their size and an excerpt,
// so that reports never carry whole documents.
constexpr std::size_t kCrashLogMaxPayloadBytes = 1024;
// Bytes of a document shown around the place of interest in an excerpt.
constexpr std::size_t kCrashLogExcerptBytes = 200;

// Installs the uploader (null removes it). Waits until a report in flight on
// another thread has finished, so that the old uploader may be deleted at once.
void set_crash_log_uploader(CrashLogUploader* uploader) noexcept;
// Removes uploader when it is the installed one, waiting like
// set_crash_log_uploader; any other installed uploader stays. Every uploader
// calls it first thing in its destructor, before its members go.
void remove_crash_log_uploader(const CrashLogUploader* uploader) noexcept;
// The installed uploader, or null.
CrashLogUploader* get_crash_log_uploader() noexcept;

// Sends tag, context text and message.
void crash_log_message(const std::string& tag, const std::string& message) noexcept;
// Sends tag, context text and a JSON text.
void crash_log_data(const std::string& tag, const std::string& data) noexcept;
// When condition is false, sends the compact dump of value as data; returns condition.
bool crash_log_json_unless(bool condition, const std::string& tag, const nlohmann::json& value) noexcept;
// Sends tag, context text, the exception's message and stack trace.
void crash_log_exception(const std::string& tag, const UILayerException& exception) noexcept;

// Starts a trace; the uploader's id, -1 without uploader.
int crash_log_begin_trace(const std::string& tag, const std::string& text) noexcept;
// Adds a step to a trace.
void crash_log_trace_step(int trace_id, const std::string& tag, const std::string& text) noexcept;
// Ends a trace.
void crash_log_end_trace(int trace_id) noexcept;

// Appends line to this thread's context; its index, -1 (nothing stored) without uploader.
int crash_log_push_context(const std::string& line) noexcept;
// As above, the line composed by compose only when a report on this thread
// needs the context (most lines are never read); compose must stay callable
// until the line is dropped.
int crash_log_push_context(std::function<std::string()> compose) noexcept;
// Cuts this thread's context back to depth lines; larger or negative depths do nothing.
void crash_log_pop_context(int depth) noexcept;
// This thread's context lines, oldest first, joined by "\n".
std::string crash_log_context_text();

// A short stand-in for a document in a report: its size in bytes, the byte
// offset place, and at most kCrashLogExcerptBytes around it.
std::string crash_log_excerpt(const std::string& document, std::size_t place = 0);
// text with every byte that is not part of valid UTF-8 (utf8_sequence_length)
// replaced by U+FFFD.
std::string crash_log_valid_utf8(std::string_view text);

// Sends tag prefix + place with message; the common part of the soft checks.
void crash_log_soft_check(std::string_view prefix, std::string_view place,
                          std::string_view message) noexcept;

// Soft assertion: when condition is false, reports tag "assert " + place with
// the site's number (decimal text) as message.
inline void soft_assert(bool condition, std::string_view place, std::string_view number) noexcept {
  if (!condition) crash_log_soft_check("assert ", place, number);
}

// Soft warning: when condition is false, reports tag "warn " + place with message.
inline void soft_warn(bool condition, std::string_view place, std::string_view message) noexcept {
  if (!condition) crash_log_soft_check("warn ", place, message);
}
