#pragma once
// The update information: per channel the newest release published for this
// operating system, read from the version document; and the process-wide
// current one, which only the GUI thread reads or replaces.
//
// The ignore choice is kept in the settings group "upgrade" through
// UpdateInfo_Qt. The online check is a start-up step with a transfer timeout
// and a deadline; the notice of a newer release comes before the main window;
// download links are taken only as https.

#include <memory>
#include <optional>

#include "desktop/update/ReleaseInfo.h"
#include "desktop/update/UpdateAutoskip.h"

class JsonParser;

class UpdateInfo {
 public:
  virtual ~UpdateInfo();

  // Stores the user's choice to ignore a release.
  virtual void store_autoskip(const UpdateAutoskip& autoskip) = 0;
  // The stored choice; version code 0 when nothing is ignored.
  virtual UpdateAutoskip load_autoskip() = 0;

  // Reads "releases" and "release-notes" of the object the parser stands on.
  // Problems are recorded in the parser; the caller refuses the document when
  // there are any.
  void readJson(JsonParser& parser);
  // The newest release of the stable channel and the less stable channels
  // down to least_stable; on equal codes the more stable one.
  std::optional<ReleaseInfo> newest_release(UpdateChannel least_stable) const;
  // The release of exactly that channel, if any.
  std::optional<ReleaseInfo> release_for_channel(UpdateChannel channel) const;

 private:
  std::optional<ReleaseInfo>& slot(UpdateChannel channel) { return slots_[channel - 1]; }
  std::optional<ReleaseInfo> slots_[3];  // alpha, beta, stable
};

// The current update information; empty until a check succeeds. GUI thread only.
std::shared_ptr<UpdateInfo> current_update_info();
// Replaces the current update information (empty: none).
void set_current_update_info(std::shared_ptr<UpdateInfo> info);
