// Bytes -> the Google Drive reply readers (id query, folder page, user
// query): they never crash, and every listed or cached child is the folder
// followed by one name that can be a path part.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QByteArray>

#include "base/core/Path.h"
#include "cloud/googledrive/RemoteStorage_GoogleDrive.h"

namespace {

void check_child(const std::string& prefix, const std::string& entry) {
  if (entry.compare(0, prefix.size(), prefix) != 0) abort();
  if (!RemoteStorage_GoogleDrive::is_acceptable_name(entry.substr(prefix.size()))) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const VNResult<std::string> id = RemoteStorage_GoogleDrive::read_file_id_reply(body);
  if (id.get_error() && id.has_value()) abort();
  const RemoteStorage_GoogleDrive::FolderPage page = RemoteStorage_GoogleDrive::read_folder_page_reply(
      body, Path(std::string("Photos/Site A")), Path(std::string("Site A")));
  for (const std::string& f : page.files) check_child("Site A/", f);
  for (const std::string& f : page.folders) check_child("Site A/", f);
  for (const auto& [path, child_id] : page.ids) check_child("Photos/Site A/", path);
  if (page.files.size() + page.folders.size() > page.ids.size()) abort();
  const RemoteStorage_GoogleDrive::UserInfo user = RemoteStorage_GoogleDrive::read_user_info_reply(body);
  if (!user.has_id && !user.id.empty()) abort();
  return 0;
}
