#pragma once
// Duplicates bundles and whole folder trees next to their sources, depth
// first, with progress and error reports and a cancel flag that another
// thread may set. One object serves one run.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/VNResult.h"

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
  // One bundle copy in target; without copy_annotations its elements and cached renders go.
  VNResult<std::shared_ptr<DataBundle>> duplicate_bundle(const std::shared_ptr<ProjectFolder>& target,
                                                         const std::shared_ptr<DataBundle>& source,
                                                         bool add_copy_tag);
  // The folder's own copy in target, without content, announced as created.
  VNResult<std::shared_ptr<ProjectFolder>> duplicate_project_folder_nonrecursive(
      const std::shared_ptr<ProjectFolder>& source, const std::shared_ptr<ProjectFolder>& target, bool add_copy_tag);

  bool copy_annotations = true;
  int32_t bundles_found = 0;
  int32_t folders_found = 0;
  std::vector<std::shared_ptr<DataEntity>> entities;
  int32_t processed = 0;
  int32_t errors = 0;
  std::atomic<bool> cancel{false};  // the one field written from another thread

 private:
  void progress(DuplicateLogicCallback* callback);
  void error(DuplicateLogicCallback* callback, const VNErrorPtr& error, bool counted);
};
