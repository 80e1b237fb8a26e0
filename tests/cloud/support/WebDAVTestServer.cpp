/*
 * Finds the test server through environment variables and talks to it from outside the code under
 * test. Requests go through a Python script run by the shell, whose first output line is taken as
 * the status. The access log is read straight from disk by byte offset: log_mark() gives the
 * offset, and log_text() and log_lines() return what was written after it. Nothing is cached, so
 * each read of the log sees its present content.
 */
#include "cloud/support/WebDAVTestServer.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <utility>

#include "support/SourceTree.h"

static bool read_variable(const char* name, std::string* value) {
  const char* text = getenv(name);
  if (!text || !*text) {
    ADD_FAILURE() << name << " is not set: the WebDAV tests need the server of scripts/services.sh (scripts/test starts it)";
    return false;
  }
  *value = text;
  return true;
}

WebDAVTestServer::WebDAVTestServer() {
  const std::pair<const char*, std::string*> variables[] = {
      {"VINDRAL_TEST_WEBDAV_URL", &url_},           {"VINDRAL_TEST_WEBDAV_TLS_URL", &tls_url_},
      {"VINDRAL_TEST_WEBDAV_CA_FILE", &ca_file_},   {"VINDRAL_TEST_WEBDAV_USER", &user_},
      {"VINDRAL_TEST_WEBDAV_PASSWORD", &password_}, {"VINDRAL_TEST_WEBDAV_TREE", &tree_},
      {"VINDRAL_TEST_WEBDAV_ACCESS_LOG", &access_log_},
  };
  // Every one read, so that the failures name all that are missing.
  ok_ = true;
  // The call has to stand left of the &&. The other way round, the first missing variable would
  // short-circuit the reading of those after it.
  for (const auto& [name, value] : variables) ok_ = read_variable(name, value) && ok_;
}

std::string WebDAVTestServer::origin(bool tls) const {
  const std::string& full = tls ? tls_url_ : url_;
  // In an http URL "://" sits at index 4, so the search starts at 7, past both slashes of the
  // scheme, and finds the one that begins the path. With no such slash the whole text is returned.
  return full.substr(0, full.find('/', full.find("://") + 3));
}

// Single quotes for the shell; the texts come from the tests themselves.
static std::string quoted(const std::string& text) {
  std::string out = "'";
  // A quote cannot be escaped inside single quotes, so the string is closed, an escaped quote
  // added and the string reopened: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

int WebDAVTestServer::request_url(const std::string& method, const std::string& url,
                                  const std::vector<std::string>& extra, const std::string& body, bool auth) const {
  std::string command = "/usr/bin/python3 " + quoted(vindral_source_dir() + "/tests/cloud/support/webdav_request.py") + " " +
                        quoted(method) + " " + quoted(url);
  for (const std::string& line : extra) command += " --header " + quoted(line);
  if (!body.empty()) command += " --body " + quoted(body);
  if (!auth) command += " --no-auth";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char line[64] = {};
  const bool read = fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  // The result is -1 when the script printed nothing, and 0 when its line does not start with a
  // number.
  return read ? atoi(line) : -1;
}

int WebDAVTestServer::request(const std::string& method, const std::string& path,
                              const std::vector<std::string>& extra, const std::string& body, bool auth,
                              bool tls) const {
  return request_url(method, (tls ? tls_url_ : url_) + path, extra, body, auth);
}

long WebDAVTestServer::log_mark() const {
  // Opened at the end, so the read position is the file's length. A log that cannot be opened
  // counts as length 0, and a later read then starts at its beginning.
  std::ifstream in(access_log_, std::ios::binary | std::ios::ate);
  return in ? static_cast<long>(in.tellg()) : 0;
}

std::string WebDAVTestServer::log_text(long mark) const {
  std::ifstream in(access_log_, std::ios::binary);
  in.seekg(mark);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> WebDAVTestServer::log_lines(long mark, const std::string& needle) const {
  std::istringstream in(log_text(mark));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find(needle) != std::string::npos) lines.push_back(line);
  return lines;
}
