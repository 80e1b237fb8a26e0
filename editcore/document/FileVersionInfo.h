#pragma once
// The version block of an annotation file being written or read: the lowest
// format version a reader must understand and the app releases that first
// read it. Writers that store what older readers do not know raise it.

#include <cstdint>
#include <string>

#include "editcore/document/CoreVersion.h"

class FileVersionInfo {
 public:
  // Version 1, not set, app names "?".
  FileVersionInfo();

  // Raises the required version to at least v (never lowers it) and takes
  // the app names of v from the version table when it holds v.
  void set_required_version(CoreVersion v);
  // The required version. While no writer raised it, about one call in a
  // hundred reports it to the crash log, naming source (may be null).
  CoreVersion get_version(const char* source) const;

  // Whether the required version was raised or read from a file.
  bool is_version_set() const { return version_set_; }
  // Release name of the Android app that first reads the required version.
  const std::string& android_app_name() const { return android_app_name_; }
  // Release name of the desktop app that first reads the required version.
  const std::string& desktop_app_name() const { return desktop_app_name_; }

 private:
  CoreVersion required_version_ = 1;
  bool version_set_ = false;
  std::string android_app_name_ = "?";
  std::string desktop_app_name_ = "?";
};
