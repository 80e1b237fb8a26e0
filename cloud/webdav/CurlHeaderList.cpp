#include "cloud/webdav/CurlHeaderList.h"

#include <utility>

#include "cloud/webdav/CurlLibrary.h"

CurlHeaderList::CurlHeaderList(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    curl_slist* grown = libcurl().curl_slist_append(list_, line.c_str());
    // Out of memory: keep what was appended; the request then lacks the line.
    if (!grown) break;
    list_ = grown;
  }
}

CurlHeaderList::~CurlHeaderList() {
  if (list_) libcurl().curl_slist_free_all(list_);
}

CurlHeaderList::CurlHeaderList(CurlHeaderList&& other) noexcept : list_(std::exchange(other.list_, nullptr)) {}

CurlHeaderList& CurlHeaderList::operator=(CurlHeaderList&& other) noexcept {
  CurlHeaderList moved(std::move(other));
  swap(moved);
  return *this;
}

void CurlHeaderList::swap(CurlHeaderList& other) noexcept { std::swap(list_, other.list_); }
