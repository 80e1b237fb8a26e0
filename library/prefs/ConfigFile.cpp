#include "library/prefs/ConfigFile.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "base/core/VNError_InternalError.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "base/json/JsonParser.h"
#include "library/prefs/VNError_ConfigFile_NoValidConfigFile.h"
#include "library/prefs/VNError_ConfigFile_VersionTooNew.h"

namespace {

VNErrorPtr no_valid_config_file(const Path& path) {
  return std::make_shared<VNError_ConfigFile_NoValidConfigFile>(path.to_string());
}

// The version as a signed 32-bit number: a boolean as 0 or 1, a fraction
// truncated, values beyond the range held at its ends.
int32_t version_number(const nlohmann::json& v) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    return u > static_cast<uint64_t>(kMax) ? kMax : static_cast<int32_t>(u);
  }
  if (v.is_number_integer()) {
    const int64_t i = v.get<int64_t>();
    return i > kMax ? kMax : i < kMin ? kMin : static_cast<int32_t>(i);
  }
  const double d = std::trunc(v.get<double>());
  return d >= static_cast<double>(kMax) ? kMax : d <= static_cast<double>(kMin) ? kMin : static_cast<int32_t>(d);
}

// Whether the parsed file at path has the form of a configuration file, its
// version aside: the version decides over the file but is no sign of damage.
VNErrorPtr check_form(const nlohmann::json& parsed, const Path& path) {
  if (!parsed.is_object()) return no_valid_config_file(path);
  const auto type = parsed.find("filetype");
  if (type == parsed.end() || !type->is_string() || type->get_ref<const std::string&>() != ConfigFile::kFileType)
    return no_valid_config_file(path);
  const auto version = parsed.find("version");
  if (version != parsed.end() && !version->is_number() && !version->is_boolean()) return no_valid_config_file(path);
  return nullptr;
}

// The JSON value of the stored file at path; the codec's own error, or
// VNError_ConfigFile_NoValidConfigFile when the text is not one JSON value
// (text that is not UTF-8 included) or nests deeper than an annotation may
// (deeper values would exhaust the stack of the code that copies and writes
// them). Settings are never sent to the crash log.
VNResult<nlohmann::json> parse_stored(const std::vector<uint8_t>& bytes, const Path& path) {
  VNResult<std::string> text = StoredTextCodec::decode(bytes);
  if (text.get_error()) return text.get_error();
  VNResult<nlohmann::json> parsed = JsonParser::parse_json_text(text.value(), false);
  if (!parsed.has_value()) return no_valid_config_file(path);
  return std::move(parsed.value());
}

}  // namespace

ConfigFile::ConfigFile() : document_(nlohmann::json::object()) {
  document_["filetype"] = kFileType;
  document_["version"] = kCurrentVersion;
}

nlohmann::json ConfigFile::get_section(const std::string& name) const {
  const auto it = document_.find(name);
  if (it == document_.end()) return nlohmann::json::object();
  return *it;
}

void ConfigFile::set_section(const std::string& name, const nlohmann::json& value) { document_[name] = value; }

VNResult<void> ConfigFile::check_header(const nlohmann::json& parsed, const Path& path) {
  if (VNErrorPtr error = check_form(parsed, path)) return error;
  const auto version = parsed.find("version");
  const int32_t number = version == parsed.end() ? kMissingVersion : version_number(*version);
  if (number > kCurrentVersion)
    return VNErrorPtr(std::make_shared<VNError_ConfigFile_VersionTooNew>(std::to_string(number)));
  document_ = parsed;
  return {};
}

VNResult<void> ConfigFile::read_from_file(const Path& path) {
  const bool exists = file_exists(path);
  const Path backup = backup_path_of(path);
  if (!exists && !file_exists(backup)) return {};

  // The check keeps what it accepted, so the file is parsed once. Its errors
  // name the file read: the file itself, or its backup when only that is there.
  std::optional<nlohmann::json> accepted;
  const auto check_of = [&accepted](const Path& named) -> ContentCheck {
    return [&accepted, named](const std::vector<uint8_t>& bytes) -> VNErrorPtr {
      accepted.reset();
      VNResult<nlohmann::json> parsed = parse_stored(bytes, named);
      if (parsed.get_error()) return parsed.get_error();
      if (VNErrorPtr error = check_form(parsed.value(), named)) return error;
      accepted = std::move(parsed.value());
      return nullptr;
    };
  };
  const ContentCheck check = check_of(path);
  VNResult<std::vector<uint8_t>> content = read_file_with_backup_fallback(path, check);
  if (VNErrorPtr error = content.get_error()) {
    if (exists) return error;
    // Only a backup is there and it is no sound file: say what is wrong with
    // it rather than that the file is missing.
    VNResult<std::vector<uint8_t>> stale = read_file(backup);
    if (stale.get_error()) return stale.get_error();
    VNErrorPtr stale_error = check_of(backup)(stale.value());
    return stale_error ? stale_error : error;
  }
  if (!accepted) return VNErrorPtr(std::make_shared<VNError_InternalError>("configuration file read unchecked"));
  return check_header(*accepted, path);
}

std::string ConfigFile::to_text() const {
  return document_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

VNResult<void> ConfigFile::write_to_file(const Path& path) const {
  std::string text;
  try {
    text = to_text();
  } catch (const std::exception&) {
    return VNErrorPtr(std::make_shared<VNError_InternalError>("cannot serialise configuration file"));
  }
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(text, 1);
  if (bytes.get_error()) return bytes.get_error();
  // Configuration files live in the program's own settings folder.
  return write_with_backup(path, bytes.value(), TemporarySweep::whole_directory);
}
