/*
 * Sends reports through the uploader to a small HTTP server on the loopback interface and checks
 * what arrives, what is dropped and what counts as completed. The server lives on the test's own
 * thread, so it accepts and answers only while that thread runs its Qt event loop, which the tests
 * do by waiting in spin_until. Nearly every check compares the server's recorded requests with the
 * uploader's two counters. Some tests also install the uploader as the process-wide one and check
 * that it removes itself before its memory goes. The port setting is read from an environment
 * variable, so those tests change it for the whole process.
 */
#include "base/logging/CrashLogUploader_Qt.h"

#include <gtest/gtest.h>

#include "support/QtSpin.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "base/core/AppConfig.h"
#include "base/core/CrashLog.h"

using nlohmann::json;

namespace {

struct Request {
  std::string method;
  std::string path;
  std::string content_type;
  std::string body;
};

// A minimal HTTP collector on 127.0.0.1, run by the test's own event loop.
// Requests whose 0-based number is in `silent` are read but never answered.
class Collector {
 public:
  // Listening on port 0 lets the system pick a free port, which port() then reports, so no test
  // depends on a fixed number being free.
  Collector() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        // A request may arrive in several pieces, so the bytes of one connection gather in a heap
        // buffer that both of its handlers share. The disconnected handler frees it.
        auto* buffer = new QByteArray;
        QObject::connect(s, &QTcpSocket::readyRead, [this, s, buffer] {
          buffer->append(s->readAll());
          handle(s, buffer);
        });
        QObject::connect(s, &QTcpSocket::disconnected, [s, buffer] {
          delete buffer;
          // The socket is still emitting disconnected here, so it must not be deleted directly;
          // deleteLater waits for the event loop.
          s->deleteLater();
        });
      }
    });
  }
  int port() const { return server_.serverPort(); }
  // Numbers count requests in order of completion over all connections, so {0} silences only the
  // first report to arrive.
  std::set<size_t> silent;
  std::vector<Request> requests;

 private:
  // Runs after each chunk. Both early returns leave the buffer as it is, so the next chunk makes
  // the parse start again from the front with more bytes.
  void handle(QTcpSocket* s, QByteArray* buffer) {
    const int end = buffer->indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> lines = buffer->left(end).split('\n');
    Request r;
    // value() yields an empty element for an index that does not exist, so a short request line
    // gives empty strings instead of an access out of range.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0).toStdString();
    r.path = first.value(1).toStdString();
    int length = 0;
    for (const auto& raw : lines.mid(1)) {
      // Splitting at line feeds leaves a carriage return on each line; trimming removes it.
      const QByteArray line = raw.trimmed();
      const int colon = line.indexOf(':');
      // HTTP header names are case-insensitive, so they are lowered before the comparison.
      const QByteArray name = line.left(colon).trimmed().toLower();
      const QByteArray value = line.mid(colon + 1).trimmed();
      if (name == "content-length") length = value.toInt();
      if (name == "content-type") r.content_type = value.toStdString();
    }
    // The 4 is the length of the blank-line separator. With end at 100 and a length of 20, the
    // request is complete at 124 bytes. Without a content-length header the length stays 0 and the
    // request is complete right after its headers.
    if (buffer->size() < end + 4 + length) return;
    r.body = buffer->mid(end + 4, length).toStdString();
    buffer->remove(0, end + 4 + length);
    // Taken before the push, so the first request gets 0. A silent request is still recorded,
    // which lets a test wait for its arrival.
    const size_t number = requests.size();
    requests.push_back(r);
    if (silent.count(number)) return;
    s->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // Closes only after the pending answer has been written, so the client receives all of it.
    s->disconnectFromHost();
  }
  // Declared last and therefore destroyed first: the accepted sockets are its children, and their
  // handlers use the members above.
  QTcpServer server_;
};


