#pragma once
// The desktop program's crash-log uploader: each report becomes one JSON
// object sent with an HTTP PUT to the crash-log collector on the loopback
// address, port 3264 unless VINDRAL_CRASHLOG_PORT names another or "off".
// Reports are only queued on the reporting thread (bounded; a full queue
// drops the report) and sent one at a time from a thread of the uploader's
// own, each with a time limit, so reporting never waits for the network; a
// report nobody receives is dropped silently.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QThread>
#include <QUrl>

#include "base/core/CrashLogUploader.h"

class CrashLogUploader_Qt : public CrashLogUploader {
 public:
  static constexpr int kDefaultTimeoutMs = 2000;
  static constexpr size_t kDefaultQueueCapacity = 64;
  // The collector's port when the environment names none.
  static constexpr int kDefaultPort = 3264;
  // The value of VINDRAL_CRASHLOG_PORT that switches the upload off.
  static constexpr const char* kOffValue = "off";

  // Sends to http://host:port/crash-log. port 0 takes the port that
  // port_from_environment gives; with none there nothing is sent.
  // timeout_ms bounds each PUT (milliseconds); capacity is the number of
  // reports that may wait.
  explicit CrashLogUploader_Qt(const std::string& host = "127.0.0.1", int port = 0,
                               int timeout_ms = kDefaultTimeoutMs, size_t capacity = kDefaultQueueCapacity);
  // Stops first.
  ~CrashLogUploader_Qt() override;
  CrashLogUploader_Qt(const CrashLogUploader_Qt&) = delete;
  CrashLogUploader_Qt& operator=(const CrashLogUploader_Qt&) = delete;

  void upload_message(const std::string& tag, const std::string& context, const std::string& message) override;
  void upload_data(const std::string& tag, const std::string& context, const std::string& data) override;
  void upload_exception(const std::string& tag, const std::string& context, const std::string& message,
                        const std::vector<std::string>& stack_trace) override;
  // No trace support: -1.
  int begin_trace(const std::string& tag, const std::string& text) override;
  // Ignored.
  void trace_step(int trace_id, const std::string& tag, const std::string& text) override;
  // Ignored.
  void end_trace(int trace_id) override;

  // Uninstalls itself when installed (waiting for a report in flight), then
  // ends and joins the sending thread; reports still waiting, and later
  // ones, are dropped. Idempotent; the program calls it before its
  // application object goes, so that the thread never outlives it.
  void stop();

  // The collector's address; empty when none is configured.
  QUrl get_url() const { return url_; }
  // Whether a collector is configured, so that reports go anywhere.
  bool is_configured() const { return !url_.isEmpty(); }
  // Reports dropped because the queue was full.
  uint64_t get_dropped_count() const { return dropped_.load(); }
  // Reports whose PUT has ended, whatever its outcome (delivered, refused, timed out).
  uint64_t get_completed_count() const { return completed_.load(); }

  // The JSON texts that the three uploads send (compact UTF-8; invalid UTF-8 is replaced).
  static std::string message_body(const std::string& tag, const std::string& context, const std::string& message);
  // data is embedded as JSON; a text that is not JSON is embedded as a string.
  static std::string data_body(const std::string& tag, const std::string& context, const std::string& data);
  static std::string exception_body(const std::string& tag, const std::string& context, const std::string& message,
                                    const std::vector<std::string>& stack_trace);
  // The collector's port: kDefaultPort while VINDRAL_CRASHLOG_PORT is unset
  // or empty, the port number it holds, or 0 (nothing is sent) for "off" and
  // for a value that is no port number.
  static int port_from_environment();

 private:
  class Sender;
  void enqueue(std::string body);

  QUrl url_;
  std::atomic<uint64_t> dropped_{0};
  std::atomic<uint64_t> completed_{0};
  QThread thread_;
  Sender* sender_ = nullptr;  // lives in thread_, deleted when it ends
  std::atomic<bool> stopped_{false};
};
