#include "base/platform/GuiThread.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

void run_in_gui_thread(std::function<void()> fn, int delay_ms, bool allow_direct) {
  QCoreApplication* app = QCoreApplication::instance();
  const bool on_gui_thread = QThread::currentThread() == app->thread();
  if (allow_direct && on_gui_thread) {
    fn();
    return;
  }
  if (on_gui_thread) {
    QTimer::singleShot(delay_ms, app, std::move(fn));
    return;
  }
  // A timer cannot be started from a thread without a Qt event loop (a plain
  // std::thread), so the request is posted to the GUI thread, which then
  // starts the timer itself when there is a delay.
  if (delay_ms <= 0) {
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
  } else {
    QMetaObject::invokeMethod(
        app, [app, delay_ms, fn = std::move(fn)]() mutable { QTimer::singleShot(delay_ms, app, std::move(fn)); },
        Qt::QueuedConnection);
  }
}

void run_synchronously_on_UI_thread(std::function<void()> fn) {
  std::condition_variable cv;
  std::mutex mutex;
  bool done = false;
  run_in_gui_thread(
      [&] {
        fn();
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        cv.notify_all();
      },
      0, true);
  std::unique_lock<std::mutex> lock(mutex);
  cv.wait(lock, [&] { return done; });
}

QString wrap_in_font_tag(const std::string& text) {
  const std::string tagged = "<font>" + text + "</font>";
  return QString::fromUtf8(tagged.data(), static_cast<int>(tagged.size()));
}
