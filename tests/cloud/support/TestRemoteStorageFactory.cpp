#include "cloud/support/TestRemoteStorageFactory.h"

#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/support/CountingFakeStorage.h"

TestRemoteStorageFactory::TestRemoteStorageFactory() : previous_(RemoteStorageFactory::get_instance()) {
  RemoteStorageFactory::set_instance(this);
}

TestRemoteStorageFactory::~TestRemoteStorageFactory() { RemoteStorageFactory::set_instance(previous_); }

std::shared_ptr<RemoteStorage> TestRemoteStorageFactory::create_remote_storage(CloudServerType type) const {
  std::lock_guard<std::mutex> lock(mutex_);
  ++created_[type];
  std::shared_ptr<RemoteStorage> storage;
  switch (type) {
    case CloudServerType::Filesystem:
      storage = std::make_shared<RemoteStorage_Filesystem>();
      break;
    case CloudServerType::GoogleDrive:
    case CloudServerType::Dropbox:
    case CloudServerType::WebDAV:
    case CloudServerType::OneDrive: {
      auto fake = std::make_shared<CountingFakeStorage>(type);
      if (accepted_reads_ == 0) fake->reject_options = rejection_;
      if (accepted_reads_ > 0) --accepted_reads_;
      storage = fake;
      break;
    }
    default:
      return nullptr;
  }
  storages_.push_back(storage);
  return storage;
}

void TestRemoteStorageFactory::reject_options_after(int accepted_reads, VNErrorPtr error) {
  std::lock_guard<std::mutex> lock(mutex_);
  accepted_reads_ = error ? accepted_reads : -1;
  rejection_ = std::move(error);
}

int TestRemoteStorageFactory::created(CloudServerType type) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = created_.find(type);
  return it == created_.end() ? 0 : it->second;
}

std::vector<std::shared_ptr<RemoteStorage>> TestRemoteStorageFactory::storages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return storages_;
}
