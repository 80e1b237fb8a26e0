#include "cloud/support/BrowserStub.h"

#include <QDesktopServices>
#include <QNetworkReply>
#include <QNetworkRequest>

BrowserStub::BrowserStub() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }

BrowserStub::~BrowserStub() { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

QUrl BrowserStub::last_url() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return last_url_;
}

QByteArray BrowserStub::last_page() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return last_page_;
}

void BrowserStub::open(const QUrl& url) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    last_url_ = url;
    last_page_.clear();
  }
  page_done_ = false;
  ++opened_;
  if (!held_) fetch(url);
}

void BrowserStub::release() {
  held_ = false;
  fetch(last_url());
}

void BrowserStub::fetch(const QUrl& url) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = manager_.get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      last_page_ = reply->readAll();
    }
    page_done_ = true;
    reply->deleteLater();
  });
}
