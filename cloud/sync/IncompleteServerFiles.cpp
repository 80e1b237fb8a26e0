#include "cloud/sync/IncompleteServerFiles.h"

#include <algorithm>
#include <mutex>

#include "base/core/CrashLog.h"
#include "base/core/Digest.h"
#include "base/files/FileIO.h"
#include "base/files/RewrittenFile.h"
#include "base/files/StoredTextCodec.h"
#include "base/json/JsonParser.h"
#include "base/platform/AppDirectories.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/sync/SyncStateJsonText.h"
#include "cloud/sync/VNError_Cloud_CannotReadIncompleteUploadsFile.h"
#include "cloud/sync/VNError_Cloud_CannotWriteIncompleteUploadsFile.h"

const char* const kIncompleteUploadPrefix = "incomplete.upload-";

namespace {
// The open list; only the sync worker uses it, the mutex keeps a stray
// second caller from tearing it.
std::mutex g_incomplete_mutex;
std::shared_ptr<IncompleteServerFiles> g_incomplete_list;
// The storage the open list belongs to.
std::shared_ptr<RemoteStorage> g_incomplete_storage;
// The open list's file while it is open (absent without a storage identity).
std::unique_ptr<RewrittenFile> g_incomplete_file;

std::shared_ptr<IncompleteServerFiles> open_incomplete_list() {
  std::lock_guard<std::mutex> lock(g_incomplete_mutex);
  return g_incomplete_list;
}

VNErrorPtr incomplete_read_error(VNErrorPtr cause) {
  auto error = std::make_shared<VNError_Cloud_CannotReadIncompleteUploadsFile>();
  if (cause) error->set_cause(cause);
  return error;
}
}  // namespace

std::optional<std::string> get_storage_id_hash(const std::shared_ptr<RemoteStorage>& storage) {
  if (!storage) return std::nullopt;
  std::optional<std::string> id = storage->get_storage_id();
  if (!id) return std::nullopt;
  return md5_hex(*id);
}

std::optional<Path> get_current_incomplete_server_files_file() {
  return get_incomplete_server_files_file(get_current_remote_storage());
}

std::optional<Path> get_incomplete_server_files_file(const std::shared_ptr<RemoteStorage>& storage) {
  std::optional<std::string> hash = get_storage_id_hash(storage);
  soft_assert(hash.has_value(), "get_current_incomplete_server_files_file",
              "get_currently_active_sync_state_hash()==nullopt");
  if (!hash) return std::nullopt;
  AppDirectories* directories = AppDirectories::get_instance();
  return Path(directories ? directories->get_cloud_server_directory() : std::string()) /
         ("sync-" + *hash + ".incompleteFiles");
}

void IncompleteServerFiles::open() { open(get_current_remote_storage()); }

void IncompleteServerFiles::open(std::shared_ptr<RemoteStorage> storage) {
  auto list = std::make_shared<IncompleteServerFiles>();
  // Half a damaged list is worse than none: an entry read wrong could name
  // something that is no unfinished upload.
  const std::optional<Path> path = get_incomplete_server_files_file(storage);
  if (read_from(*list, path)) list->entries.clear();
  std::lock_guard<std::mutex> lock(g_incomplete_mutex);
  g_incomplete_list = std::move(list);
  g_incomplete_storage = std::move(storage);
  g_incomplete_file = path ? std::make_unique<RewrittenFile>(*path) : nullptr;
}

void IncompleteServerFiles::add(const std::string& path) {
  auto list = open_incomplete_list();
  soft_assert(list != nullptr, "IncompleteServerFiles", "235983475934");
  if (!list) return;
  list->entries.push_back(path);
  // In the file before the folder is made: a run killed before its end leaves
  // the folder to this list, the only proof that it is an upload of ours. The
  // page cache outlives a killed process, so the write does not wait for the
  // disk (a wait per pushed bundle); a power cut costs at most the proof of
  // the folders made since the last open, which then stand named. A failed
  // write costs that proof only; close writes the list again and waits.
  std::lock_guard<std::mutex> lock(g_incomplete_mutex);
  if (!g_incomplete_file) return;
  VNResult<std::vector<uint8_t>> bytes = encoded(*list);
  if (bytes.ok()) (void)g_incomplete_file->write(bytes.value()).get_error();
}

void IncompleteServerFiles::remove(const std::string& path) {
  auto list = open_incomplete_list();
  soft_assert(list != nullptr, "IncompleteServerFiles", "893673785872");
  if (!list) return;
  list->entries.erase(std::remove(list->entries.begin(), list->entries.end(), path), list->entries.end());
}

