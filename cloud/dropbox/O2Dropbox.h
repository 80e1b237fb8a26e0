#pragma once
// The Dropbox sign-in: a browser flow whose authorisation page is
// "/oauth2/authorize" on the web host and whose token and refresh endpoint
// is "/oauth2/token" on the API host. The three hosts are configuration.
#include <string>

#include <QObject>

#include "cloud/oauth/OAuthFlow.h"
#include "cloud/oauth/OAuthServiceConfig.h"

class O2Dropbox : public OAuthFlow {
  Q_OBJECT

 public:
  // Roots ("scheme://host[:port]", optionally a path, without a trailing "/").
  struct Hosts {
    std::string web;      // the authorisation page
    std::string api;      // remote procedure calls and tokens
    std::string content;  // file downloads and uploads
  };

  // config's endpoints and API roots are replaced by those on hosts. GUI thread.
  O2Dropbox(const Hosts& hosts, OAuthServiceConfig config, QObject* parent = nullptr);

  // config with the authorisation, token and refresh endpoints on hosts, and
  // the API and content hosts as the roots that may see the token.
  static OAuthServiceConfig on_hosts(const Hosts& hosts, OAuthServiceConfig config);
};
