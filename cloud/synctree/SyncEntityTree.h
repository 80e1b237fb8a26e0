#pragma once
// One side of a two-way sync: every folder and data bundle entity, the root
// included, linked into a tree, with the counters and errors of the server
// scan. Used on the sync worker thread only. Entities are also indexed by
// path; every operation that adds, moves or drops entities keeps the index
// true, so entities are added through add_entry only.
//
// A SyncEntity has its id, title, time, SyncEntityFiles and the error that kept
// it from being read in full; it is made from library bundles and single-image
// documents. This folder also scans the library and builds the server's tree
// from the directory cache "server-dir.cache" or a scan, keeps the server's
// time file "server-dir.time", and holds their errors.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/core/EventDispatcher.h"
#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "base/core/VNResult.h"
#include "cloud/storage/RemoteFolderContent.h"
#include "cloud/synctree/LocalScanOptions.h"
#include "cloud/synctree/SyncEntity.h"

class DataBundle;
class ProjectFolder;
class RemoteStorage;
class SyncStateDatabase;

class SyncEntityTree {
 public:
  // A tree whose server operations use the current storage at each call.
  SyncEntityTree() = default;
  // A tree whose server operations use storage only (a sync run's tree).
  explicit SyncEntityTree(std::shared_ptr<RemoteStorage> storage) : storage_(std::move(storage)) {}

  // The storage the server operations use: the one given, else the current one.
  std::shared_ptr<RemoteStorage> get_storage() const;

  // The server directory cache and the time file, at the top of the storage's
  // data directory and, as local copies, in the cloud-server directory.
  static constexpr const char* kServerCacheName = "server-dir.cache";
  static constexpr const char* kServerTimeName = "server-dir.time";
  static constexpr const char* kServerCacheMime = "application/vnd.ostrelk.vindral.server-cache";
  static constexpr const char* kServerTimeMime = "application/vnd.ostrelk.vindral.server-modtime";
  // Result of fill_from_cloud_server: loaded from the cache, scanned without
  // errors, scanned with errors in mErrors.
  static constexpr int kFilledFromCache = 0;
  static constexpr int kFilledByScan = 1;
  static constexpr int kFilledByScanWithErrors = 3;
  // The deepest folder (in path parts below the sync root) the scans follow,
  // far beyond any real library; a data bundle lies in its folder, one part
  // deeper. Every walk over a tree (the plan, the cache) recurses at most
  // this deep. depth_error holds the rule.
  static constexpr int kMaxFolderDepth = 256;
  // The one depth rule of the library scan, the server scan and the cache:
  // VNError_Cloud_FolderTreeTooDeep naming the folder of the entity of type
  // at path and the folder that holds it, when the first lies deeper than
  // kMaxFolderDepth; else empty. The scans leave such a folder out and give
  // the one that holds it the error as mListError, so that only it is not synced.
  static VNErrorPtr depth_error(const Path& path, int type);
  // The folders one walk of the server scan gives up for depth before it
  // stops as a whole (VNError_Cloud_ServerTreeTooDeep): only a server that
  // makes up its folders (a link to a folder above) holds more, and the walk
  // of such a server would not end.
  static constexpr int kMaxFoldersBlockedForDepth = 256;

  // The id in the server annotation (a name ending in ".vnm") or folder
  // description (".ifd") at file, downloaded and parsed; empty when it
  // cannot be read or the name is neither.
  static std::optional<std::string> read_server_id(RemoteStorage& storage, const Path& file);
  // Whether content, a listing of the server directory at server_path, shows
  // a plain folder the sync may describe: no description, no annotation, no
  // picture and no deletion mark.
  static bool lists_plain_folder(const Path& server_path, const RemoteFolderContent& content);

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
  // listed files: "annotation.vnm" makes a bundle whatever stands beside it,
  // else one description a folder, else one annotation file of another
  // name a bundle; the data root is never a bundle) and, for
  // folders, those of its subfolders depth first (walked without recursion).
  // Empty after a failure of the server, which is recorded with add_error;
  // what only this folder or bundle cannot give keeps an entity with the
  // error as mListError (add_listed_remote_folder). Names of the listing or
  // of the downloaded file that cannot be local path parts are left out and
  // give the entity VNError_Cloud_UnsafeServerName as mListError, as do, in a
  // bundle, names the sync keeps for itself; a subfolder of such a name is an
  // entity of its own with its error (SyncOwnedNames). A subfolder that
  // depth_error refuses (listed once, to tell a bundle from a folder) is left
  // out, its folder gets the error as mListError and is not walked further;
  // the walk goes on, up to kMaxFoldersBlockedForDepth such folders. A
  // directory below the root with a picture or the library's deletion mark
  // at its top, or whose path text were_bundles (readable bundles of the
  // cache) or the library's synced bundles (take_library_knowledge) hold,
  // that shows neither an annotation nor a description is a bundle whose
  // annotation went (an entity with the error), unless a readable bundle or
  // a described folder lies below it: then it is a plain folder that takes
  // no description, and its pictures are loose files. Pictures and
  // annotation files in the root are loose files, and a root description
  // that cannot be read is one too.
  std::shared_ptr<SyncEntity> add_item_for_remote_folder(const Path& server_path,
                                                         const std::unordered_set<std::string>& were_bundles = {});
  // What the server scan takes from this computer before it starts: the
  // newest annotation time of each id the library local holds and the
  // recorded time of each entry of state that local no longer holds, or
  // holds among its deleted entries (an annotation file of another name
  // older than any of these is never taken), and
  // the server paths that state pairs with a readable bundle of local (a
  // kind carried to a directory that lost its annotation). state may be empty.
  void take_library_knowledge(const SyncEntityTree& local, const std::shared_ptr<SyncStateDatabase>& state);
  // Marks the entity at path, whose server entry did not give what the tree
  // holds (a failed pull), as one that could not be read: the cache saved
  // at the end of the run lists it again. Nothing for a path not in the tree.
  void list_again_at_next_run(const Path& path, const VNErrorPtr& why);
  // For a tree from the server directory cache, which holds no file content:
  // reads the description of each folder whose local entity in local has a
  // description of another id, so that mUntouchedDescription is known where
  // the two meet (a description that cannot be read is left as it is).
  void read_descriptions_met_by(const SyncEntityTree& local);
  // Rebuilds the whole remote tree from the server root; mRoot is empty when
  // the root listing failed.
  void scan_server();

