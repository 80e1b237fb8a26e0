#include "library/operations/DuplicateFolderLogic.h"

#include "base/core/StringUtils.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/StagedDirectory.h"
#include "base/files/UniqueFilenameGenerator_AppendNumber.h"
#include "base/i18n/TranslationPool.h"
#include "base/locks/ChangeOperation.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/BundleBatch.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/DuplicateLogicCallback.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/FolderContentEntry.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/ProjectFolderErrors.h"
#include "library/storage/RemnantSweep.h"

VNResult<void> DuplicateFolderLogic::add_entity(const std::shared_ptr<DataEntity>& entity) {
  entities.push_back(entity);
  if (std::dynamic_pointer_cast<DataBundle>(entity)) ++bundles_found;
  else if (std::dynamic_pointer_cast<ProjectFolder>(entity)) ++folders_found;
  return VNResult<void>();
}

void DuplicateFolderLogic::progress(DuplicateLogicCallback* callback) {
  if (callback) callback->on_progress(processed, errors, bundles_found + folders_found);
}

void DuplicateFolderLogic::error(DuplicateLogicCallback* callback, const VNErrorPtr& err, bool counted) {
  if (counted) ++errors;
  if (callback) callback->on_error(err);
}

void DuplicateFolderLogic::commit(DuplicateLogicCallback* callback) {
  batch_->commit();
  for (const BundleBatch::Failure& failure : batch_->take_failures()) error(callback, failure.error, true);
}

template <typename Step>
auto DuplicateFolderLogic::in_batch(DuplicateLogicCallback* callback, Step step) -> decltype(step()) {
  if (batch_) return step();
  // The whole operation lists each folder it copies into once.
  RemnantSweep::Scope sweep;
  BundleBatch own(flush);
  batch_ = &own;
  auto result = step();
  commit(callback);
  batch_ = nullptr;
  return result;
}

void DuplicateFolderLogic::duplicate_all(DuplicateLogicCallback* callback, bool stop_on_error) {
  in_batch(callback, [&] {
    for (const auto& entity : entities) {
      if (cancel.load()) return 0;
      auto parent = entity->get_parent_folder();
      if (!parent.ok()) {
        error(callback, parent.get_error(), false);
        if (stop_on_error) return 0;
        continue;
      }
      if (!copy_entity(callback, entity, parent.value(), true, stop_on_error) && stop_on_error) return 0;
      // Between entities no hidden tree is half filled.
      if (batch_->is_full()) commit(callback);
    }
    return 0;
  });
}

bool DuplicateFolderLogic::duplicate_entity(DuplicateLogicCallback* callback, const std::shared_ptr<DataEntity>& entity,
                                            const std::shared_ptr<ProjectFolder>& target, bool add_copy_tag,
                                            bool stop_on_error) {
  return in_batch(callback, [&] { return copy_entity(callback, entity, target, add_copy_tag, stop_on_error); });
}

bool DuplicateFolderLogic::copy_entity(DuplicateLogicCallback* callback, const std::shared_ptr<DataEntity>& entity,
                                       const std::shared_ptr<ProjectFolder>& target, bool add_copy_tag,
                                       bool stop_on_error) {
  if (auto bundle = std::dynamic_pointer_cast<DataBundle>(entity)) {
    auto copy = duplicate_bundle(target, bundle, add_copy_tag);
    if (!copy.ok()) {
      error(callback, copy.get_error(), true);
      if (stop_on_error) return false;
    }
    ++processed;
    progress(callback);
    return true;
  }
  auto folder = std::dynamic_pointer_cast<ProjectFolder>(entity);
  if (!folder) {
    progress(callback);
    return true;
  }
  auto copy = duplicate_project_folder_nonrecursive(folder, target, add_copy_tag);
  if (!copy.ok()) {
    error(callback, copy.get_error(), true);
    if (stop_on_error) return false;
    ++processed;
    progress(callback);
    return true;
  }
  ++processed;
  std::vector<std::shared_ptr<DataEntity>> children;
  auto content = ProjectFolder::get_content(*folder);
  if (!content.ok()) {
    error(callback, content.get_error(), true);
    if (stop_on_error) return false;
  } else {
    for (const FolderContentEntry& entry : content.value()) {
      if (cancel.load()) return true;
      if (entry.error) {
        error(callback, entry.error, true);
        if (stop_on_error) return false;
        continue;
      }
      if (entry.kind == DirectoryKind::Bundle && entry.entity) {
        ++bundles_found;
        children.push_back(entry.entity);
      } else if (entry.kind == DirectoryKind::Folder && entry.entity) {
        ++folders_found;
        children.push_back(entry.entity);
      }
    }
  }
  for (const auto& child : children) {
    if (cancel.load()) return true;
    if (!copy_entity(callback, child, copy.value(), false, stop_on_error) && stop_on_error) return false;
  }
  progress(callback);
  return true;
}

