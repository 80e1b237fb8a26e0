#pragma once
// Sync entity trees for the planning tests, made without disk: each entity
// is given by its path, kind, id and time, and linked to the entity of its
// parent path, which must be added first. The root (empty path) comes first.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cloud/synctree/SyncEntityTree.h"

class SyncTreeBuilder {
 public:
  // A tree holding only a plain root folder.
  SyncTreeBuilder();

  // A folder at path; with id, a described one.
  SyncTreeBuilder& folder(const std::string& path, const std::string& id = "", int64_t timestamp = 0);
  // A data bundle at path with an image and an annotation file.
  SyncTreeBuilder& bundle(const std::string& path, const std::string& id, int64_t timestamp);
  // The users that may sync the entity at path (default: anybody).
  SyncTreeBuilder& users(const std::string& path, std::vector<std::string> ids);
  // Marks the entity at path as not read in full.
  SyncTreeBuilder& unreadable(const std::string& path);

  // The entity at path (must exist).
  std::shared_ptr<SyncEntity> at(const std::string& path) const;
  SyncEntityTree& tree() { return tree_; }

 private:
  SyncTreeBuilder& add(const std::string& path, int type, const std::string& id, int64_t timestamp);
  SyncEntityTree tree_;
};
