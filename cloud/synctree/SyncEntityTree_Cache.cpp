// The server directory cache and the server's time file: writing, reading
// and deleting them.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/StringUtils.h"
#include "base/core/VNError_InternalError.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/StoredTextCodec.h"
#include "base/json/JsonParser.h"
#include "base/logging/Logging.h"
#include "base/platform/AppDirectories.h"
#include "cloud/sync/SyncStateJsonText.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/synctree/VNError_Cloud_CannotLoadServerCache.h"
#include "cloud/synctree/VNError_Cloud_CannotParseServerCache.h"
#include "cloud/synctree/VNError_Cloud_CannotResetServerCache.h"
#include "cloud/synctree/VNError_Cloud_CannotSaveServerCache.h"
#include "cloud/synctree/VNError_Cloud_CannotSaveServerSyncTime.h"

namespace {

// The version every client of the storage reads; 2 adds the bytes forms of
// texts that are not UTF-8 and the entities to list again, and is written
// only when the cache holds one of them.
constexpr int kCacheVersion = 1;
constexpr int kCacheVersionWithBytesForms = 2;
// Bytes of an unknown type text a crash report carries at most.
constexpr size_t kReportedTypeBytes = 64;

Path cloud_server_file(const char* name) {
  return Path(AppDirectories::get_instance()->get_cloud_server_directory()) / name;
}

template <typename Error>
VNErrorPtr error_with_cause(const VNErrorPtr& cause) {
  auto error = std::make_shared<Error>();
  if (cause) error->set_cause(cause);
  return error;
}

VNErrorPtr no_storage_error() { return std::make_shared<VNError_InternalError>("no current remote storage"); }

// Whether the cache's path text can be joined to the library root: every
// part a safe path part, as a server scan takes it ("" is the root), and no
// deeper than a scan goes. Trailing "/" are dropped first, as a Path drops them.
bool is_safe_cache_path(std::string text, int type) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  if (text.empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t slash = text.find('/', start);
    if (!is_safe_foreign_path_part(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
      return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return !SyncEntityTree::depth_error(Path(text), type);
}

// Whether path lies strictly below one of the paths.
bool strictly_below_any(const Path& path, const std::vector<Path>& paths) {
  for (const Path& above : paths)
    if (path != above && path.is_below_or_equal(above)) return true;
  return false;
}

// What the reports of an invalid cache carry: where, never the cache text,
// whose titles, paths and user ids are the users' own.
std::string cache_place(size_t index, size_t count) {
  return "entry " + std::to_string(index) + " of " + std::to_string(count) + " entries";
}

// The uploads of both cache files: the local copy at local under the server
// name, replacing what is there.
VNErrorPtr upload_cache_file(const std::shared_ptr<RemoteStorage>& storage, const char* name, const Path& local,
                             const char* mime) {
  if (!storage) return no_storage_error();
  std::error_code failed;
  const std::uintmax_t size = std::filesystem::file_size(local.to_string(), failed);
  return storage->upload_file(Path(name), local, mime, failed ? 0 : static_cast<int64_t>(size), true, true);
}

// Why a cache is not valid: the tag and place its report carries, and a
// cause when there is one.
struct CacheFault {
  std::string tag;
  std::string place;
  VNErrorPtr cause;
};
using CacheCheck = std::optional<CacheFault>;

// The files of the current entry object.
CacheCheck read_cache_files(JsonParser& parser, bool without_bytes_forms, const std::string& place,
                            SyncEntity& entity) {
  if (!parser.has_member("files") || !parser.is_array("files")) return std::nullopt;
  JsonParserScopePtr files = parser.enter_array("files");
  const int count = parser.current_index();
  for (int f = 0; f < count; ++f) {
    JsonParserScopePtr element = parser.enter_element(f);
    SyncEntityFile file;
    if (!read_json_text_member(parser, file.mFilename, "filename", true, without_bytes_forms) ||
        !is_safe_foreign_path_part(file.mFilename))
      return CacheFault{"SyncEntityTree::load, unsafe file name", place, nullptr};
    if (!read_json_text_member(parser, file.mMime, "mime", false, without_bytes_forms))
      return CacheFault{"SyncEntityTree::load, damaged bytes form", place, nullptr};
    parser.read_bool(file.mUpdate, "update", false, false);
    entity.mFiles.push_back(std::move(file));
  }
  return std::nullopt;
}

// The users of the current entry object; anybody when it names none.
CacheCheck read_cache_users(JsonParser& parser, const std::string& place, SyncEntity& entity) {
  if (!parser.has_member("users-with-sync-access") || !parser.is_array("users-with-sync-access")) {
    entity.mUsersWithSyncAccess = {SyncEntity::kAnybody};
    return std::nullopt;
  }
  JsonParserScopePtr users = parser.enter_array("users-with-sync-access");
  for (const nlohmann::json& user : parser.current_node()) {
    // The JSON library's own words for the type error.
    if (!user.is_string())
      return CacheFault{"SyncEntityTree::load, user is not a string", place,
                        std::make_shared<VNError_InternalError>(std::string("type must be string, but is ") +
                                                                user.type_name())};
    entity.mUsersWithSyncAccess.push_back(user.get<std::string>());
  }
  return std::nullopt;
}

// Whether entity is a folder with a description that names no description
// file, as every earlier version wrote a folder that a pull had described.
bool lacks_its_description(const SyncEntity& entity) {
  if (entity.mType != SyncEntity::kTypeFolder || !entity.mHasIFD) return false;
  return std::none_of(entity.mFiles.begin(), entity.mFiles.end(), [](const SyncEntityFile& file) {
    return file.mMime == SyncEntity::kFolderDescriptionMime;
  });
}

// The current entry object as entity; list_again tells whether it is to be
// listed again. Members the first version does not have are not read from it.
CacheCheck read_cache_entry(JsonParser& parser, bool extended, const std::string& place, SyncEntity& entity,
                            bool& list_again) {
  std::string type;
  parser.read_required_string(type, "type");
  if (type == "databundle" || type == "d") {
    entity.mType = SyncEntity::kTypeDataBundle;
  } else if (type == "folder" || type == "f") {
    entity.mType = SyncEntity::kTypeFolder;
  } else {
    return CacheFault{"SyncEntityTree::load, unknown type: " + type.substr(0, kReportedTypeBytes), place, nullptr};
  }
  parser.read_bool(entity.mHasIFD, "has-ifd", false, false);
  std::string path;
  if (!read_json_text_member(parser, path, "path", false, !extended) || !is_safe_cache_path(path, entity.mType))
    return CacheFault{"SyncEntityTree::load, unsafe path", place, nullptr};
  entity.mPath = Path(path);
  if (extended) parser.read_bool(list_again, "list-again", false, false);
  if (!read_json_text_member(parser, entity.mId, "id", true, !extended) ||
      !read_json_text_member(parser, entity.mTitle, "title", true, !extended))
    return CacheFault{"SyncEntityTree::load, damaged bytes form", place, nullptr};
  parser.read_int64(entity.mTimestamp, "timestamp", true);
  if (parser.has_member("thumbnail")) {
    std::string thumbnail;
    // Only carried: nothing opens or uploads the file it names.
    if (parser.read_string(thumbnail, "thumbnail")) {
      entity.mThumbnail = Path(thumbnail);
      entity.mHasThumbnail = true;
    }
  }
  if (CacheCheck fault = read_cache_files(parser, !extended, place, entity)) return fault;
  if (CacheCheck fault = read_cache_users(parser, place, entity)) return fault;
  // Taken as it stands, the folder would be pulled without the file that
  // makes the library list it: the server tells what it holds.
  if (lacks_its_description(entity)) list_again = true;
  return std::nullopt;
}

// The entries of the cache document: every entity in order, and the paths
// to list again. Two entries of one path make the cache invalid.
CacheCheck read_cache_entries(JsonParser& parser, std::vector<std::shared_ptr<SyncEntity>>& entries,
                              std::vector<Path>& list_again) {
  int32_t version = 0;
  parser.read_int(version, "version", false, 0);
  if (version != kCacheVersion && version != kCacheVersionWithBytesForms)
    return CacheFault{"SyncEntityTree::load", "unknown version: " + std::to_string(version), nullptr};
  const bool extended = version == kCacheVersionWithBytesForms;
  if (!parser.has_member("entries") || !parser.is_array("entries"))
    return CacheFault{"SyncEntityTree::load, no entries", "", nullptr};
  JsonParserScopePtr scope = parser.enter_array("entries");
  const int count = parser.current_index();
  const size_t total = static_cast<size_t>(count);
  entries.reserve(total);
  std::unordered_set<std::string> paths;
  for (int i = 0; i < count; ++i) {
    JsonParserScopePtr element = parser.enter_element(i);
    auto entity = std::make_shared<SyncEntity>();
    bool again = false;
    if (CacheCheck fault = read_cache_entry(parser, extended, cache_place(i, total), *entity, again)) return fault;
    if (again) list_again.push_back(entity->mPath);
    if (!paths.insert(entity->mPath.to_string()).second)
      return CacheFault{"SyncEntityTree::load, two entries with one path", cache_place(i, total), nullptr};
    entries.push_back(std::move(entity));
  }
  return std::nullopt;
}

// Links every entry of tree but the root to its parent, which must be there
// and no data bundle.
CacheCheck link_cache_entries(const SyncEntityTree& tree) {
  const std::vector<std::shared_ptr<SyncEntity>>& entries = tree.get_entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::shared_ptr<SyncEntity>& entity = entries[i];
    if (entity->mPath.empty()) continue;
    std::shared_ptr<SyncEntity> parent = tree.find_entry(entity->mPath.get_parent());
    if (!parent)
      return CacheFault{"SyncEntityTree::load, cannot add parent/child links", cache_place(i, entries.size()), nullptr};
    // A server scan never lists below a data bundle; a plan over such a
    // tree could delete the bundle's folder with a changed entry inside.
    if (parent->mType == SyncEntity::kTypeDataBundle)
      return CacheFault{"SyncEntityTree::load, entry below a data bundle", cache_place(i, entries.size()), nullptr};
    entity->mParent = parent;
    parent->mChildren.push_back(entity);
  }
  return std::nullopt;
}

}  // namespace

VNResult<std::vector<uint8_t>> SyncEntityTree::encode_server_cache() const {
  // What lies below an entity that is listed again is listed with it. An
  // entry whose name no reader of the cache takes (a temporary's, the
  // mark's), and a loose file or a folder in a bundle, which are no entries
  // of the cache, have their folder or bundle listed again instead, with
  // that entry's error.
  std::vector<Path> list_again;
  std::unordered_map<std::string, VNErrorPtr> folder_errors;
  for (const std::shared_ptr<SyncEntity>& entity : mEntries) {
    if (!entity || !entity->mListError) continue;
    const std::shared_ptr<SyncEntity> bundle = entity->mParent.lock();
    if (bundle && bundle->mType == SyncEntity::kTypeDataBundle) {
      list_again.push_back(bundle->mPath);
      folder_errors.emplace(bundle->mPath.to_string(), entity->mListError);
    } else if (entity->mLooseFile ||
               (!entity->mPath.empty() && !is_safe_foreign_path_part(entity->mPath.get_last_part()))) {
      list_again.push_back(entity->mPath.get_parent());
      folder_errors.emplace(entity->mPath.get_parent().to_string(), entity->mListError);
    } else {
      list_again.push_back(entity->mPath);
    }
  }
  std::string text = "{\"entries\":[";
  bool first = true;
  bool needs_second_version = false;
  for (const std::shared_ptr<SyncEntity>& entity : mEntries) {
    if (!entity) {
      soft_assert(false, "SyncEntity::get_entry_json", "1");
      continue;
    }
    if (!list_again.empty() && strictly_below_any(entity->mPath, list_again)) continue;
    if (!first) text += ',';
    first = false;
    auto folder_error = folder_errors.find(entity->mPath.to_string());
    if (folder_error != folder_errors.end() && !entity->mListError) {
      SyncEntity marked = *entity;
      marked.mListError = folder_error->second;
      text += marked.get_entry_json(needs_second_version);
    } else {
      text += entity->get_entry_json(needs_second_version);
    }
  }
  text += "],\"version\":" + std::to_string(needs_second_version ? kCacheVersionWithBytesForms : kCacheVersion) + "}";
  return StoredTextCodec::encode(text, 0);
}

VNErrorPtr SyncEntityTree::save_server_cache_to_file(const Path& file) const {
  VNResult<std::vector<uint8_t>> bytes = encode_server_cache();
  if (!bytes.ok()) return error_with_cause<VNError_Cloud_CannotSaveServerCache>(bytes.get_error());
  VNResult<void> written = write_with_backup(file, bytes.value(), TemporarySweep::whole_directory);
  if (!written.ok()) return error_with_cause<VNError_Cloud_CannotSaveServerCache>(written.get_error());
  return nullptr;
}

VNErrorPtr SyncEntityTree::save_server_cache() const {
  const Path local = cloud_server_file(kServerCacheName);
  if (VNErrorPtr failed = save_server_cache_to_file(local)) return failed;
  if (VNErrorPtr failed = upload_cache_file(get_storage(), kServerCacheName, local, kServerCacheMime))
    return error_with_cause<VNError_Cloud_CannotSaveServerCache>(failed);
  return nullptr;
}

void SyncEntityTree::clear_entries() {
  mEntries.clear();
  index_.clear();
  list_again_.clear();
  mRoot.reset();
}

VNErrorPtr SyncEntityTree::load(const std::vector<uint8_t>& bytes) {
  clear_entries();
  VNResult<std::string> text = StoredTextCodec::decode(bytes);
  if (!text.ok()) return error_with_cause<VNError_Cloud_CannotParseServerCache>(text.get_error());
  CacheCheck fault;
  // The reader records problems instead of throwing; anything the JSON
  // library throws all the same is a damaged cache, never a crash.
  try {
    JsonParser parser(text.value());
    fault = read_cache_entries(parser, mEntries, list_again_);
    if (!fault) {
      rebuild_index();
      fault = link_cache_entries(*this);
    }
    // Without the root the whole library would look new to the server.
    if (!fault && !(mRoot = find_entry(Path())))
      fault = CacheFault{"SyncEntityTree::load, no root entry", cache_place(0, mEntries.size()), nullptr};
  } catch (const std::exception& e) {
    fault = CacheFault{"SyncEntityTree::load, exception", e.what(), std::make_shared<VNError_InternalError>(e.what())};
  }
  if (!fault) return nullptr;
  crash_log_message(fault->tag, fault->place);
  clear_entries();
  return error_with_cause<VNError_Cloud_CannotParseServerCache>(fault->cause);
}

VNErrorPtr SyncEntityTree::load_server_cache_file(const Path& file) {
  VNResult<std::vector<uint8_t>> bytes = read_file(file);
  if (!bytes.ok()) {
    VNErrorPtr error = error_with_cause<VNError_Cloud_CannotLoadServerCache>(bytes.get_error());
    (void)delete_file(file);
    return error;
  }
  if (VNErrorPtr failed = load(bytes.value())) return error_with_cause<VNError_Cloud_CannotLoadServerCache>(failed);
  return nullptr;
}

VNErrorPtr SyncEntityTree::loadServerTreeCache() {
  const std::shared_ptr<RemoteStorage> storage = get_storage();
  if (!storage) return error_with_cause<VNError_Cloud_CannotLoadServerCache>(no_storage_error());
  const Path local = cloud_server_file(kServerCacheName);
  if (VNErrorPtr failed = storage->download_file(Path(kServerCacheName), local))
    return error_with_cause<VNError_Cloud_CannotLoadServerCache>(failed);
  if (VNErrorPtr failed = load_server_cache_file(local)) return failed;
  // A local attachment of the log: it does not leave the computer unasked.
  if (Logging* logging = get_logging())
    logging->log_with_file(Logging::Info, Logging::Sync, "SyncEntity", "server dir cache", local.to_string(),
                           kServerCacheName);
  return nullptr;
}

std::pair<int64_t, bool> SyncEntityTree::load_server_sync_time(const std::shared_ptr<RemoteStorage>& storage) {
  if (!storage) return {0, false};
  const Path local = cloud_server_file(kServerTimeName);
  if (storage->download_file(Path(kServerTimeName), local)) return {0, false};
  VNResult<std::vector<uint8_t>> bytes = read_file(local);
  (void)delete_file(local);
  if (!bytes.ok()) return {0, false};
  return {static_cast<int64_t>(parse_digits(bytes.value())), true};
}

VNErrorPtr SyncEntityTree::save_server_sync_time(const std::shared_ptr<RemoteStorage>& storage, uint64_t value) {
  const Path local = cloud_server_file(kServerTimeName);
  // The sync's own folder: every dead temporary in it is the sync's.
  VNResult<void> written = write_with_backup(local, number_to_bytes(value), TemporarySweep::whole_directory);
  if (!written.ok()) return error_with_cause<VNError_Cloud_CannotSaveServerSyncTime>(written.get_error());
  if (VNErrorPtr failed = upload_cache_file(storage, kServerTimeName, local, kServerTimeMime))
    return error_with_cause<VNError_Cloud_CannotSaveServerSyncTime>(failed);
  return nullptr;
}

VNErrorPtr SyncEntityTree::reset_server_cache(const std::shared_ptr<RemoteStorage>& storage) {
  if (!storage) return no_storage_error();
  // Only the files the sync wrote: a folder of such a name stays (a delete
  // would take it whole), and the scan names it.
  std::shared_ptr<RemoteFolderContent> root;
  try {
    root = storage->get_folder_content(Path());
  } catch (const std::exception&) {
    root.reset();
  }
  if (!root || root->error) {
    auto error = std::make_shared<VNError_Cloud_CannotResetServerCache>(kServerCacheName);
    error->set_cause(root && root->error ? root->error
                                         : std::make_shared<VNError_Cloud_CannotListFolderContent>(storage->get_data_directory_name()));
    return error;
  }
  for (const char* name : {kServerCacheName, kServerTimeName}) {
    if (std::find(root->files.begin(), root->files.end(), Path(name)) == root->files.end()) continue;
    if (VNErrorPtr failed = storage->delete_file(Path(name))) {
      auto error = std::make_shared<VNError_Cloud_CannotResetServerCache>(name);
      error->set_cause(failed);
      return error;
    }
  }
  return nullptr;
}
