/*
 * Turns reports into JSON bodies and sends them one after another from a separate thread. An
 * upload call builds the body on the caller's thread, pushes it into the Sender's bounded queue
 * and posts a drain to the Sender's thread. There drain starts one PUT, and its finished handler
 * calls drain again until the queue is empty. The queue is shared under a mutex, the counters are
 * atomic, and the network objects stay on the one thread. stop must uninstall the uploader before
 * it ends that thread, because the Sender is deleted with it.
 */
#include "base/logging/CrashLogUploader_Qt.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

#include <QByteArray>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "base/core/AppConfig.h"
#include "base/core/CrashLog.h"

// Owns the network manager and sends queued bodies one at a time; all its
// members except the queue are used only on the uploader's thread.
class CrashLogUploader_Qt::Sender : public QObject {
 public:
  Sender(QUrl url, int timeout_ms, size_t capacity, std::atomic<uint64_t>& completed)
      : url_(std::move(url)), timeout_ms_(timeout_ms), capacity_(capacity), completed_(completed) {}

  // Any thread: false when the queue is full.
  bool push(std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The body being sent has already left the queue, so a capacity of 64 allows 64 waiting
    // reports besides the one in flight.
    if (queue_.size() >= capacity_) return false;
    queue_.push_back(std::move(body));
    return true;
  }

  // Uploader's thread: starts the next PUT unless one is running.
  void drain() {
    // Drains posted during a PUT end here. Their bodies are not forgotten, since the finished
    // handler drains again.
    if (busy_) return;
    std::string body;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) return;
      body = std::move(queue_.front());
      queue_.pop_front();
    }
    // Created on the first drain and so on the uploader's thread, because a QObject must live in
    // the same thread as its parent.
    if (!manager_) {
      manager_ = new QNetworkAccessManager(this);
      // Reports are for the local collector only, never for a proxy.
      manager_->setProxy(QNetworkProxy::NoProxy);
    }
    QNetworkRequest request(url_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    busy_ = true;
    // QByteArray copies the bytes, so body may go out of scope while the PUT is still running.
    QNetworkReply* reply = manager_->put(request, QByteArray(body.data(), static_cast<int>(body.size())));
    // As a child of the reply, the timer is destroyed with it and cannot fire for a reply that is
    // gone.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    // abort makes the reply emit finished, so a timeout takes the same path as any other outcome
    // and busy_ is cleared.
    QObject::connect(timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    timer->start(timeout_ms_);
    QObject::connect(reply, &QNetworkReply::finished, this, [this, reply] {
      // Deletion is deferred because this handler runs inside a signal of the reply itself.
      reply->deleteLater();
      busy_ = false;
      ++completed_;
      drain();
    });
  }

 private:
  const QUrl url_;
  const int timeout_ms_;
  const size_t capacity_;
  // Refers to the uploader's counter, which outlives this object because the uploader's destructor
  // joins the thread first.
  std::atomic<uint64_t>& completed_;
  std::mutex mutex_;
  std::deque<std::string> queue_;
  QNetworkAccessManager* manager_ = nullptr;
  bool busy_ = false;
};