  // --- the library scan
  // Makes the library root at root_directory and everything below it the
  // tree, root first, then depth first in listing order. Entries that cannot
  // be read stay as entities with mListError; a folder that depth_error
  // refuses is left out, and its folder gets the error as mListError. A
  // failing folder ends the scan with a VNError_Cloud_CannotScanLocalDirectoryTree
  // per level down to it.
  VNErrorPtr fill_from_local_storage(const std::string& root_directory, const LocalScanOptions& options);
  // For a server that cannot store names that are not UTF-8: gives the
  // folder of each entity so named VNError_Cloud_ServerRefusesName as
  // mListError (shown_root names the root folder), so that nothing there syncs.
  void refuse_names_that_are_not_utf8(const std::string& shown_root);
  // Adds and links the content of folder (whose entity is entity) below it.
  VNErrorPtr fill_folder_content_from_local_storage_recursive(const std::shared_ptr<ProjectFolder>& folder,
                                                              const std::shared_ptr<SyncEntity>& entity,
                                                              const std::string& root_directory,
                                                              const LocalScanOptions& options);
  // The remote tree from the server directory cache, unless force_listing
  // is set or the cache cannot be used; from a server scan otherwise.
  // kFilledFromCache, kFilledByScan or kFilledByScanWithErrors.
  int fill_from_cloud_server(bool force_listing);

