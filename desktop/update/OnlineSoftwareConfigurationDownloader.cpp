#include "desktop/update/OnlineSoftwareConfigurationDownloader.h"

#include <QNetworkReply>
#include <QSslSocket>

#include "base/json/JsonParser.h"
#include "base/network/NetworkAccess.h"
#include "base/network/VNError_QtNetworkError.h"
#include "desktop/update/HttpReplyReader.h"
#include "desktop/update/UpdateInfo_Qt.h"
#include "desktop/update/VNError_OnlineVersionCheck_HeadersTooLarge.h"
#include "desktop/update/VNError_OnlineVersionCheck_HttpStatus.h"
#include "desktop/update/VNError_OnlineVersionCheck_ReplyTooLarge.h"
#include "desktop/update/VNError_OnlineVersionCheck_RetrievalError.h"

namespace {

// Read in pieces of this size; the socket holds at most a few of them, so a
// server that floods is read no faster than the reader refuses it.
constexpr int kReadPieceBytes = 16 * 1024;
constexpr int kSocketBufferBytes = 4 * kReadPieceBytes;
// A redirect's target, or another value of the reply, is named in an error
// up to this many bytes.
constexpr int kMaxShownValueBytes = 500;

VNErrorPtr network_error(QNetworkReply::NetworkError code, const QString& text) {
  return std::make_shared<VNError_QtNetworkError>(static_cast<int>(code), text);
}

// A network error of the check's own, with the catalogue's text of id (arg
// in its "{}"): in the user's language, as Qt's texts of the others are.
VNErrorPtr own_network_error(QNetworkReply::NetworkError code, const char* id, const std::string& arg = std::string()) {
  return network_error(code, QString::fromStdString(VNError::translate_with_arg(id, arg)));
}

// The GET as the check sends it: the server closes the connection after its
// reply and sends the body as stored. The user agent is the one Qt's network
// access sent, so that the server answers as it did.
QByteArray request_bytes(const QUrl& url) {
  QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
  if (target.isEmpty()) target = "/";
  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':')) host = "[" + host + "]";
  if (url.port(443) != 443) host += ":" + QByteArray::number(url.port());
  return "GET " + target + " HTTP/1.1\r\nHost: " + host +
         "\r\nUser-Agent: Mozilla/5.0\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
}

// A value of the reply as an error shows it: UTF-8, no control characters, cut short.
std::string shown_value(const QByteArray& value) {
  QString text = QString::fromUtf8(value.left(kMaxShownValueBytes));
  for (QChar& c : text)
    if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
  if (value.size() > kMaxShownValueBytes) text += QChar(0x2026);
  return text.toStdString();
}

// A socket failure with the code Qt's network access gives the same failure.
VNErrorPtr socket_error(QAbstractSocket::SocketError error, const QString& text) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
      return network_error(QNetworkReply::ConnectionRefusedError, text);
    case QAbstractSocket::RemoteHostClosedError:
      return network_error(QNetworkReply::RemoteHostClosedError, text);
    case QAbstractSocket::HostNotFoundError:
      return network_error(QNetworkReply::HostNotFoundError, text);
    case QAbstractSocket::SocketTimeoutError:
      return network_error(QNetworkReply::TimeoutError, text);
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
      return network_error(QNetworkReply::SslHandshakeFailedError, text);
    case QAbstractSocket::ProxyAuthenticationRequiredError:
      return network_error(QNetworkReply::ProxyAuthenticationRequiredError, text);
    case QAbstractSocket::ProxyConnectionRefusedError:
      return network_error(QNetworkReply::ProxyConnectionRefusedError, text);
    case QAbstractSocket::ProxyConnectionClosedError:
      return network_error(QNetworkReply::ProxyConnectionClosedError, text);
    case QAbstractSocket::ProxyConnectionTimeoutError:
      return network_error(QNetworkReply::ProxyTimeoutError, text);
    case QAbstractSocket::ProxyNotFoundError:
      return network_error(QNetworkReply::ProxyNotFoundError, text);
    default:
      return network_error(QNetworkReply::UnknownNetworkError, text);
  }
}

