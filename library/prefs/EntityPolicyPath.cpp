/*
 * Builds the text for an entity by climbing its parent folders recursively until one is the root,
 * then appending titles on the way back down. The one-argument overload only supplies the
 * installed library's root. A failure at any level gives none for the whole path, so callers never
 * get a shortened path that looks complete.
 */
#include "library/prefs/EntityPolicyPath.h"

#include <algorithm>

#include "base/core/CrashLog.h"
#include "base/core/Path.h"
#include "library/storage/DataEntity.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"

std::optional<std::string> entity_policy_path(const std::shared_ptr<DataEntity>& entity) {
  ImageLibrary* library = ImageLibrary::get_instance();
  if (!library) {
    crash_log_message("warn entity_policy_path", "no image library installed");
    return std::nullopt;
  }
  return entity_policy_path(entity, library->get_root_directory());
}

std::optional<std::string> entity_policy_path(const std::shared_ptr<DataEntity>& entity, const Path& root) {
  if (!entity) return std::nullopt;
  const Path path = entity->get_path();
  if (path == root) return std::string();
  std::string prefix;
  if (path.is_below(root)) {
    VNResult<std::shared_ptr<ProjectFolder>> parent = entity->get_parent_folder();
    if (!parent.ok() || !parent.value()) {
      crash_log_message("warn entity_policy_path", "cannot open the folder above " + path.to_string());
      return std::nullopt;
    }
    const std::shared_ptr<DataEntity> folder = parent.value();
    const Path parent_path = folder->get_path();
    // A parent that is the root leaves the prefix empty, so the result has no leading "/". For an
    // entity "A/B" in folder "Site" directly below the root, the recursion gives "Site" and the
    // result is "Site/A-B".
    if (parent_path != root) {
      // A parent that is not above the entity would never reach the root.
      if (!path.is_below(parent_path)) {
        crash_log_message("warn entity_policy_path", "the folder above " + path.to_string() + " is " +
                                                         parent_path.to_string());
        return std::nullopt;
      }
      const std::optional<std::string> above = entity_policy_path(folder, root);
      if (!above) return std::nullopt;
      prefix = *above + "/";
    }
  }
  std::string title = entity->get_title();
  std::replace(title.begin(), title.end(), '/', '-');
  return prefix + title;
}
