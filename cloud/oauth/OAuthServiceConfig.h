#pragma once
// What one web service's sign-in needs: its endpoints, the API roots that
// may see the token, the public client's identity and scope, the redirect
// port and the page the browser shows. A desktop program cannot keep a
// secret, so there is none: the code exchange is protected by PKCE.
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
  // The registration's public client identity; empty: sign-in is impossible.
  std::string client_id;
  // The scope text asked for.
  std::string scope;
  // The local redirect listener's port on 127.0.0.1 (0: one the OS picks).
  int redirect_port = 8888;
  // The page text the browser shows after the redirect (UTF-8).
  std::string browser_page;
  // Time-out of every request, in milliseconds.
  int timeout_ms = 60000;
};
