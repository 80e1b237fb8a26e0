#include "cloud/webdav/CurlLibrary.h"

#include "base/platform/RuntimeLibrary.h"

namespace {

// The soname of libcurl's interface 4, which every libcurl 7 and 8 keeps.
constexpr const char* kCurlSoname = "libcurl.so.4";

}  // namespace

CurlLibrary::CurlLibrary() {
  void* const library = RuntimeLibrary::open(kCurlSoname);
#define VINDRAL_CURL_RESOLVE(name) name = reinterpret_cast<decltype(name)>(RuntimeLibrary::function(library, #name));
  VINDRAL_CURL_FUNCTIONS(VINDRAL_CURL_RESOLVE)
#undef VINDRAL_CURL_RESOLVE
}

const CurlLibrary& CurlLibrary::get() {
  // The library stays open until the process ends.
  static const CurlLibrary* const library = new CurlLibrary();
  return *library;
}
