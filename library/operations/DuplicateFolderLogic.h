#pragma once
// Duplicates bundles and whole folder trees next to their sources, depth
// first, with progress and error reports and a cancel flag that another
// thread may set. One object serves one run.
//
// Copies are built out of sight and published together (BundleBatch): a
// folder's copy is one hidden tree, renamed into place with everything
// copied into it when the run ends (a cancel or a failure publishes what is
// whole); selected bundles are published in batches. A crash leaves each
// copy whole and new, or absent.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/VNResult.h"
#include "library/operations/BundleBatch.h"

class DataBundle;
class DataEntity;
class DuplicateLogicCallback;
class ProjectFolder;

class DuplicateFolderLogic {
 public:
  // Appends entity to the selection and counts it; always succeeds.
  VNResult<void> add_entity(const std::shared_ptr<DataEntity>& entity);
  // Copies every selected entity into the folder that holds it (callback may be null).
  void duplicate_all(DuplicateLogicCallback* callback, bool stop_on_error);
  // Copies entity into target, folders with their content; false only when
  // a failure ends the run (with stop_on_error).
  bool duplicate_entity(DuplicateLogicCallback* callback, const std::shared_ptr<DataEntity>& entity,
                        const std::shared_ptr<ProjectFolder>& target, bool add_copy_tag, bool stop_on_error);
  // One bundle copy in target; without copy_annotations its elements and
  // cached renders go. Outside a run it is published at once.
  VNResult<std::shared_ptr<DataBundle>> duplicate_bundle(const std::shared_ptr<ProjectFolder>& target,
                                                         const std::shared_ptr<DataBundle>& source,
                                                         bool add_copy_tag);
  // The folder's own copy in target, without content, announced as created
  // once published (at once outside a run, with what it holds then).
  VNResult<std::shared_ptr<ProjectFolder>> duplicate_project_folder_nonrecursive(
      const std::shared_ptr<ProjectFolder>& source, const std::shared_ptr<ProjectFolder>& target, bool add_copy_tag);

  bool copy_annotations = true;
  BundleBatch::Flush flush = BundleBatch::Flush::file_system;  // how the copies wait for the disk
  int32_t bundles_found = 0;
  int32_t folders_found = 0;
  std::vector<std::shared_ptr<DataEntity>> entities;
  int32_t processed = 0;
  int32_t errors = 0;
  std::atomic<bool> cancel{false};  // the one field written from another thread

 private:
  // Runs step with a batch of its own unless a run's batch is active, then
  // publishes it and reports its failures.
  template <typename Step>
  auto in_batch(DuplicateLogicCallback* callback, Step step) -> decltype(step());
  bool copy_entity(DuplicateLogicCallback* callback, const std::shared_ptr<DataEntity>& entity,
                   const std::shared_ptr<ProjectFolder>& target, bool add_copy_tag, bool stop_on_error);
  VNResult<std::shared_ptr<ProjectFolder>> copy_folder_alone(const std::shared_ptr<ProjectFolder>& source,
                                                             const std::shared_ptr<ProjectFolder>& target,
                                                             bool add_copy_tag);
  // Publishes the run's batch; what fails counts as an error.
  void commit(DuplicateLogicCallback* callback);
  void progress(DuplicateLogicCallback* callback);
  void error(DuplicateLogicCallback* callback, const VNErrorPtr& error, bool counted);

  BundleBatch* batch_ = nullptr;  // the active run's
};