// What was wrong with a malformed or truncated reply, in the user's language.
std::string fault_detail(const HttpReplyReader& reader) {
  return VNError::translate_with_arg(reader.fault_detail_id(),
                                     shown_value(QByteArray::fromStdString(reader.fault_detail_argument())));
}

VNErrorPtr fault_error(const HttpReplyReader& reader) {
  switch (reader.fault()) {
    case HttpReplyReader::Fault::HeadersTooLarge:
      return std::make_shared<VNError_OnlineVersionCheck_HeadersTooLarge>(
          OnlineSoftwareConfigurationDownloader::kMaxHeaderBytes);
    case HttpReplyReader::Fault::BodyTooLarge:
      return std::make_shared<VNError_OnlineVersionCheck_ReplyTooLarge>(
          OnlineSoftwareConfigurationDownloader::kMaxReplyBytes);
    case HttpReplyReader::Fault::Truncated:
      return own_network_error(QNetworkReply::RemoteHostClosedError, "error:OnlineVersionCheck_ReplyIncomplete",
                               fault_detail(reader));
    default:
      return own_network_error(QNetworkReply::ProtocolFailure, "error:OnlineVersionCheck_NoHttpReply",
                               fault_detail(reader));
  }
}

}  // namespace

OnlineSoftwareConfigurationDownloader::OnlineSoftwareConfigurationDownloader(int transfer_timeout_ms, int deadline_ms)
    : transfer_timeout_ms_(transfer_timeout_ms), deadline_ms_(deadline_ms) {
  transfer_timer_.setSingleShot(true);
  deadline_timer_.setSingleShot(true);
  connect(&transfer_timer_, &QTimer::timeout, this, [this] {
    finish(own_network_error(QNetworkReply::OperationCanceledError, "error:OnlineVersionCheck_NothingTransferred",
                             std::to_string(transfer_timeout_ms_)));
  });
  connect(&deadline_timer_, &QTimer::timeout, this, [this] { finish(deadline_error()); });
}

OnlineSoftwareConfigurationDownloader::~OnlineSoftwareConfigurationDownloader() {
  // Only a check still running holds its socket here, never inside its signals.
  if (socket_) QObject::disconnect(socket_, nullptr, this, nullptr);
  delete socket_;
}

VNErrorPtr OnlineSoftwareConfigurationDownloader::deadline_error() {
  return own_network_error(QNetworkReply::TimeoutError, "error:OnlineVersionCheck_NoAnswerInTime");
}

void OnlineSoftwareConfigurationDownloader::start_online_check(const QUrl& url, Completion completion) {
  stop();
  const int check = ++check_number_;
  completion_ = std::move(completion);
  reader_ = std::make_unique<HttpReplyReader>(kMaxHeaderBytes, kMaxReplyBytes);
  if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
    // Said later, as every outcome is, unless another check came first.
    const std::string address = url.toDisplayString().toStdString();
    QTimer::singleShot(0, this, [this, check, address] {
      if (check == check_number_)
        finish(own_network_error(QNetworkReply::ProtocolUnknownError, "error:OnlineVersionCheck_NotHttps", address));
    });
    return;
  }
  deadline_timer_.start(deadline_ms_);
  transfer_timer_.start(transfer_timeout_ms_);
  connect_socket(url);
}

void OnlineSoftwareConfigurationDownloader::connect_socket(const QUrl& url) {
  socket_ = new QSslSocket();
  socket_->setReadBufferSize(kSocketBufferBytes);
  const QByteArray request = request_bytes(url);
  connect(socket_, &QSslSocket::encrypted, this, [this, request] {
    transfer_timer_.start();
    socket_->write(request);
  });
  connect(socket_, &QSslSocket::encryptedBytesWritten, this, [this] { transfer_timer_.start(); });
  connect(socket_, &QIODevice::readyRead, this, [this] { (void)read_available(); });  // settles itself
  connect(socket_, &QAbstractSocket::disconnected, this,
          [this] { on_socket_error(QAbstractSocket::RemoteHostClosedError); });
  connect(socket_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    on_socket_error(error);
  });
  // No TLS error is ignored: the first one ends the check.
  connect(socket_, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), this,
          [this](const QList<QSslError>& errors) { finish(ssl_error_from_list(errors)); });
  socket_->connectToHostEncrypted(url.host(), static_cast<quint16>(url.port(443)));
}

