#pragma once
// Authorised requests of one OAuth storage on the process-wide network
// object, one at a time, on the GUI thread. The access token goes only to
// the service's configured API roots; addresses named by a server (next
// pages, downloads, upload sessions) are pre-authenticated and get none.
// Redirects are never followed. A 401 renews the token once and repeats the
// request once.
#include <optional>

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>

class OAuthFlow;
class QNetworkAccessManager;

class OAuthRequester : public QObject {
  Q_OBJECT

 public:
  // manager and flow are not owned and must outlive the requester.
  OAuthRequester(QNetworkAccessManager* manager, OAuthFlow* flow, QObject* parent = nullptr);

  // Each starts a request and returns its id, or -1 (and never finishes)
  // while another is pending. timeout_ms: milliseconds until the request
  // finishes with QNetworkReply::TimeoutError (4).
  int get(const QNetworkRequest& request, int timeout_ms);
  int post(const QNetworkRequest& request, const QByteArray& body, int timeout_ms);
  int put(const QNetworkRequest& request, const QByteArray& body, int timeout_ms);
  int deleteResource(const QNetworkRequest& request, int timeout_ms);
  int customRequest(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body, int timeout_ms);

  // Ends the pending request at once with QNetworkReply::OperationCanceledError
  // (its reply aborted, or it is never sent); nothing when none is pending.
  void abort_pending();

  // Whether url has the scheme, host and port of a configured API root.
  bool may_carry_token(const QUrl& url) const;
  // Whether an address a server supplied may be used: https, or http on a
  // loopback address.
  static bool is_safe_server_address(const QUrl& url);

 signals:
  // Every accepted request finishes once: its id, Qt's error and text, the body and the header fields.
  void finished(int id, QNetworkReply::NetworkError error, const QString& error_text, const QByteArray& body,
                const QList<QNetworkReply::RawHeaderPair>& headers);

 private:
  struct Pending {
    int id = 0;
    QByteArray verb;
    QNetworkRequest request;
    QByteArray body;
    int timeout_ms = 0;
    bool renewed = false;
    bool stopped = false;
  };
  int start(const QByteArray& verb, const QNetworkRequest& request, const QByteArray& body, int timeout_ms);
  void send();
  void complete(QNetworkReply::NetworkError error, const QString& text, const QByteArray& body,
                const QList<QNetworkReply::RawHeaderPair>& headers);

  QNetworkAccessManager* manager_;
  OAuthFlow* flow_;
  std::optional<Pending> pending_;
  QPointer<QNetworkReply> reply_;  // the pending request's reply while it runs
  int next_id_ = 1;
};
