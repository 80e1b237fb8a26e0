#pragma once
// tests/cloud/fakes/webdav_fault_proxy.py started for one test in front of
// the Apache of scripts/services.sh: faults set per method and path pattern,
// and the journal of every request it passed on, read as plain records.
// Control calls wait in a local event loop (see FakeWebService).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/support/FakeWebService.h"

class WebDAVFaultProxy {
 public:
  // One fault: from the nth request matching method ("*": any) and path (an
  // fnmatch pattern of the request path, such as "/dav/t-1/*.jpg") on, for
  // count requests (0: every one).
  struct Fault {
    std::string method = "*";
    std::string path = "*";
    // "drop_before", "drop_after", "status", "truncate", "stall" or "throttle".
    std::string kind;
    int nth = 1;
    int count = 0;
    int status = 500;        // for "status"
    double seconds = 3600;   // for "stall"
    long long rate = 0;      // request body bytes a second, for "throttle"
    long long bytes = -1;    // body bytes "truncate" sends (-1: half)
  };

  // One request as the proxy saw it.
  struct Request {
    std::string method;
    std::string path;
    std::string fault;    // the fault kind that hit it, or ""
    // "pending", "answered", "dropped_before", "dropped_after", "refused",
    // "truncated", "stalled", "client_closed" or "upstream_error".
    std::string outcome;
    int status = 0;                 // the status the client got (0: none)
    long long content_length = -1;  // announced request body bytes (-1: chunked)
    long long body_received = 0;    // request body bytes read from the client
    bool expect_continue = false;   // it carried "Expect: 100-continue"
    std::string authorization;      // the scheme of its Authorization header, or ""
    double started = 0, ended = 0;  // Unix seconds (ended 0 while pending)
  };

  // Starts the proxy before upstream ("http://127.0.0.1:port"; empty: the
  // origin of VINDRAL_TEST_WEBDAV_URL). port() is 0 when it did not start.
  explicit WebDAVFaultProxy(const std::string& upstream = "");

  int port() const { return service_.port(); }
  // "http://127.0.0.1:port", to stand for the server's origin in client options.
  std::string origin() const { return service_.url(""); }

  void add_fault(const Fault& fault);
  // Removes every fault; requests pass unchanged again.
  void clear_faults();

  // Every request so far, oldest first.
  std::vector<Request> journal();
  // The journal's requests of method ("*": any) whose path matches the fnmatch pattern.
  std::vector<Request> requests(const std::string& method, const std::string& pattern);
  void clear_journal();
  // Waits up to timeout_s for a request of method and pattern that has
  // received at least bytes of its body (ended == true: that has also ended);
  // the request, or one with an empty method after the timeout.
  Request wait_for(const std::string& method, const std::string& pattern, long long bytes, bool ended,
                   double timeout_s);

 private:
  FakeWebService service_;
};
