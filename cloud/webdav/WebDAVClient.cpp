/*
 * Carries out WebDAV operations as blocking transfers on one reused handle. The order within each
 * is fixed: prepare_request resets the handle and sets the common options, the operation adds its
 * own URL, method and callbacks, and perform_request runs the transfer and turns its outcome into
 * an error. The callbacks reach the operation's local ReplySink and UploadSource through raw
 * pointers, so these must live until perform_request has returned. A null handle is passed over
 * while options are set and reported by perform_request alone.
 */
#include "cloud/webdav/WebDAVClient.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/core/Path.h"
#include "base/files/FileIO.h"
#include "cloud/storage/VNError_Cloud_TransferStopped.h"
#include "cloud/storage/VNError_NetworkError.h"
#include "cloud/webdav/CurlHeaderList.h"
#include "cloud/webdav/CurlLibrary.h"
#include "cloud/webdav/VNError_HTTP_Error.h"
#include "cloud/webdav/VNError_libCurl_InitFailed.h"
#include "cloud/webdav/WebDAVMultistatus.h"

// A reply body: kept in bytes (or only counted when bytes is null) up to limit.
struct WebDAVClient::ReplySink {
  std::vector<uint8_t>* bytes = nullptr;
  int64_t limit = kMaxReplyBytes;
  int64_t received = 0;
  // Tells perform_request why the transfer ended; libcurl itself would only report a failed write.
  bool too_large = false;

  size_t append(const char* data, size_t length) {
    // A body of exactly limit bytes still fits. With 100 bytes of room left, a piece of 101 is
    // refused whole, not cut.
    if (received + static_cast<int64_t>(length) > limit) {
      too_large = true;
      return 0;  // anything but length ends the transfer
    }
    received += static_cast<int64_t>(length);
    if (bytes) bytes->insert(bytes->end(), data, data + length);
    return length;
  }
};

// The body of a PUT. It does not own the bytes; position is the next one to send and carries over
// from one read_from_bytes call to the next.
struct WebDAVClient::UploadSource {
  const std::vector<uint8_t>* bytes = nullptr;
  uint64_t position = 0;
};

// libcurl's global set-up runs once, before the first handle; its clean-up at exit.
static void ensure_curl_global_init() {
  static std::once_flag once;
  // Clients may be built on several threads at once, and call_once makes the others wait until the
  // set-up is done.
  std::call_once(once, [] {
    if (libcurl().curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK) std::atexit(libcurl().curl_global_cleanup);
  });
}

static std::string option_of(const std::map<std::string, std::string>& options, const char* key) {
  auto it = options.find(key);
  return it == options.end() ? std::string() : it->second;
}

