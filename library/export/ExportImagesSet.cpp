#include "library/export/ExportImagesSet.h"

#include "base/core/CrashLog.h"
#include "base/core/Path.h"
#include "base/files/FilenameUtils.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataEntity.h"
#include "library/storage/EntitySorting.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"

namespace {

std::string join_parts_with_dash(Path path) {
  std::string out;
  while (!path.empty()) {
    if (!out.empty()) out += "-";
    out += path.get_first_part();
    path = path.remove_first_part();
  }
  return out;
}

}  // namespace

VNErrorPtr ExportImagesSet::list_entities_for_export(const std::shared_ptr<DataEntity>& entity) {
  if (!entity || entity->get_deletion_timestamp() != 0) return nullptr;
  if (!root_folder_) {
    VNResult<std::shared_ptr<ProjectFolder>> parent = entity->get_parent_folder();
    if (parent.ok()) root_folder_ = parent.value();
    else (void)parent.get_error();
  }
  ExportImagesSetNode node;
  if (VNErrorPtr error = collect(entity, node)) return error;
  nodes_.push_back(std::move(node));
  return nullptr;
}

VNErrorPtr ExportImagesSet::collect(const std::shared_ptr<DataEntity>& entity, ExportImagesSetNode& node) {
  node.entity = entity;
  if (entity->is_data_bundle()) {
    ++image_count_;
    proposed_title_.clear();
    return nullptr;
  }
  std::shared_ptr<ProjectFolder> folder = std::dynamic_pointer_cast<ProjectFolder>(entity);
  if (!folder) return nullptr;
  VNResult<std::vector<FolderContentEntry>> content = ProjectFolder::get_content(*folder);
  if (!content.ok()) return content.get_error();
  for (const FolderContentEntry& entry : content.value()) {
    if (entry.error || !entry.entity) continue;
    if (entry.entity->get_deletion_timestamp() != 0) continue;
    ExportImagesSetNode child;
    if (VNErrorPtr error = collect(entry.entity, child)) return error;
    node.children.push_back(std::move(child));
  }
  ++folder_count_;
  proposed_title_.clear();
  return nullptr;
}

bool ExportImagesSet::is_single_folder() const {
  return nodes_.size() == 1 && nodes_.front().entity && !nodes_.front().entity->is_data_bundle();
}

std::shared_ptr<ProjectFolder> ExportImagesSet::get_root_folder() const {
  if (is_single_folder()) return std::dynamic_pointer_cast<ProjectFolder>(nodes_.front().entity);
  return root_folder_;
}

bool ExportImagesSet::contains(const std::shared_ptr<DataEntity>& entity) const {
  if (!entity) return false;
  const Path path = entity->get_path();
  for (const ExportImagesSetNode& node : nodes_)
    if (path.is_below_or_equal(node.entity->get_path())) return true;
  return false;
}

std::string ExportImagesSet::get_proposed_title(const std::string& default_title) {
  if (!proposed_title_.empty()) return proposed_title_;
  if (is_single_entity()) {
    proposed_title_ = nodes_.front().entity->get_title();
    return proposed_title_;
  }
  std::shared_ptr<ProjectFolder> root = get_root_folder();
  if (!root) {
    crash_log_message("assert ExportImagesSet::get_proposed_title", "null parent 6752687346879");
    // Without a folder to name the set after, the caller's default stands.
    proposed_title_ = default_title;
    return proposed_title_;
  }
  ImageLibrary* library = ImageLibrary::get_instance();
  if (library && library->get_state() != 0 && root->get_path() == library->get_root_directory())
    proposed_title_ = default_title;
  else
    proposed_title_ = root->get_title();
  return proposed_title_;
}

std::string ExportImagesSet::get_proposed_pdf_filename() {
  return make_valid_filename(get_proposed_title("vindral") + ".pdf", FilenameRules_Export, 0);
}

std::vector<ExportImagesSetNode> ExportImagesSet::sorted(const std::vector<ExportImagesSetNode>& level) const {
  if (sorting_criterion == 0 || !string_comparator) return level;
  std::vector<std::shared_ptr<DataEntity>> entities;
  for (const ExportImagesSetNode& node : level) entities.push_back(node.entity);
  const std::vector<std::shared_ptr<DataEntity>> order =
      sort_entities(entities, static_cast<EntitySortCriterion>(sorting_criterion),
                    static_cast<EntitySortDirection>(sorting_direction), string_comparator);
  // The sort gives entities; each takes the first node of its entity not taken yet.
  std::vector<bool> taken(level.size(), false);
  std::vector<ExportImagesSetNode> out;
  for (const std::shared_ptr<DataEntity>& entity : order) {
    for (std::size_t i = 0; i < level.size(); ++i) {
      if (taken[i] || level[i].entity != entity) continue;
      taken[i] = true;
      out.push_back(level[i]);
      break;
    }
  }
  return out;
}

Path ExportImagesSet::root_path() const {
  if (root_folder_) return root_folder_->get_path();
  // A set without root folder names its entries below the library root.
  ImageLibrary* library = ImageLibrary::get_instance();
  return library ? library->get_root_directory() : Path();
}

ExportBatchEntry ExportImagesSet::make_entry(const std::shared_ptr<DataEntity>& entity, const char* debug_tag) const {
  ExportBatchEntry entry;
  entry.bundle = std::dynamic_pointer_cast<DataBundle>(entity);
  const Path root = root_path();
  const Path below = entity->get_path().get_path_below(root, debug_tag);
  entry.path_below_root = below.to_string();
  Path folder_part = below.pop_back_part();
  if (is_single_folder()) folder_part = folder_part.remove_first_part();
  const std::string prefix = join_parts_with_dash(folder_part);
  entry.display_name = prefix + (prefix.empty() ? "" : "-") + entity->get_title();
  return entry;
}

void ExportImagesSet::add_flat_entries(const std::vector<ExportImagesSetNode>& level, ExportBatch& batch) const {
  for (const ExportImagesSetNode& node : sorted(level)) {
    if (node.entity->is_data_bundle()) batch.entries.push_back(make_entry(node.entity, "ExportImagesSet::create_flat_batch"));
    else add_flat_entries(node.children, batch);
  }
}

ExportBatch ExportImagesSet::create_flat_batch() const {
  ExportBatch batch;
  add_flat_entries(nodes_, batch);
  return batch;
}

void ExportImagesSet::add_batches(const std::vector<ExportImagesSetNode>& level,
                                  const std::shared_ptr<ProjectFolder>& folder,
                                  std::vector<ExportBatch>& list) const {
  const std::vector<ExportImagesSetNode> order = sorted(level);
  ExportBatch batch;
  batch.folder = folder;
  if (folder) {
    const Path root = root_path();
    batch.title = folder->get_path().get_path_below(root, "ExportImagesSet::create_batch_list-1").to_string();
  }
  for (const ExportImagesSetNode& node : order)
    if (node.entity->is_data_bundle())
      batch.entries.push_back(make_entry(node.entity, "ExportImagesSet::create_batch_list-2"));
  list.push_back(std::move(batch));
  for (const ExportImagesSetNode& node : order)
    if (!node.entity->is_data_bundle())
      add_batches(node.children, std::dynamic_pointer_cast<ProjectFolder>(node.entity), list);
}

std::vector<ExportBatch> ExportImagesSet::create_batch_list() const {
  std::vector<ExportBatch> list;
  add_batches(nodes_, root_folder_, list);
  return list;
}