VNResult<std::shared_ptr<DataBundle>> DuplicateFolderLogic::duplicate_bundle(
    const std::shared_ptr<ProjectFolder>& target, const std::shared_ptr<DataBundle>& source, bool add_copy_tag) {
  return in_batch(nullptr, [&]() -> VNResult<std::shared_ptr<DataBundle>> {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = target;
    logic.batch = batch_;
    return logic.import_copy_of_bundle(source, add_copy_tag, copy_annotations);
  });
}

VNResult<std::shared_ptr<ProjectFolder>> DuplicateFolderLogic::duplicate_project_folder_nonrecursive(
    const std::shared_ptr<ProjectFolder>& source, const std::shared_ptr<ProjectFolder>& target, bool add_copy_tag) {
  return in_batch(nullptr, [&] { return copy_folder_alone(source, target, add_copy_tag); });
}

VNResult<std::shared_ptr<ProjectFolder>> DuplicateFolderLogic::copy_folder_alone(
    const std::shared_ptr<ProjectFolder>& source, const std::shared_ptr<ProjectFolder>& target, bool add_copy_tag) {
  const std::string title = source->get_title();
  const std::string tag = add_copy_tag ? translate("filename-copy-tag") : std::string();
  std::string valid = make_valid_filename(title, FilenameRules_Linux, 2);
  UniqueFilenameGenerator_AppendNumber generator;
  generator.set_suffix(tag);
  generator.set_base_name(valid, true);
  auto free = generate_unique_filename(target->get_path(), generator);
  if (!free.ok()) {
    auto e = std::make_shared<VNError_ProjectFolder_CannotCreate>(title);
    e->set_cause(free.get_error());
    return VNErrorPtr(e);
  }
  std::string decorated = title;
  const std::string new_title = generator.apply_numbering(decorated);
  const Path target_dir = target->get_path() / generator.get_name();
  // Inside a hidden tree the copy is out of sight already; else it becomes one.
  const bool inside = batch_->is_staging(target->get_path());
  if (!inside) RemnantSweep::sweep_folder(target->get_path());
  auto staged = std::make_unique<StagedDirectory>();
  VNResult<Path> made = inside ? VNResult<Path>(target_dir) : staged->create(target_dir);
  if (inside && !made.get_error()) {
    auto created = create_directory(target_dir, false);
    if (!created.ok()) made = created.get_error();
  }
  if (!made.ok()) {
    auto e = std::make_shared<VNError_ProjectFolder_CannotCreate>(target_dir.to_string());
    e->set_cause(made.get_error());
    return VNErrorPtr(e);
  }
  const Path dir = made.value();
  auto failed = [&dir](const VNErrorPtr& err) {
    DataCache::get_instance().remove_subtree(dir);
    (void)delete_directory_recursive(dir, true);
    return err;
  };
  auto copied = copy_file(source->get_ifd_path(), dir / ProjectFolder::default_ifd_filename, FileSync::later);
  if (!copied.ok()) return failed(copied.get_error());
  auto opened = ProjectFolder::open(dir, false);
  if (!opened.ok()) return failed(opened.get_error());
  std::shared_ptr<ProjectFolder> folder = opened.value();
  folder->get_ifd()->id = generate_entity_id();
  folder->get_ifd()->folder_name = new_title;
  folder->set_ifd_state(ProjectFolder::IFDState::Modified);
  auto saved = folder->save();
  if (!saved.ok()) return failed(saved.get_error());
  const std::string origin = "DuplicateFolderLogic::duplicate_project_folder_nonrecursive";
  if (inside) {
    batch_->add_inside(folder, origin, nullptr);
  } else {
    batch_->add_staged(std::move(staged), folder, origin, nullptr);
  }
  return folder;
}
