#include "cloud/support/FakeWebService.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "support/SourceTree.h"
#include "support/TestTime.h"

FakeWebService::FakeWebService(const std::string& script, const QStringList& args) {
  const QString dir = QString::fromStdString(vindral_source_dir() + "/tests/cloud/fakes/");
  process_.setWorkingDirectory(dir);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral("/usr/bin/python3"), QStringList{dir + QString::fromStdString(script)} + args);
  if (!process_.waitForStarted(scaled_ms(10000))) return;
  while (!process_.canReadLine() && process_.waitForReadyRead(scaled_ms(10000))) {
  }
  const QByteArray line = process_.readLine().trimmed();
  if (line.startsWith("PORT ")) port_ = line.mid(5).toInt();
}

FakeWebService::~FakeWebService() {
  if (process_.state() == QProcess::NotRunning) return;
  // QProcess signals its own child only, never a pid of 0 once it ended.
  process_.terminate();
  if (!process_.waitForFinished(scaled_ms(5000))) {
    process_.kill();
    process_.waitForFinished(scaled_ms(5000));
  }
}

std::string FakeWebService::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

QByteArray FakeWebService::call(const QByteArray& verb, const std::string& path, const nlohmann::json& body) {
  QNetworkAccessManager manager;
  QNetworkRequest request(QUrl(QString::fromStdString(url(path))));
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  QNetworkReply* reply =
      manager.sendCustomRequest(request, verb, body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump()));
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  const QByteArray result = reply->readAll();
  delete reply;
  return result;
}

nlohmann::json FakeWebService::journal() {
  const nlohmann::json j = nlohmann::json::parse(call("GET", "/_journal").toStdString(), nullptr, false);
  return j.is_array() ? j : nlohmann::json::array();
}

nlohmann::json FakeWebService::requests(const std::string& verb, const std::string& prefix) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& entry : journal()) {
    if (entry["method"] == verb && entry["path"].get<std::string>().rfind(prefix, 0) == 0) out.push_back(entry);
  }
  return out;
}

void FakeWebService::clear_journal() { call("POST", "/_journal/clear"); }

void FakeWebService::fault(const std::string& path, const std::string& kind, int count, int status, double seconds) {
  call("POST", "/_fault", {{"path", path}, {"kind", kind}, {"count", count}, {"status", status}, {"seconds", seconds}});
}

void FakeWebService::fault(const nlohmann::json& fault) { call("POST", "/_fault", fault); }
