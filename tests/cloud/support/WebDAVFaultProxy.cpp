#include "cloud/support/WebDAVFaultProxy.h"

#include <fnmatch.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "support/TestTime.h"

static QStringList proxy_arguments(const std::string& upstream) {
  if (!upstream.empty()) return {QStringLiteral("--upstream"), QString::fromStdString(upstream)};
  return {};
}

WebDAVFaultProxy::WebDAVFaultProxy(const std::string& upstream)
    : service_("webdav_fault_proxy.py", proxy_arguments(upstream)) {}

void WebDAVFaultProxy::add_fault(const Fault& fault) {
  nlohmann::json j = {{"method", fault.method}, {"path", fault.path},       {"kind", fault.kind},
                      {"nth", fault.nth},       {"count", fault.count},     {"status", fault.status},
                      {"seconds", fault.seconds}, {"rate", fault.rate}};
  if (fault.bytes >= 0) j["bytes"] = fault.bytes;
  service_.fault(j);
}

void WebDAVFaultProxy::clear_faults() { service_.call("POST", "/_control/clear_faults"); }

static WebDAVFaultProxy::Request request_of(const nlohmann::json& e) {
  WebDAVFaultProxy::Request r;
  r.method = e.value("method", "");
  r.path = e.value("path", "");
  if (e["fault"].is_string()) r.fault = e["fault"].get<std::string>();
  r.outcome = e.value("outcome", "");
  if (e["status"].is_number()) r.status = e["status"].get<int>();
  if (e["content_length"].is_number()) r.content_length = e["content_length"].get<long long>();
  r.body_received = e.value("body_received", 0LL);
  const nlohmann::json& headers = e["headers"];
  r.expect_continue = headers.is_object() && headers.value("expect", "") == "100-continue";
  if (headers.is_object()) r.authorization = headers.value("authorization", "");
  r.started = e.value("started", 0.0);
  if (e["ended"].is_number()) r.ended = e["ended"].get<double>();
  return r;
}

std::vector<WebDAVFaultProxy::Request> WebDAVFaultProxy::journal() {
  std::vector<Request> out;
  for (const auto& entry : service_.journal()) out.push_back(request_of(entry));
  return out;
}

std::vector<WebDAVFaultProxy::Request> WebDAVFaultProxy::requests(const std::string& method,
                                                                  const std::string& pattern) {
  std::vector<Request> out;
  for (Request& r : journal()) {
    if ((method == "*" || r.method == method) && fnmatch(pattern.c_str(), r.path.c_str(), 0) == 0)
      out.push_back(std::move(r));
  }
  return out;
}

void WebDAVFaultProxy::clear_journal() { service_.clear_journal(); }

WebDAVFaultProxy::Request WebDAVFaultProxy::wait_for(const std::string& method, const std::string& pattern,
                                                     long long bytes, bool ended, double timeout_s) {
  const auto end = std::chrono::steady_clock::now() + scaled(std::chrono::milliseconds(std::llround(timeout_s * 1000)));
  do {
    for (Request& r : requests(method, pattern)) {
      if (r.body_received >= bytes && (!ended || r.outcome != "pending")) return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return {};
}
