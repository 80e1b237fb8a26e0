#pragma once
// A directory of the local file system (a mounted network share, say) as
// remote storage. Works on the calling thread and needs no sign-in. Every
// remote path lies inside the directory: paths with empty, "." or ".." parts
// or that pass through a link are refused, and nothing works until the
// directory is set.
#include <string>

#include "cloud/storage/RemoteStorage.h"

class RemoteStorage_Filesystem : public RemoteStorage {
 public:
  CloudServerType get_type() const override;
  // "Filesystem".
  std::string get_name() const override;
  bool is_base_storage() const override;
  // SyncerServerOptions_Filesystem for the two-way and image-upload modules, else an empty value.
  VNResult<std::shared_ptr<SyncerServerOptions>> read_server_options(const nlohmann::json& json,
                                                                     SyncModule module) override;
  // Options with an empty directory, for every module.
  std::shared_ptr<SyncerServerOptions> create_default_server_options(SyncModule module) override;
  // Takes the directory of SyncerServerOptions_Filesystem; other options are refused (reported, ignored).
  void set_server_options(SyncModule module, const std::shared_ptr<SyncerServerOptions>& options) override;
  void mark_ready() override;
  bool check_sync_module(SyncModule module) const override;
  // Lists regular files and directories only (no links, pipes or devices);
  // a listing that fails comes back in the content's error.
  std::shared_ptr<RemoteFolderContent> get_folder_content(const Path& folder) override;
  // Replaces the local file atomically; a failure leaves it as it was. A
  // remote link is not followed.
  VNErrorPtr download_file(const Path& remote, const Path& local) override;
  // Replaces the remote file atomically when overwrite is set; without it an
  // existing target fails the upload (VNError_Files_CannotWriteFile) and stays.
  VNErrorPtr upload_file(const Path& remote, const Path& local, const std::string& mime_type, int64_t size,
                         bool mute, bool overwrite) override;
  VNErrorPtr create_folder(const Path& path) override;
  // A link is removed as a link; the content of its target stays.
  VNErrorPtr delete_folder(const Path& path) override;
  VNErrorPtr delete_file(const Path& path) override;
  // Moves the file to new_path; an existing target is never replaced.
  VNErrorPtr rename_file(const Path& old_path, const Path& new_path) override;
  // Moves the folder to new_path; an existing target is never replaced.
  VNErrorPtr rename_folder(const Path& old_path, const Path& new_path) override;
  // Whether the entry is there; an error only while the directory is unset
  // or for a refused path.
  VNResult<bool> exists_with_error(const Path& path) override;
  // "filesystem:" followed by the directory.
  std::optional<std::string> get_storage_id() const override;
  // The directory.
  std::string get_data_directory_name() const override { return directory_; }
  // True: a Linux directory keeps names as bytes.
  bool takes_names_that_are_not_utf8() const override { return true; }

  // The root directory; empty until set_server_options.
  const std::string& get_directory() const { return directory_; }

 private:
  // The local path of remote, or why it has none.
  VNResult<Path> resolve(const Path& remote) const;
  // write_with_backup in blocks, ended between two by a stop request; the
  // target then keeps what it held.
  VNErrorPtr write_in_blocks(const Path& target, const std::vector<uint8_t>& bytes) const;
  VNErrorPtr rename_entry(const Path& old_path, const Path& new_path, bool folder);

  std::string directory_;
};
