#pragma once
// A storage that does no file work: it counts the calls that reach it and
// reads TestSecretOptions, or fails the read with a scripted error.
#include <atomic>
#include <string>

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
  VNErrorPtr create_folder(const Path&) override { return count(); }
  VNErrorPtr delete_folder(const Path&) override { return count(); }
  VNErrorPtr delete_file(const Path&) override { return count(); }
  VNErrorPtr rename_file(const Path&, const Path&) override { return count(); }
  VNErrorPtr rename_folder(const Path&, const Path&) override { return count(); }
  int exists(const Path&) override {
    ++file_calls;
    return 0;
  }

  // When set, read_server_options fails with it.
  VNErrorPtr reject_options;
  // When set, check_login fails with it; set before the storage is used.
  VNErrorPtr login_error;
  std::atomic<int> login_checks{0};
  std::atomic<int> option_reads{0};
  std::atomic<int> file_calls{0};
  std::atomic<int> deactivations{0};

 private:
  VNErrorPtr count() {
    ++file_calls;
    return nullptr;
  }
  CloudServerType type_;
};
