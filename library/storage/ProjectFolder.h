#pragma once
// A directory of the image library that holds data bundles and further
// project folders, described by its folder description file (".ifd"). Folders
// are shared through the entity cache: one directory, one object.
//
// Opening, creating, renaming, re-pathing and deleting run under one
// process-wide recursive mutex; reading and writing a description take none
// (callers hold path locks), and listing holds one path lock at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "base/files/FileStamp.h"
#include "library/storage/DataEntity.h"
#include "library/storage/FolderContentEntry.h"

class VNLock;

class IFDFile;

class ProjectFolder : public DataEntity {
 public:
  enum class IFDState : int32_t { Empty = 0, InSync = 1, Modified = 2, ParseFailed = 3, NotRead = 4 };

  // The name of descriptions made by the program.
  static const char* const default_ifd_filename;  // "project.ifd"

  ProjectFolder();
  ~ProjectFolder() override;

  // The folder at a directory, from the entity cache or loaded and cached.
  // With write_missing a directory without description gets "project.ifd".
  static VNResult<std::shared_ptr<ProjectFolder>> open(const Path& path, bool write_missing);
  // As open, for a walk that must see the disk as it is now (the sync's): a
  // cached folder whose directory or description file another program
  // replaced or changed since it was read or written here (a file manager's
  // copy of another folder put at its place) is loaded again first, unless
  // its description holds changes not yet written.
  static VNResult<std::shared_ptr<ProjectFolder>> open_current(const Path& path);
  // open of the parent directory of folder.
  static VNResult<std::shared_ptr<ProjectFolder>> open_parent(ProjectFolder& folder, bool write_missing);
  // Makes the directory (its parent must exist; an existing one fails) and its
  // description with the given title, and caches the folder.
  static VNResult<std::shared_ptr<ProjectFolder>> create(const Path& path, const std::string& folder_name);

  // (Re)fills this object from a directory.
  VNResult<void> load(const Path& path, bool write_missing);
  // Writes the description when it was modified; refuses while the file on
  // disk could not be parsed.
  VNResult<void> save();
  // Writes the description file now (compressed, safe write). Refused with
  // VNError_ProjectFolder_CannotWriteIFD while the file on disk could not be
  // parsed, so that a default description never replaces it.
  VNResult<void> write_ifd();
  // A fresh default description: title the directory's name, created now, a new id.
  void create_default_ifd();
  // Renames the directory within its parent; the title stays.
  VNResult<void> rename_folder(const std::string& new_name);

  // The shared description; empty only after a load that found none usable.
  std::shared_ptr<IFDFile> get_ifd() { return ifd_; }
  std::shared_ptr<const IFDFile> get_ifd_const() const { return ifd_; }
  IFDState get_ifd_state() const { return state_; }
  // Marks the description (e.g. Modified after changing it). A folder whose
  // file could not be parsed stays ParseFailed until it is loaded again.
  void set_ifd_state(IFDState state);
  // The description file in use.
  const Path& get_ifd_path() const { return ifd_path_; }

  // The project folders and data bundles in the subdirectories of directory,
  // in directory order, each opened through the cache under a
  // "lock:folder-content" path lock. Subdirectories that are neither, or that
  // are locked against reading, are left out; failures stay in their entries.
  // Locks in disregard (the caller's own) do not keep an entry out.
  static VNResult<std::vector<FolderContentEntry>> list_folder_content(
      const Path& directory, const std::vector<std::weak_ptr<VNLock>>& disregard = {});
  static VNResult<std::vector<FolderContentEntry>> get_content(ProjectFolder& folder);
  // As get_content, each bundle opened with DataBundle::open_complete.
  static VNResult<std::vector<FolderContentEntry>> get_complete_content(ProjectFolder& folder);
  // The titles of the entries that opened, in listing order.
  static VNResult<std::vector<std::string>> list_content_titles(const Path& directory);
  static VNResult<std::vector<std::string>> get_content_titles(ProjectFolder& folder);
  // The number for new content of folder: the content start when no entry
  // that is not deleted has a number, else the next step of the content
  // numbering above the largest such number (at most the 32-bit maximum).
  static VNResult<int32_t> next_content_number(ProjectFolder& folder);

  // --- DataEntity
  void set_access_rights(const AccessRights& rights) override;
  const AccessRights& get_access_rights() override;
  void rebase_path(const Path& old_base, const Path& new_base) override;
  VNErrorPtr reload() override;
  void set_path(const Path& path) override;
  bool is_data_bundle() override { return false; }
  Path get_path() override { return folder_path_; }
  int64_t get_creation_time() override;
  DateTime get_creation_timestamp() override;
  std::string get_title() override;
  VNErrorPtr set_title(const std::string& title) override;
  VNResult<std::shared_ptr<ProjectFolder>> get_parent_folder() override;
  VNErrorPtr set_number(int32_t number) override;
  VNErrorPtr remove_number() override;
  int32_t get_number() override;
  bool has_numbering_number() override;
  VNErrorPtr set_deletion_timestamp(int64_t seconds) override;
  int64_t get_deletion_timestamp() override;
  VNErrorPtr delete_from_disk() override;
  bool has_template() override;
  std::vector<std::shared_ptr<EntityTemplate>> get_templates() override;
  std::vector<std::shared_ptr<EntityTemplate>> get_enabled_templates() override;
  bool set_template(const std::shared_ptr<const EntityTemplate>& tmpl) override;
  void remove_all_templates() override;
  void remove_template(const std::string& id) override;

 private:
  // list_folder_content, the bundles opened whole when complete_bundles.
  static VNResult<std::vector<FolderContentEntry>> list_content(const Path& directory,
                                                                const std::vector<std::weak_ptr<VNLock>>& disregard,
                                                                bool complete_bundles);
  // The error of a write attempted without a usable description.
  VNErrorPtr refused_write_error() const;
  // Keeps what the directory and the description file are now.
  void take_disk_stamps();
  // Whether another program replaced the directory or changed the
  // description file since, and the description holds nothing unwritten.
  bool stale_on_disk() const;

  std::shared_ptr<IFDFile> ifd_;
  Path ifd_path_;
  Path folder_path_;
  IFDState state_ = IFDState::Empty;
  // Why the description file on disk could not be parsed; writes are refused while set.
  VNErrorPtr parse_error_;
  // What the directory and the description file were when last read or written here.
  FileStamp directory_stamp_, ifd_stamp_;
};

// What a directory holds: a data bundle when a regular file's name ends in
// ".vnm" (any letter case, also as a "-bkp" backup left by an older run), else
// a project folder when one ends in ".ifd" (the same way), else neither.
VNResult<DirectoryKind> classify_directory(const Path& directory);
