#pragma once
// One published release of one update channel, as the version document
// announces it, with the user's choice to ignore it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Update channels from the least stable to the most stable one.
enum UpdateChannel : int32_t {
  UpdateChannel_undefined = 0,
  UpdateChannel_alpha = 1,
  UpdateChannel_beta = 2,
  UpdateChannel_stable = 3,
};

class ReleaseInfo {
 public:
  enum class SkipDecision { unknown, skipped, not_skipped };

  UpdateChannel channel = UpdateChannel_undefined;
  uint32_t version_code = 0;                         // same scale as get_version_number(); larger is newer
  std::string version_name;                          // as published, shown with a "v" in front
  std::optional<std::string> download_page_url;      // as published; unchecked
  std::optional<std::string> download_installer_url; // as published; unchecked
  std::vector<std::string> release_notes;            // one line each, in document order
  SkipDecision skip = SkipDecision::unknown;         // a copy carries its source's decision

  // Whether the user chose to ignore this release (or a newer one that hides
  // it); reads the stored choice through the current update information the
  // first time and keeps the answer.
  bool is_skipped();
  // Ignores this release from now on: in this record and in the settings store.
  void set_skipped();
  // The channel's translated display name ("pc:" alone for a channel without one).
  std::string channel_display_name() const;
};
