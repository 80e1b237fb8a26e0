#include "cloud/oauth/OAuthRequester.h"

#include <memory>

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QTimer>

#include "cloud/oauth/OAuthFlow.h"

OAuthRequester::OAuthRequester(QNetworkAccessManager* manager, OAuthFlow* flow, QObject* parent)
    : QObject(parent), manager_(manager), flow_(flow) {}

int OAuthRequester::get(const QNetworkRequest& request, int timeout_ms) {
  return start("GET", request, QByteArray(), timeout_ms);
}
int OAuthRequester::post(const QNetworkRequest& request, const QByteArray& body, int timeout_ms) {
  return start("POST", request, body, timeout_ms);
}
int OAuthRequester::put(const QNetworkRequest& request, const QByteArray& body, int timeout_ms) {
  return start("PUT", request, body, timeout_ms);
}
int OAuthRequester::deleteResource(const QNetworkRequest& request, int timeout_ms) {
  return start("DELETE", request, QByteArray(), timeout_ms);
}
int OAuthRequester::customRequest(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body,
                                  int timeout_ms) {
  return start(verb, request, body, timeout_ms);
}

bool OAuthRequester::may_carry_token(const QUrl& url) const {
  for (const std::string& root_text : flow_->config().api_roots) {
    const QUrl root(QString::fromStdString(root_text));
    if (root.scheme() == url.scheme() && root.host().compare(url.host(), Qt::CaseInsensitive) == 0 &&
        root.port(root.scheme() == QLatin1String("https") ? 443 : 80) ==
            url.port(url.scheme() == QLatin1String("https") ? 443 : 80))
      return true;
  }
  return false;
}

bool OAuthRequester::is_safe_server_address(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  if (url.scheme() == QLatin1String("https")) return true;
  if (url.scheme() != QLatin1String("http")) return false;
  if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  return QHostAddress(url.host()).isLoopback();
}

int OAuthRequester::start(const QByteArray& verb, const QNetworkRequest& request, const QByteArray& body,
                          int timeout_ms) {
  if (pending_) return -1;
  Pending p;
  p.id = next_id_++;
  if (next_id_ <= 0) next_id_ = 1;
  p.verb = verb;
  p.request = request;
  p.body = body;
  p.timeout_ms = timeout_ms;
  pending_ = p;
  // Started from the event loop: a caller connects to finished around the
  // call and must never see it emitted inside the call.
  const int id = p.id;
  QTimer::singleShot(0, this, [this, id] {
    if (pending_ && pending_->id == id && !reply_) send();
  });
  return p.id;
}

void OAuthRequester::abort_pending() {
  if (!pending_) return;
  pending_->stopped = true;
  // An abort finishes the reply at once; its handler completes the request.
  if (reply_) {
    reply_->abort();
    return;
  }
  // Not sent yet, or waiting for a renewed token.
  complete(QNetworkReply::OperationCanceledError, QStringLiteral("request stopped"), QByteArray(), {});
}

void OAuthRequester::send() {
  if (!pending_) return;
  QNetworkRequest request = pending_->request;
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setRawHeader("Authorization", QByteArray());
  const std::string token = flow_->token_store()->get().access_token;
  const bool with_token = !token.empty() && may_carry_token(request.url());
  if (with_token) request.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(token));
  if (!manager_) {
    complete(QNetworkReply::UnknownNetworkError, QStringLiteral("no network access"), QByteArray(), {});
    return;
  }
  QNetworkReply* reply = manager_->sendCustomRequest(request, pending_->verb, pending_->body);
  reply_ = reply;
  auto timed_out = std::make_shared<bool>(false);
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, reply, [reply, timed_out] {
    *timed_out = true;
    reply->abort();
  });
  timer->start(pending_->timeout_ms);
  connect(reply, &QNetworkReply::finished, this, [this, reply, timed_out, with_token] {
    reply->deleteLater();
    reply_ = nullptr;
    if (pending_ && pending_->stopped) {
      complete(QNetworkReply::OperationCanceledError, QStringLiteral("request stopped"), QByteArray(), {});
      return;
    }
    if (*timed_out) {
      complete(QNetworkReply::TimeoutError, QStringLiteral("request timed out"), QByteArray(), {});
      return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::AuthenticationRequiredError && with_token && !pending_->renewed) {
      pending_->renewed = true;
      const QString text = reply->errorString();
      const int id = pending_->id;
      flow_->refresh([this, text, id](bool ok) {
        // Stopped (and completed) while the token was renewed.
        if (!pending_ || pending_->id != id) return;
        if (ok) {
          send();
        } else {
          complete(QNetworkReply::AuthenticationRequiredError, text, QByteArray(), {});
        }
      });
      return;
    }
    complete(error, error == QNetworkReply::NoError ? QString() : reply->errorString(), reply->readAll(),
             reply->rawHeaderPairs());
  });
}

void OAuthRequester::complete(QNetworkReply::NetworkError error, const QString& text, const QByteArray& body,
                              const QList<QNetworkReply::RawHeaderPair>& headers) {
  const int id = pending_ ? pending_->id : -1;
  pending_.reset();
  emit finished(id, error, text, body, headers);
}
