#include "cloud/support/CountingFakeStorage.h"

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