VNErrorPtr IncompleteServerFiles::delete_all_from_server() {
  std::shared_ptr<IncompleteServerFiles> list;
  std::shared_ptr<RemoteStorage> storage;
  {
    std::lock_guard<std::mutex> lock(g_incomplete_mutex);
    list = g_incomplete_list;
    storage = g_incomplete_storage;
  }
  soft_assert(list != nullptr, "IncompleteServerFiles", "58923687785");
  if (!list) return nullptr;
  soft_assert(storage != nullptr, "IncompleteServerFiles", "58923687786");
  if (!storage) return nullptr;
  std::vector<std::string> kept;
  VNErrorPtr result;
  for (const std::string& entry : list->entries) {
    const Path path(entry);
    // Only a temporary upload folder may go; anything else (the data
    // directory itself above all) is no entry of this list.
    if (path.empty() || path.get_last_part().rfind(kIncompleteUploadPrefix, 0) != 0) {
      soft_assert(false, "IncompleteServerFiles", "58923687787");
      continue;
    }
    const int exists = storage->exists(path);
    if (exists == 1) {
      if (VNErrorPtr error = storage->delete_folder(path)) {
        kept.push_back(entry);
        result = error;
      }
    } else if (exists != 0) {
      kept.push_back(entry);
    }
  }
  list->entries = std::move(kept);
  return result;
}

void IncompleteServerFiles::close() {
  std::shared_ptr<IncompleteServerFiles> list;
  std::shared_ptr<RemoteStorage> storage;
  {
    std::lock_guard<std::mutex> lock(g_incomplete_mutex);
    list = std::move(g_incomplete_list);
    g_incomplete_list.reset();
    storage = std::move(g_incomplete_storage);
    g_incomplete_storage.reset();
    g_incomplete_file.reset();
  }
  // A list that is not written costs leftover temporary folders, which then
  // stand named on the server until somebody removes them.
  if (list) (void)write_to(*list, get_incomplete_server_files_file(storage));
}

std::vector<std::string> IncompleteServerFiles::entries_of_open_list() {
  auto list = open_incomplete_list();
  return list ? list->entries : std::vector<std::string>();
}

VNErrorPtr IncompleteServerFiles::read(IncompleteServerFiles& list) {
  return read_from(list, get_current_incomplete_server_files_file());
}

VNErrorPtr IncompleteServerFiles::read_from(IncompleteServerFiles& list, const std::optional<Path>& path) {
  if (!path) return incomplete_read_error(nullptr);
  auto bytes = read_file(*path);
  if (!bytes.ok()) return incomplete_read_error(bytes.get_error());
  return read_bytes(list, bytes.value());
}

VNErrorPtr IncompleteServerFiles::read_bytes(IncompleteServerFiles& list, const std::vector<uint8_t>& bytes) {
  auto text = StoredTextCodec::decode(bytes);
  if (!text.ok()) return incomplete_read_error(text.get_error());
  list.entries.clear();
  JsonParser parser(text.value());
  int32_t version = 0;
  parser.read_int(version, "version", false, 0);
  if (version != 1) return incomplete_read_error(nullptr);
  if (JsonParserScopePtr entries = parser.enter_array("entries")) {
    const int count = parser.current_index();
    for (int i = 0; i < count; ++i) {
      JsonParserScopePtr element = parser.enter_element(i);
      std::string entry;
      // An entry without a path is no entry at all (it would read as the data directory).
      const bool has_path = parser.has_member("path");
      if (!read_json_text_member(parser, entry, "path", true)) return incomplete_read_error(nullptr);
      if (has_path) list.entries.push_back(Path(entry).to_string());
    }
  }
  if (VNErrorPtr error = parser.get_error()) return incomplete_read_error(error);
  return nullptr;
}

VNErrorPtr IncompleteServerFiles::write(const IncompleteServerFiles& list) {
  return write_to(list, get_current_incomplete_server_files_file());
}

VNErrorPtr IncompleteServerFiles::write_to(const IncompleteServerFiles& list, const std::optional<Path>& path) {
  // Without a storage identity there is no file of this storage to write.
  if (!path) return nullptr;
  if (list.entries.empty()) {
    // A stale file left behind only names folders that are gone: the next
    // open drops them as not existing.
    (void)delete_file(*path).get_error();
    return nullptr;
  }
  auto failed = [&path](VNErrorPtr cause) {
    auto error = std::make_shared<VNError_Cloud_CannotWriteIncompleteUploadsFile>(path->to_string());
    error->set_cause(cause);
    return error;
  };
  auto bytes = encoded(list);
  if (!bytes.ok()) return failed(bytes.get_error());
  auto written = LocalFile::overwrite(*path, bytes.value());
  if (!written.ok()) return failed(written.get_error());
  return nullptr;
}

VNResult<std::vector<uint8_t>> IncompleteServerFiles::encoded(const IncompleteServerFiles& list) {
  // A server path need not be UTF-8: such a one also in its bytes form.
  std::string text = "{\"entries\":[";
  for (size_t i = 0; i < list.entries.size(); ++i) {
    text += i == 0 ? "{" : ",{";
    append_json_text_member(text, "path", list.entries[i]);
    text += '}';
  }
  text += "],\"version\":1}";
  return StoredTextCodec::encode(text, 0);
}
