#include "cloud/storage/VNError_Cloud_TransferStopped.h"
#include "cloud/support/CountingFakeStorage.h"

#include <stdexcept>

#include "base/core/VNError_InternalError.h"
#include "cloud/storage/VNError_Cloud_CannotDeleteFile.h"
#include "cloud/storage/VNError_Cloud_CannotDeleteFolder.h"
#include "cloud/storage/VNError_Cloud_CannotRenameFolder.h"
#include "cloud/storage/VNError_Cloud_CannotDownloadFile.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/storage/VNError_Cloud_CannotUploadFile.h"
#include "cloud/support/TestSecretOptions.h"

VNResult<std::shared_ptr<SyncerServerOptions>> CountingFakeStorage::read_server_options(const nlohmann::json& json,
                                                                                       SyncModule) {
  ++option_reads;
  if (reject_options) return reject_options;
  auto options = std::make_shared<TestSecretOptions>();
  VNResult<void> read = options->from_json(json);
  if (read.get_error()) return read.get_error();
  return std::shared_ptr<SyncerServerOptions>(options);
}

VNErrorPtr CountingFakeStorage::delete_folder(const Path& path) {
  deleted_folders.push_back(path);
  if (static_cast<int>(deleted_folders.size()) == fail_delete_folder_at)
    return std::make_shared<VNError_Cloud_CannotDeleteFolder>(path.to_string());
  return inner ? inner->delete_folder(path) : count();
}

VNErrorPtr CountingFakeStorage::rename_folder(const Path& from, const Path& to) {
  renamed_folders.emplace_back(from, to);
  if (static_cast<int>(renamed_folders.size()) == fail_rename_folder_at)
    return std::make_shared<VNError_Cloud_CannotRenameFolder>(from.to_string());
  return inner ? inner->rename_folder(from, to) : count();
}

VNResult<bool> CountingFakeStorage::exists_with_error(const Path& path) {
  ++file_calls;
  const bool unknown = ++exists_calls == unknown_exists_at || (exists_answer && *exists_answer == -1);
  if (unknown)
    return unknown_exists_cause ? unknown_exists_cause
                                : std::make_shared<VNError_InternalError>("the fake storage cannot tell");
  if (exists_answer) return *exists_answer == 1;
  return inner ? inner->exists_with_error(path) : VNResult<bool>(false);
}

std::shared_ptr<RemoteFolderContent> CountingFakeStorage::get_folder_content(const Path& folder) {
  ++listings;
  listed.push_back(folder);
  if (listings == throw_listing_at) throw std::runtime_error("scripted listing failure");
  if (listings == fail_listing_at) {
    auto failed = std::make_shared<RemoteFolderContent>();
    failed->error = std::make_shared<VNError_Cloud_CannotListFolderContent>(folder.to_string());
    return failed;
  }
  if (endless_below && folder.is_below_or_equal(*endless_below)) {
    auto deeper = std::make_shared<RemoteFolderContent>();
    for (const std::string& name : endless_names) deeper->folders.push_back(folder / name);
    return deeper;
  }
  std::shared_ptr<RemoteFolderContent> content =
      inner ? inner->get_folder_content(folder) : RemoteStorage::get_folder_content(folder);
  if (content && edit_listing) edit_listing(*content);
  return content;
}

VNErrorPtr CountingFakeStorage::download_file(const Path& remote, const Path& local) {
  ++downloads;
  downloaded.push_back(remote);
  downloaded_to.push_back(local);
  if (downloads == fail_download_at) return std::make_shared<VNError_Cloud_CannotDownloadFile>(remote.to_string());
  if (is_abort_requested()) return std::make_shared<VNError_Cloud_TransferStopped>();
  // Without an inner storage a transfer succeeds without moving anything.
  return inner ? inner->download_file(remote, local) : nullptr;
}

VNErrorPtr CountingFakeStorage::delete_file(const Path& path) {
  deleted_files.push_back(path);
  if (static_cast<int>(deleted_files.size()) == fail_delete_file_at)
    return std::make_shared<VNError_Cloud_CannotDeleteFile>(path.to_string());
  return inner ? inner->delete_file(path) : count();
}

VNErrorPtr CountingFakeStorage::upload_file(const Path& remote, const Path& local, const std::string& mime_type,
                                            int64_t size, bool mute, bool overwrite) {
  uploads.push_back(Upload{remote, mime_type, size, mute, overwrite});
  if (is_abort_requested()) return std::make_shared<VNError_Cloud_TransferStopped>();
  if (static_cast<int>(uploads.size()) == fail_upload_at || (fail_upload_to && remote == *fail_upload_to))
    return std::make_shared<VNError_Cloud_CannotUploadFile>(remote.to_string());
  return inner ? inner->upload_file(remote, local, mime_type, size, mute, overwrite) : nullptr;
}
