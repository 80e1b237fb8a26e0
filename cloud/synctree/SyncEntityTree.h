#pragma once
// One side of a two-way sync: every folder and data bundle entity, the root
// included, linked into a tree, with the counters and errors of the server
// scan. Used on the sync worker thread only. Entities are also indexed by
// path; every operation that adds, moves or drops entities keeps the index
// true, so entities are added through add_entry only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/core/EventDispatcher.h"
#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "cloud/storage/RemoteFolderContent.h"
#include "cloud/synctree/SyncEntity.h"

class ProjectFolder;

class SyncEntityTree {
 public:
  // Told (data bundles, folders, errors, pending folders) as the server scan goes on.
  using ScanProgressListeners = EventDispatcher<void(int, int, int, int)>;

  // Every entity, the root included, in order of creation (the tree owns them).
  const std::vector<std::shared_ptr<SyncEntity>>& get_entries() const { return mEntries; }
  // Appends entity (no links are made).
  void add_entry(const std::shared_ptr<SyncEntity>& entity);

  // The first entity whose path equals path exactly, or empty.
  std::shared_ptr<SyncEntity> find_entry(const Path& path) const;
  // Records source's data (not its path or links) as the entity at path,
  // which is appended without links when the tree has none there yet.
  void set_entry(const Path& path, const std::shared_ptr<const SyncEntity>& source);
  // Moves every entity at or below old_path to below new_path.
  void rebase_entries(const Path& old_path, const Path& new_path);
  // Drops every entity at or below path; the others keep their order, and
  // child links to the dropped ones stay (they are weak).
  void remove_entries(const Path& path);
  // Appends error to mErrors and counts it.
  void add_error(const VNErrorPtr& error);

  // --- building the trees
  // Appends the entity of the library folder (path: base_path joined with
  // the folder's path below library_root) and returns it; empty for a folder
  // whose description, read from its file, is marked deleted. Not linked.
  std::shared_ptr<SyncEntity> add_item_for_local_folder(const std::shared_ptr<ProjectFolder>& folder,
                                                        const Path& library_root, const Path& base_path);
  // Lists the server folder at server_path, appends its entity (a plain
  // folder, a folder with description or a data bundle, told apart by the
  // listed files) and, for folders, those of its subfolders depth first.
  // Empty after an error, which is recorded with add_error. Names of the
  // listing or of the downloaded file that cannot be local path parts are
  // left out and give the entity VNError_Cloud_UnsafeServerName as mListError.
  std::shared_ptr<SyncEntity> add_item_for_remote_folder(const Path& server_path);
  // Adds and links the entities of content's subfolders below folder;
  // leftovers of interrupted uploads are deleted on the server instead.
  void add_items_for_remote_subfolders(const RemoteFolderContent& content, const std::shared_ptr<SyncEntity>& folder);
  // Rebuilds the whole remote tree from the server root; mRoot is empty when
  // the root listing failed.
  void scan_server();

  std::shared_ptr<SyncEntity> mRoot;  // the library root folder or the server root
  int mNumDataBundles = 0;            // data bundles added by the server scan
  int mNumFolders = 0;                // folders added by the server scan
  int mNumErrors = 0;                 // errors in mErrors
  int mNumPendingFolders = 0;         // server folders announced and not yet scanned
  std::vector<VNErrorPtr> mErrors;    // the server scan's errors, in order
  // Held weakly: the owner keeps its listener alive for the scan.
  ScanProgressListeners mScanProgressListeners;

 private:
  void rebuild_index();
  void tell_scan_progress();

  std::vector<std::shared_ptr<SyncEntity>> mEntries;
  // Path text -> the first entity of mEntries with that path.
  std::unordered_map<std::string, std::shared_ptr<SyncEntity>> index_;
};
