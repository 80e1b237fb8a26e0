// Bytes -> the Dropbox reply readers (error body, folder page, current
// account): they never crash, and every listed child is the folder followed
// by one name that can be a path part.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QString>

#include "base/core/Path.h"
#include "cloud/dropbox/DropboxReplyError.h"
#include "cloud/dropbox/RemoteStorage_Dropbox.h"

namespace {

void check_child(const std::string& prefix, const std::string& entry) {
  if (entry.compare(0, prefix.size(), prefix) != 0) abort();
  if (!RemoteStorage_Dropbox::is_acceptable_name(entry.substr(prefix.size()))) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const DropboxReplyError error = DropboxReplyError::read(206, QStringLiteral("conflict"), body, size % 2 == 0, "A/b");
  if (!error.to_error()) abort();
  const RemoteStorage_Dropbox::ListPage page =
      RemoteStorage_Dropbox::read_list_folder_reply(body, Path(std::string("Site A")));
  for (const std::string& f : page.files) check_child("Site A/", f);
  for (const std::string& f : page.folders) check_child("Site A/", f);
  if (page.has_more && (page.cursor.empty() || !page.error.empty())) abort();
  const RemoteStorage_Dropbox::UserInfo user = RemoteStorage_Dropbox::read_user_info_reply(body);
  if (user.has_id && !user.has_name) abort();
  return 0;
}
