#pragma once
// tests/cloud/fakes/webdav_faults.py started for one test: the port it was
// given and its process, ended by its id when the object goes.
#include <sys/types.h>

#include <string>

class WebDAVFaultServer {
 public:
  // Starts the server; port() is 0 (and the test has failed) when it did not start.
  WebDAVFaultServer();
  ~WebDAVFaultServer();
  WebDAVFaultServer(const WebDAVFaultServer&) = delete;
  WebDAVFaultServer& operator=(const WebDAVFaultServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:port".
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};
