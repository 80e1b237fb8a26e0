#pragma once
// Stands in for the desktop browser while it exists: the handler of "http"
// links fetches the opened address and follows its redirects, so that the
// authorisation fake's redirect reaches the sign-in's listener.
#include <atomic>
#include <mutex>

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

class BrowserStub : public QObject {
  Q_OBJECT

 public:
  BrowserStub();
  ~BrowserStub() override;

  // How many addresses were opened.
  int opened() const { return opened_; }
  // The last opened address.
  QUrl last_url() const;
  // The body of the last page the fetch ended on; empty while it runs.
  QByteArray last_page() const;
  // Whether the last fetch has ended.
  bool page_done() const { return page_done_; }
  // While held, opened addresses are only recorded; release fetches the last one.
  void hold() { held_ = true; }
  void release();

 public slots:
  void open(const QUrl& url);

 private:
  QNetworkAccessManager manager_;
  mutable std::mutex mutex_;
  QUrl last_url_;
  QByteArray last_page_;
  std::atomic<int> opened_{0};
  std::atomic<bool> page_done_{false};
  bool held_ = false;
  void fetch(const QUrl& url);
};
