#pragma once
// The throwaway Apache with mod_dav that scripts/services.sh starts, seen
// through the variables it exports. Fixtures are put in place and looked at
// with requests of webdav_request.py and by reading the served tree and the
// access log, never through the code under test.
#include <map>
#include <string>
#include <vector>

class WebDAVTestServer {
 public:
  // Reads the environment; ok() is false (and the test has failed) when a variable is missing.
  WebDAVTestServer();
  bool ok() const { return ok_; }

  // "http://127.0.0.1:port/dav/" and the TLS form.
  const std::string& url() const { return url_; }
  const std::string& tls_url() const { return tls_url_; }
  // "http://127.0.0.1:port" of url(), without the path.
  std::string origin(bool tls) const;
  const std::string& ca_file() const { return ca_file_; }
  const std::string& user() const { return user_; }
  const std::string& password() const { return password_; }
  // The served tree on disk (the folder behind /dav/).
  const std::string& tree() const { return tree_; }

  // The status of one request on path below /dav/ ("" is /dav/ itself).
  // extra holds "Name: value" header lines; body is a local file sent as the body.
  int request(const std::string& method, const std::string& path, const std::vector<std::string>& extra = {},
              const std::string& body = "", bool auth = true, bool tls = false) const;
  // The status of a request on a whole URL.
  int request_url(const std::string& method, const std::string& url, const std::vector<std::string>& extra = {},
                  const std::string& body = "", bool auth = true) const;

  // The current length of the access log, to read only what follows.
  long log_mark() const;
  // The access log lines after mark that contain needle.
  std::vector<std::string> log_lines(long mark, const std::string& needle) const;
  // The whole access log after mark.
  std::string log_text(long mark) const;

 private:
  bool ok_ = false;
  std::string url_, tls_url_, ca_file_, user_, password_, tree_, access_log_;
};
