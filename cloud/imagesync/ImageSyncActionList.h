#pragma once
// The planned steps of one image upload run, one per library folder and data
// bundle, parent before children. The actions stay in place when the run
// appends more while one of them executes (a deque), so the run and the
// executing action may hold them across the append. Sibling names on the
// server never collide: names are compared after NFC normalisation and case
// folding, as the case-insensitive servers do; a sibling keeps the name it
// was uploaded under when that is one of its candidates, and the others take
// the first free candidate, the name numbered "-2", "-3", ... before the suffix.
#include <cstdint>
#include <deque>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "base/core/Path.h"
#include "cloud/imagesync/ImageSyncAction.h"
#include "cloud/storage/CloudServerType.h"

class RemoteStorage;
class SyncEntity;
class SyncStateDatabase;
struct ImageSyncerOptions;

class ImageSyncActionList {
 public:
  // The longest server name given, in bytes; longer names are cut before
  // their number and suffix.
  static constexpr size_t kMaxNameBytes = 255;

  // Appends the actions of entity and everything below it (depth first,
  // parent first); a folder without images is left out when the options say so.
  // remote is the entity's server path when the caller knows it (a folder
  // planned again); without it the path is made part by part from the
  // entity's, which gives the root the empty path.
  void add_actions_for_subtree(const std::shared_ptr<SyncEntity>& entity,
                               const std::shared_ptr<SyncStateDatabase>& database, CloudServerType server_type,
                               const ImageSyncerOptions& options, const std::optional<Path>& remote = std::nullopt);
  // (total, done, failed) for the progress before the action at limit (-1: the whole list).
  std::tuple<int, int, int> count_progress(int limit) const;
  // The newest entity time of the actions, Unix seconds; 0 for none.
  int64_t get_newest_timestamp() const;
  // Skips the actions at or below the library path and drops their locks.
  void skip_at_or_below(const Path& path);
  // Moves the synced remote paths strictly below old_path to below new_path.
  void rebase_synced_remote_paths(const Path& old_path, const Path& new_path);
  // Whether the folder at library path may be planned again in this run; true once per path.
  bool claim_replanning(const Path& path);
  // Whether an action of the list is to put its entity at path (names
  // compared as the server may compare them): such a file is not superseded.
  bool is_desired_path(const Path& path) const;

  // The n-th server name candidate (1: the name itself, then "-2", ...) of
  // valid_name, a name already valid for the server; a bundle's number goes
  // before its suffix. Cut to kMaxNameBytes at a character boundary.
  static std::string candidate_name(const std::string& valid_name, bool is_bundle, int n);
  // Whether name is a candidate of valid_name.
  static bool is_candidate(const std::string& name, const std::string& valid_name, bool is_bundle);
  // name as the names are compared: NFC, case folded, UTF-8.
  static std::string fold_name(const std::string& name);

  std::deque<ImageSyncAction> mActions;  // in planning order, then as the run reorders them
  std::string mFileSuffix = "jpg";       // of the uploaded images, without the dot
  // Given to every planned action.
  std::shared_ptr<ImageSyncStateSaver> mStateSaver;
  std::shared_ptr<const ImageRenderFunction> mRender;
  // The storage every planned action works on (a run's own); empty: the current one.
  std::shared_ptr<RemoteStorage> mStorage;

 private:
  void plan(const std::shared_ptr<SyncEntity>& entity, const Path& remote,
            const std::shared_ptr<SyncStateDatabase>& database, CloudServerType server_type,
            const ImageSyncerOptions& options);

  std::set<std::string> replanned_;  // library paths planned again in this run
  std::set<std::string> desired_;    // the folded desired paths of the actions
};

// Whether entity is a data bundle or a folder with a data bundle somewhere below it.
bool contains_data_bundle(const std::shared_ptr<SyncEntity>& entity);
