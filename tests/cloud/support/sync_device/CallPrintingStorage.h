#pragma once
// The storage of a sync device: passes every call to the real backend and
// first prints it as one line through the device's printer ("call <n>
// <kind> <path> <Unix microseconds>"), whole and flushed, so that a test can follow the calls and
// kill the device at a chosen one. It can fail the n-th call of a kind, for
// the faults of the file-system runs, or stall after it, for a kill at
// exactly that point. With VINDRAL_SYNC_VANISH set to a part of a path, the
// first download of a file whose path holds it is preceded by that file's
// removal on the server, as another system's between listing and download.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "cloud/storage/RemoteStorage.h"

class CallPrintingStorage : public RemoteStorage {
 public:
  // Writes one line of output (without its end).
  using Printer = std::function<void(const std::string&)>;

  // inner: the real storage; fail_kind/fail_at: the call of that kind
  // ("upload", "download", "list", "exists", "mkdir", "rmdir", "rm", "mv",
  // "mvdir") whose path contains fail_path, numbered fail_at (from 1) among
  // those, fails; 0: none. With "stall-" before the kind the call is done,
  // then "stalled" printed and the calling thread blocked until the end.
  CallPrintingStorage(Printer print, std::shared_ptr<RemoteStorage> inner, std::string fail_kind, int fail_at,
                      std::string fail_path = "");

  CloudServerType get_type() const override { return inner_->get_type(); }
  std::string get_name() const override { return inner_->get_name(); }
  AuthorizationType get_authorization_type() const override { return inner_->get_authorization_type(); }
  bool is_base_storage() const override { return inner_->is_base_storage(); }
  VNResult<std::shared_ptr<SyncerServerOptions>> read_server_options(const nlohmann::json& json,
                                                                     SyncModule module) override {
    return inner_->read_server_options(json, module);
  }
  void set_server_options(SyncModule module, const std::shared_ptr<SyncerServerOptions>& options) override {
    inner_->set_server_options(module, options);
  }
  void mark_ready() override { inner_->mark_ready(); }
  VNErrorPtr check_login() override { return inner_->check_login(); }
  std::optional<std::string> get_storage_id() const override { return inner_->get_storage_id(); }
  std::string get_data_directory_name() const override { return inner_->get_data_directory_name(); }
  bool takes_names_that_are_not_utf8() const override { return inner_->takes_names_that_are_not_utf8(); }

  std::shared_ptr<RemoteFolderContent> get_folder_content(const Path& folder) override;
  VNErrorPtr download_file(const Path& remote, const Path& local) override;
  VNErrorPtr upload_file(const Path& remote, const Path& local, const std::string& mime_type, int64_t size, bool mute,
                         bool overwrite) override;
  VNErrorPtr create_folder(const Path& path) override;
  VNErrorPtr delete_folder(const Path& path) override;
  VNErrorPtr delete_file(const Path& path) override;
  VNErrorPtr rename_file(const Path& old_path, const Path& new_path) override;
  VNErrorPtr rename_folder(const Path& old_path, const Path& new_path) override;
  VNResult<bool> exists_with_error(const Path& path) override;

 protected:
  void on_abort_requested() override { inner_->request_abort(); }

 private:
  enum class Hit { none, fail, stall };
  // Prints the call; whether it is the one to fail or to stall after. Lifts
  // the inner storage's stop once this one's is lifted.
  Hit announce(const std::string& kind, const Path& path);
  // After a call that hit stall: prints "stalled" and never returns.
  void stall_if(Hit hit);
  // Whether remote is the file to remove before its download (once).
  bool vanish_due(const Path& remote);

  Printer print_;
  std::shared_ptr<RemoteStorage> inner_;
  std::string fail_kind_;
  int fail_at_;
  std::string fail_path_;
  bool stall_ = false;  // stall after the call instead of failing it
  std::mutex mutex_;
  int calls_ = 0;                      // guarded by mutex_
  int matches_ = 0;                    // calls that fail_kind_ and fail_path_ match; guarded by mutex_
  std::string vanish_part_;            // VINDRAL_SYNC_VANISH; empty: none
  bool vanished_ = false;              // the removal was done; guarded by mutex_
};
