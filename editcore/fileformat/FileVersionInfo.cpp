/*
 * Tracks the lowest file-format version able to read an annotation, together with the app releases
 * that support it and the software that wrote the file. While a document is prepared,
 * set_required_version raises the version and looks up the release names in a table. to_json
 * stores the result, and from_json replaces the whole object with what a file states, so names
 * then come from the file and not from the table.
 */
#include "editcore/fileformat/FileVersionInfo.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "base/core/AppConfig.h"
#include "base/core/CoreConfig.h"
#include "base/core/CrashLog.h"
#include "base/core/RandomGenerator.h"
#include "base/enums/NameTable.h"
#include "base/json/JsonParser.h"

namespace {

struct VersionRow {
  CoreVersion version;
  const char* android;
  const char* desktop;
};

// The app releases that first read each format version.
constexpr VersionRow kVersionTable[] = {
    {11, "3.8.19", "1.0.2"}, {10, "3.8.19", "1.0.1"}, {9, "3.8.17", "0.0.46"}, {8, "3.8.14", "0.0.45"},
    {7, "3.8.8", "0.0.44"},  {6, "3.6.0", "0.0.38"},  {5, "3.5.37", "0.0.38"}, {4, "3.5.35", "0.0.36"},
    {3, "3.5.9", "0.0.15"},  {2, "2.x", "0.0.15"},    {1, "1.x", "0.0.15"},
};

// One in a hundred: reading a version no writer set is worth knowing about,
// but not on every call.
bool draw_one_in_a_hundred() {
  return RandomGenerator::names()->uniform_int(0, std::numeric_limits<int>::max()) % 100 == 0;
}

}  // namespace

FileVersionInfo::FileVersionInfo() { set_required_version(1); }

void FileVersionInfo::set_required_version(CoreVersion v) {
  // The version only rises, so requests may come in any order and the highest wins: after 8, a
  // request for 5 changes nothing and one for 10 takes effect.
  if (v <= required_version_) return;
  required_version_ = v;
  version_set_ = true;
  // A version without a row still becomes the required one, but the app names stay those of the
  // previous version.
  for (const VersionRow& row : kVersionTable) {
    if (row.version == v) {
      android_app_name_ = row.android;
      desktop_app_name_ = row.desktop;
      break;
    }
  }
}

CoreVersion FileVersionInfo::get_version(const char* source) const {
  // The random draw happens only while no version is set.
  if (!version_set_ && draw_one_in_a_hundred()) {
    crash_log_message("version", std::string("Requesting get_version() while version is not set. Source: ") +
                                     (source ? source : ""));
  }
  return required_version_;
}

// With the current version 11, a file requiring 11 passes and one requiring 12 does not.
bool FileVersionInfo::is_supported() const { return required_version_ <= current_file_format_version(); }

void FileVersionInfo::set_writing_software(int32_t app_kind, const std::string& brand, int32_t os_kind,
                                           uint32_t version_code, const std::string& version_name) {
  writer_app_kind_ = app_kind;
  writer_brand_ = brand;
  writer_os_kind_ = os_kind;
  writer_version_code_ = version_code;
  writer_version_name_ = version_name;
}

// Version 11 gives "v3.8.19" for Android and "v1.0.2" for desktop; other client kinds get an empty
// string.
std::string FileVersionInfo::get_required_app_version(int32_t app_kind) const {
  if (app_kind == ClientKind_Android) return "v" + android_app_name_;
  if (app_kind == ClientKind_Desktop) return "v" + desktop_app_name_;
  return std::string();
}

nlohmann::json FileVersionInfo::to_json() const {
  nlohmann::json block = nlohmann::json::object();
  // Written a second time as "core" below; from_json reads this key only when the
  // "required-version" block is absent.
  block["required-version-code"] = required_version_;
  nlohmann::json required = nlohmann::json::object();
  required["core"] = required_version_;
  required["name-android"] = android_app_name_;
  required["name-desktop"] = desktop_app_name_;
  block["required-version"] = std::move(required);
  nlohmann::json writer = nlohmann::json::object();
  writer["type"] = enum_to_string(client_kind_names(), writer_app_kind_);
  writer["brand"] = writer_brand_;
  writer["platform"] = enum_to_string(os_kind_names(), writer_os_kind_);
  writer["version-name"] = writer_version_name_;
  writer["version-code"] = writer_version_code_;
  block["writing-software"] = std::move(writer);
  return block;
}

void FileVersionInfo::from_json(JsonParser& parser) {
  *this = FileVersionInfo();
  if (auto required = parser.enter_optional("required-version")) {
    // Assigned directly, bypassing set_required_version, so a file from a newer format can name
    // app releases that the table does not know.
    parser.read_int(required_version_, "core", true);
    version_set_ = true;
    parser.read_string(android_app_name_, "name-android", "?");
    parser.read_string(desktop_app_name_, "name-desktop", "?");
  } else {
    parser.read_int(required_version_, "required-version-code", false, CoreVersion(1));
  }
  if (auto writer = parser.enter("writing-software")) {
    parser.read_enum(writer_app_kind_, "type", false, std::optional<int32_t>(0), client_kind_names());
    parser.read_string(writer_brand_, "brand", "");
    parser.read_enum(writer_os_kind_, "platform", false, std::optional<int32_t>(0), os_kind_names());
    parser.read_string(writer_version_name_, "version-name", "");
    parser.read_uint32(writer_version_code_, "version-code", false, uint32_t(0));
  }
}