  // --- the server directory cache
  // The bytes of a cache file of every entity (stored text, plain form). An
  // entity with mListError is written to be listed again (the error has no
  // place in the cache), and what lies below it is left out; one whose name
  // no reader takes (a temporary's, the mark's) is left out, and its folder
  // is written to be listed again instead. Version 1, which
  // every client reads, unless an entry is to be listed again or has a text
  // that is not UTF-8 (its bytes form): those only version 2 has.
  VNResult<std::vector<uint8_t>> encode_server_cache() const;
  // Writes the cache file to file (safely replaced).
  VNErrorPtr save_server_cache_to_file(const Path& file) const;
  // Writes the local copy and uploads it.
  VNErrorPtr save_server_cache() const;
  // Replaces the entities, their links and mRoot by the cache file bytes.
  // Version 1 is read without bytes forms and marks to list again.
  // Invalid (and the tree left empty): a version other than 1 and 2, an unknown
  // type, a path part or file name that cannot be a local path part (as a
  // scan checks it), a path deeper than depth_error allows, a damaged bytes
  // form, two entries with one path, an entry without parent or below a data
  // bundle, no root entry, a user that is not a string.
  VNErrorPtr load(const std::vector<uint8_t>& bytes);
  // The paths of the entries that the loaded cache marks to be listed
  // again, in cache order; fill_from_cloud_server lists them.
  const std::vector<Path>& get_paths_to_list_again() const { return list_again_; }
  // load of the file's bytes; a file that cannot be read is deleted.
  VNErrorPtr load_server_cache_file(const Path& file);
  // Downloads the cache to its local copy and loads it; the tree is left as
  // it was when the download fails.
  VNErrorPtr loadServerTreeCache();
  // The number in storage's time file and true; 0 and false when it
  // cannot be downloaded or read (or storage is empty).
  static std::pair<int64_t, bool> load_server_sync_time(const std::shared_ptr<RemoteStorage>& storage);
  // Writes value as the time file's local copy and uploads it to storage.
  static VNErrorPtr save_server_sync_time(const std::shared_ptr<RemoteStorage>& storage, uint64_t value);
  // Deletes both cache files on storage, as the listing of the data root
  // shows them; an absent one is no error, and a folder of such a name is
  // never deleted.
  static VNErrorPtr reset_server_cache(const std::shared_ptr<RemoteStorage>& storage);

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
  void clear_entries();
  // Drops entity, which add_entry appended last and nothing links to yet.
  void drop_newest_entry(const std::shared_ptr<SyncEntity>& entity);
  // Of the library scan: the time of the annotation of bundle, which is
  // among the deleted entries, or of each bundle below folder, which is,
  // into deleted_bundle_times_.
  void note_deleted_bundle(DataBundle& bundle);
  void note_deleted_folder(ProjectFolder& folder, int depth);
  void tell_scan_progress();
  // The server folder at path as the user knows it: its path, or for the
  // root the task's data directory.
  std::string shown_server_folder(const Path& path) const;
  // Replaces each entity the cache marked to be listed again, and each bundle
  // it holds from a lone copy of its annotation older than this computer's
  // photo, and what lies below them, by a listing of the server (outermost
  // first); the errors go to mErrors.
  void list_marked_entries_again();
  // Whether the listing of path's parent (made once per parent, kept in
  // parents) holds the folder path; nothing when that listing fails.
  std::optional<bool> parent_lists(const Path& path,
                                   std::map<std::string, std::shared_ptr<RemoteFolderContent>>& parents);
  // Scans and links each folder that a listing in parents holds and the
  // tree does not.
  void add_new_siblings_of_listed_again(
      const std::map<std::string, std::shared_ptr<RemoteFolderContent>>& parents);
  // One server folder as add_listed_remote_folder found it.
  struct ListedFolder {
    // Appended; empty after a failure of the server (recorded with
    // add_error) or with too_deep.
    std::shared_ptr<SyncEntity> entity;
    // The listing, for a plain or described folder to walk; else empty.
    std::shared_ptr<RemoteFolderContent> subfolders;
    // With check_depth: depth_error of the folder, which then has no entity
    // and was only listed.
    VNErrorPtr too_deep;
    // A plain folder that holds what a bundle leaves (a picture, the deletion
    // mark) or stands where a bundle was read before: its error should no
    // folder content lie below it (settle_torn_folder), its pictures and
    // the files listed at its top.
    VNErrorPtr torn;
    std::vector<Path> loose;
    std::vector<SyncEntityFile> seen;
  };
  // Once the walk below the folder of listed is done: a folder that holds
  // what a bundle leaves becomes the bundle whose annotation went, unless
  // holds_folder_content; then its pictures are loose files in it.
  void settle_torn_folder(const ListedFolder& listed, bool holds_folder_content);
  // Whether a described folder or a bundle with an id lies below folder.
  static bool holds_folder_content_below(const SyncEntity& folder);
  // Appends a loose file entity (mLooseFile, error as mListError) at file,
  // linked into folder.
  void add_loose_file(const std::shared_ptr<SyncEntity>& folder, const Path& file, const VNErrorPtr& error);
  // Whether the library holds a newer annotation of bundle's id, or the
  // state a newer record of bundle's server path or id whose library entry is gone.
  bool is_older_than_library_copy(const SyncEntity& bundle) const;
  // add_item_for_remote_folder for one folder only. What the server answers
  // for but cannot give (a folder it refuses to list, a description or an
  // annotation that cannot be downloaded or read, several annotations and
  // none named as the library's own, a name the sync keeps for itself, a
  // subfolder of a bundle that holds an annotation or a description) is an
  // entity with the error as mListError, so that nothing at or below it
  // changes on either side; a failure of the server itself is recorded with
  // add_error, naming the folder or the file.
  // was_bundle: server_path is named in add_item_for_remote_folder's
  // were_bundles.
  ListedFolder add_listed_remote_folder(const Path& server_path, bool check_depth, bool was_bundle = false);
  // Appends and counts the entity of the server entry at server_path that
  // carries error as mListError, with the files seen at its top.
  std::shared_ptr<SyncEntity> add_error_entity(const Path& server_path, int type, const VNErrorPtr& error,
                                               std::vector<SyncEntityFile> seen = {});
  // Whether the listed subfolder of folder is to be scanned: an unusable name
  // gives folder VNError_Cloud_UnsafeServerName as mListError. An unfinished
  // upload's folder is scanned into an entity with its refusal, never
  // deleted (SyncOwnedNames).
  bool take_remote_subfolder(SyncEntity& folder, const Path& subfolder);

  std::shared_ptr<RemoteStorage> storage_;  // empty: the current storage
  std::vector<std::shared_ptr<SyncEntity>> mEntries;
  // Path text -> the first entity of mEntries with that path.
  std::unordered_map<std::string, std::shared_ptr<SyncEntity>> index_;
  std::vector<Path> list_again_;  // of the loaded cache, see get_paths_to_list_again
  // Of take_library_knowledge: id -> newest library annotation time, the
  // server paths of the library's synced bundles, and server path (and id)
  // -> the recorded time of each state item whose library entry is gone.
  std::unordered_map<std::string, int64_t> library_bundle_times_;
  // Of the library scan: id -> newest annotation time of the bundles among
  // the deleted entries, which the scan leaves out. A version the user
  // deleted here is still this computer's copy of the photo.
  std::unordered_map<std::string, int64_t> deleted_bundle_times_;
  std::unordered_set<std::string> synced_bundles_;
  std::unordered_map<std::string, int64_t> recorded_times_, recorded_id_times_;
};
