#pragma once
// Download addresses come from a downloaded document: only https addresses
// with a host are ever opened or linked.

#include <optional>
#include <string>

#include <QString>
#include <QUrl>

// The address parsed strictly when it is https with a host; otherwise none.
std::optional<QUrl> safe_download_url(const std::optional<std::string>& text);
// The address, fully percent-encoded and HTML-escaped, for an href in rich text.
QString html_href(const QUrl& url);
