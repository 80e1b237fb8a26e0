#pragma once
// Catches every URL the code under test hands to the desktop (QDesktopServices)
// for the usual schemes, so that nothing reaches a real browser.

#include <QList>
#include <QObject>
#include <QUrl>

class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  UrlCatcher();
  ~UrlCatcher() override;

  // The URLs opened so far, oldest first.
  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url);
};
