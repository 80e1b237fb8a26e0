#pragma once
// A blocking WebDAV client (RFC 4918) over one reused libcurl handle: each
// operation is one request (PROPFIND, MKCOL, DELETE, MOVE, GET or PUT) on a
// path below the server root, answered with a VNResult. Errors are
// VNError_libCurl_InitFailed (no handle), VNError_NetworkError (transfer
// failure, time-out, reply too large, unreadable listing), VNError_HTTP_Error
// (a status outside 200 to 299; redirects are not followed) or the local
// file errors. Only http and https are spoken, the server's certificate is
// always verified, and the password goes nowhere but into the requests.
// One thread at a time; the owner replaces the client when settings change.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/core/VNResult.h"
#include "cloud/webdav/WebDAVPath.h"

class CurlHeaderList;

class WebDAVClient {
 public:
  // Keys: "webdav_hostname" (scheme, server and port), "webdav_root" (the
  // path of the WebDAV tree), "webdav_username", "webdav_password",
  // "proxy_hostname", "proxy_username", "proxy_password", "cert_path" and
  // "key_path" (a PEM client certificate and its key), and "ca_file" (a PEM
  // file of CAs to trust instead of the system's, for tests). Missing keys
  // are empty, others are ignored.
  explicit WebDAVClient(const std::map<std::string, std::string>& options);
  ~WebDAVClient();
  WebDAVClient(const WebDAVClient&) = delete;
  WebDAVClient& operator=(const WebDAVClient&) = delete;

  // Whether path exists: a 404 is false without error.
  VNResult<bool> exists(const std::string& path);
  // The names of the folder's entries, sub-folders ending in "/". A folder
  // whose listing the server drops without a reply while it answers for the
  // folder itself is refused: VNError_HTTP_Error 403. With stamps, each
  // entry's change stamp (WebDAVMultistatus::read_names).
  VNResult<std::vector<std::string>> list_folder(const std::string& path, std::vector<std::string>* stamps = nullptr);
  // Fetches the file into local by a safe write; after a failed request the local file is untouched.
  VNResult<void> download_file(const std::string& path, const std::string& local);
  // Sends the local file; without overwrite an existing remote file fails with the server's 412.
  VNResult<void> upload_file(const std::string& path, const std::string& local, bool overwrite);
  // Makes the folder (its parent must exist).
  VNResult<void> create_folder(const std::string& path);
  // Removes the file or folder.
  VNResult<void> remove(const std::string& path);
  // Renames from to to; an existing target fails with the server's 412 and stays.
  VNResult<void> move(const std::string& from, const std::string& to);

  // Seconds a connection may take to be made (30 by default).
  void set_connect_timeout(long seconds) { connect_timeout_s_ = seconds; }
  // Asked before and, at least once a second, during each request: true
  // ends it with VNError_Cloud_TransferStopped, the connection dropped.
  void set_stop_check(std::function<bool()> check) { stop_check_ = std::move(check); }
  // Seconds below 1 byte/s after which a transfer ends (60 by default).
  void set_low_speed_time(long seconds) { low_speed_time_s_ = seconds; }

  // Largest PROPFIND or other reply body kept, in bytes.
  static constexpr int64_t kMaxReplyBytes = 64LL * 1024 * 1024;

 private:
  struct ReplySink;
  struct UploadSource;

  // The root folder joined with path; as a folder form when folder is set.
  WebDAVPath target(const std::string& path, bool folder) const;
  // hostname and the escaped target.
  std::string url_of(const WebDAVPath& target) const;
  // Resets the handle and sets what every request has.
  void prepare_request();
  // Runs the request and maps its outcome to an error (empty on 2xx).
  VNErrorPtr perform_request(const ReplySink& sink);
  // A request without body on url whose reply is kept in reply (or dropped).
  VNErrorPtr simple_request(const char* method, const std::string& url, const CurlHeaderList& headers,
                            std::vector<uint8_t>* reply);
  bool has_proxy() const;
  bool has_client_certificate() const;

  static size_t append_to_reply_buffer(char* data, size_t size, size_t count, void* sink);
  static size_t append_to_bytes(char* data, size_t size, size_t count, void* sink);
  static size_t read_from_bytes(char* buffer, size_t size, size_t count, void* source);
  static int check_stop(void* client, int64_t, int64_t, int64_t, int64_t);

  std::function<bool()> stop_check_;

  std::string hostname_;
  std::string root_;
  std::string username_;
  std::string password_;
  std::string proxy_hostname_;
  std::string proxy_username_;
  std::string proxy_password_;
  std::string cert_path_;
  std::string key_path_;
  std::string ca_file_;
  void* handle_ = nullptr;  // the CURL easy handle; null when libcurl gave none
  char error_text_[256] = {};
  bool got_nothing_ = false;  // the last request's connection closed without a reply
  long connect_timeout_s_ = 30;
  long low_speed_time_s_ = 60;
};
