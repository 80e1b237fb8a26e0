// Bytes -> the OneDrive reply readers (children page, user query, item id,
// upload session): they never crash, and every listed entry is the folder
// followed by one name that can be a path part.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QByteArray>

#include "base/core/Path.h"
#include "cloud/onedrive/RemoteStorage_OneDrive.h"

namespace {

void check_entries(const std::vector<std::string>& entries) {
  const std::string prefix = "Photos/Site A/";
  for (const std::string& entry : entries) {
    if (entry.compare(0, prefix.size(), prefix) != 0) abort();
    if (!RemoteStorage_OneDrive::is_acceptable_name(entry.substr(prefix.size()))) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const RemoteStorage_OneDrive::ChildrenPage page =
      RemoteStorage_OneDrive::read_children_reply(body, Path(std::string("Photos/Site A")));
  if (!page.valid && (!page.files.empty() || !page.folders.empty() || !page.next_link.empty())) abort();
  check_entries(page.files);
  check_entries(page.folders);
  const RemoteStorage_OneDrive::UserInfo user = RemoteStorage_OneDrive::read_user_info_reply(body);
  if (!user.has_id && !user.id.empty()) abort();
  if (user.has_id && !user.has_name) abort();
  (void)RemoteStorage_OneDrive::read_item_id(body);
  (void)RemoteStorage_OneDrive::read_upload_url(body);
  return 0;
}
