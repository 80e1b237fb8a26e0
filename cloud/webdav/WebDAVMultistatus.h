#pragma once
// Reads the names of a folder's entries out of a PROPFIND multistatus reply
// (RFC 4918), safely against hostile servers: only responses whose href is
// one entry directly below the listed folder count.
#include <cstddef>
#include <string>
#include <vector>

#include "base/core/VNResult.h"
#include "cloud/webdav/WebDAVPath.h"

class WebDAVMultistatus {
 public:
  // The names below folder (a folder form, ending in "/") in reply order,
  // sub-folders ending in "/". hostname ("https://host:port") is the server
  // whose absolute hrefs count as paths. The folder's own response is left
  // out; a response whose href is missing, lies elsewhere (another host
  // included) or is not one plain name (empty, ".", "..", a "/" or NUL once
  // decoded) is skipped and logged. A reply that is not a multistatus
  // document is VNError_NetworkError "invalid server response (list_folder)".
  // With stamps, each name's entity tag, else its last-modified text (empty
  // when the reply gives neither), in the order of the names.
  static VNResult<std::vector<std::string>> read_names(const char* data, size_t size, const WebDAVPath& folder,
                                                       const std::string& hostname,
                                                       std::vector<std::string>* stamps = nullptr);
};
