#pragma once
// The browser sign-in of one web service, a Qt object of the GUI thread:
// the authorisation-code grant with PKCE (S256) over Qt NetworkAuth, the
// redirect listener on 127.0.0.1, the code and refresh exchanges, and the
// tokens in an OAuthTokenStore. The client secret, where the service has
// one, goes only into the two token requests.
//
// Around the flow in this folder: OAuthServiceConfig (a service's endpoints,
// API roots, client identity, for Google a secret, scope, redirect port, page
// and time-out), OAuthClientValues from the build or the environment with
// VNError_Cloud_NoClientRegistration when one is missing, OAuthTokenStore (the
// tokens as one credential-store entry), OAuthRequester (one authorised request
// at a time, the token sent only to the API roots), ReplyLatch, and
// RemoteStorage_OAuth_Base, the storages' common base.
#include <functional>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include "cloud/oauth/OAuthServiceConfig.h"
#include "cloud/oauth/OAuthTokenStore.h"

class QNetworkReply;
class QOAuth2AuthorizationCodeFlow;
class QOAuthHttpServerReplyHandler;

class OAuthFlow : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString clientId READ clientId WRITE setClientId)
  Q_PROPERTY(QString clientSecret READ clientSecret)
  Q_PROPERTY(QString scope READ scope WRITE setScope)
  Q_PROPERTY(int localPort READ localPort WRITE setLocalPort)
  Q_PROPERTY(QByteArray replyContent READ replyContent WRITE setReplyContent)

 public:
  // Why a linking failed; the values are VNError_Cloud_CannotLogin's reasons.
  enum FailReason : int { kUnknown = 0, kDenied = 1, kReplaced = 4, kNetwork = 5, kTimeout = 6 };

  // Takes the service's endpoints, identity, scope, port, page and time-out;
  // starts reading the stored tokens. GUI thread.
  explicit OAuthFlow(const OAuthServiceConfig& config, QObject* parent = nullptr);
  ~OAuthFlow() override;

  // The service's configuration (endpoints and API roots).
  const OAuthServiceConfig& config() const { return config_; }
  // The store of this flow's tokens.
  const std::shared_ptr<OAuthTokenStore>& token_store() const { return store_; }

  QString clientId() const;
  void setClientId(const QString& id);
  // The configured client secret; empty for the services that need none.
  QString clientSecret() const { return QString::fromStdString(config_.client_secret); }
  QString scope() const;
  void setScope(const QString& scope);
  // The redirect listener's port (0: one the OS picks).
  int localPort() const;
  void setLocalPort(int port);
  // The page body the browser shows after the redirect (UTF-8).
  QByteArray replyContent() const;
  void setReplyContent(const QByteArray& content);

  // Starts a sign-in: listens for the redirect, emits openBrowser, then
  // linkingSucceeded or linkingFailed. An unfinished sign-in of any flow is
  // abandoned first.
  void link();
  // Forgets the tokens (also in the credential store), then emits linkingSucceeded.
  void unlink();
  // Whether an access token is held.
  bool linked() const;
  // Exchanges the refresh token for a new access token; done(true) on
  // success. Without a refresh token done(false) runs at once. GUI thread.
  void refresh(std::function<void(bool ok)> done);
  // The redirect address the listener answers (for the running sign-in).
  QString redirect_uri() const;

 signals:
  void linkedChanged();
  // reason: a FailReason.
  void linkingFailed(int reason);
  void linkingSucceeded();
  void openBrowser(const QUrl& url);
  void closeBrowser();

 private:
  void abandon(bool report);
  void fail(int reason);
  void on_callback(const QVariantMap& data);
  // Posts form to the token endpoint; done gets -1 on success, else a FailReason.
  void request_tokens(const QString& url, const QByteArray& form, std::function<void(int)> done);
  int take_token_reply(QNetworkReply* reply, bool timed_out);

  OAuthServiceConfig config_;
  std::shared_ptr<OAuthTokenStore> store_;
  QOAuth2AuthorizationCodeFlow* oauth_;
  QOAuthHttpServerReplyHandler* listener_ = nullptr;
  QString verifier_;
  QString state_;
  QString redirect_uri_;
  bool waiting_for_callback_ = false;
  bool exchanging_ = false;
  // The flow whose sign-in runs; one listener port serves them all.
  static OAuthFlow* active_;
};
