#pragma once
// An image bundle folder whose annotation cannot be read, as the library dock
// lists it: a tile without an entity. It stands for that folder when the
// user deletes or moves it, so that the folder goes the way of any bundle
// (the same company policy, locks and announcements) without its annotation
// being read or written: the title is the folder's name, there is no number,
// and its deletion time is kept in a BundleDeletionMark beside the
// annotation. Made for one action (a delete, a move, a restore, a purge);
// never put in the entity cache.

#include <memory>
#include <string>

#include "base/core/Path.h"
#include "library/storage/AccessRights.h"
#include "library/storage/DataEntity.h"

class UnreadableBundle : public DataEntity {
 public:
  // The bundle folder at path.
  explicit UnreadableBundle(const Path& path);
  ~UnreadableBundle() override;

  // Whether entity is an unreadable bundle.
  static bool is_unreadable(const std::shared_ptr<DataEntity>& entity);

  // --- DataEntity, as the base describes them unless said here
  void rebase_path(const Path& old_base, const Path& new_base) override;
  void set_path(const Path& path) override;
  bool is_data_bundle() override { return true; }
  Path get_path() override { return path_; }
  // No capture time can be read: 0, and the default date.
  int64_t get_creation_time() override { return 0; }
  DateTime get_creation_timestamp() override { return DateTime(); }
  // The folder's name.
  std::string get_title() override { return path_.get_last_part(); }
  // Nothing to store: the title is the folder's name, so that a move that
  // numbers the name numbers the title with it.
  VNErrorPtr set_title(const std::string& title) override;
  VNResult<std::shared_ptr<ProjectFolder>> get_parent_folder() override;
  // Refused with VNError_DataBundle_CannotWriteVNM: the number lives in the annotation.
  VNErrorPtr set_number(int32_t number) override;
  VNErrorPtr remove_number() override;
  int32_t get_number() override { return 0; }
  bool has_numbering_number() override { return false; }
  // Written to or, for 0, removed from the bundle's BundleDeletionMark.
  VNErrorPtr set_deletion_timestamp(int64_t seconds) override;
  // Read from the bundle's BundleDeletionMark; 0 without one.
  int64_t get_deletion_timestamp() override;
  // Removes the folder with its content; VNError_DataBundle_CannotDelete on failure.
  VNErrorPtr delete_from_disk() override;
  // Ignored: a bundle has the single default entry.
  void set_access_rights(const AccessRights& rights) override;
  const AccessRights& get_access_rights() override { return access_; }

 private:
  Path path_;
  AccessRights access_;
};
