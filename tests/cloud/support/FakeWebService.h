#pragma once
// One of the Python fakes of tests/cloud/fakes on 127.0.0.1: started with
// the port the OS picks, ended by its process id. Control calls and the
// journal go over HTTP and wait in a local event loop (GUI thread).
#include <string>

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <nlohmann/json.hpp>

class FakeWebService {
 public:
  // script: a file name in tests/cloud/fakes; args follow it.
  explicit FakeWebService(const std::string& script, const QStringList& args = {});
  ~FakeWebService();
  FakeWebService(const FakeWebService&) = delete;
  FakeWebService& operator=(const FakeWebService&) = delete;

  // The port it listens on; 0 when it did not start.
  int port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  std::string url(const std::string& path) const;
  // A control request; the reply body (empty when it failed).
  QByteArray call(const QByteArray& verb, const std::string& path, const nlohmann::json& body = nullptr);
  // Every request so far (not the control ones), oldest first.
  nlohmann::json journal();
  // The journal's entries whose method is verb and whose path starts with prefix.
  nlohmann::json requests(const std::string& verb, const std::string& prefix);
  void clear_journal();
  // Sets a fault for the next requests whose path starts with path.
  void fault(const std::string& path, const std::string& kind, int count = 1, int status = 500, double seconds = 1);
  // Sets a fault given as the control path's JSON object.
  void fault(const nlohmann::json& fault);

 private:
  QProcess process_;
  int port_ = 0;
};
