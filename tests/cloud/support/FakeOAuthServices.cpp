#include "cloud/support/FakeOAuthServices.h"

#include <atomic>
#include <thread>

#include <QString>

#include "support/QtSpin.h"

FakeOAuthServices::FakeOAuthServices(const QStringList& graph_tls, const std::string& api_fake)
    : oauth("oauth_server.py"),
      graph(api_fake, QStringList{QString::number(oauth.port())} + graph_tls),
      tls_(!graph_tls.isEmpty()) {}

OAuthServiceConfig FakeOAuthServices::config(const std::string& group) const {
  OAuthServiceConfig c;
  c.group = group;
  c.authorization_url = oauth.url("/authorize");
  c.token_url = oauth.url("/token");
  c.refresh_url = c.token_url;
  c.api_roots = {tls_ ? "https://127.0.0.1:" + std::to_string(graph.port()) + "/v1.0/" : graph.url("/v1.0/")};
  c.client_id = "client+/=1";
  c.scope = "files offline_access";
  c.redirect_port = 0;
  c.browser_page = "Signed in; close this tab.";
  c.timeout_ms = kTimeoutMs;
  return c;
}

OAuthTokens FakeOAuthServices::issue_tokens() {
  const nlohmann::json j = nlohmann::json::parse(oauth.call("POST", "/_control/issue").toStdString(), nullptr, false);
  OAuthTokens tokens;
  if (!j.is_object()) return tokens;
  tokens.access_token = j.value("access_token", "");
  tokens.refresh_token = j.value("refresh_token", "");
  return tokens;
}

void FakeOAuthServices::set(const nlohmann::json& settings) { oauth.call("POST", "/_control/set", settings); }

bool run_on_worker(const std::function<void()>& fn, int guard_ms) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    fn();
    done = true;
  });
  const bool ended = spin_until([&] { return done.load(); }, guard_ms);
  worker.join();
  return ended;
}
