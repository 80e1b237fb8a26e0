#pragma once
// Whether a synced entry that is absent on one side may be deleted on the
// other. Its absence proves it gone only when that side listed the entry's
// parent without it (on the server, a folder above it that reads as a photo
// again, listed without a subfolder on the way to it, counts too) and no
// entry there that could not be read may be the
// same one renamed or moved: one of a kind it could have become, first met
// after the run that last synced the entry (a server folder of a name the
// sync keeps, which the scan never walks, whenever met; a folder that went
// dark since, or can be listed again, is met anew), that still holds what a
// rename keeps (a bundle's picture, a folder's subfolder of a child's name,
// a child among the library's deleted entries too, at any depth in a folder
// the scan never walked), a folder that cannot be listed at all, or a
// bundle with a subfolder, new since, that another photo or folder was
// moved into or that holds what a move keeps, or with an older
// one that holds a folder of the entry's server name at any depth (or, of
// any age, the entry's own id at any depth: a move that renamed it); or,
// however long it failed, a folder that holds below it the entry's own id
// (a move took it along), or right in it a child's of a folder entry (the
// entry renamed, its description unreadable), or a folder the device synced
// that cannot be listed now (or one met dark since a synced folder went from
// that side, which may be that one renamed); or, on the server, a subfolder
// with a picture in a bundle that reads (a photo moved in that lost its
// annotation there, which the bundle's sync leaves alone as litter), by the
// same test as a bundle's subfolder that cannot be read. An entry
// still at its recorded place under its own id below a folder that cannot be
// read is not gone, wherever the run paired it. Another photo of an id of
// its own at its place proves nothing by itself. A user's own
// deletion in the library is proof by itself. The same evidence tells the
// plan when a bundle pushed as new could be one the server holds unreadable.
// Used by the plan on the sync worker thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "cloud/sync/SyncStateItem.h"

struct RemoteFolderContent;
class RemoteStorage;
class SyncEntity;
class SyncEntityTree;
class SyncStateDatabase;
class TwoWaySyncAction;

class DeletionProof {
 public:
  // What keeps a deletion back: the error to name at every run, and for a
  // change of kind, or another photo of an id of its own at the entry's
  // place, the path of the other side's namesake, whose own record waits too.
  struct HeldBack {
    VNErrorPtr error;
    std::optional<Path> namesake;
  };

  // Over the run's two trees and state. library_root: the library's
  // directory (unset: no directory is looked at); storage: lists a server
  // entry that could not be read when its scan kept none of its content.
  DeletionProof(const SyncEntityTree& local, const SyncEntityTree& remote, std::shared_ptr<SyncStateDatabase> state,
                std::optional<Path> library_root, std::shared_ptr<RemoteStorage> storage);

  // For a DELETE_LOCAL of an entry absent on the server, or a DELETE_REMOTE
  // of one absent in the library: empty when the deletion is proven. A
  // PUSH_NEW of a synced bundle absent on the server (changed here since)
  // asks the same: unproven, the server may hold it moved, and pushed again
  // it would stand twice there. (A folder made again at its old place for
  // new content holds no photo twice.)
  static bool pushes_what_the_server_lost(const TwoWaySyncAction& action);
  std::optional<HeldBack> check(const TwoWaySyncAction& action) const;

  // Whether entity is a folder whose listing failed, which could hold anything.
  static bool is_unlistable(const SyncEntity& entity);
  // The server or library paths whose first meeting tells when the error
  // entity appeared: its own, and for a bundle its subfolders (among them
  // the one another photo or folder was moved into), which may come long
  // after the bundle itself failed. Of a readable server bundle, its
  // subfolders that hold a picture.
  static std::vector<Path> met_paths(const SyncEntity& error);

  // For a library bundle pushed as new: the server path of an entry that
  // cannot be read and could be the same photo, moved in the library since.
  // That is the server entry a record names whose library place is empty
  // now, and which holds a file of the name of one of the bundle's pictures
  // (or reads as a folder now with such a picture loose in it), or lies at
  // or below a folder that cannot be listed under the bundle's name, or
  // reads as a bare folder with such a picture under the bundle's id, or
  // whose server place is gone from the server without proof (under the
  // bundle's name, or by its id when that record's bundle is among the
  // deleted entries here: a copy of it): then the entry that holds that
  // proof back. For one recorded (pushed as a newcomer: another photo took
  // its record's server place), the entry that holds its record's deletion back.
  // library_place gives the library path the plan pairs with a server path
  // (through a folder another system renamed there). Empty when there is none.
  std::optional<Path> unreadable_origin(const SyncEntity& pushed,
                                        const std::function<Path(const Path&)>& library_place) const;