// Adds the two members every body is expected to carry, so the case table lists only what depends
// on the call. The object is taken by value, which leaves the table's entry unchanged.
json identity(json o) {
  o["os"] = get_platform_name(false);
  o["version"] = get_version_number();
  return o;
}

struct BodyCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  std::function<void(CrashLogUploader&)> send;
  json expected;
};

class UploadBodies : public testing::TestWithParam<BodyCase> {};

TEST_P(UploadBodies, CollectorReceivesJsonPut) {
  Collector collector;
  CrashLogUploader_Qt uploader("127.0.0.1", collector.port());
  GetParam().send(uploader);
  // Has to be an ASSERT: going on without a request would index an empty vector.
  ASSERT_TRUE(spin_until([&] { return collector.requests.size() == 1; }));
  const Request& r = collector.requests[0];
  EXPECT_EQ(r.method, "PUT");
  EXPECT_EQ(r.path, "/crash-log");
  EXPECT_EQ(r.content_type, "application/json");
  EXPECT_EQ(r.body.find('\n'), std::string::npos);  // compact
  const json body = json::parse(r.body);
  // Compares values, so member order and spacing play no part here. The later comparison with
  // dump() fixes the exact text, because nlohmann's json keeps members sorted by name and writes
  // no spaces by default.
  EXPECT_EQ(body, identity(GetParam().expected));
  EXPECT_TRUE(body["version"].is_number());
  // Members in name order, as the collector's readers expect the text.
  EXPECT_EQ(r.body, body.dump());
}

