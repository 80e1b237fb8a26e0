#pragma once
// A backend factory for tests, installed for its lifetime: real file-system
// storages for "filesystem" and WebDAV, counting fakes for the OAuth kinds,
// nothing for the kinds without a backend; fakes and WebDAV storages refuse
// their options when told to. It keeps every storage it made.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "base/core/VNError.h"
#include "cloud/storage/RemoteStorageFactory.h"

class CountingFakeStorage;

class TestRemoteStorageFactory : public RemoteStorageFactory {
 public:
  TestRemoteStorageFactory();
  ~TestRemoteStorageFactory() override;

  std::shared_ptr<RemoteStorage> create_remote_storage(CloudServerType type) const override;

  // After accepted more fakes, every fake made rejects its options with error
  // (empty: all accept).
  void reject_options_after(int accepted, VNErrorPtr error);
  // How many storages of type were asked for.
  int created(CloudServerType type) const;
  // The storages made so far, oldest first.
  std::vector<std::shared_ptr<RemoteStorage>> storages() const;

 private:
  // The rejection for the next storage made (empty: it accepts); under mutex_.
  VNErrorPtr next_rejection() const;

  RemoteStorageFactory* previous_;
  mutable std::mutex mutex_;
  mutable std::map<CloudServerType, int> created_;
  mutable std::vector<std::shared_ptr<RemoteStorage>> storages_;
  mutable int accepted_reads_ = -1;  // -1: every read is accepted
  VNErrorPtr rejection_;
};
