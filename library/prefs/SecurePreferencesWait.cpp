#include "library/prefs/SecurePreferencesWait.h"

#include <QMetaObject>

void SecurePreferencesWait::finish(const VNErrorPtr& error, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (done_) return;
  done_ = true;
  error_ = error;
  text_ = text;
  // Queued: a loop that has not started yet still sees it, and the call is
  // dropped with the loop when the wait has already ended.
  if (loop_) QMetaObject::invokeMethod(loop_, [loop = loop_] { loop->quit(); }, Qt::QueuedConnection);
}

void SecurePreferencesWait::wait() {
  QEventLoop loop;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (done_) return;
    loop_ = &loop;
  }
  for (;;) {
    loop.exec();
    std::lock_guard<std::mutex> lock(mutex_);
    if (done_) {
      loop_ = nullptr;
      return;
    }
  }
}

VNErrorPtr SecurePreferencesWait::get_error() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

std::string SecurePreferencesWait::get_text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}
