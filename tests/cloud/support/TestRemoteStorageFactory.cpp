#include "cloud/support/TestRemoteStorageFactory.h"

#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"

namespace {

// The real WebDAV backend, refusing its options when the test says so.
class FactoryWebDAVStorage : public RemoteStorage_WebDAV {
 public:
  VNResult<std::shared_ptr<SyncerServerOptions>> read_server_options(const nlohmann::json& json,
                                                                     SyncModule module) override {
    if (rejection) return rejection;
    return RemoteStorage_WebDAV::read_server_options(json, module);
  }
  VNErrorPtr rejection;
};

}  // namespace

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
    case CloudServerType::WebDAV: {
      auto webdav = std::make_shared<FactoryWebDAVStorage>();
      webdav->rejection = next_rejection();
      storage = webdav;
      break;
    }
    case CloudServerType::GoogleDrive:
    case CloudServerType::Dropbox:
    case CloudServerType::OneDrive: {
      auto fake = std::make_shared<CountingFakeStorage>(type);
      fake->reject_options = next_rejection();
      storage = fake;
      break;
    }
    default:
      return nullptr;
  }
  storages_.push_back(storage);
  return storage;
}

VNErrorPtr TestRemoteStorageFactory::next_rejection() const {
  if (accepted_reads_ > 0) {
    --accepted_reads_;
    return nullptr;
  }
  return accepted_reads_ == 0 ? rejection_ : nullptr;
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
