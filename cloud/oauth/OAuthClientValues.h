#pragma once
// Where the web storages' client registration comes from: the value the
// build names, unless the environment variable of the same name is set
// (even empty), so that a built program can be given a registration.
#include <string>
#include <vector>

#include "cloud/oauth/OAuthServiceConfig.h"

// The environment's value of variable when it is set, else built_in.
std::string oauth_client_value(const char* variable, const char* built_in);
// The variables of config whose values are empty (the client identity's,
// then the secret's where the service needs one), in that order.
std::vector<std::string> missing_client_values(const OAuthServiceConfig& config);
