/*
 * Works on the direct content of one folder: each operation lists it, skips what is no readable
 * folder or bundle, and acts on the rest. Renumbering collects and checks first, then sorts, then
 * writes, so a range error leaves all numbers as they were. Writing goes entry by entry, each
 * followed by its own broadcast. An error stops the run there, and entries already handled keep
 * their change. The folder argument must not be null.
 */
#include "library/operations/RenumberFolderLogic.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/core/VNError_InternalError.h"
#include "base/locks/ChangeOperation.h"
#include "library/operations/RenumberComparator.h"
#include "library/operations/VNError_ProjectFolder_CannotRenumberContent.h"
#include "library/storage/DataEntity.h"
#include "library/storage/EntitySorting.h"
#include "library/storage/FolderContentEntry.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"

namespace {

using Entities = std::vector<std::shared_ptr<DataEntity>>;

// Entries whose loading failed carry an error or no entity; testing that first lets callers use
// e.entity without a check.
bool is_entity(const FolderContentEntry& e) {
  return !e.error && e.entity && (e.kind == DirectoryKind::Folder || e.kind == DirectoryKind::Bundle);
}

void announce(const std::shared_ptr<DataEntity>& entity, const char* origin) {
  ChangeOperation op(entity->get_path().to_string(),
                     entity->is_data_bundle() ? ChangeOperation::data_bundle : ChangeOperation::project_folder,
                     ChangeOperation::metadata_changed, origin);
  ChangeOperation copy(op);
  ImageLibrary::broadcast_entity_operation_notification(copy);
}

// Wraps a listing failure in the renumbering error with the folder's title, so callers can pass it
// on as it is.
VNResult<std::vector<FolderContentEntry>> list(ProjectFolder& folder) {
  auto content = ProjectFolder::get_content(folder);
  if (!content.ok())
    return VNError_ProjectFolder_CannotRenumberContent::with_cause(folder.get_title(), content.get_error());
  return content;
}

}  // namespace

VNResult<void> RenumberFolderLogic::renumber(const std::shared_ptr<ProjectFolder>& folder, bool ignore_old_numbers,
                                             EntitySortCriterion criterion, EntitySortDirection direction,
                                             StringSortingPredicate* comparator) {
  auto content = list(*folder);
  if (!content.ok()) return content.get_error();
  const std::shared_ptr<IFDFile> ifd = folder->get_ifd();
  const bool folders_too = ifd && ifd->content_numbering_for_folders;
  // A folder without an IFDFile is numbered 1, 2, 3 and so on, its subfolders left out.
  const int64_t start = ifd ? ifd->content_start : 1;
  const int64_t increment = ifd ? ifd->content_increment : 1;
  Entities kept;
  for (const FolderContentEntry& e : content.value()) {
    // Entries marked deleted get no new number and use none up, so they leave no gap in the
    // sequence.
    if (!is_entity(e) || e.entity->get_deletion_timestamp() != 0) continue;
    if (e.kind == DirectoryKind::Bundle || folders_too) kept.push_back(e.entity);
  }
  // Needed before the range check: size() is unsigned, and size() - 1 would wrap for an empty
  // list.
  if (kept.empty()) return VNResult<void>();
  // Start and increment come from a file: every number must fit before one is written.
  const int64_t last = start + increment * static_cast<int64_t>(kept.size() - 1);
  // The step is constant, so the last number lies farthest from start. With start 10, increment 5
  // and four entries, last is 10 + 5 * 3 = 25. A negative increment counts down, hence the lower
  // limit.
  if (last < std::numeric_limits<int32_t>::min() || last > std::numeric_limits<int32_t>::max())
    return VNError_ProjectFolder_CannotRenumberContent::with_cause(
        folder->get_title(), std::make_shared<VNError_InternalError>("number out of range: " + std::to_string(last)));
  RenumberComparator order(ignore_old_numbers, make_entity_sorting_predicate(criterion, direction, comparator));
  // Titles are no strict weak order: this sort ends for any predicate.
  sort_with_predicate(kept, order);
  // Kept in 64 bits because the increment is also added after the last entry: when that one gets
  // 2147483647, n passes the 32-bit range without being used.
  int64_t n = start;
  for (const auto& entity : kept) {
    if (VNErrorPtr err = entity->set_number(static_cast<int32_t>(n)))
      return VNError_ProjectFolder_CannotRenumberContent::with_cause(folder->get_title(), err);
    announce(entity, "RenumberFolderLogic::renumber");
    n += increment;
  }
  return VNResult<void>();
}

VNResult<void> RenumberFolderLogic::remove_all_numbers(const std::shared_ptr<ProjectFolder>& folder) {
  auto content = list(*folder);
  if (!content.ok()) return content.get_error();
  for (const FolderContentEntry& e : content.value()) {
    // No test of content_numbering_for_folders here: subfolder numbers are removed even when the
    // folder does not number folders.
    if (!is_entity(e)) continue;
    if (VNErrorPtr err = e.entity->remove_number())
      return VNError_ProjectFolder_CannotRenumberContent::with_cause(folder->get_title(), err);
    announce(e.entity, "RenumberFolderLogic::remove_all_numbers");
  }
  return VNResult<void>();
}

// Stops at the first numbered entry; an empty folder gives false, while a failed listing gives an
// error and not false.
VNResult<bool> RenumberFolderLogic::has_numbered_content(const std::shared_ptr<ProjectFolder>& folder) {
  auto content = list(*folder);
  if (!content.ok()) return content.get_error();
  for (const FolderContentEntry& e : content.value())
    if (is_entity(e) && e.entity->has_numbering_number()) return true;
  return false;
}
