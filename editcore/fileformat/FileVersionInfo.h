#pragma once
// The version block of an annotation file being written or read: the lowest
// format version a reader must understand and the app releases that first
// read it. Writers that store what older readers do not know raise it.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "editcore/fileformat/CoreVersion.h"

class JsonParser;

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

  // True when the required version is not newer than this program's format.
  bool is_supported() const;
  // Stores the writing software: application kind (ClientKind), brand, operating
  // system kind (OsKind), version code and version name.
  void set_writing_software(int32_t app_kind, const std::string& brand, int32_t os_kind, uint32_t version_code,
                            const std::string& version_name);
  // "v" + the app name of the required version for app kind 1 (Android) or 2
  // (desktop); empty for any other kind.
  std::string get_required_app_version(int32_t app_kind) const;

  // The block's JSON object ("required-version-code", "required-version",
  // "writing-software").
  nlohmann::json to_json() const;
  // Resets this record and reads it from the object the parser stands on;
  // problems are recorded in the parser.
  void from_json(JsonParser& parser);

  // Whether the required version was raised or read from a file.
  bool is_version_set() const { return version_set_; }
  // Release name of the Android app that first reads the required version.
  const std::string& android_app_name() const { return android_app_name_; }
  // Release name of the desktop app that first reads the required version.
  const std::string& desktop_app_name() const { return desktop_app_name_; }
  // Application kind of the writing software (ClientKind, 0 unknown).
  int32_t writer_app_kind() const { return writer_app_kind_; }
  // Brand of the writing software.
  const std::string& writer_brand() const { return writer_brand_; }
  // Operating system kind of the writing software (OsKind).
  int32_t writer_os_kind() const { return writer_os_kind_; }
  // Version code of the writing software.
  uint32_t writer_version_code() const { return writer_version_code_; }
  // Version name of the writing software.
  const std::string& writer_version_name() const { return writer_version_name_; }

 private:
  CoreVersion required_version_ = 1;
  bool version_set_ = false;
  std::string android_app_name_ = "?";
  std::string desktop_app_name_ = "?";
  int32_t writer_app_kind_ = 0;
  std::string writer_brand_;
  int32_t writer_os_kind_ = 0;
  uint32_t writer_version_code_ = 0;
  std::string writer_version_name_;
};
