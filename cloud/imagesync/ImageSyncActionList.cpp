/*
 * Turns the scanned library tree into the ordered list of upload actions and gives each planned
 * entity its server path. add_actions_for_subtree settles the path of the starting entity; plan
 * then appends its action, picks names for the children that do not collide, and descends. The
 * folded target paths gathered on the way later tell a running action whether an old server file
 * is still wanted. During execution, actions call back into the list to skip subtrees, to follow a
 * renamed server folder or to append a folder again.
 */
#include "cloud/imagesync/ImageSyncActionList.h"

#include <algorithm>

#include <QString>

#include "base/files/FilenameUtils.h"
#include "base/files/UniqueFilenameGenerator_AppendNumber.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/synctree/SyncEntity.h"

namespace {

int rules_for(CloudServerType type) { return filename_rules_for_server_type(static_cast<int>(type)); }

// The first n bytes of text or fewer, never ending inside a UTF-8 sequence.
std::string cut_utf8(const std::string& text, size_t n) {
  if (text.size() <= n) return text;
  // A byte of the form 10xxxxxx continues a character, so the cut moves back until it stands
  // before a first byte. For "a" followed by the bytes C3 A9 and n = 2, text[2] is A9, end drops
  // to 1 and "a" is returned.
  size_t end = n;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// The item the action's constructor finds for path.
std::optional<SyncStateItem> item_for(const SyncStateDatabase& database, const Path& path) {
  std::optional<SyncStateItem> item = database.find_item_by_path(path);
  if (!item) item = database.find_item_by_local_path(path);
  return item;
}

// The desired server path of a library path made part by part, without regard to siblings.
Path plain_remote_path(const Path& path, bool is_bundle, const std::string& suffix, CloudServerType type) {
  Path base = is_bundle ? path.add_suffix(suffix) : path;
  Path out;
  while (!base.empty()) {
    const std::string part = base.get_first_part();
    base = base.remove_first_part();
    out = out / make_valid_filename(part, rules_for(type), base.empty() ? 2 : 1);
  }
  return out;
}

}  // namespace

// Two names clash when their folded forms are equal: "IMG.JPG" and "img.jpg" do, and so do a
// precomposed é and an e with a combining accent. The result is for comparing only; actions keep
// the unfolded name.
std::string ImageSyncActionList::fold_name(const std::string& name) {
  return QString::fromStdString(name).normalized(QString::NormalizationForm_C).toCaseFolded().toStdString();
}

std::string ImageSyncActionList::candidate_name(const std::string& valid_name, bool is_bundle, int n) {
  std::string stem = valid_name;
  std::string suffix;
  if (is_bundle) split_stem_and_suffix(valid_name, stem, suffix);
  UniqueFilenameGenerator_AppendNumber numbering;
  // Room for the number and the suffix, so that every candidate fits.
  const size_t tail = (suffix.empty() ? 0 : suffix.size() + 1) + (n > 1 ? 1 + std::to_string(n).size() + 32 : 0);
  // Both operands are unsigned, so the comparison guards against a wrapped difference. With suffix
  // "jpg" and n = 12 the tail is 4 + 1 + 2 + 32 = 39, which leaves 216 bytes for the stem.
  std::string base = cut_utf8(stem, kMaxNameBytes > tail ? kMaxNameBytes - tail : 1);
  // Cutting to one byte empties a stem that starts with a multi-byte character.
  if (base.empty()) base = "_";
  numbering.set_base_name(base, false);
  numbering.set_extension(suffix);
  for (int i = 1; i < n; ++i) numbering.next();
  return numbering.get_name();
}

bool ImageSyncActionList::is_candidate(const std::string& name, const std::string& valid_name, bool is_bundle) {
  if (name == candidate_name(valid_name, is_bundle, 1)) return true;
  // A numbered candidate: its number is the last run of digits before the suffix.
  std::string stem = name;
  std::string suffix;
  if (is_bundle) split_stem_and_suffix(name, stem, suffix);
  size_t end = stem.size();
  while (end > 0 && stem[end - 1] >= '0' && stem[end - 1] <= '9') --end;
  if (end == stem.size() || end == 0 || stem[end - 1] != '-' || stem.size() - end > 9) return false;
  // Nine digits at most fit an int. The number is only a guess, confirmed by building that
  // candidate again: "Shot-03.jpg" yields 3, but the rebuilt "Shot-3.jpg" differs.
  const int n = std::stoi(stem.substr(end));
  return n >= 2 && name == candidate_name(valid_name, is_bundle, n);
}

void ImageSyncActionList::add_actions_for_subtree(const std::shared_ptr<SyncEntity>& entity,
                                                  const std::shared_ptr<SyncStateDatabase>& database,
                                                  CloudServerType server_type, const ImageSyncerOptions& options,
                                                  const std::optional<Path>& remote) {
  if (!entity) return;
  const Path path = remote ? *remote
                           : plain_remote_path(entity->mPath, entity->mType == SyncEntity::kTypeDataBundle,
                                               mFileSuffix, server_type);
  plan(entity, path, database, server_type, options);
}

void ImageSyncActionList::plan(const std::shared_ptr<SyncEntity>& entity, const Path& remote,
                               const std::shared_ptr<SyncStateDatabase>& database, CloudServerType server_type,
                               const ImageSyncerOptions& options) {
  if (!options.mUploadFoldersWithoutImages && entity->mType == SyncEntity::kTypeFolder &&
      !contains_data_bundle(entity))
    return;
  mActions.emplace_back(entity, entity->mPath.empty() ? Path() : remote, database);
  ImageSyncAction& action = mActions.back();
  desired_.insert(fold_name(action.mRemoteDesiredPath.to_string()));
  action.mStateSaver = mStateSaver;
  action.mRender = mRender;
  action.mStorage = mStorage;
  action.set_action_from_change();
  if (entity->mType != SyncEntity::kTypeFolder) return;
  const Path parent_remote = action.mRemoteDesiredPath;
  // Until a renamed folder is moved on the server, the items of its children still name the old
  // parent. With "Trip" now "Travel", a child recorded as "Trip/a.jpg" is matched through
  // parent_synced and keeps "a.jpg".
  const Path parent_synced = action.mSyncStateEntry ? action.mSyncStateEntry->remote_path : parent_remote;

  struct Child {
    std::shared_ptr<SyncEntity> entity;
    std::string valid;
    std::string name;  // empty until chosen
  };
  std::vector<Child> children;
  for (const std::weak_ptr<SyncEntity>& weak : entity->mChildren) {
    std::shared_ptr<SyncEntity> child = weak.lock();
    if (!child) continue;
    const bool bundle = child->mType == SyncEntity::kTypeDataBundle;
    std::string last = child->mPath.get_last_part();
    if (bundle) last += "." + mFileSuffix;
    children.push_back({child, make_valid_filename(last, rules_for(server_type), 2), {}});
  }
  // Children left out of the upload take no name.
  auto planned = [&](const Child& c) {
    return options.mUploadFoldersWithoutImages || c.entity->mType != SyncEntity::kTypeFolder ||
           contains_data_bundle(c.entity);
  };
  // Folded names already given in this folder, shared by both passes. Uploaded siblings go first,
  // or a new one earlier in the tree could take their name and force a needless rename.
  std::set<std::string> taken;
  // First the siblings that keep the name they were uploaded under ...
  for (Child& c : children) {
    if (!planned(c) || !database) continue;
    const std::optional<SyncStateItem> item = item_for(*database, c.entity->mPath);
    if (!item || item->remote_path.empty()) continue;
    const Path parent = item->remote_path.count_parts() > 1 ? item->remote_path.pop_back_part() : Path();
    if (parent != parent_remote && parent != parent_synced) continue;
    const std::string name = item->remote_path.get_last_part();
    if (!is_candidate(name, c.valid, c.entity->mType == SyncEntity::kTypeDataBundle)) continue;
    if (!taken.insert(fold_name(name)).second) continue;
    c.name = name;
  }
  // ... then the others, in the order of the tree, each the first free candidate.
  for (Child& c : children) {
    if (!planned(c) || !c.name.empty()) continue;
    // Ends because taken is finite and each n gives another name. New bundles "A" and "a" become
    // "A.jpg" and "a-2.jpg".
    for (int n = 1;; ++n) {
      std::string name = candidate_name(c.valid, c.entity->mType == SyncEntity::kTypeDataBundle, n);
      if (taken.insert(fold_name(name)).second) {
        c.name = std::move(name);
        break;
      }
    }
  }
  for (const Child& c : children)
    if (planned(c)) plan(c.entity, parent_remote / c.name, database, server_type, options);
}

// From limit on, an action counts as done only if it has failed already; a skipped action without
// an error counts nowhere. With one action uploaded, one failed and two waiting, limit 2 gives (4,
// 2, 1).
std::tuple<int, int, int> ImageSyncActionList::count_progress(int limit) const {
  const int length = static_cast<int>(mActions.size());
  if (length == 0) return {0, 0, 0};
  if (limit < 0 || limit > length) limit = length;
  int total = 0, done = 0, failed = 0;
  for (int i = 0; i < length; ++i) {
    const ImageSyncAction& a = mActions[static_cast<size_t>(i)];
    const bool has_failed = !a.mErrors.empty();
    const bool counts = has_failed || (!a.mSkip && a.mAction != SyncAction::NOP);
    if (counts) ++total;
    if (has_failed) ++failed;
    if (i < limit ? counts : has_failed) ++done;
  }
  return {total, done, failed};
}

int64_t ImageSyncActionList::get_newest_timestamp() const {
  int64_t newest = 0;
  for (const ImageSyncAction& a : mActions)
    if (a.mEntity) newest = std::max(newest, a.mEntity->mTimestamp);
  return newest;
}

// Works on the actions present now, so a caller that plans the folder again must skip first and
// append afterwards. Errors stay, and with them the failed count.
void ImageSyncActionList::skip_at_or_below(const Path& path) {
  for (ImageSyncAction& a : mActions) {
    if (!a.mEntity || !a.mEntity->mPath.is_below_or_equal(path)) continue;
    a.mSkip = true;
    a.mLock.reset();
  }
}

// Needed after a folder rename on the server, as later actions compare the synced path with the
// desired one: for "Trip" to "Travel", "Trip/Day1" becomes "Travel/Day1" and needs no rename of
// its own.
void ImageSyncActionList::rebase_synced_remote_paths(const Path& old_path, const Path& new_path) {
  for (ImageSyncAction& a : mActions)
    if (a.mSyncStateEntry && a.mSyncStateEntry->remote_path.is_below(old_path))
      a.mSyncStateEntry->remote_path = a.mSyncStateEntry->remote_path.rebase(old_path, new_path);
}

bool ImageSyncActionList::claim_replanning(const Path& path) { return replanned_.insert(path.to_string()).second; }

// desired_ is never reduced, so paths of skipped or removed actions still count as wanted.
bool ImageSyncActionList::is_desired_path(const Path& path) const {
  return desired_.count(fold_name(path.to_string())) > 0;
}

bool contains_data_bundle(const std::shared_ptr<SyncEntity>& entity) {
  if (!entity) return false;
  if (entity->mType == SyncEntity::kTypeDataBundle) return true;
  if (entity->mType != SyncEntity::kTypeFolder) return false;
  for (const std::weak_ptr<SyncEntity>& weak : entity->mChildren)
    if (contains_data_bundle(weak.lock())) return true;
  return false;
}
