/*
 * Checks how Qt's network and SSL failures become the program's error objects, and how the global
 * access manager comes and goes. A hand-made reply carries a chosen code and text through
 * network_error_from_reply with no network traffic, and SSL error lists go straight to
 * ssl_error_from_list. The last test steps the manager through creation and repeated destruction.
 */
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslError>

#include "base/network/NetworkAccess.h"
#include "base/network/VNError_QtNetworkError.h"
#include "base/network/VNError_QtNetworkSslError.h"

namespace {

// A finished reply with a chosen error, as Qt would hand it to its issuer.
class FailedReply : public QNetworkReply {
 public:
  // setError and setFinished are protected in QNetworkReply, so it takes a subclass to put a reply
  // into this state.
  FailedReply(NetworkError code, const QString& text) {
    setError(code, text);
    setFinished(true);
  }
  void abort() override {}

 protected:
  // There is no body to read; -1 reports that to QIODevice.
  qint64 readData(char*, qint64) override { return -1; }
};

// text goes into the reply, message is what must come out of the error.
struct ReplyCase {
  const char* name;
  QNetworkReply::NetworkError code;
  const char* text;
  const char* message;
};

class ReplyErrors : public testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyErrors, CarryQtsCodeAndText) {
  const ReplyCase& c = GetParam();
  FailedReply reply(c.code, QString::fromUtf8(c.text));
  const VNErrorPtr error = network_error_from_reply(&reply);
  auto net = std::dynamic_pointer_cast<const VNError_QtNetworkError>(error);
  ASSERT_TRUE(net);
  EXPECT_EQ(net->get_code(), static_cast<int>(c.code));
  EXPECT_EQ(error->get_message(), c.message);
  EXPECT_EQ(error->get_short_message(), c.message);
  // The reply is only read.
  EXPECT_EQ(reply.error(), c.code);
  EXPECT_TRUE(reply.isFinished());
}

// In the UTF-8 case é is the two bytes c3 a9, which must survive the way into QString and back.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyErrors,
    testing::Values(ReplyCase{"Refused", QNetworkReply::ConnectionRefusedError, "Connection refused",
                              "Connection refused"},
                    ReplyCase{"HttpStatusText", QNetworkReply::InternalServerError,
                              "Error transferring http://127.0.0.1/ - server replied: Internal Server Error",
                              "Error transferring http://127.0.0.1/ - server replied: Internal Server Error"},
                    ReplyCase{"Utf8Text", QNetworkReply::HostNotFoundError, "Host h\xc3\xa9te not found",
                              "Host h\xc3\xa9te not found"}),
    [](const testing::TestParamInfo<ReplyCase>& i) { return std::string(i.param.name); });

TEST(NetworkError, WithoutTextNamesTheCode) {
  // Qt's replies fill in "Unknown error" themselves; an error made elsewhere may have no text.
  const VNError_QtNetworkError error(QNetworkReply::ContentNotFoundError, QString());
  // 203 is the numeric value of ContentNotFoundError.
  EXPECT_EQ(error.get_message(), "network error code: 203");
  EXPECT_EQ(error.get_short_message(), "network error code: 203");
}

// An empty list still gives an SSL error, with a fixed detail text. The lambda's fallback string
// makes a wrong error type show up as a plain mismatch instead of a null dereference.
TEST(SslErrors, KeepOnlyTheFirstErrorsText) {
  auto detail = [](const QList<QSslError>& list) {
    auto e = std::dynamic_pointer_cast<const VNError_QtNetworkSslError>(ssl_error_from_list(list));
    return e ? e->get_detail() : std::string("<not an SSL error>");
  };
  EXPECT_EQ(detail({}), "empty list");
  const QList<QSslError> three = {QSslError(QSslError::CertificateExpired), QSslError(QSslError::HostNameMismatch),
                                  QSslError(QSslError::SelfSignedCertificate)};
  EXPECT_EQ(detail(three), three.first().errorString().toStdString());
  // Guards the check above: it would prove little if the first two errors had the same text.
  EXPECT_NE(detail(three), three[1].errorString().toStdString());
}

// Needs to start with no manager in the process. Without a parent no other QObject deletes the
// manager, so destroy has to, and it must reset the pointer for the second call to be harmless.
TEST(NetworkAccessManager, ExistsBetweenCreateAndDestroy) {
  EXPECT_EQ(network_access_manager, nullptr);
  create_network_access_manager();
  QNetworkAccessManager* first = network_access_manager;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent(), nullptr);
  destroy_network_access_manager();
  EXPECT_EQ(network_access_manager, nullptr);
  destroy_network_access_manager();  // nothing left to delete
  EXPECT_EQ(network_access_manager, nullptr);
}

}  // namespace
