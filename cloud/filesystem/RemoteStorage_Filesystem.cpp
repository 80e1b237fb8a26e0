#include "cloud/filesystem/RemoteStorage_Filesystem.h"

#include <algorithm>
#include <cerrno>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/VNError_InternalError.h"
#include "cloud/storage/ReadSyncModuleOptions.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "cloud/filesystem/VNError_CloudBackend_Filesystem_DirectoryNotSet.h"
#include "cloud/storage/VNError_Cloud_TransferStopped.h"

CloudServerType RemoteStorage_Filesystem::get_type() const { return CloudServerType::Filesystem; }

std::string RemoteStorage_Filesystem::get_name() const { return "Filesystem"; }

bool RemoteStorage_Filesystem::is_base_storage() const { return false; }

VNResult<std::shared_ptr<SyncerServerOptions>> RemoteStorage_Filesystem::read_server_options(const nlohmann::json& json,
                                                                            SyncModule module) {
  return read_sync_module_options<SyncerServerOptions_Filesystem>(json, module);
}

std::shared_ptr<SyncerServerOptions> RemoteStorage_Filesystem::create_default_server_options(SyncModule) {
  return std::make_shared<SyncerServerOptions_Filesystem>();
}

void RemoteStorage_Filesystem::set_server_options(SyncModule, const std::shared_ptr<SyncerServerOptions>& options) {
  const auto* own = dynamic_cast<const SyncerServerOptions_Filesystem*>(options.get());
  soft_assert(own != nullptr, "RemoteStorage_Filesystem::set_server_options", "3817420956");
  if (own) directory_ = own->data_directory;
}

void RemoteStorage_Filesystem::mark_ready() { change_state(RemoteStorageState::Ready); }

bool RemoteStorage_Filesystem::check_sync_module(SyncModule) const { return false; }

