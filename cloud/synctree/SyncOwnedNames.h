#pragma once
// The names the cloud sync keeps for itself, one list for both sides, each
// only where the sync uses it:
// - "incomplete.upload-" and more: the folders of unfinished uploads, at any
//   depth. The scan deletes none of them: a device deletes only those its
//   own list of unfinished uploads holds, at the start of a run; any other
//   (another device's, or a folder another system named so) stays;
// - the form of the saves' temporaries and the deletion mark, at any depth
//   (listings hide the first, and the second would delete a photo);
// - "server-dir.cache" and "server-dir.time" in the data root, where the
//   directory cache and the time file are kept;
// - ".vindral-sync-incoming" in the data root (of the library and of the
//   server), where a pull stages what it brings.
// The lock files' names are the sync's only as files of the data root, and
// the lock code looks at no folder: no entry is refused for them.
// A library entry of such a name is never pushed, a server entry is never
// pulled or deleted; either is left out by itself and named at every run.
#include "base/core/Path.h"
#include "base/core/VNError.h"

class SyncOwnedNames {
 public:
  // The folder in the library root where a pull stages what it brings.
  static constexpr const char* kIncomingStagingName = ".vindral-sync-incoming";
  // Whether the entry at path (below the sync root; never the root) has a
  // name the sync keeps there.
  static bool is_reserved(const Path& path);
  // Whether the entry's last part begins as the folders of unfinished uploads.
  static bool is_unfinished_upload(const Path& path);
  // The error that names the reserved entry at path: for a server folder at
  // the cache's or the time file's place VNError_Cloud_FolderAtSyncFile
  // (which says what the sync does without that file), else
  // VNError_Cloud_ReservedName.
  static VNErrorPtr refusal(const Path& path, bool on_server);
};