static bool local_file_readable(const std::string& path) {
  // A real attempt to open it, so a missing file and one without read permission give the same
  // answer.
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

WebDAVClient::WebDAVClient(const std::map<std::string, std::string>& options)
    : hostname_(option_of(options, "webdav_hostname")),
      root_(option_of(options, "webdav_root")),
      username_(option_of(options, "webdav_username")),
      password_(option_of(options, "webdav_password")),
      proxy_hostname_(option_of(options, "proxy_hostname")),
      proxy_username_(option_of(options, "proxy_username")),
      proxy_password_(option_of(options, "proxy_password")),
      cert_path_(option_of(options, "cert_path")),
      key_path_(option_of(options, "key_path")),
      ca_file_(option_of(options, "ca_file")) {
  ensure_curl_global_init();
  // May be null. The constructor cannot return an error, so the first request reports it.
  handle_ = libcurl().curl_easy_init();
}

WebDAVClient::~WebDAVClient() {
  if (handle_) libcurl().curl_easy_cleanup(static_cast<CURL*>(handle_));
}

// list_folder and create_folder ask for the folder form; the other operations leave the joined
// path as it is.
WebDAVPath WebDAVClient::target(const std::string& path, bool folder) const {
  const WebDAVPath joined = WebDAVPath(root_, true) + path;
  return folder ? WebDAVPath(joined.path(), true) : joined;
}

std::string WebDAVClient::url_of(const WebDAVPath& target) const {
  // Only the path is escaped; the "://" and ":" in hostname_ have to stay as they are.
  return hostname_ + target.escaped(static_cast<CURL*>(handle_));
}

// A host alone will do, as will a host with a name, with or without a password. A password without
// a name does not count; no proxy option is set then, and libcurl goes by its defaults, proxy
// environment variables included.
bool WebDAVClient::has_proxy() const {
  return !proxy_hostname_.empty() && (!proxy_username_.empty() || proxy_password_.empty());
}

// Checked again for each request, so files that appear later are picked up. Unless both can be
// read, the request goes out without a client certificate.
bool WebDAVClient::has_client_certificate() const {
  return !cert_path_.empty() && !key_path_.empty() && local_file_readable(cert_path_) &&
         local_file_readable(key_path_);
}

void WebDAVClient::prepare_request() {
  CURL* curl = static_cast<CURL*>(handle_);
  if (!curl) return;
  // Options stay on a handle between transfers: without the reset, the upload mode of a PUT or the
  // method of a DELETE would leak into the next request. Open connections survive it and are
  // reused.
  libcurl().curl_easy_reset(curl);
  // libcurl does not fill the buffer on each failure, and perform_request takes a non-empty one as
  // the message, so an old text must go. The reset also dropped the buffer itself, which libcurl
  // requires to hold at least 256 bytes.
  error_text_[0] = '\0';
  libcurl().curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text_);
  libcurl().curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
  // A typed address must not reach file:, ftp: or any other protocol.
  libcurl().curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Signals cannot end a transfer on a worker thread; the limits below do.
  libcurl().curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // The transfer as a whole has no time limit: a large file may take as long as it needs while
  // bytes keep moving.
  libcurl().curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connect_timeout_s_);
  libcurl().curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  libcurl().curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, low_speed_time_s_);
  if (stop_check_) {
    // Called at least once a second, also while the server stalls.
    libcurl().curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    libcurl().curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &WebDAVClient::check_stop);
    libcurl().curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  }
  if (!ca_file_.empty()) libcurl().curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file_.c_str());
  if (has_client_certificate()) {
    libcurl().curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "PEM");
    libcurl().curl_easy_setopt(curl, CURLOPT_SSLKEYTYPE, "PEM");
    libcurl().curl_easy_setopt(curl, CURLOPT_SSLCERT, cert_path_.c_str());
    libcurl().curl_easy_setopt(curl, CURLOPT_SSLKEY, key_path_.c_str());
  }
  // A starting value only; each operation sets its full URL over it.
  libcurl().curl_easy_setopt(curl, CURLOPT_URL, hostname_.c_str());
  // With Basic as the only method, libcurl sends name and password with the first request instead
  // of waiting for a 401. Basic merely encodes them, so only https hides them on the way.
  libcurl().curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
  // Name and password apart, so that a ":" in the name is no separator.
  libcurl().curl_easy_setopt(curl, CURLOPT_USERNAME, username_.c_str());
  libcurl().curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.c_str());
  if (has_proxy()) {
    libcurl().curl_easy_setopt(curl, CURLOPT_PROXY, proxy_hostname_.c_str());
    libcurl().curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    if (!proxy_username_.empty()) {
      if (!proxy_password_.empty()) {
        // libcurl copies string options, so this local may end before the transfer starts.
        const std::string userpwd = proxy_username_ + ":" + proxy_password_;
        libcurl().curl_easy_setopt(curl, CURLOPT_PROXYUSERPWD, userpwd.c_str());
      } else {
        libcurl().curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy_username_.c_str());
      }
    }
  }
}

