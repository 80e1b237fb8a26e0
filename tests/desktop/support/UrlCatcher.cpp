#include "desktop/support/UrlCatcher.h"

#include <QDesktopServices>

namespace {
const char* const kSchemes[] = {"https", "http", "file", "javascript", "data", "mailto", "ftp", "about"};
}  // namespace

UrlCatcher::UrlCatcher() {
  for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

UrlCatcher::~UrlCatcher() {
  for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void UrlCatcher::open(const QUrl& url) { urls.push_back(url); }
