#pragma once
// A configuration file written by a newer version of the system.

#include <string>

#include "base/core/VNError.h"

class VNError_ConfigFile_VersionTooNew : public VNError {
 public:
  // version: the version found, in decimal digits.
  explicit VNError_ConfigFile_VersionTooNew(const std::string& version) : version_(version) {}
  // The text of "error:ConfigFile_VersionTooNew" with the version.
  std::string get_message() const override;
  // The "-short" text with the version when the pool has one, else the message.
  std::string get_short_message() const override;
  // The version found, in decimal digits.
  const std::string& get_version() const { return version_; }

 private:
  std::string version_;
};