VNErrorPtr WebDAVClient::perform_request(const ReplySink& sink) {
  CURL* curl = static_cast<CURL*>(handle_);
  if (!curl) return std::make_shared<VNError_libCurl_InitFailed>();
  // The progress callback runs only inside a transfer, so this check keeps a stopped client from
  // connecting at all.
  if (stop_check_ && stop_check_()) return std::make_shared<VNError_Cloud_TransferStopped>();
  const CURLcode code = libcurl().curl_easy_perform(curl);
  // Kept for list_folder, which cannot tell this case from the VNError_NetworkError it gets back.
  got_nothing_ = code == CURLE_GOT_NOTHING;
  if (code == CURLE_ABORTED_BY_CALLBACK) return std::make_shared<VNError_Cloud_TransferStopped>();
  // Tested before the general failure below, whose text would speak of a write error and hide the
  // cause. CURLE_FILESIZE_EXCEEDED comes from the announced length, before the sink has seen a
  // byte.
  if (sink.too_large || code == CURLE_FILESIZE_EXCEEDED)
    return std::make_shared<VNError_NetworkError>("reply larger than " + std::to_string(sink.limit) + " bytes");
  if (code != CURLE_OK) {
    // The buffer's text is more exact than the general one for the code, so it goes first.
    const std::string text = error_text_[0] ? std::string(error_text_) : std::string(libcurl().curl_easy_strerror(code));
    return std::make_shared<VNError_NetworkError>(text);
  }
  // Must be a long: libcurl writes through the pointer without knowing its type.
  long status = 0;
  libcurl().curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // For libcurl a 404 is a completed transfer (CURLE_OK), so the status has to be checked here.
  // The 207 of a PROPFIND passes as success.
  if (status < 200 || status > 299) return std::make_shared<VNError_HTTP_Error>(static_cast<int32_t>(status));
  return nullptr;
}

int WebDAVClient::check_stop(void* client, int64_t, int64_t, int64_t, int64_t) {
  // Installed only when stop_check_ is set, so there is no test for an empty one. The 1 makes
  // libcurl end with CURLE_ABORTED_BY_CALLBACK, which perform_request maps to the stop error.
  return static_cast<WebDAVClient*>(client)->stop_check_() ? 1 : 0;
}

size_t WebDAVClient::append_to_reply_buffer(char* data, size_t size, size_t count, void* sink) {
  return static_cast<ReplySink*>(sink)->append(data, size * count);
}

size_t WebDAVClient::append_to_bytes(char* data, size_t size, size_t count, void* sink) {
  return static_cast<ReplySink*>(sink)->append(data, size * count);
}

size_t WebDAVClient::read_from_bytes(char* buffer, size_t size, size_t count, void* source) {
  auto* upload = static_cast<UploadSource*>(source);
  const uint64_t left = upload->bytes->size() - upload->position;
  // With a buffer of 65536 bytes, a file of 150000 goes out as 65536, 65536 and 18928; a return of
  // 0 means the end. position never passes the size, so left cannot wrap around.
  const size_t n = static_cast<size_t>(std::min<uint64_t>(size * count, left));
  if (n) std::memcpy(buffer, upload->bytes->data() + upload->position, n);
  upload->position += n;
  return n;
}

// Since no body is sent, a PROPFIND asks for the default set of properties, as RFC 4918 lays down.
// The limit of kMaxReplyBytes holds even when reply is null.
VNErrorPtr WebDAVClient::simple_request(const char* method, const std::string& url, const CurlHeaderList& headers,
                                        std::vector<uint8_t>* reply) {
  prepare_request();
  ReplySink sink;
  sink.bytes = reply;
  if (CURL* curl = static_cast<CURL*>(handle_)) {
    libcurl().curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    libcurl().curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    // libcurl keeps the pointer and does not copy the list, so headers must outlive
    // perform_request.
    libcurl().curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    // Without a write function libcurl would print the body to standard output.
    libcurl().curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WebDAVClient::append_to_reply_buffer);
    libcurl().curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  }
  return perform_request(sink);
}

VNResult<bool> WebDAVClient::exists(const std::string& path) {
  const CurlHeaderList headers({"Accept: */*", "Depth: 1"});
  VNErrorPtr error = simple_request("PROPFIND", url_of(target(path, false)), headers, nullptr);
  if (!error) return true;
  const auto* http = dynamic_cast<const VNError_HTTP_Error*>(error.get());
  // Only a 404 means absent. A 401, a 403 or a lost connection stays an error, so that the caller
  // does not take an unreachable file for a missing one.
  if (http && http->get_code() == 404) return false;
  return error;
}

