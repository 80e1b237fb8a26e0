#include "desktop/update/DownloadLink.h"

std::optional<QUrl> safe_download_url(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  const QUrl url(QString::fromStdString(*text), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return std::nullopt;
  return url;
}

QString html_href(const QUrl& url) { return QString::fromUtf8(url.toEncoded(QUrl::FullyEncoded)).toHtmlEscaped(); }
