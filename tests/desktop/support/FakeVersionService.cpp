#include "desktop/support/FakeVersionService.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringList>

#include "support/SourceTree.h"
#include "support/TestTime.h"

namespace {

bool openssl(const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(QStringLiteral("openssl"), arguments);
  return process.waitForFinished(scaled_ms(60000)) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

TestCertificates& TestCertificates::instance() {
  static TestCertificates certificates;
  return certificates;
}

TestCertificates::TestCertificates() {
  const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  QFile extensions(path("server.ext"));
  ok_ = extensions.open(QIODevice::WriteOnly) && extensions.write("subjectAltName=IP:127.0.0.1\n") > 0;
  extensions.close();
  QFile other_extensions(path("other-host.ext"));
  ok_ = ok_ && other_extensions.open(QIODevice::WriteOnly) &&
        other_extensions.write("subjectAltName=DNS:other.invalid\n") > 0;
  other_extensions.close();
  ok_ = ok_ &&
        openssl(QStringList{"req", "-x509"} + ec +
                QStringList{"-keyout", path("ca.key"), "-out", path("ca.pem"), "-days", "2", "-subj",
                            "/CN=Vindral test CA"}) &&
        openssl(QStringList{"req"} + ec +
                QStringList{"-keyout", path("server.key"), "-out", path("server.csr"), "-subj", "/CN=127.0.0.1"}) &&
        openssl({"x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
                 "-CAcreateserial", "-out", path("server.pem"), "-days", "2", "-extfile", path("server.ext")}) &&
        // Signed by the CA, for a name that is not the one asked for.
        openssl(QStringList{"req"} + ec +
                QStringList{"-keyout", path("other-host.key"), "-out", path("other-host.csr"), "-subj",
                            "/CN=other.invalid"}) &&
        openssl({"x509", "-req", "-in", path("other-host.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
                 "-CAcreateserial", "-out", path("other-host.pem"), "-days", "2", "-extfile",
                 path("other-host.ext")}) &&
        // The same name, signed by nobody the client trusts.
        openssl(QStringList{"req", "-x509"} + ec +
                QStringList{"-keyout", path("stranger.key"), "-out", path("stranger.pem"), "-days", "2", "-subj",
                            "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
}

void TestCertificates::trust_ca() const {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.addCaCertificates(QSslCertificate::fromPath(path("ca.pem")));
  QSslConfiguration::setDefaultConfiguration(configuration);
}

FakeVersionService::FakeVersionService(const std::string& mode, const std::string& document,
                                       ServiceCertificate certificate) {
  const TestCertificates& certificates = TestCertificates::instance();
  if (!certificates.ok()) return;
  const QString document_file = dir_.filePath(QStringLiteral("vindral.json"));
  QFile file(document_file);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(document.data(), static_cast<qint64>(document.size()));
  file.close();
  const char* name = certificate == ServiceCertificate::Trusted     ? "server"
                     : certificate == ServiceCertificate::NotSigned ? "stranger"
                                                                    : "other-host";
  const QString script =
      QString::fromStdString(vindral_source_dir()) + QStringLiteral("/tests/desktop/update/fake_version_service.py");
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral("/usr/bin/python3"),
                 {script, "--mode", QString::fromStdString(mode), "--cert",
                  certificates.path((std::string(name) + ".pem").c_str()), "--key",
                  certificates.path((std::string(name) + ".key").c_str()), "--document", document_file});
  if (!process_.waitForStarted(scaled_ms(10000))) return;
  while (!process_.canReadLine() && process_.waitForReadyRead(scaled_ms(10000))) {
  }
  if (process_.canReadLine()) port_ = process_.readLine().trimmed().toInt();
}

FakeVersionService::~FakeVersionService() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(scaled_ms(5000));
  }
}

QUrl FakeVersionService::url() const {
  return QUrl(QStringLiteral("https://127.0.0.1:%1/version/vindral.json").arg(port_));
}