// The data cases show that text which parses as JSON is embedded as a value, so "42" arrives as
// the number 42, while "{broken" arrives as a string. In the last case the byte FF, which is never
// valid UTF-8, arrives as U+FFFD, encoded EF BF BD. That literal is split before "b" because the
// hex escape would otherwise swallow the letter as another digit.
const BodyCase kBodyCases[] = {
    {"Message",
     [](CrashLogUploader& u) { u.upload_message("assert Path::get_parent", "GAngle\nadd boundary_path", "154766509367"); },
     {{"tag", "assert Path::get_parent"}, {"context", "GAngle\nadd boundary_path"}, {"msg", "154766509367"}}},
    {"DataObjectIsEmbedded",
     [](CrashLogUploader& u) { u.upload_data("JsonParser read_raw wrong type", "", R"({"x": [1, "ü"]})"); },
     {{"tag", "JsonParser read_raw wrong type"}, {"context", ""}, {"data", {{"x", {1, "ü"}}}}}},
    {"DataNumberIsEmbedded", [](CrashLogUploader& u) { u.upload_data("t", "c", "42"); },
     {{"tag", "t"}, {"context", "c"}, {"data", 42}}},
    {"DataThatIsNotJsonBecomesString", [](CrashLogUploader& u) { u.upload_data("t", "", "{broken"); },
     {{"tag", "t"}, {"context", ""}, {"data", "{broken"}}},
    {"Exception",
     [](CrashLogUploader& u) {
       // Each frame becomes one string in the stacktrace array. For a report without frames the
       // expected value is written json::array(), since empty braces would make a null.
       u.upload_exception("RemoteStorage::change_state", "backend: dropbox", "boom", {"#0 a()", "#1 b()"});
     },
     {{"tag", "RemoteStorage::change_state"},
      {"context", "backend: dropbox"},
      {"msg", "boom"},
      {"stacktrace", {"#0 a()", "#1 b()"}}}},
    {"ExceptionWithoutStack", [](CrashLogUploader& u) { u.upload_exception("t", "", "m", {}); },
     {{"tag", "t"}, {"context", ""}, {"msg", "m"}, {"stacktrace", json::array()}}},
    {"InvalidUtf8IsReplacedNotLost", [](CrashLogUploader& u) { u.upload_message("t", "", std::string("a\xff") + "b"); },
     {{"tag", "t"}, {"context", ""}, {"msg", "a\xEF\xBF\xBD" "b"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, UploadBodies, testing::ValuesIn(kBodyCases),
                         [](const testing::TestParamInfo<BodyCase>& i) { return std::string(i.param.name); });

// Gives the tags in order of arrival, so one comparison covers both the sending order and which
// reports are missing.
std::vector<std::string> tags(const std::vector<Request>& requests) {
  std::vector<std::string> out;
  for (const auto& r : requests) out.push_back(json::parse(r.body)["tag"].get<std::string>());
  return out;
}

TEST(CrashLogUploaderQt, SilentCollectorTimesOutAndFullQueueDrops) {
  Collector collector;
  collector.silent = {0};
  CrashLogUploader_Qt uploader("127.0.0.1", collector.port(), 500, 2);
  uploader.upload_message("1", "", "");
  // Report 1 must have left the queue before the others are added; otherwise it could still hold
  // one of the two places and change how many are dropped.
  ASSERT_TRUE(spin_until([&] { return collector.requests.size() == 1; }));
  // Report 1 is in flight and unanswered; two may wait, the third is dropped.
  uploader.upload_message("2", "", "");
  uploader.upload_message("3", "", "");
  uploader.upload_message("4", "", "");
  EXPECT_EQ(uploader.get_dropped_count(), 1u);
  // Once report 1 has timed out, the queue moves on.
  ASSERT_TRUE(spin_until([&] { return collector.requests.size() >= 2; }));
  // Report 2 has reached the collector by now, so at least one waiting place is free and report 5
  // is accepted. The wait above uses >= because report 3 may arrive in the same spin.
  uploader.upload_message("5", "", "");
  ASSERT_TRUE(spin_until([&] { return collector.requests.size() == 4; }));
  EXPECT_EQ(tags(collector.requests), (std::vector<std::string>{"1", "2", "3", "5"}));
  EXPECT_EQ(uploader.get_dropped_count(), 1u);
  // Report 1 timed out and still counts as completed; report 4 was dropped and does not. That
  // leaves 1, 2, 3 and 5.
  ASSERT_TRUE(spin_until([&] { return uploader.get_completed_count() == 4; }));
}

TEST(CrashLogUploaderQt, CollectorNotRunningDoesNotStopUploader) {
  int port = 0;
  {
    // Binds a free port to learn its number and releases it at the end of the block, so that the
    // uploader finds no listener there.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }
  CrashLogUploader_Qt uploader("127.0.0.1", port, 2000, 8);
  for (int i = 0; i < 3; ++i) uploader.upload_message("t", "", "m");
  // A failed connection completes a report rather than dropping it, and the queue moves on to the
  // next one.
  ASSERT_TRUE(spin_until([&] { return uploader.get_completed_count() == 3; }));
  EXPECT_EQ(uploader.get_dropped_count(), 0u);
}

TEST(CrashLogUploaderQt, DestroyedWhileRequestIsUnanswered) {
  Collector collector;
  collector.silent = {0};
  {
    // The long time limit keeps report 1 from timing out, so the uploader is destroyed with one
    // report in flight and another waiting behind it.
    CrashLogUploader_Qt uploader("127.0.0.1", collector.port(), 60000, 4);
    uploader.upload_message("1", "", "");
    uploader.upload_message("2", "", "");
    ASSERT_TRUE(spin_until([&] { return collector.requests.size() == 1; }));
  }
  EXPECT_EQ(collector.requests.size(), 1u);
}

TEST(CrashLogUploaderQt, UninstallsItselfWhenDestroyed) {
  // Allocated on the heap so that the test decides when it is destroyed and can look at the
  // installed pointer afterwards.
  auto* uploader = new CrashLogUploader_Qt("127.0.0.1", 1);
  set_crash_log_uploader(uploader);
  delete uploader;
  EXPECT_EQ(get_crash_log_uploader(), nullptr);
  crash_log_message("t", "after the uploader went");  // must not reach the deleted one
}

TEST(CrashLogUploaderQt, StoppedItIsUninstalledAndDropsWhatComesLater) {
  Collector collector;
  CrashLogUploader_Qt uploader("127.0.0.1", collector.port(), 2000, 4);
  set_crash_log_uploader(&uploader);
  uploader.stop();
  EXPECT_EQ(get_crash_log_uploader(), nullptr);
  // Its thread and sender are gone: a report is counted as dropped, and sent nowhere.
  uploader.upload_message("late", "", "");
  EXPECT_EQ(uploader.get_dropped_count(), 1u);
  // A second stop must be harmless, and the destructor still runs after it.
  uploader.stop();
  // Gives the collector a chance to take up a connection; without this pass its list would be
  // empty even if something had been sent.
  QCoreApplication::processEvents();
  EXPECT_TRUE(collector.requests.empty());
}

TEST(CrashLogUploaderQt, NoTraceSupport) {
  CrashLogUploader_Qt uploader("127.0.0.1", 1);
  // The -1 stands for no trace, and the two calls below must accept it as an id.
  EXPECT_EQ(uploader.begin_trace("touchUp", "begin"), -1);
  uploader.trace_step(-1, "touchUp", "x");
  uploader.end_trace(-1);
}

struct PortCase {
  const char* value;  // null: unset
  int expected;
};

class PortSetting : public testing::TestWithParam<PortCase> {
 protected:
  // The environment belongs to the whole process, so a value left behind would reach later
  // uploaders built without a port.
  void TearDown() override { unsetenv("VINDRAL_CRASHLOG_PORT"); }
};

// Unset, the reports go to the collector's fixed port; "off" or a value that
// is no port number sends nothing.
TEST_P(PortSetting, LoopbackWithPortFromSettingOrNone) {
  // The variable is removed explicitly because it may already be set in the environment the tests
  // were started from.
  if (GetParam().value)
    setenv("VINDRAL_CRASHLOG_PORT", GetParam().value, 1);
  else
    unsetenv("VINDRAL_CRASHLOG_PORT");
  EXPECT_EQ(CrashLogUploader_Qt::port_from_environment(), GetParam().expected);
  CrashLogUploader_Qt uploader;
  EXPECT_EQ(uploader.is_configured(), GetParam().expected != 0);
  EXPECT_EQ(uploader.get_url().toString().toStdString(),
            GetParam().expected ? "http://127.0.0.1:" + std::to_string(GetParam().expected) + "/crash-log" : "");
  if (!GetParam().expected) {
    // With no port a report is ignored altogether: it counts neither as dropped nor as completed.
    uploader.upload_message("tag", "", "nowhere to go");
    EXPECT_EQ(uploader.get_dropped_count(), 0u);
    EXPECT_EQ(uploader.get_completed_count(), 0u);
  }
  // An explicit port wins over the setting.
  CrashLogUploader_Qt explicit_port("127.0.0.1", 4711);
  EXPECT_EQ(explicit_port.get_url().port(), 4711);
}

// 65535 is the highest port and 65536 the first value beyond it. "12x" shows that the whole text
// has to be a number, not just its leading digits.
INSTANTIATE_TEST_SUITE_P(Cases, PortSetting,
                         testing::Values(PortCase{nullptr, 3264}, PortCase{"", 3264}, PortCase{"off", 0},
                                         PortCase{"Off", 0}, PortCase{"off ", 0}, PortCase{"40123", 40123},
                                         PortCase{"abc", 0}, PortCase{"0", 0}, PortCase{"65536", 0},
                                         PortCase{"12x", 0}, PortCase{"-5", 0}, PortCase{"65535", 65535}));

// Reports are made from the GUI thread, the start-up worker and the render
// workers; none of them may wait for the collector, whether it is absent,
// refuses the connection or accepts and never answers.
enum class CollectorMode { Absent, Refusing, Silent };
enum class Caller { GuiThread, StdThread, QtThread };

struct ReturnCase {
  const char* name;
  CollectorMode mode;
  Caller caller;
};

class UploadReturnsAtOnce : public testing::TestWithParam<ReturnCase> {};

TEST_P(UploadReturnsAtOnce, BeforeTheCollectorHasAnswered) {
  const ReturnCase& c = GetParam();
  Collector collector;
  collector.silent = {0};
  // Takes each connection and aborts it at once, so the uploader gets a closed connection instead
  // of an answer.
  QTcpServer refusing;
  ASSERT_TRUE(refusing.listen(QHostAddress::LocalHost, 0));
  QObject::connect(&refusing, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = refusing.nextPendingConnection()) {
      s->abort();
      s->deleteLater();
    }
  });
  int port = collector.port();
  // Both servers run in every case; the mode only decides which port the uploader is given.
  if (c.mode == CollectorMode::Refusing) port = refusing.serverPort();
  if (c.mode == CollectorMode::Absent) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }
  // A silent collector holds the report for the whole time limit: a caller
  // that waited for the answer would return only after it.
  CrashLogUploader_Qt uploader("127.0.0.1", port, 60000, 4);
  // A single report can never bring the counter to 99, so finding 0 later proves that the lambda
  // ran and stored its reading.
  uint64_t completed_at_return = 99;
  auto report = [&] {
    uploader.upload_message("tag", "", "text");
    completed_at_return = uploader.get_completed_count();
  };
  switch (c.caller) {
    case Caller::GuiThread:
      report();
      break;
    case Caller::StdThread: {
      std::thread worker(report);
      // Joining blocks the thread whose event loop serves the collector, so no answer can come
      // meanwhile. It also makes completed_at_return readable here without a race.
      worker.join();
      break;
    }
    case Caller::QtThread: {
      std::unique_ptr<QThread> worker(QThread::create(report));
      worker->start();
      // Half of the uploader's 60000 limit, so a call that waited for the silent collector fails
      // here before the report could time out.
      ASSERT_TRUE(worker->wait(30000));
      break;
    }
  }
  if (c.mode == CollectorMode::Silent) {
    EXPECT_EQ(completed_at_return, 0u);
    ASSERT_TRUE(spin_until([&] { return collector.requests.size() == 1; }));
    EXPECT_EQ(uploader.get_completed_count(), 0u);
  } else {
    // A refused or absent collector ends the report quickly, maybe before
    // the call has returned; the caller just never waits for it.
    ASSERT_TRUE(spin_until([&] { return uploader.get_completed_count() == 1; }));
  }
  EXPECT_EQ(uploader.get_dropped_count(), 0u);
}

// Covers all nine pairings of the three collector modes with the three calling threads.
INSTANTIATE_TEST_SUITE_P(
    Cases, UploadReturnsAtOnce,
    testing::Values(ReturnCase{"AbsentFromGui", CollectorMode::Absent, Caller::GuiThread},
                    ReturnCase{"AbsentFromWorker", CollectorMode::Absent, Caller::StdThread},
                    ReturnCase{"AbsentFromQThread", CollectorMode::Absent, Caller::QtThread},
                    ReturnCase{"RefusingFromGui", CollectorMode::Refusing, Caller::GuiThread},
                    ReturnCase{"RefusingFromWorker", CollectorMode::Refusing, Caller::StdThread},
                    ReturnCase{"RefusingFromQThread", CollectorMode::Refusing, Caller::QtThread},
                    ReturnCase{"SilentFromGui", CollectorMode::Silent, Caller::GuiThread},
                    ReturnCase{"SilentFromWorker", CollectorMode::Silent, Caller::StdThread},
                    ReturnCase{"SilentFromQThread", CollectorMode::Silent, Caller::QtThread}),
    [](const testing::TestParamInfo<ReturnCase>& i) { return std::string(i.param.name); });

}  // namespace
