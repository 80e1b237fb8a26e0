// Text -> SyncerTaskList::from_json, with a backend factory that makes real
// local-folder and WebDAV storages; what was read (also before a failing task) is
// written back, and that must read again into the same JSON. The same text
// through SyncerTaskListSection: what it writes back holds every element it
// did not read, unchanged and last, or is the value itself when it cannot
// tell the elements apart.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/sync/SyncerTaskList.h"
#include "cloud/sync/SyncerTaskListSection.h"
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

  SyncerTaskListSection section;
  (void)section.read(json).get_error();
  std::vector<nlohmann::json> tasks;
  for (const SyncerTask& task : section.list.tasks) tasks.push_back(task.to_json());
  const nlohmann::json kept = section.write(tasks, 7);
  if (!section.is_writable()) {
    if (kept != json) abort();
    return 0;
  }
  if (!kept.is_object()) abort();
  const nlohmann::json& elements = kept["sync-tasks"];
  const std::size_t total = tasks.size() + section.unread().size();
  if (total == 0 ? !elements.is_null() : (!elements.is_array() || elements.size() != total)) abort();
  for (std::size_t i = 0; i < section.unread().size(); ++i)
    if (elements[tasks.size() + i] != section.unread()[i]) abort();
  SyncerTaskListSection reread;
  (void)reread.read(kept).get_error();
  if (reread.list.tasks.size() < section.list.tasks.size()) abort();
  return 0;
}