bool OnlineSoftwareConfigurationDownloader::read_available() {
  while (socket_->bytesAvailable() > 0) {
    transfer_timer_.start();
    const QByteArray piece = socket_->read(kReadPieceBytes);
    reader_->feed(piece.constData(), piece.size());
    const bool decided = reader_->state() == HttpReplyReader::State::Done ||
                         reader_->state() == HttpReplyReader::State::Failed ||
                         (reader_->status() != 0 && reader_->status() != 200);
    if (decided) {
      settle();
      return true;
    }
  }
  return false;
}

void OnlineSoftwareConfigurationDownloader::on_socket_error(QAbstractSocket::SocketError error) {
  if (error != QAbstractSocket::RemoteHostClosedError) return finish(socket_error(error, socket_->errorString()));
  // The server's close ends a reply that runs to it; what came before it is read first.
  if (read_available()) return;
  reader_->end_of_stream();
  settle();
}

void OnlineSoftwareConfigurationDownloader::settle() {
  const HttpReplyReader& reader = *reader_;
  // A status other than 200 is the answer as soon as it is known: the body
  // of a redirect or an error page is never read.
  if (reader.status() != 0 && reader.status() != 200)
    return finish(
        std::make_shared<VNError_OnlineVersionCheck_HttpStatus>(reader.status(), shown_value(reader.location())));
  if (reader.state() == HttpReplyReader::State::Failed) return finish(fault_error(reader));
  if (reader.state() != HttpReplyReader::State::Done) return;
  const QByteArray body = reader.body();
  stop();
  on_get_current_version_reply(body);
}

void OnlineSoftwareConfigurationDownloader::stop() {
  transfer_timer_.stop();
  deadline_timer_.stop();
  if (!socket_) return;
  QSslSocket* socket = socket_;
  socket_ = nullptr;
  QObject::disconnect(socket, nullptr, this, nullptr);
  socket->abort();
  // Possibly inside one of its own signals.
  socket->deleteLater();
}

void OnlineSoftwareConfigurationDownloader::finish(const VNErrorPtr& error) {
  stop();
  deliver(error);
}

void OnlineSoftwareConfigurationDownloader::on_get_current_version_reply(const QByteArray& body) {
  VNResult<std::shared_ptr<UpdateInfo_Qt>> info = read_reply_body(body);
  if (!info.ok()) return deliver(info.get_error());
  set_current_update_info(info.value());
  deliver(nullptr);
}

VNResult<std::shared_ptr<UpdateInfo_Qt>> OnlineSoftwareConfigurationDownloader::read_reply_body(const QByteArray& reply) {
  if (reply.size() > kMaxReplyBytes)
    return VNErrorPtr(std::make_shared<VNError_OnlineVersionCheck_ReplyTooLarge>(kMaxReplyBytes));
  QByteArray body = reply;
  // The text ends at its first NUL byte.
  const int nul = body.indexOf('\0');
  if (nul >= 0) body.truncate(nul);
  const std::string text = QString::fromUtf8(body).toStdString();
  auto parsed = JsonParser::parse_json_text(text);
  if (!parsed.ok()) return parsed.get_error();
  // The parser keeps its own copy, so that its reports carry the document.
  JsonParser parser(text);
  auto info = std::make_shared<UpdateInfo_Qt>();
  info->readJson(parser);
  if (parser.get_error()) return VNErrorPtr(std::make_shared<VNError_OnlineVersionCheck_RetrievalError>());
  return info;
}

void OnlineSoftwareConfigurationDownloader::deliver(const VNErrorPtr& error) {
  // Spent before the call: the completion may delete this object.
  Completion completion = std::move(completion_);
  completion_ = [](std::shared_ptr<const VNError>) {};
  if (completion) completion(error);
}
