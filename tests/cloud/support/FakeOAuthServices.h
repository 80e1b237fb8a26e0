#pragma once
// The authorisation fake and the Graph fake, started for one test, and a
// service configuration that points every address at them: a redirect port
// the OS picks and a short request time-out.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "cloud/oauth/OAuthServiceConfig.h"
#include "cloud/oauth/OAuthTokenStore.h"
#include "cloud/support/FakeWebService.h"
#include "support/QtSpin.h"

#include <QStringList>

class FakeOAuthServices {
 public:
  // The time-out of the configuration, in milliseconds.
  static constexpr int kTimeoutMs = 2500;

  // graph_tls: certificate and key files; the Graph fake then serves TLS.
  // api_fake: the script of the service fake (kept in graph).
  explicit FakeOAuthServices(const QStringList& graph_tls = {}, const std::string& api_fake = "graph_fake.py");
  // Whether both fakes run.
  bool running() const { return oauth.port() != 0 && graph.port() != 0; }
  // The configuration for group (the token store's group).
  OAuthServiceConfig config(const std::string& group) const;
  // A token pair the fakes accept, as a sign-in would leave it.
  OAuthTokens issue_tokens();
  // Sets the authorisation fake's behaviour ("deny", "wrong_state", "no_code", "token_mode", "invalidate").
  void set(const nlohmann::json& settings);

  FakeWebService oauth;
  FakeWebService graph;  // the service's API fake

 private:
  bool tls_;
};

// Runs fn on a thread of its own while the calling (GUI) thread handles its
// events; returns when fn has ended (false when it did not within guard_ms).
bool run_on_worker(const std::function<void()>& fn, int guard_ms = 30000);

// Calls get on two threads at once, as two first callers of a process-wide
// instance would, while the calling (GUI) thread handles its events; both
// results (empty ones when the calls did not end within the spin's guard).
template <typename T>
std::pair<std::shared_ptr<T>, std::shared_ptr<T>> call_from_two_threads(std::shared_ptr<T> (*get)()) {
  std::shared_ptr<T> first, second;
  std::atomic<bool> a_done{false}, b_done{false};
  std::thread a([&] {
    first = get();
    a_done = true;
  });
  std::thread b([&] {
    second = get();
    b_done = true;
  });
  const bool ended = spin_until([&] { return a_done && b_done; });
  a.join();
  b.join();
  if (!ended) return {};
  return {first, second};
}
