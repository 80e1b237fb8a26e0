#pragma once
// A small library entity for the tests of the shared entity code: it keeps
// its path, title and numbers in memory, like the real entities keep theirs
// in their files.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/core/VNError.h"
#include "library/storage/DataEntity.h"

class StubEntity : public DataEntity {
 public:
  explicit StubEntity(Path path, std::string title = "", bool bundle = true)
      : path_(std::move(path)), title_(std::move(title)), bundle_(bundle) {}

  void set_access_rights(const AccessRights& rights) override {
    ++access_stores;
    if (!bundle_) access_ = rights;
  }
  const AccessRights& get_access_rights() override { return access_; }
  void rebase_path(const Path& old_base, const Path& new_base) override {
    rebase_calls.emplace_back(old_base, new_base);
    path_ = path_.rebase(old_base, new_base);
  }
  void set_path(const Path& path) override { path_ = path; }
  bool is_data_bundle() override { return bundle_; }
  Path get_path() override { return path_; }
  int64_t get_creation_time() override { return creation_time; }
  DateTime get_creation_timestamp() override { return DateTime(); }
  std::string get_title() override { return title_; }
  VNErrorPtr set_title(const std::string& title) override;
  VNResult<std::shared_ptr<ProjectFolder>> get_parent_folder() override {
    return VNResult<std::shared_ptr<ProjectFolder>>(std::shared_ptr<ProjectFolder>());
  }
  VNErrorPtr set_number(int32_t n) override {
    number = n;
    numbered = true;
    return VNErrorPtr();
  }
  VNErrorPtr remove_number() override {
    numbered = false;
    return VNErrorPtr();
  }
  int32_t get_number() override { return number; }
  bool has_numbering_number() override { return numbered; }
  VNErrorPtr delete_from_disk() override {
    ++deletions;
    return VNErrorPtr();
  }
  std::vector<std::shared_ptr<EntityTemplate>> get_enabled_templates() override { return enabled_templates; }

  int64_t creation_time = 0;
  int32_t number = 0;
  bool numbered = false;
  int deletions = 0;
  int access_stores = 0;
  // set_title fails once this many calls succeeded (-1: never).
  int title_writes_left = -1;
  std::vector<std::pair<Path, Path>> rebase_calls;
  std::vector<std::shared_ptr<EntityTemplate>> enabled_templates;

 private:
  Path path_;
  std::string title_;
  bool bundle_;
  AccessRights access_ = AccessRights::default_list();
};
