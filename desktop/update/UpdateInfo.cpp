#include "desktop/update/UpdateInfo.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/AppConfig.h"
#include "base/core/CrashLog.h"
#include "base/enums/EnumNames_Devices.h"
#include "base/json/JsonParser.h"
#include "desktop/update/VNError_UpdateInfo_UnknownUpdateChannel.h"

namespace {

std::shared_ptr<UpdateInfo> g_current;

std::string lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Reads an integer member 64 bits wide and records a value outside [low, high]
// as a wrong type, so that a wider number never wraps into a valid one.
bool read_integer_in_range(JsonParser& parser, const char* name, int64_t low, int64_t high, int64_t& out) {
  int64_t value = 0;
  if (!parser.read_int64(value, name, true)) return false;
  const nlohmann::json& member = parser.current_node()[name];
  const bool beyond_int64 = member.is_number_unsigned() && member.get<uint64_t>() > static_cast<uint64_t>(high);
  if (beyond_int64 || value < low || value > high) {
    return parser.read_raw_wrong_type(name);
  }
  out = value;
  return true;
}

}  // namespace

UpdateInfo::~UpdateInfo() = default;

void UpdateInfo::readJson(JsonParser& parser) {
  const std::string platform = get_platform_name(true);
  bool reported_undefined = false;
  if (auto releases = parser.enter_array("releases")) {
    const int count = parser.current_index();
    for (int i = 0; i < count; ++i) {
      auto element = parser.enter_element(i);
      if (!element) continue;
      if (lower_case(parser.read_required_string("os")) != platform) continue;
      ReleaseInfo release;
      int64_t code = 0;
      if (read_integer_in_range(parser, "latest-version-code", 0, std::numeric_limits<uint32_t>::max(), code))
        release.version_code = static_cast<uint32_t>(code);
      release.version_name = parser.read_required_string("latest-version-name");
      std::string url;
      if (parser.read_string(url, "download-page-url")) release.download_page_url = url;
      if (parser.read_string(url, "download-installer-url")) release.download_installer_url = url;
      int channel = 0;
      if (!parser.read_enum(channel, "release-channel", true, std::optional<int>(), enum_names::release_channel()))
        continue;
      if (channel == UpdateChannel_undefined) {
        // One report per document: the error holds nothing the next one would add.
        if (!reported_undefined) crash_log_message("UpdateInfo release channel undefined", parser.report_context());
        reported_undefined = true;
        parser.add_error_detail(std::make_shared<VNError_UpdateInfo_UnknownUpdateChannel>());
        continue;
      }
      release.channel = static_cast<UpdateChannel>(channel);
      slot(release.channel) = std::move(release);
    }
  }

  if (auto notes = parser.enter_array_optional("release-notes")) {
    const int count = parser.current_index();
    for (int i = 0; i < count; ++i) {
      auto element = parser.enter_element(i);
      if (!element) continue;
      int64_t version = 0;
      const bool has_version = read_integer_in_range(parser, "version", std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max(), version);
      std::string language;
      parser.read_string(language, "language", "en");
      std::vector<std::string> items;
      if (auto list = parser.enter_array_optional("items")) {
        const nlohmann::json& array = parser.current_node();
        for (std::size_t j = 0; j < array.size(); ++j) {
          std::string item;
          if (parser.read_raw(array[j], std::to_string(j).c_str(), item)) items.push_back(std::move(item));
        }
      }
      if (!has_version) continue;
      for (UpdateChannel channel : {UpdateChannel_stable, UpdateChannel_beta, UpdateChannel_alpha}) {
        std::optional<ReleaseInfo>& release = slot(channel);
        if (release && release->version_code == static_cast<uint32_t>(version)) release->release_notes = items;
      }
    }
  }
}

std::optional<ReleaseInfo> UpdateInfo::newest_release(UpdateChannel least_stable) const {
  std::optional<ReleaseInfo> chosen = slots_[UpdateChannel_stable - 1];
  auto consider = [&chosen](const std::optional<ReleaseInfo>& candidate) {
    if (candidate && (!chosen || chosen->version_code < candidate->version_code)) chosen = candidate;
  };
  if (least_stable == UpdateChannel_alpha || least_stable == UpdateChannel_beta) consider(slots_[UpdateChannel_beta - 1]);
  if (least_stable == UpdateChannel_alpha) consider(slots_[UpdateChannel_alpha - 1]);
  return chosen;
}

std::optional<ReleaseInfo> UpdateInfo::release_for_channel(UpdateChannel channel) const {
  if (channel < UpdateChannel_alpha || channel > UpdateChannel_stable) return std::nullopt;
  return slots_[channel - 1];
}

std::shared_ptr<UpdateInfo> current_update_info() { return g_current; }

void set_current_update_info(std::shared_ptr<UpdateInfo> info) { g_current = std::move(info); }
