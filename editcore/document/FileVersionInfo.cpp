#include "editcore/document/FileVersionInfo.h"

#include <limits>
#include <random>

#include "base/core/CrashLog.h"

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
  thread_local std::minstd_rand engine{std::random_device{}()};
  std::uniform_int_distribution<int> draw(0, std::numeric_limits<int>::max());
  return draw(engine) % 100 == 0;
}

}  // namespace

FileVersionInfo::FileVersionInfo() { set_required_version(1); }

void FileVersionInfo::set_required_version(CoreVersion v) {
  if (v <= required_version_) return;
  required_version_ = v;
  version_set_ = true;
  for (const VersionRow& row : kVersionTable) {
    if (row.version == v) {
      android_app_name_ = row.android;
      desktop_app_name_ = row.desktop;
      break;
    }
  }
}

CoreVersion FileVersionInfo::get_version(const char* source) const {
  if (!version_set_ && draw_one_in_a_hundred()) {
    crash_log_message("version", std::string("Requesting get_version() while version is not set. Source: ") +
                                     (source ? source : ""));
  }
  return required_version_;
}