namespace {

using nlohmann::json;

json base_object(const std::string& tag, const std::string& context) {
  json o = json::object();
  o["tag"] = tag;
  o["os"] = get_platform_name(false);
  o["version"] = get_version_number();
  o["context"] = context;
  return o;
}

// With the replace handler invalid UTF-8 becomes a replacement character; the default handler
// would throw out of the reporting call.
std::string dump(const json& o) { return o.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

CrashLogUploader_Qt::CrashLogUploader_Qt(const std::string& host, int port, int timeout_ms, size_t capacity) {
  // A port outside 1 to 65535, such as the default 0, defers to the environment. If that gives 0
  // too, url_ stays empty and enqueue discards every report.
  const int chosen = port > 0 && port <= 65535 ? port : port_from_environment();
  if (chosen > 0) {
    url_.setScheme("http");
    url_.setHost(QString::fromStdString(host));
    url_.setPort(chosen);
    url_.setPath("/crash-log");
  }
  // Created without a parent, since Qt refuses to move an object that has one to another thread.
  sender_ = new Sender(url_, timeout_ms, capacity, completed_);
  sender_->moveToThread(&thread_);
  QObject::connect(&thread_, &QThread::finished, sender_, &QObject::deleteLater);
  thread_.setObjectName("crash-log uploader");
  thread_.start();
}

CrashLogUploader_Qt::~CrashLogUploader_Qt() { stop(); }

void CrashLogUploader_Qt::stop() {
  // Only the first call goes on, so the destructor may follow an explicit stop.
  if (stopped_.exchange(true)) return;
  // Before anything goes: a report in flight on another thread still runs here.
  remove_crash_log_uploader(this);
  thread_.quit();
  thread_.wait();
}

int CrashLogUploader_Qt::port_from_environment() {
  const char* text = std::getenv("VINDRAL_CRASHLOG_PORT");
  if (!text || !*text) return kDefaultPort;
  if (std::strcmp(text, kOffValue) == 0) return 0;
  long value = 0;
  for (const char* p = text; *p; ++p) {
    // A mistyped value sends nothing rather than reports to a port nobody chose.
    if (*p < '0' || *p > '9') return 0;
    // The limit is tested after each digit, so value is at most 65535 before the multiplication
    // and cannot overflow, however long the text. For 70000 it grows through 7, 70, 700 and 7000,
    // and the fifth digit exceeds the limit.
    value = value * 10 + (*p - '0');
    if (value > 65535) return 0;
  }
  return static_cast<int>(value);
}

std::string CrashLogUploader_Qt::message_body(const std::string& tag, const std::string& context,
                                              const std::string& message) {
  json o = base_object(tag, context);
  o["msg"] = message;
  return dump(o);
}

std::string CrashLogUploader_Qt::data_body(const std::string& tag, const std::string& context,
                                           const std::string& data) {
  json o = base_object(tag, context);
  // The false argument turns exceptions off: a syntax error yields a discarded value, which is
  // tested below.
  json parsed = json::parse(data, nullptr, false);
  // A report must not be lost because its payload is not the JSON it claims to be.
  o["data"] = parsed.is_discarded() ? json(data) : std::move(parsed);
  return dump(o);
}

std::string CrashLogUploader_Qt::exception_body(const std::string& tag, const std::string& context,
                                                const std::string& message,
                                                const std::vector<std::string>& stack_trace) {
  json o = base_object(tag, context);
  o["msg"] = message;
  o["stacktrace"] = json::array();
  for (const auto& line : stack_trace) o["stacktrace"].push_back(line);
  return dump(o);
}

void CrashLogUploader_Qt::enqueue(std::string body) {
  if (!is_configured()) return;
  // After the stop the sender is gone with its thread.
  if (stopped_.load() || !sender_->push(std::move(body))) {
    // Counts reports that come after the stop as well as those that find the queue full; reports
    // without a configured collector are not counted.
    ++dropped_;
    return;
  }
  // The queued call runs in the event loop of the sender's thread, which keeps the network objects
  // off the reporting thread.
  Sender* sender = sender_;
  QMetaObject::invokeMethod(sender, [sender] { sender->drain(); }, Qt::QueuedConnection);
}

void CrashLogUploader_Qt::upload_message(const std::string& tag, const std::string& context,
                                         const std::string& message) {
  enqueue(message_body(tag, context, message));
}

void CrashLogUploader_Qt::upload_data(const std::string& tag, const std::string& context, const std::string& data) {
  enqueue(data_body(tag, context, data));
}

void CrashLogUploader_Qt::upload_exception(const std::string& tag, const std::string& context,
                                           const std::string& message, const std::vector<std::string>& stack_trace) {
  enqueue(exception_body(tag, context, message, stack_trace));
}

int CrashLogUploader_Qt::begin_trace(const std::string&, const std::string&) { return -1; }

void CrashLogUploader_Qt::trace_step(int, const std::string&, const std::string&) {}

void CrashLogUploader_Qt::end_trace(int) {}
