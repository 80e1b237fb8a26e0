#pragma once
// A storage that does no file work: it counts the calls that reach it and
// reads TestSecretOptions, or fails the read with a scripted error. With an
// inner storage it passes the file work on to it instead, counting listings,
// downloads and folder deletions, and fails or throws where a test scripts it.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cloud/storage/RemoteStorage.h"

class CountingFakeStorage : public RemoteStorage {
 public:
  explicit CountingFakeStorage(CloudServerType type) : type_(type) {}

  CloudServerType get_type() const override { return type_; }
  std::string get_name() const override { return "Counting fake"; }
  bool is_base_storage() const override { return false; }
  // TestSecretOptions for every module, or reject_options as the error when it is set.
  VNResult<std::shared_ptr<SyncerServerOptions>> read_server_options(const nlohmann::json& json,
                                                                     SyncModule module) override;
  void mark_ready() override { change_state(RemoteStorageState::Ready); }
  void deactivate() override { ++deactivations; }
  // login_error (empty: signed in).
  VNErrorPtr check_login() override {
    ++login_checks;
    return login_error;
  }
  VNErrorPtr create_folder(const Path& p) override { return inner ? inner->create_folder(p) : count(); }
  VNErrorPtr delete_folder(const Path& p) override;
  // The inner storage's delete; the one numbered fail_delete_file_at fails.
  VNErrorPtr delete_file(const Path& p) override;
  VNErrorPtr rename_file(const Path& a, const Path& b) override { return inner ? inner->rename_file(a, b) : count(); }
  // The inner storage's rename; the one numbered fail_rename_folder_at fails.
  VNErrorPtr rename_folder(const Path& a, const Path& b) override;
  // storage_id (none unless a test sets it).
  std::optional<std::string> get_storage_id() const override { return storage_id; }
  // The inner storage's answers (empty, false without one); takes_bytes
  // overrides the second when set.
  std::string get_data_directory_name() const override { return inner ? inner->get_data_directory_name() : ""; }
  bool takes_names_that_are_not_utf8() const override {
    return takes_bytes ? *takes_bytes : inner && inner->takes_names_that_are_not_utf8();
  }
  std::optional<bool> takes_bytes;
  // Cannot tell for the call numbered unknown_exists_at, else exists_answer
  // when set (1, 0 or -1), else the inner storage's answer (no without one).
  // Its own "cannot tell" has unknown_exists_cause as the reason (an
  // internal error when it is unset).
  VNResult<bool> exists_with_error(const Path& p) override;
  VNErrorPtr unknown_exists_cause;
  // The inner storage's listing (none without one); the listing numbered fail_listing_at (from 1)
  // fails, the one numbered throw_listing_at throws std::runtime_error.
  std::shared_ptr<RemoteFolderContent> get_folder_content(const Path& folder) override;
  // The inner storage's download; the one numbered fail_download_at fails,
  // and all fail with VNError_Cloud_TransferStopped while a stop is asked for.
  VNErrorPtr download_file(const Path& remote, const Path& local) override;
  // The inner storage's upload; the one numbered fail_upload_at and those to
  // fail_upload_to fail, and all fail with VNError_Cloud_TransferStopped
  // while a stop is asked for.
  VNErrorPtr upload_file(const Path& remote, const Path& local, const std::string& mime_type, int64_t size, bool mute,
                         bool overwrite) override;

  // When set, read_server_options fails with it.
  VNErrorPtr reject_options;
  // When set, check_login fails with it; set before the storage is used.
  VNErrorPtr login_error;
  std::atomic<int> login_checks{0};
  std::atomic<int> option_reads{0};
  std::atomic<int> file_calls{0};
  std::atomic<int> deactivations{0};

  // The storage that does the file work; none: nothing is done.
  std::shared_ptr<RemoteStorage> inner;
  int fail_listing_at = 0;   // 0: none fails
  int throw_listing_at = 0;  // 0: none throws
  int fail_download_at = 0;  // 0: none fails
  int fail_upload_at = 0;    // 0: none fails
  std::optional<Path> fail_upload_to;  // the server path whose uploads fail
  int fail_delete_file_at = 0;  // 0: none fails
  int fail_rename_folder_at = 0;  // 0: none fails
  int fail_delete_folder_at = 0;  // 0: none fails
  std::optional<int> exists_answer;
  int unknown_exists_at = 0;  // the exists call numbered so (from 1) answers -1; 0: none
  int exists_calls = 0;       // exists calls asked for
  std::optional<std::string> storage_id;
  // When set, changes every listing the inner storage gave (a hostile server).
  std::function<void(RemoteFolderContent&)> edit_listing;
  // When set, the listing of this folder and of every folder below it holds
  // the subfolders endless_names and nothing else, without asking the inner
  // storage (a server of endless nesting).
  std::optional<Path> endless_below;
  std::vector<std::string> endless_names = {"a"};
  int listings = 0;                  // listings asked for
  int downloads = 0;                 // downloads asked for
  std::vector<Path> listed;          // the folders listed, in order
  std::vector<Path> downloaded;      // the files downloaded, in order
  std::vector<Path> downloaded_to;   // the local paths they were written to, in order
  std::vector<Path> deleted_folders; // the folders deleted, in order
  std::vector<Path> deleted_files;   // the files deleted, in order
  std::vector<std::pair<Path, Path>> renamed_folders;  // the folder renames, in order
  // One upload as it was asked for.
  struct Upload {
    Path remote;
    std::string mime_type;
    int64_t size;
    bool mute;
    bool overwrite;
  };
  std::vector<Upload> uploads;       // the uploads asked for, in order

 private:
  VNErrorPtr count() {
    ++file_calls;
    return nullptr;
  }
  CloudServerType type_;
};
