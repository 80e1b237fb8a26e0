// Bytes -> the update check's reader of the version service's reply: it
// never crashes, refuses a body past the bound unread, and information it
// gives is whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "desktop/update/OnlineSoftwareConfigurationDownloader.h"
#include "desktop/update/UpdateInfo_Qt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<int>(size));
  VNResult<std::shared_ptr<UpdateInfo_Qt>> info = OnlineSoftwareConfigurationDownloader::read_reply_body(body);
  if (info.ok() && !info.value()) abort();
  if (static_cast<int64_t>(size) > OnlineSoftwareConfigurationDownloader::kMaxReplyBytes && info.ok()) abort();
  return 0;
}
