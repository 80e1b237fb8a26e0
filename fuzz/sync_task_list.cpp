// Text -> SyncerTaskList::from_json, with a backend factory that makes real
// local-folder and WebDAV storages; what was read (also before a failing task) is
// written back, and that must read again into the same JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/sync/SyncerTaskList.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"

namespace {

class FuzzStorageFactory : public RemoteStorageFactory {
 public:
  std::shared_ptr<RemoteStorage> create_remote_storage(CloudServerType type) const override {
    if (type == CloudServerType::Filesystem) return std::make_shared<RemoteStorage_Filesystem>();
    if (type == CloudServerType::WebDAV) return std::make_shared<RemoteStorage_WebDAV>();
    return nullptr;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzStorageFactory factory;
  RemoteStorageFactory::set_instance(&factory);
  const nlohmann::json json =
      nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
  if (json.is_discarded()) return 0;
  SyncerTaskList list;
  (void)list.from_json(json).get_error();
  const nlohmann::json written = list.to_json();
  SyncerTaskList again;
  if (!again.from_json(written).ok()) abort();
  if (again.to_json() != written) abort();
  return 0;
}
