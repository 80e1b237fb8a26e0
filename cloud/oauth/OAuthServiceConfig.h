#pragma once
// What one web service's sign-in needs: its endpoints, the API roots that
// may see the token, the public client's identity and scope, the redirect
// port and the page the browser shows. The code exchange is protected by
// PKCE; a service that also asks for its "client secret" (Google's installed
// applications, whose secret is no secret) gets it sent along, never shown.
#include <string>
#include <vector>

struct OAuthServiceConfig {
  // The token store's group: "msgraph", "googledrive" or "dropbox".
  std::string group;
  // The authorisation page opened in the browser.
  std::string authorization_url;
  // Where the code is exchanged for tokens.
  std::string token_url;
  // Where a refresh token is exchanged for a new access token.
  std::string refresh_url;
  // Addresses ("scheme://host[:port]/path/") whose scheme, host and port may
  // receive the access token; the first is the service's API root.
  std::vector<std::string> api_roots;
  // The service's name in messages: "OneDrive", "Google Drive", "Dropbox".
  std::string service_name;
  // The registration's public client identity; empty: sign-in is impossible.
  std::string client_id;
  // The build and environment variable that gives client_id.
  std::string client_id_variable;
  // The registration's client secret where the service asks for one; never logged or shown.
  std::string client_secret;
  // The variable that gives client_secret; empty: the service needs no secret.
  std::string client_secret_variable;
  // The scope text asked for.
  std::string scope;
  // The local redirect listener's port on 127.0.0.1 (0: one the OS picks).
  int redirect_port = 8888;
  // The page text the browser shows after the redirect (UTF-8).
  std::string browser_page;
  // Time-out of every request, in milliseconds.
  int timeout_ms = 60000;
};
