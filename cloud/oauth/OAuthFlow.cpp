#include "cloud/oauth/OAuthFlow.h"

#include <openssl/rand.h>

#include <cstring>
#include <limits>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <QCryptographicHash>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QPointer>
#include <QTimer>

#include "base/logging/Logging.h"
#include "base/network/NetworkAccess.h"
#include "cloud/oauth/ReplyJson.h"

OAuthFlow* OAuthFlow::active_ = nullptr;

namespace {

QLoggingCategory::CategoryFilter oauth_flow_previous_filter = nullptr;

// Qt NetworkAuth logs codes and tokens in its debug lines: its categories stay off.
void oauth_flow_category_filter(QLoggingCategory* category) {
  if (oauth_flow_previous_filter) oauth_flow_previous_filter(category);
  if (std::strncmp(category->categoryName(), "qt.networkauth", 14) == 0) {
    category->setEnabled(QtDebugMsg, false);
    category->setEnabled(QtInfoMsg, false);
    category->setEnabled(QtWarningMsg, false);
    category->setEnabled(QtCriticalMsg, false);
  }
}

void oauth_flow_silence_networkauth() {
  static std::once_flag once;
  std::call_once(once, [] { oauth_flow_previous_filter = QLoggingCategory::installFilter(oauth_flow_category_filter); });
}

// Unpadded base64url of n random bytes from the system's generator.
QString oauth_flow_random_text(int n) {
  QByteArray bytes(n, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), n) != 1) {
    // Without system randomness no sign-in can be trusted; an empty text
    // makes the state check fail rather than accept a guessable value.
    return QString();
  }
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString oauth_flow_form(const std::vector<std::pair<const char*, QString>>& fields) {
  QString body;
  for (const auto& [name, value] : fields) {
    if (!body.isEmpty()) body += '&';
    body += QLatin1String(name) + '=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
  }
  return body;
}

// A token's lifetime in seconds: a whole number within int, else 0.
int oauth_whole_seconds(const nlohmann::json& value) {
  if (!value.is_number()) return 0;
  const double seconds = value.get<double>();
  if (!(seconds >= std::numeric_limits<int>::min() && seconds <= std::numeric_limits<int>::max())) return 0;
  const int whole = static_cast<int>(seconds);
  return whole == seconds ? whole : 0;
}

}  // namespace

OAuthFlow::OAuthFlow(const OAuthServiceConfig& config, QObject* parent)
    : QObject(parent),
      config_(config),
      store_(std::make_shared<OAuthTokenStore>(config.group, config.client_id)),
      oauth_(new QOAuth2AuthorizationCodeFlow(this)) {
  oauth_flow_silence_networkauth();
  oauth_->setClientIdentifier(QString::fromStdString(config.client_id));
  oauth_->setScope(QString::fromStdString(config.scope));
  oauth_->setAuthorizationUrl(QUrl(QString::fromStdString(config.authorization_url)));
  oauth_->setAccessTokenUrl(QUrl(QString::fromStdString(config.token_url)));
  store_->start_load();
}

OAuthFlow::~OAuthFlow() {
  if (active_ == this) active_ = nullptr;
}

QString OAuthFlow::clientId() const { return oauth_->clientIdentifier(); }
void OAuthFlow::setClientId(const QString& id) { oauth_->setClientIdentifier(id); }
QString OAuthFlow::scope() const { return oauth_->scope(); }
void OAuthFlow::setScope(const QString& scope) { oauth_->setScope(scope); }
int OAuthFlow::localPort() const { return config_.redirect_port; }
void OAuthFlow::setLocalPort(int port) { config_.redirect_port = port; }
QByteArray OAuthFlow::replyContent() const { return QByteArray::fromStdString(config_.browser_page); }
void OAuthFlow::setReplyContent(const QByteArray& content) { config_.browser_page = content.toStdString(); }
QString OAuthFlow::redirect_uri() const { return redirect_uri_; }

bool OAuthFlow::linked() const { return !store_->get().access_token.empty(); }

void OAuthFlow::abandon(bool report) {
  const bool was_running = waiting_for_callback_ || exchanging_;
  waiting_for_callback_ = false;
  exchanging_ = false;
  if (listener_) {
    listener_->close();
    listener_->deleteLater();
    listener_ = nullptr;
  }
  if (active_ == this) active_ = nullptr;
  if (report && was_running) emit linkingFailed(kReplaced);
}

void OAuthFlow::fail(int reason) {
  abandon(false);
  emit linkingFailed(reason);
}

