#pragma once
// One folder or data bundle of one side of a two-way sync: what the sync
// compares with the other side. A plain record handed around as a shared
// pointer; built and used on the sync worker thread only, so it has no lock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "cloud/synctree/SyncEntityFile.h"

class DataBundle;
struct CompanyAccessSnapshot;

class SyncEntity {
 public:
  // The values of mType.
  static constexpr int kTypeFolder = 0;
  static constexpr int kTypeDataBundle = 1;
  // The user list of an entity that anybody may sync.
  static constexpr const char* kAnybody = "anybody";
  // MIME types of the annotation file and the folder description file.
  static constexpr const char* kAnnotationMime = "application/vnd.ostrelk.vindral.vnm";
  static constexpr const char* kFolderDescriptionMime = "application/vnd.ostrelk.vindral.ifd";

  // The entity of bundle at the entity path path; empty when the bundle is
  // marked deleted. A bundle whose elements cannot be read keeps its entity,
  // with the elements' error as mListError (its referenced files are unknown).
  static std::shared_ptr<SyncEntity> create_item_for_local_data_bundle(const std::shared_ptr<DataBundle>& bundle,
                                                                        const Path& path);
  // The data bundle entity of the single-image document file; path is the
  // entity path with the ending ".vni", which the entity's path drops. Empty
  // when the document cannot be opened.
  static std::shared_ptr<SyncEntity> create_item_for_local_vni_file(const Path& file, const Path& path);

  // Whether user may sync this entity under the company access rules of
  // access (a copy taken once per run, never the live preferences).
  bool is_user_allowed(const CompanyAccessSnapshot& access, const std::string& user) const;
  // Whether this is a readable photo of a known id other than id (when id
  // is known): another photo than the one a record of that id names.
  bool is_photo_other_than(const std::string& id) const;
  // "image  local path: <path> title: <title>" (or "folder local path: ...").
  std::string get_description() const;
  // One aligned log line: kind, title (45 wide), id (36 wide), " ts:" and
  // the timestamp (10 wide), path. Widths count characters, not bytes.
  std::string get_log_row() const;
  // The entity as one compact entry object of the server directory cache
  // (members in byte order, no content, no links); a text that is not UTF-8
  // also in its bytes form (SyncStateJsonText.h), and "list-again" for an
  // entity with mListError, which a reader of the cache lists anew. Sets
  // needs_second_version when it wrote either, which the first version of
  // the cache does not know (never clears it).
  std::string get_entry_json(bool& needs_second_version) const;

  int mType = kTypeFolder;    // kTypeFolder or kTypeDataBundle
  bool mHasIFD = false;       // a folder with a folder description file
  // mHasIFD and that description is a default nobody changed (see
  // UntouchedDescription); only known from a read description, never cached.
  bool mUntouchedDescription = false;
  Path mPath;                 // place relative to the sync root, equal on both sides
  std::string mId;            // annotation or description id; empty for plain folders
  std::string mTitle;         // image title, folder name or the last path part
  int64_t mTimestamp = 0;     // last modification, seconds since the Unix epoch
  Path mThumbnail;            // only carried: never opened or uploaded by the sync
  bool mHasThumbnail = false; // mThumbnail is set
  std::vector<std::string> mUsersWithSyncAccess;  // user ids that may read the folder
  std::vector<SyncEntityFile> mFiles;             // the entity's files, in transfer order
  // Why the entity could not be read in full (its listing, its elements or a
  // name of it); empty when it was. The planning touches nothing at or below it.
  VNErrorPtr mListError;
  // What the server scan saw of an entity with mListError, for telling
  // whether it could be an entry that went missing elsewhere: mType is the
  // kind it looked like, mFiles names the files at its top (no content,
  // none read) and mChildren holds its listed subfolders. mUnlistable: its
  // own listing failed, so it could hold anything (mFiles and mChildren
  // are empty).
  bool mUnlistable = false;
  // The stamp its parent's listing gave the folder (RemoteFolderContent):
  // a dark folder whose stamp changed may have taken in an entry since.
  // Empty when unknown; never cached.
  std::string mFolderStamp;
  // The subfolders at the top of a server bundle with mListError, which the
  // scan does not walk: a photo or folder moved in since it failed may be
  // an entry gone from elsewhere. Of a readable server bundle, those with a
  // picture right in them (litter, or a photo moved in without its
  // annotation). Never cached.
  std::vector<Path> mSubfolders;
  // A file standing alone in a server folder (a picture without a bundle, a
  // description that cannot be read): an entity carrying mListError at the
  // file's path, named at every run and never synced; mFiles holds the file.
  bool mLooseFile = false;
  // A server folder into which no description may be written (it holds
  // loose pictures, or its own description cannot be read): the planning
  // neither pushes nor pulls its description.
  bool mTakesNoDescription = false;
  std::weak_ptr<SyncEntity> mParent;                 // the containing folder entity
  std::vector<std::weak_ptr<SyncEntity>> mChildren;  // contained entities, in order of adding
};
