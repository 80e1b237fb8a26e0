#pragma once
// The fake version service of tests/desktop/update/fake_version_service.py,
// started for one test on a free port of 127.0.0.1, with certificates made by
// the openssl command line at test time: a throwaway CA that this process may
// trust, a server certificate it signed, one it did not sign, and one it
// signed for another host name.

#include <string>

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

class TestCertificates {
 public:
  // Made once per process; ok() is false when openssl failed.
  static TestCertificates& instance();
  bool ok() const { return ok_; }
  // Adds the CA to this process's default SSL configuration.
  void trust_ca() const;
  QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

 private:
  TestCertificates();
  QTemporaryDir dir_;
  bool ok_ = false;
};

// The certificate the service shows.
enum class ServiceCertificate {
  Trusted,       // signed by the CA for 127.0.0.1
  NotSigned,     // for 127.0.0.1, signed by nobody the client trusts
  OtherHost,     // signed by the CA for other.invalid
};

class FakeVersionService {
 public:
  // mode: one of the service's modes ("document", "404", "status-302",
  // "header-flood", ...; its script lists them); document: the JSON text
  // served where a mode serves one.
  FakeVersionService(const std::string& mode, const std::string& document = std::string(),
                     ServiceCertificate certificate = ServiceCertificate::Trusted);
  ~FakeVersionService();
  FakeVersionService(const FakeVersionService&) = delete;
  FakeVersionService& operator=(const FakeVersionService&) = delete;

  // Whether the service printed its port.
  bool started() const { return port_ > 0; }
  // https://127.0.0.1:PORT/version/vindral.json
  QUrl url() const;

 private:
  QTemporaryDir dir_;
  QProcess process_;
  int port_ = 0;
};
