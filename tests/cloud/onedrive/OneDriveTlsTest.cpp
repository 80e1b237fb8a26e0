// The Graph fake over TLS with a certificate made for the test: trusted only
// once its CA is in the test's default SSL configuration.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>

#include "base/network/NetworkAccess.h"
#include "base/network/VNError_QtNetworkError.h"
#include "cloud/oauth/OAuthTokenStore.h"
#include "cloud/onedrive/RemoteStorage_OneDrive.h"
#include "cloud/storage/VNError_Cloud_GetUserInfo.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/support/FakeOAuthServices.h"
#include "library/prefs/SecurePreferences.h"
#include "library/support/FakeSecurePreferences.h"
#include "support/FsScratch.h"
#include "support/TestTime.h"

namespace OneDriveTlsTest {

// A self-signed certificate for 127.0.0.1 and its key in dir; false when openssl failed.
bool make_certificate(const std::string& dir) {
  // The argument list goes to the program without a shell, so dir needs no quoting. The -nodes
  // switch leaves the key without a passphrase, and the address is given both as common name and
  // as IP alternative name.
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"),
                {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                 "subjectAltName=IP:127.0.0.1", "-keyout", QString::fromStdString(dir + "/key.pem"), "-out",
                 QString::fromStdString(dir + "/cert.pem")});
  // A program that did not start or ran past the scaled limit makes waitForFinished false, so the
  // exit code is read only from a finished run.
  return openssl.waitForFinished(scaled_ms(30000)) && openssl.exitCode() == 0;
}

struct TlsCase {
  const char* name;
  bool trust_ca;
  int network_code;  // of the user query's cause; 0: signed in
};

class Tls : public ::testing::TestWithParam<TlsCase> {};

TEST_P(Tls, NeedsTheTestCa) {
  const TlsCase& c = GetParam();
  ScopedCloudTexts texts;
  FsScratchDir scratch;
  const std::string dir = scratch.path().to_string();
  // The assertion stops the case here if no certificate could be made, since the fake and the
  // trust step both read cert.pem.
  ASSERT_TRUE(make_certificate(dir));
  if (!network_access_manager) create_network_access_manager();
  FakeSecurePreferences store;
  set_secure_preferences(&store);
  FakeOAuthServices fakes({QString::fromStdString(dir + "/cert.pem"), QString::fromStdString(dir + "/key.pem")});
  ASSERT_TRUE(fakes.running());
  store.entries[{OAuthTokenStore::kService, "msgraph.client+/=1"}] = OAuthTokenStore::to_text(fakes.issue_tokens());
  // The default SSL configuration is shared by the whole process, so the old one is kept and put
  // back right after the query, ahead of the assertions that can return early.
  const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
  if (c.trust_ca) {
    QSslConfiguration trusting = saved;
    // A self-signed certificate is its own issuer: the file the fake serves is also the CA to add.
    trusting.addCaCertificates(QSslCertificate::fromPath(QString::fromStdString(dir + "/cert.pem")));
    QSslConfiguration::setDefaultConfiguration(trusting);
  }
  auto storage = RemoteStorage_OneDrive::create_for_service(fakes.config("msgraph"));
  VNErrorPtr error;
  EXPECT_TRUE(run_on_worker([&] { error = storage->check_login(); }));
  QSslConfiguration::setDefaultConfiguration(saved);
  if (c.network_code == 0) {
    // The streamed message is evaluated only when the comparison fails, and then error is not
    // null.
    EXPECT_EQ(error, nullptr) << error->get_full_message();
    EXPECT_EQ(storage->get_user_name(), "Test User");
  } else {
    ASSERT_NE(dynamic_cast<const VNError_Cloud_GetUserInfo*>(error.get()), nullptr);
    ASSERT_EQ(error->causes.size(), 1u);
    // The user query's error wraps the transport error as its single cause, and the code is
    // compared there.
    const auto* cause = dynamic_cast<const VNError_QtNetworkError*>(error->causes[0].get());
    ASSERT_NE(cause, nullptr);
    EXPECT_EQ(cause->get_code(), c.network_code);
  }
  storage.reset();
  set_secure_preferences(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, Tls,
                         ::testing::Values(TlsCase{"trusted", true, 0}, TlsCase{"untrusted", false, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace OneDriveTlsTest
