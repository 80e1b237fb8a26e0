#include "library/operations/DuplicateFolderLogic.h"

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/UniqueFilenameGenerator_AppendNumber.h"
#include "base/i18n/TranslationPool.h"
#include "base/locks/ChangeOperation.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/DuplicateLogicCallback.h"
#include "library/storage/DataBundle.h"
#include "library/storage/FolderContentEntry.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/ProjectFolderErrors.h"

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

void DuplicateFolderLogic::duplicate_all(DuplicateLogicCallback* callback, bool stop_on_error) {
  for (const auto& entity : entities) {
    if (cancel.load()) return;
    auto parent = entity->get_parent_folder();
    if (!parent.ok()) {
      error(callback, parent.get_error(), false);
      if (stop_on_error) return;
      continue;
    }
    if (!duplicate_entity(callback, entity, parent.value(), true, stop_on_error) && stop_on_error) return;
  }
}

bool DuplicateFolderLogic::duplicate_entity(DuplicateLogicCallback* callback, const std::shared_ptr<DataEntity>& entity,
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
    if (!duplicate_entity(callback, child, copy.value(), false, stop_on_error) && stop_on_error) return false;
  }
  progress(callback);
  return true;
}

VNResult<std::shared_ptr<DataBundle>> DuplicateFolderLogic::duplicate_bundle(
    const std::shared_ptr<ProjectFolder>& target, const std::shared_ptr<DataBundle>& source, bool add_copy_tag) {
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::in_folder;
  logic.target_folder = target;
  auto copy = logic.import_copy_of_bundle(source, add_copy_tag);
  if (!copy.ok() || copy_annotations) return copy;
  copy.value()->get_vnm_file()->document()["elements"] = nlohmann::json::array();
  copy.value()->discard_cached_renders();
  if (VNErrorPtr err = copy.value()->write_vnm_file()) return err;
  return copy;
}

VNResult<std::shared_ptr<ProjectFolder>> DuplicateFolderLogic::duplicate_project_folder_nonrecursive(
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
  const Path dir = target->get_path() / generator.get_name();
  auto made = create_directory(dir, false);
  if (!made.ok()) {
    auto e = std::make_shared<VNError_ProjectFolder_CannotCreate>(dir.to_string());
    e->set_cause(made.get_error());
    return VNErrorPtr(e);
  }
  auto copied = copy_file(source->get_ifd_path(), dir / ProjectFolder::default_ifd_filename);
  if (!copied.ok()) {
    (void)delete_directory_recursive(dir, true);
    return copied.get_error();
  }
  auto opened = ProjectFolder::open(dir, false);
  if (!opened.ok()) return opened.get_error();
  std::shared_ptr<ProjectFolder> folder = opened.value();
  folder->get_ifd()->id = generate_entity_id();
  folder->get_ifd()->folder_name = new_title;
  folder->set_ifd_state(ProjectFolder::IFDState::Modified);
  auto saved = folder->save();
  if (!saved.ok()) return saved.get_error();
  ChangeOperation op(folder->get_path().to_string(), ChangeOperation::project_folder, ChangeOperation::created,
                     "DuplicateFolderLogic::duplicate_project_folder_nonrecursive");
  ChangeOperation record(op);
  ImageLibrary::broadcast_entity_operation_notification(record);
  return folder;
}