 private:
  std::optional<HeldBack> check_side(const SyncEntity& entry, const SyncStateItem& item, bool gone_on_server) const;
  // Whether the error entity suspect could be entry, renamed or moved.
  bool could_be(const SyncEntity& suspect, const SyncEntity& entry, const SyncStateItem& item, bool on_server) const;
  // Whether the server bundle that reads now where a folder above the gone
  // entry stood (its annotation back) lists no subfolder on the way to it:
  // the entry went from there as from any folder listed without it.
  bool bundle_lacks_way_to(const SyncEntity& bundle, const Path& gone) const;
  // The subfolder of the bundle that may be the entry moved in or hold it:
  // one first met after the entry was last synced by what a move keeps, an
  // older one by a folder of the entry's server name below it.
  std::optional<Path> moved_into(const SyncEntity& bundle, const SyncEntity& entry, const SyncStateItem& item,
                                 bool on_server) const;
  // The entry that could not be read and may be the entry gone from its
  // place: an error entity of that side, or on the server a subfolder with
  // a picture in a readable bundle (a photo moved in that lost its annotation).
  std::optional<Path> holder_of_gone(const SyncEntity& entry, const SyncStateItem& item, bool on_server) const;
  // The subfolder of the server bundle that may be another photo moved in
  // whose annotation went: one gone from its server place that the library
  // still holds. Deleted with the bundle, that photo would be lost.
  std::optional<Path> photo_moved_into(const SyncEntity& bundle) const;
  // Whether an annotation (for a folder entry: a description) of entry's id
  // lies in the server folder top or at any depth below it, as far as the
  // listings go: the entry moved in, however it was renamed; or one whose id
  // cannot be read, beside what such a move keeps.
  bool id_listed_below(const Path& top, const SyncEntity& entry) const;
  // Whether content, a server listing, holds what a move of entry keeps
  // inside: the bundle's picture by name, or a folder of one of its children.
  static bool holds_picture_or_child_of(const RemoteFolderContent& content, const SyncEntity& entry);
  // Whether the server folder subfolder holds at its top what a move of
  // entry keeps (its name, its picture, a child's name), an annotation or a
  // description, or cannot be listed.
  bool holds_what_a_move_keeps(const Path& subfolder, const SyncEntity& entry) const;
  // The subfolders of a bundle with an error: those the scan saw, and the
  // one another photo or folder was moved into. None for a folder.
  static std::vector<Path> subfolders_of(const SyncEntity& bundle);
  // Whether the sync state records folder at its place on that side, or
  // folder, met first after the last sync of a synced folder now absent on
  // that side, could be that one renamed while it cannot be read.
  bool synced_here(const SyncEntity& folder, bool on_server) const;
  // Whether the scan read an entry of entry's kind and id at any depth below
  // the folder suspect (the entry moved along with a folder above it), or
  // without deep right in it.
  static bool holds_id_below(const SyncEntity& suspect, const SyncEntity& entry, bool deep = true);
  // The file and subfolder names the suspect holds, as far as known.
  bool holds_file(const SyncEntity& suspect, const std::string& name, bool on_server) const;
  bool holds_folder(const SyncEntity& suspect, const std::string& name, bool on_server) const;
  // Whether the server listing of suspect, made when its scan kept none of
  // its content, holds a file (folder: a subfolder) of the name, or could:
  // at its top for a bundle, at any depth for a folder (for one of a name
  // the sync keeps, what the scan kept below its top, if it kept any).
  bool listing_holds(const SyncEntity& suspect, const std::string& name, bool folder) const;
  // Whether the server listing of the folder top holds a file (folder: a
  // subfolder) of the name, or could (a listing failed, or too many were
  // needed): at its top, or with walk at any depth. False without a storage.
  bool listed_below_holds(const Path& top, const std::string& name, bool folder, bool walk) const;
  // Whether what the scan kept below suspect's top holds a file (folder: a
  // subfolder) of the name, at any depth.
  static bool kept_below(const SyncEntity& suspect, const std::string& name, bool folder);
  // The server listing of folder, made once per proof (its error when it
  // failed); empty without a storage.
  std::shared_ptr<RemoteFolderContent> listing(const Path& folder) const;
  // The names of the subfolders of the library's folder on disk, deleted
  // entries among them; listed once per proof. Needs a library root.
  const std::vector<std::string>& library_subfolders(const Path& folder) const;
  // The listings one suspect may take before what is left counts as unknown.
  static constexpr int kMaxSuspectListings = 64;
  // Whether the library's entry at path, or a folder above it, is marked deleted.
  bool deleted_by_user(const Path& path) const;
  // The id of the bundle at the library's path that is among the deleted entries, if any.
  std::optional<std::string> trashed_bundle_id(const Path& path) const;

  const SyncEntityTree& local_;
  const SyncEntityTree& remote_;
  std::shared_ptr<SyncStateDatabase> state_;
  std::optional<Path> library_root_;
  std::shared_ptr<RemoteStorage> storage_;
  // The entities of each side that could not be read.
  std::vector<std::shared_ptr<SyncEntity>> local_errors_;
  std::vector<std::shared_ptr<SyncEntity>> remote_errors_;
  // The server's readable bundles with a subfolder that holds a picture.
  std::vector<std::shared_ptr<SyncEntity>> remote_pictured_;
  mutable std::map<std::string, std::shared_ptr<RemoteFolderContent>> listed_;
  // Server annotation or description path -> its id, read once per proof.
  mutable std::map<std::string, std::optional<std::string>> ids_read_;
  // Name -> server path of the records whose library place is empty and
  // whose server place lies below a folder that cannot be listed; made once.
  mutable std::optional<std::multimap<std::string, Path>> hidden_records_;
  // Id -> the server entry of each record whose library place is empty and
  // whose server place reads as a bare folder (no description, no id); made once.
  mutable std::optional<std::multimap<std::string, std::shared_ptr<SyncEntity>>> bare_records_;
  // Name -> the records whose library place is empty and whose server place
  // the server's tree does not hold; made once.
  mutable std::optional<std::multimap<std::string, SyncStateItem>> vanished_records_;
  // Library folder path -> the names of its subfolders on disk, listed once.
  mutable std::map<std::string, std::vector<std::string>> library_subfolders_;
  // (side, path) of a folder that cannot be read -> whether synced_here, reckoned once.
  mutable std::map<std::pair<bool, std::string>, bool> synced_here_;
};