void OAuthFlow::link() {
  if (active_ && active_ != this) active_->abandon(true);
  abandon(false);
  active_ = this;
  // Listens at construction: on 127.0.0.1 only, never on every address.
  listener_ = new QOAuthHttpServerReplyHandler(QHostAddress(QHostAddress::LocalHost),
                                               static_cast<quint16>(config_.redirect_port), this);
  listener_->setCallbackText(QString::fromStdString(config_.browser_page));
  if (!listener_->isListening()) {
    log_error("OAuthFlow", Logging::Sync,
              "the sign-in listener cannot use port " + std::to_string(config_.redirect_port) + " on 127.0.0.1");
    fail(kUnknown);
    return;
  }
  redirect_uri_ = listener_->callback();
  oauth_->setReplyHandler(listener_);
  // The flow's own callback handling drops a wrong state or an error
  // without a word; this flow checks them itself.
  connect(listener_, &QAbstractOAuthReplyHandler::callbackReceived, this, &OAuthFlow::on_callback);
  verifier_ = oauth_flow_random_text(32);
  state_ = oauth_flow_random_text(16);
  oauth_->setState(state_);
  waiting_for_callback_ = true;
  const QByteArray challenge = QCryptographicHash::hash(verifier_.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  // Qt's own address builder leaves "+" in the client identity unencoded,
  // which the server reads as a space: every value is encoded here.
  QUrl url(QString::fromStdString(config_.authorization_url));
  const QString own_query = oauth_flow_form({{"response_type", QStringLiteral("code")},
                                             {"client_id", clientId()},
                                             {"redirect_uri", redirect_uri_},
                                             {"scope", scope()},
                                             {"state", state_},
                                             {"code_challenge", QString::fromLatin1(challenge)},
                                             {"code_challenge_method", QStringLiteral("S256")}});
  url.setQuery(url.query(QUrl::FullyEncoded).isEmpty() ? own_query
                                                         : url.query(QUrl::FullyEncoded) + '&' + own_query,
               QUrl::StrictMode);
  emit openBrowser(url);
}

void OAuthFlow::on_callback(const QVariantMap& data) {
  if (!waiting_for_callback_ || sender() != listener_) return;
  // One callback per sign-in: the listener closes once this one is read.
  waiting_for_callback_ = false;
  QOAuthHttpServerReplyHandler* listener = listener_;
  listener_ = nullptr;
  // The page is written to the browser after this signal returns.
  QTimer::singleShot(0, listener, [listener] {
    listener->close();
    listener->deleteLater();
  });
  emit closeBrowser();
  const QString error = data.value(QStringLiteral("error")).toString();
  const QString code = QUrl::fromPercentEncoding(data.value(QStringLiteral("code")).toByteArray());
  const QString state = QUrl::fromPercentEncoding(data.value(QStringLiteral("state")).toByteArray());
  if (!error.isEmpty()) {
    fail(error == QLatin1String("access_denied") ? kDenied : kUnknown);
    return;
  }
  if (state_.isEmpty() || state != state_ || code.isEmpty()) {
    fail(kUnknown);
    return;
  }
  exchanging_ = true;
  std::vector<std::pair<const char*, QString>> fields = {{"grant_type", QStringLiteral("authorization_code")},
                                                          {"code", code},
                                                          {"redirect_uri", redirect_uri_},
                                                          {"client_id", clientId()},
                                                          {"code_verifier", verifier_}};
  if (!clientSecret().isEmpty()) fields.emplace_back("client_secret", clientSecret());
  const QString body = oauth_flow_form(fields);
  request_tokens(QString::fromStdString(config_.token_url), body.toLatin1(), [this](int reason) {
    if (!exchanging_) return;  // abandoned meanwhile
    exchanging_ = false;
    if (active_ == this) active_ = nullptr;
    if (reason >= 0) {
      emit linkingFailed(reason);
      return;
    }
    emit linkedChanged();
    emit linkingSucceeded();
  });
}

void OAuthFlow::refresh(std::function<void(bool ok)> done) {
  const OAuthTokens tokens = store_->get();
  if (tokens.refresh_token.empty()) {
    done(false);
    return;
  }
  std::vector<std::pair<const char*, QString>> fields = {
      {"grant_type", QStringLiteral("refresh_token")},
      {"refresh_token", QString::fromStdString(tokens.refresh_token)},
      {"client_id", clientId()}};
  if (!clientSecret().isEmpty()) fields.emplace_back("client_secret", clientSecret());
  const QString body = oauth_flow_form(fields);
  const std::string url = config_.refresh_url.empty() ? config_.token_url : config_.refresh_url;
  request_tokens(QString::fromStdString(url), body.toLatin1(), [done](int reason) { done(reason < 0); });
}

void OAuthFlow::request_tokens(const QString& url, const QByteArray& form, std::function<void(int)> done) {
  QNetworkRequest request{QUrl(url)};
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  if (!network_access_manager) {
    done(kNetwork);
    return;
  }
  QNetworkReply* reply = network_access_manager->post(request, form);
  auto timed_out = std::make_shared<bool>(false);
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, reply, [reply, timed_out] {
    *timed_out = true;
    reply->abort();
  });
  timer->start(config_.timeout_ms);
  QPointer<OAuthFlow> self(this);
  connect(reply, &QNetworkReply::finished, this, [self, reply, timed_out, done] {
    reply->deleteLater();
    if (!self) return;
    done(self->take_token_reply(reply, *timed_out));
  });
}

int OAuthFlow::take_token_reply(QNetworkReply* reply, bool timed_out) {
  if (timed_out) return kTimeout;
  if (reply->error() != QNetworkReply::NoError) return kNetwork;
  const nlohmann::json obj = ReplyJson::parse(reply->readAll());
  const std::string access = ReplyJson::text(obj, "access_token");
  if (!obj.is_object() || access.empty()) return kUnknown;
  OAuthTokens tokens = store_->get();
  tokens.access_token = access;
  // A refresh answer may leave the refresh token out: the old one stays good.
  const std::string refresh_token = ReplyJson::text(obj, "refresh_token");
  if (!refresh_token.empty()) tokens.refresh_token = refresh_token;
  const int expires_in = oauth_whole_seconds(ReplyJson::member(obj, "expires_in"));
  tokens.expires = expires_in > 0 ? static_cast<int64_t>(std::time(nullptr)) + expires_in : 0;
  nlohmann::json extra = nlohmann::json::object();
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& name = it.key();
    if (name == "access_token" || name == "refresh_token" || name == "expires_in" || !it.value().is_string())
      continue;
    extra[name] = it.value();
  }
  tokens.extra = extra;
  store_->set(tokens);
  oauth_->setToken(QString::fromStdString(access));
  return -1;
}

void OAuthFlow::unlink() {
  const bool was_linked = linked();
  store_->clear();
  oauth_->setToken(QString());
  if (was_linked) emit linkedChanged();
  emit linkingSucceeded();
}
