#pragma once
// The test WebDAV server of scripts/services.sh for the benchmarks that run
// against it (see bench/README.md), and rclone pointed at the same server,
// which these benchmarks measure beside the engine.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
// The server named by VINDRAL_TEST_WEBDAV_*; tree is the served folder on
// this machine, empty when VINDRAL_TEST_WEBDAV_TREE is not set.
struct WebDAVServer {
  std::string url, user, password, tree;
  bool ok = false;  // url, user and password are all set
};

inline const WebDAVServer& webdav_server() {
  static const WebDAVServer s = [] {
    WebDAVServer out;
    const char* url = getenv("VINDRAL_TEST_WEBDAV_URL");
    const char* user = getenv("VINDRAL_TEST_WEBDAV_USER");
    const char* password = getenv("VINDRAL_TEST_WEBDAV_PASSWORD");
    const char* tree = getenv("VINDRAL_TEST_WEBDAV_TREE");
    if (!url || !user || !password) return out;
    return WebDAVServer{url, user, password, tree ? tree : "", true};
  }();
  return s;
}

// Skips the benchmark when the server is not set; whether it is.
inline bool webdav_server_or_skip(benchmark::State& state) {
  if (webdav_server().ok) return true;
  state.SkipWithError("VINDRAL_TEST_WEBDAV_* not set: start the server as bench/README.md says");
  return false;
}

// rclone's obscured form of the password (the password itself stays in the environment).
inline std::string rclone_obscured_password() {
  static const std::string obscured = [] {
    FILE* pipe = popen("printf '%s' \"$VINDRAL_TEST_WEBDAV_PASSWORD\" | rclone obscure -", "r");
    std::string out;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }();
  return obscured;
}

// Runs rclone with the server as ":webdav:"; true on success.
inline bool rclone_webdav(const std::string& arguments) {
  setenv("RCLONE_WEBDAV_URL", webdav_server().url.c_str(), 1);
  setenv("RCLONE_WEBDAV_USER", webdav_server().user.c_str(), 1);
  setenv("RCLONE_WEBDAV_PASS", rclone_obscured_password().c_str(), 1);
  setenv("RCLONE_WEBDAV_VENDOR", "other", 1);
  setenv("RCLONE_CONFIG", "/dev/null", 1);
  return system(("rclone --quiet " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Reports ours_ms and rclone_ms per iteration and their "ratio" (ours / rclone).
inline void report_against_rclone(benchmark::State& state, std::chrono::steady_clock::duration ours,
                                  std::chrono::steady_clock::duration peer) {
  const double ours_ms = std::chrono::duration<double, std::milli>(ours).count() / state.iterations();
  const double peer_ms = std::chrono::duration<double, std::milli>(peer).count() / state.iterations();
  state.counters["ours_ms"] = ours_ms;
  state.counters["rclone_ms"] = peer_ms;
  if (peer_ms > 0) state.counters["ratio"] = ours_ms / peer_ms;
}

// The "min" statistic of the repetitions.
inline double min_of(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
