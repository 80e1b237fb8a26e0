#include "cloud/synctree/UntouchedDescription.h"

#include <nlohmann/json.hpp>

#include "base/core/DateTime.h"
#include "base/core/StringUtils.h"
#include "base/files/StoredTextCodec.h"
#include "library/storage/IFDFile.h"

namespace {

// The fields of d read as UTC, in seconds since the Unix epoch.
int64_t seconds_as_utc(const DateTime& d) {
  // Days from the civil date (proleptic Gregorian calendar).
  const int64_t y = int64_t{d.year} - (d.month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t year_of_era = y - era * 400;
  const int64_t day_of_year = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  const int64_t days = era * 146097 + day_of_era - 719468;
  return ((days * 24 + d.hour) * 60 + d.minute) * 60 + d.second;
}

// Whether the last modification lies within the write slack after the
// creation time, as seen from some time zone (whole quarter hours from
// UTC-12 to UTC+14).
bool written_when_made(const IFDFile& description) {
  const int64_t apart = description.last_modification - seconds_as_utc(description.creation_time);
  for (int64_t offset = -12 * 3600; offset <= 14 * 3600; offset += 900) {
    const int64_t after = apart - offset;
    if (after >= 0 && after <= UntouchedDescription::kWriteSlackSeconds) return true;
  }
  return false;
}

// Whether title is the one a description made for directory_name holds:
// once written and read back, a name that is not UTF-8 is in its readable
// form.
bool titled_after(const std::string& title, const std::string& directory_name) {
  if (title == directory_name) return true;
  if (is_valid_utf8(directory_name)) return false;
  const std::string text = nlohmann::json(directory_name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return title == nlohmann::json::parse(text).get<std::string>();
}

}  // namespace

bool UntouchedDescription::is_untouched(const IFDFile& description, const std::string& directory_name) {
  if (!description.has_creation_time) return false;
  if (!directory_name.empty() && !titled_after(description.folder_name, directory_name)) return false;
  if (!written_when_made(description)) return false;
  // Everything else as a fresh description has it; members this version
  // does not know count as content.
  IFDFile fresh;
  fresh.id = description.id;
  fresh.folder_name = description.folder_name;
  fresh.set_creation_time(description.creation_time);
  IFDFile read = description;
  nlohmann::json mine = read.to_json();
  nlohmann::json made = fresh.to_json();
  mine.erase("last-modification");
  made.erase("last-modification");
  return mine == made;
}

bool UntouchedDescription::is_untouched(const std::vector<uint8_t>& stored, const std::string& directory_name) {
  VNResult<std::string> text = StoredTextCodec::decode(stored);
  if (!text.ok()) return false;
  IFDFile description;
  if (!IFDFile::parse(description, text.value()).ok()) return false;
  return is_untouched(description, directory_name);
}
