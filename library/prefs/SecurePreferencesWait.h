#pragma once
// The state of one synchronous credential-store call, shared between the
// waiting caller and the callbacks of its job. Each call has its own, so a
// call made while another waits (the wait runs the event loop) cannot take
// or end the other's result, and a completion after the wait is harmless.

#include <mutex>
#include <string>

#include <QEventLoop>

#include "base/core/VNError.h"

class SecurePreferencesWait {
 public:
  // Stores the outcome (error empty on success) and ends the wait; later
  // calls are ignored. May run on any thread.
  void finish(const VNErrorPtr& error, const std::string& text = std::string());
  // Runs a local event loop on the calling thread until finish has run;
  // returns at once when it already has.
  void wait();
  // The stored error, empty on success.
  VNErrorPtr get_error() const;
  // The stored text (a read's secret).
  std::string get_text() const;

 private:
  mutable std::mutex mutex_;
  bool done_ = false;
  VNErrorPtr error_;
  std::string text_;
  QEventLoop* loop_ = nullptr;
};