VNResult<std::vector<std::string>> WebDAVClient::list_folder(const std::string& path, std::vector<std::string>* stamps) {
  const WebDAVPath folder = target(path, true);
  const CurlHeaderList headers({"Accept: */*", "Depth: 1"});
  std::vector<uint8_t> reply;
  if (VNErrorPtr error = simple_request("PROPFIND", url_of(folder), headers, &reply)) {
    // Apache drops the connection on the listing of a folder its user may
    // not read, yet answers for the folder itself: that folder is refused,
    // the server is not down.
    if (!got_nothing_) return error;
    const CurlHeaderList itself({"Accept: */*", "Depth: 0"});
    // If the folder itself cannot be reached either, the first error is returned, not this one.
    // The second request overwrites got_nothing_ and error_text_, but the first error already
    // holds its own text.
    if (simple_request("PROPFIND", url_of(folder), itself, nullptr)) return error;
    return VNErrorPtr(std::make_shared<VNError_HTTP_Error>(403));
  }
  return WebDAVMultistatus::read_names(reinterpret_cast<const char*>(reply.data()), reply.size(), folder, hostname_,
                                       stamps);
}

VNResult<void> WebDAVClient::download_file(const std::string& path, const std::string& local) {
  prepare_request();
  std::vector<uint8_t> bytes;
  ReplySink sink;
  sink.bytes = &bytes;
  // Catches replies that announce no length. It has to equal the CURLOPT_MAXFILESIZE_LARGE below,
  // because the error message names this limit in both cases.
  sink.limit = kMaxFileBytes;
  const std::string url = url_of(target(path, false));
  if (CURL* curl = static_cast<CURL*>(handle_)) {
    libcurl().curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    libcurl().curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
    // An announced length above the limit ends the transfer before any byte.
    libcurl().curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxFileBytes));
    libcurl().curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WebDAVClient::append_to_bytes);
    libcurl().curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  }
  // The body is held in memory until the status is known, so the error page of a 404 never ends up
  // in the local file.
  if (VNErrorPtr error = perform_request(sink)) return error;
  return write_with_backup(Path(local), bytes);
}

VNResult<void> WebDAVClient::upload_file(const std::string& path, const std::string& local, bool overwrite) {
  // Read in full before the request, so an unreadable local file fails without contacting the
  // server.
  VNResult<std::vector<uint8_t>> content = read_file(Path(local));
  if (content.get_error()) return content.get_error();
  std::vector<std::string> lines;
  // The server refuses (412) when the target exists already.
  if (!overwrite) lines.push_back("If-None-Match: *");
  const CurlHeaderList headers(lines);
  prepare_request();
  UploadSource source;
  source.bytes = &content.value();
  ReplySink sink;
  const std::string url = url_of(target(path, false));
  if (CURL* curl = static_cast<CURL*>(handle_)) {
    libcurl().curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Turns the request into a PUT whose body comes from the read function.
    libcurl().curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    libcurl().curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    libcurl().curl_easy_setopt(curl, CURLOPT_READFUNCTION, &WebDAVClient::read_from_bytes);
    libcurl().curl_easy_setopt(curl, CURLOPT_READDATA, &source);
    // With the size known, libcurl announces a Content-Length instead of sending the body in
    // chunks.
    libcurl().curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(content.value().size()));
    libcurl().curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 1000000L);
    libcurl().curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WebDAVClient::append_to_reply_buffer);
    libcurl().curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  }
  return perform_request(sink);
}

// By RFC 4918 an existing path is answered with 405 and a missing parent with 409; both come back
// as VNError_HTTP_Error.
VNResult<void> WebDAVClient::create_folder(const std::string& path) {
  const CurlHeaderList headers({"Accept: */*", "Connection: Keep-Alive"});
  return simple_request("MKCOL", url_of(target(path, true)), headers, nullptr);
}

// On a folder, DELETE takes everything below it as well. A path that is already gone gives the
// server's 404 as an error, not success.
VNResult<void> WebDAVClient::remove(const std::string& path) {
  const CurlHeaderList headers({"Accept: */*", "Connection: Keep-Alive"});
  return simple_request("DELETE", url_of(target(path, false)), headers, nullptr);
}

VNResult<void> WebDAVClient::move(const std::string& from, const std::string& to) {
  // RFC 4918 asks for an absolute URI here (Apache refuses a bare path), and
  // "Overwrite: F" keeps a target that another client made meanwhile.
  const CurlHeaderList headers(
      {"Accept: */*", "Destination: " + url_of(target(to, false)), "Overwrite: F"});
  return simple_request("MOVE", url_of(target(from, false)), headers, nullptr);
}
