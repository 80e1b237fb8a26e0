#pragma once
// A web storage cannot sign in because the program has no client
// registration for it: the service's name and the variables left empty.
#include <string>
#include <utility>
#include <vector>

#include "base/core/VNError.h"

class VNError_Cloud_NoClientRegistration : public VNError {
 public:
  VNError_Cloud_NoClientRegistration(std::string service, std::vector<std::string> missing)
      : service_(std::move(service)), missing_(std::move(missing)) {}
  // The service, the missing variables and where the README tells how to set them.
  std::string get_message() const override;
  // The service without the variables.
  std::string get_short_message() const override;
  // The variables that are not set, in the order they are asked for.
  const std::vector<std::string>& get_missing() const { return missing_; }

 private:
  std::string service_;
  std::vector<std::string> missing_;
};