VNResult<Path> RemoteStorage_Filesystem::resolve(const Path& remote) const {
  // Every operation resolves its paths first, so a stop ends each one here.
  if (is_abort_requested()) return VNErrorPtr(std::make_shared<VNError_Cloud_TransferStopped>());
  if (directory_.empty()) return VNErrorPtr(std::make_shared<VNError_CloudBackend_Filesystem_DirectoryNotSet>());
  const std::string& text = remote.to_string();
  Path full(directory_);
  if (!text.empty()) {
    std::size_t start = 0;
    while (true) {
      const std::size_t end = text.find('/', start);
      const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (part.empty() || part == "." || part == "..")
        return VNErrorPtr(std::make_shared<VNError_InternalError>("remote path '" + text +
                                                                  "' leaves the storage directory"));
      // A link planted in the share would lead every path below it out of
      // the directory; the entry itself may be a link (it is removed or
      // renamed as one).
      if (end != std::string::npos && is_symbolic_link(full / part))
        return VNErrorPtr(std::make_shared<VNError_InternalError>("remote path '" + text +
                                                                  "' passes through a link"));
      full = full / part;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return full;
}

std::shared_ptr<RemoteFolderContent> RemoteStorage_Filesystem::get_folder_content(const Path& folder) {
  auto content = std::make_shared<RemoteFolderContent>();
  VNResult<Path> full = resolve(folder);
  if (!full.get_error() && !folder.empty() && is_symbolic_link(*full))
    full = VNErrorPtr(std::make_shared<VNError_InternalError>("remote folder '" + folder.to_string() + "' is a link"));
  if (full.get_error()) {
    content->error = full.get_error();
    return content;
  }
  VNResult<std::vector<std::string>> files = list_files(*full);
  if (files.get_error()) {
    content->error = files.get_error();
    return content;
  }
  VNResult<std::vector<std::string>> folders = list_subdirectories(*full);
  if (folders.get_error()) {
    content->error = folders.get_error();
    return content;
  }
  for (const std::string& f : *files) content->files.push_back(folder / get_last_path_part(f));
  for (const std::string& f : *folders) {
    const std::string name = get_last_path_part(f);
    content->folders.push_back(folder / name);
    // A move into a folder changes its modification time, also while it cannot be listed.
    VNResult<int64_t> changed = get_modification_time_ns(*full / name);
    content->folder_stamps.push_back(changed.get_error() ? std::string() : std::to_string(*changed));
  }
  return content;
}

VNErrorPtr RemoteStorage_Filesystem::download_file(const Path& remote, const Path& local) {
  VNResult<Path> full = resolve(remote);
  if (full.get_error()) return full.get_error();
  // Listings never show links; one asked for by name is not followed out of the directory.
  if (is_symbolic_link(*full)) {
    auto refused = std::make_shared<VNError_Files_CannotReadFile>(full->to_string());
    refused->set_cause(std::make_shared<VNError_Files_Errno>(ELOOP));
    return refused;
  }
  VNResult<std::vector<uint8_t>> bytes = read_file(*full);
  if (bytes.get_error()) return bytes.get_error();
  return write_in_blocks(local, *bytes);
}

VNErrorPtr RemoteStorage_Filesystem::write_in_blocks(const Path& target, const std::vector<uint8_t>& bytes) const {
  constexpr size_t kBlockBytes = 64 * 1024;
  return write_with_backup_streamed(target, [&](const ContentSink& sink) -> VNErrorPtr {
           for (size_t at = 0; at < bytes.size(); at += kBlockBytes) {
             if (is_abort_requested()) return std::make_shared<VNError_Cloud_TransferStopped>();
             if (VNErrorPtr failed = sink(bytes.data() + at, std::min(kBlockBytes, bytes.size() - at))) return failed;
           }
           return nullptr;
         })
      .get_error();
}

VNErrorPtr RemoteStorage_Filesystem::upload_file(const Path& remote, const Path& local, const std::string&, int64_t,
                                                 bool, bool overwrite) {
  VNResult<Path> full = resolve(remote);
  if (full.get_error()) return full.get_error();
  VNResult<std::vector<uint8_t>> bytes = read_file(local);
  if (bytes.get_error()) return bytes.get_error();
  if (overwrite) return write_in_blocks(*full, *bytes);
  // Written beside the target and moved in without replacing, so that an
  // entry that appears meanwhile is not overwritten either.
  const std::string temporary = claim_temporary_sibling(*full);
  VNErrorPtr error = LocalFile::overwrite(Path(temporary), *bytes).get_error();
  if (!error && is_abort_requested()) error = std::make_shared<VNError_Cloud_TransferStopped>();
  if (!error) {
    VNResult<void> moved = rename_no_replace(Path(temporary), *full);
    if (moved.get_error()) {
      const VNErrorPtr& cause = moved.get_error()->causes.empty() ? moved.get_error() : moved.get_error()->causes[0];
      auto refused = std::make_shared<VNError_Files_CannotWriteFile>(full->to_string());
      refused->set_cause(cause);
      error = refused;
    }
  }
  if (error) (void)::delete_file(Path(temporary)).get_error();
  release_temporary_sibling(temporary);
  return error;
}

VNErrorPtr RemoteStorage_Filesystem::create_folder(const Path& path) {
  VNResult<Path> full = resolve(path);
  if (full.get_error()) return full.get_error();
  return create_subdirectory(full->get_parent(), full->get_last_part()).get_error();
}

VNErrorPtr RemoteStorage_Filesystem::delete_folder(const Path& path) {
  VNResult<Path> full = resolve(path);
  if (full.get_error()) return full.get_error();
  if (is_symbolic_link(*full)) return ::delete_file(*full).get_error();
  return delete_directory_recursive(*full, true).get_error();
}

VNErrorPtr RemoteStorage_Filesystem::delete_file(const Path& path) {
  VNResult<Path> full = resolve(path);
  if (full.get_error()) return full.get_error();
  return ::delete_file(*full).get_error();
}

VNErrorPtr RemoteStorage_Filesystem::rename_entry(const Path& old_path, const Path& new_path, bool folder) {
  VNResult<Path> from = resolve(old_path);
  if (from.get_error()) return from.get_error();
  VNResult<Path> to = resolve(new_path);
  if (to.get_error()) return to.get_error();
  auto failure = [&](const VNErrorPtr& cause) -> VNErrorPtr {
    std::shared_ptr<VNError> error;
    if (folder)
      error = std::make_shared<VNError_Files_CannotRenameDirectory>(from->to_string(), new_path.to_string());
    else
      error = std::make_shared<VNError_Files_CannotRenameFile>(from->to_string(), new_path.to_string());
    error->set_cause(cause);
    return error;
  };
  // A link counts as a file: renaming it moves the link, never its target.
  const bool is_folder = is_directory(*from) && !is_symbolic_link(*from);
  if (folder != is_folder && file_exists(*from))
    return failure(std::make_shared<VNError_Files_Errno>(folder ? ENOTDIR : EISDIR));
  VNResult<void> moved = rename_no_replace(*from, *to);
  if (!moved.get_error()) return nullptr;
  return failure(moved.get_error()->causes.empty() ? moved.get_error() : moved.get_error()->causes[0]);
}

VNErrorPtr RemoteStorage_Filesystem::rename_file(const Path& old_path, const Path& new_path) {
  return rename_entry(old_path, new_path, false);
}

VNErrorPtr RemoteStorage_Filesystem::rename_folder(const Path& old_path, const Path& new_path) {
  return rename_entry(old_path, new_path, true);
}

VNResult<bool> RemoteStorage_Filesystem::exists_with_error(const Path& path) {
  VNResult<Path> full = resolve(path);
  if (full.get_error()) return full.get_error();
  return file_exists(*full);
}

std::optional<std::string> RemoteStorage_Filesystem::get_storage_id() const { return "filesystem:" + directory_; }
