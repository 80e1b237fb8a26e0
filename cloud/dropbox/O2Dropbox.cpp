#include "cloud/dropbox/O2Dropbox.h"

#include <utility>

O2Dropbox::O2Dropbox(const Hosts& hosts, OAuthServiceConfig config, QObject* parent)
    : OAuthFlow(on_hosts(hosts, std::move(config)), parent) {}

OAuthServiceConfig O2Dropbox::on_hosts(const Hosts& hosts, OAuthServiceConfig config) {
  config.authorization_url = hosts.web + "/oauth2/authorize";
  config.token_url = hosts.api + "/oauth2/token";
  config.refresh_url = config.token_url;
  config.api_roots = {hosts.api + "/", hosts.content + "/"};
  return config;
}
