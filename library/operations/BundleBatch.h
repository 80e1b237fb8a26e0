#pragma once
// New bundles and folders made together and made durable together: each is
// built out of sight (a StagedDirectory beside its target, or inside one of
// those), then commit synchronises the whole batch once, renames each into
// place, synchronises their folders and only then announces them as created.
// A crash at any instant leaves each entry either whole or absent. Made on
// the caller's stack; not shared between threads.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNError.h"

class DataEntity;
class StagedDirectory;
class VNLock;

class BundleBatch {
 public:
  // How commit waits for the disk: fsync of every file and directory made,
  // or one syncfs of the file system that holds them. For batches syncfs was
  // measured faster (bench/library_import, bench/library_duplicate); a single
  // bundle waits for its own files only.
  enum class Flush { each_file, file_system };
  // An entry that commit could not make durable or put in place (it is gone).
  struct Failure {
    std::shared_ptr<DataEntity> entity;
    VNErrorPtr error;
  };
  // An entry is published once its staging is renamed into place.
  static constexpr size_t kDefaultLimit = 32;

  explicit BundleBatch(Flush flush = Flush::file_system);
  // Discards what was never committed.
  ~BundleBatch();
  BundleBatch(const BundleBatch&) = delete;
  BundleBatch& operator=(const BundleBatch&) = delete;

  // Takes an entity built in staged (at its staging path), with the claim on
  // its target name, held until it is published. origin names the creator in
  // the announcement; an empty origin makes it silent.
  void add_staged(std::unique_ptr<StagedDirectory> staged, const std::shared_ptr<DataEntity>& entity,
                  const std::string& origin, const std::shared_ptr<VNLock>& claim);
  // Takes an entity built directly inside the staging of an entry added before.
  void add_inside(const std::shared_ptr<DataEntity>& entity, const std::string& origin,
                  const std::shared_ptr<VNLock>& claim);
  // Whether directory is, or lies inside, the staging of a pending entry.
  bool is_staging(const Path& directory) const;
  // Entries added and not yet committed.
  size_t pending() const { return entries_.size(); }
  // Whether pending entries with staging directories of their own reached the limit.
  bool is_full() const { return staged_count_ >= limit; }

  // Synchronises, publishes and announces the pending entries, in the order
  // they were added; what fails is removed and recorded among the failures.
  void commit();
  // The failures recorded since the last call.
  std::vector<Failure> take_failures();

  size_t limit = kDefaultLimit;  // staged entries per commit, for callers that commit as they go

 private:
  struct Entry;
  VNErrorPtr flush_staged();
  void fail_all(const VNErrorPtr& error);

  Flush flush_;
  std::vector<std::unique_ptr<Entry>> entries_;
  size_t staged_count_ = 0;
  std::vector<Failure> failures_;
};
