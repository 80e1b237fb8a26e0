#include "cloud/webdav/WebDAVPath.h"

#include "cloud/webdav/CurlLibrary.h"

const std::string WebDAVPath::kSeparator = "/";

WebDAVPath::WebDAVPath(const std::string& text, bool folder) : text_(text) {
  if (text_.empty()) text_ = kSeparator;
  if (text_.front() != '/') text_.insert(0, kSeparator);
  if (folder && text_.back() != '/') text_ += kSeparator;
  // One pass collapses every run of "/", which is what repeating the replacement gives.
  std::string collapsed;
  collapsed.reserve(text_.size());
  for (char c : text_) {
    if (c == '/' && !collapsed.empty() && collapsed.back() == '/') continue;
    collapsed += c;
  }
  text_ = std::move(collapsed);
}

bool WebDAVPath::is_directory() const { return text_.back() == '/'; }

WebDAVPath WebDAVPath::operator+(const std::string& suffix) const { return WebDAVPath(text_ + suffix, false); }

std::string WebDAVPath::escaped(CURL* handle) const {
  if (is_root()) return kSeparator;
  std::string out;
  for (const std::string& piece : split_by_separators(text_, kSeparator)) out += kSeparator + escape_segment(handle, piece);
  if (is_directory()) out += kSeparator;
  return out;
}

static std::string without_trailing_separator(const std::string& text) {
  if (!text.empty() && text.back() == '/') return text.substr(0, text.size() - 1);
  return text;
}

bool WebDAVPath::operator==(const WebDAVPath& other) const {
  if (is_root() || other.is_root()) return is_root() && other.is_root();
  return without_trailing_separator(text_) == without_trailing_separator(other.text_);
}

std::string WebDAVPath::name() const {
  if (is_root()) return std::string();
  const std::string bare = without_trailing_separator(text_);
  return bare.substr(bare.rfind('/') + 1) + (is_directory() ? kSeparator : std::string());
}

WebDAVPath WebDAVPath::parent() const {
  if (is_root()) return *this;
  const size_t slash = text_.rfind('/', text_.size() - 2);
  if (slash == std::string::npos || slash == 0) return WebDAVPath();
  return WebDAVPath(text_.substr(0, slash + 1));
}

std::ostream& operator<<(std::ostream& out, const WebDAVPath& path) { return out << path.path(); }

std::vector<std::string> split_by_separators(const std::string& text, const std::string& separators) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(separators, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

std::string escape_segment(CURL* handle, const std::string& segment) {
  char* escaped = libcurl().curl_easy_escape(handle, segment.data(), static_cast<int>(segment.size()));
  if (!escaped) return std::string();
  std::string out(escaped);
  libcurl().curl_free(escaped);
  return out;
}
