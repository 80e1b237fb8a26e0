#pragma once
// Owns a libcurl header list built from complete header lines; movable, not copyable.
#include <string>
#include <vector>

struct curl_slist;

class CurlHeaderList {
 public:
  CurlHeaderList() = default;
  // The lines in order, each a whole "Name: value" text.
  explicit CurlHeaderList(const std::vector<std::string>& lines);
  ~CurlHeaderList();
  CurlHeaderList(const CurlHeaderList&) = delete;
  CurlHeaderList& operator=(const CurlHeaderList&) = delete;
  // Leaves other empty.
  CurlHeaderList(CurlHeaderList&& other) noexcept;
  CurlHeaderList& operator=(CurlHeaderList&& other) noexcept;
  void swap(CurlHeaderList& other) noexcept;

  // The list for CURLOPT_HTTPHEADER; null when empty.
  curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};
