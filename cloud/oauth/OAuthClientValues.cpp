#include "cloud/oauth/OAuthClientValues.h"

#include <cstdlib>

std::string oauth_client_value(const char* variable, const char* built_in) {
  const char* from_environment = std::getenv(variable);
  return from_environment ? from_environment : (built_in ? built_in : "");
}

std::vector<std::string> missing_client_values(const OAuthServiceConfig& config) {
  std::vector<std::string> missing;
  if (config.client_id.empty()) missing.push_back(config.client_id_variable);
  if (!config.client_secret_variable.empty() && config.client_secret.empty())
    missing.push_back(config.client_secret_variable);
  return missing;
}
