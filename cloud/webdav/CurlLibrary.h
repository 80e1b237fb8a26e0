#pragma once
// libcurl, opened on first use rather than linked: with the libraries it
// needs (TLS, LDAP, SSH, HTTP/2 and more) it would be mapped and bound
// before main. The start-up opens it under the splash; the WebDAV client
// calls libcurl through the table below.

#include <curl/curl.h>

// Each libcurl function used.
#define VINDRAL_CURL_FUNCTIONS(X) \
  X(curl_easy_cleanup)            \
  X(curl_easy_escape)             \
  X(curl_easy_getinfo)            \
  X(curl_easy_init)               \
  X(curl_easy_perform)            \
  X(curl_easy_reset)              \
  X(curl_easy_setopt)             \
  X(curl_easy_strerror)           \
  X(curl_easy_unescape)           \
  X(curl_free)                    \
  X(curl_global_cleanup)          \
  X(curl_global_init)             \
  X(curl_slist_append)            \
  X(curl_slist_free_all)          \
  X(curl_url)                     \
  X(curl_url_cleanup)             \
  X(curl_url_get)                 \
  X(curl_url_set)

// The libcurl functions, resolved from the library of the interface the
// program was built with (base/platform/RuntimeLibrary.h).
class CurlLibrary {
 public:
#define VINDRAL_CURL_MEMBER(name) decltype(&::name) name = nullptr;
  VINDRAL_CURL_FUNCTIONS(VINDRAL_CURL_MEMBER)
#undef VINDRAL_CURL_MEMBER

  // The process-wide table; the first call opens the library (any thread).
  // A library or function that cannot be had ends the process.
  static const CurlLibrary& get();

 private:
  CurlLibrary();
};

// Short for CurlLibrary::get().
inline const CurlLibrary& libcurl() { return CurlLibrary::get(); }
