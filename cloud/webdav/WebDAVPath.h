#pragma once
// An absolute path on a WebDAV server: never empty, begins with "/", holds no
// "//", and ends in "/" when it names a folder. Unlike Path it keeps the
// trailing "/", since the server tells folders from files by it.
#include <ostream>
#include <string>
#include <vector>

typedef void CURL;

class WebDAVPath {
 public:
  // The separator between segments.
  static const std::string kSeparator;

  // The normalised form of text: "/" in front, "/" appended when folder is
  // set, every "//" collapsed. An empty text is the root.
  explicit WebDAVPath(const std::string& text = std::string(), bool folder = false);

  // The normalised text.
  std::string path() const { return text_; }
  // Whether this is "/".
  bool is_root() const { return text_ == kSeparator; }
  // Whether the text ends in "/".
  bool is_directory() const;
  // This text and suffix concatenated as they are, then normalised (not as a folder).
  WebDAVPath operator+(const std::string& suffix) const;
  // Every segment percent-encoded by libcurl (RFC 3986 unreserved bytes kept), the "/" kept.
  std::string escaped(CURL* handle) const;
  // Equal when the texts match after one trailing "/" is dropped from each; the root equals only the root.
  bool operator==(const WebDAVPath& other) const;
  bool operator!=(const WebDAVPath& other) const { return !(*this == other); }
  // The last segment, with its trailing "/" for a folder; empty for the root.
  std::string name() const;
  // The enclosing folder (ending in "/"); the root for the root.
  WebDAVPath parent() const;

 private:
  std::string text_;
};

// Writes the text.
std::ostream& operator<<(std::ostream& out, const WebDAVPath& path);

// The pieces of text between any of the separator characters, empty pieces dropped.
std::vector<std::string> split_by_separators(const std::string& text, const std::string& separators);

// segment percent-encoded by libcurl: every byte but A-Z, a-z, 0-9, "-", ".",
// "_" and "~" as "%" and two upper-case hex digits.
std::string escape_segment(CURL* handle, const std::string& segment);
