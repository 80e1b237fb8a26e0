#pragma once
// The version service answered with a status other than 200. A redirect is
// never followed: where it points is only named.

#include <string>

#include "base/core/VNError.h"

class VNError_OnlineVersionCheck_HttpStatus : public VNError {
 public:
  // location: the reply's Location, as shown (UTF-8); empty when it has none.
  VNError_OnlineVersionCheck_HttpStatus(int status, const std::string& location)
      : status_(status), location_(location) {}
  // "error:OnlineVersionCheck_HttpStatus" with the status, or with a location
  // "error:OnlineVersionCheck_Redirected" with the status and the location.
  std::string get_message() const override;
  // The HTTP status of the reply.
  int get_status() const { return status_; }
  // Where the reply pointed; empty when it named nothing.
  const std::string& get_location() const { return location_; }

 private:
  int status_;
  std::string location_;
};
