#include "CallPrintingStorage.h"

#include <cstdio>
#include <ctime>

#include "cloud/storage/RemoteFolderContent.h"
#include "cloud/storage/VNError_NetworkError.h"

CallPrintingStorage::CallPrintingStorage(std::shared_ptr<RemoteStorage> inner, std::string fail_kind, int fail_at,
                                         std::string fail_path)
    : inner_(std::move(inner)), fail_kind_(std::move(fail_kind)), fail_at_(fail_at), fail_path_(std::move(fail_path)) {}

bool CallPrintingStorage::announce(const std::string& kind, const Path& path) {
  if (!is_abort_requested() && inner_->is_abort_requested()) inner_->clear_abort();
  std::lock_guard<std::mutex> lock(mutex_);
  const int n = ++calls_;
  const bool match = kind == fail_kind_ && path.to_string().find(fail_path_) != std::string::npos;
  if (match) ++matches_;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::printf("call %d %s %s %lld\n", n, kind.c_str(), path.to_string().c_str(),
              static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
  std::fflush(stdout);
  return match && matches_ == fail_at_;
}

static VNErrorPtr injected(const std::string& kind) {
  return std::make_shared<VNError_NetworkError>("injected fault (" + kind + ")");
}

std::shared_ptr<RemoteFolderContent> CallPrintingStorage::get_folder_content(const Path& folder) {
  if (announce("list", folder)) {
    auto content = std::make_shared<RemoteFolderContent>();
    content->error = injected("list");
    return content;
  }
  return inner_->get_folder_content(folder);
}

VNErrorPtr CallPrintingStorage::download_file(const Path& remote, const Path& local) {
  if (announce("download", remote)) return injected("download");
  return inner_->download_file(remote, local);
}

VNErrorPtr CallPrintingStorage::upload_file(const Path& remote, const Path& local, const std::string& mime_type,
                                            int64_t size, bool mute, bool overwrite) {
  if (announce("upload", remote)) return injected("upload");
  return inner_->upload_file(remote, local, mime_type, size, mute, overwrite);
}

VNErrorPtr CallPrintingStorage::create_folder(const Path& path) {
  if (announce("mkdir", path)) return injected("mkdir");
  return inner_->create_folder(path);
}

VNErrorPtr CallPrintingStorage::delete_folder(const Path& path) {
  if (announce("rmdir", path)) return injected("rmdir");
  return inner_->delete_folder(path);
}

VNErrorPtr CallPrintingStorage::delete_file(const Path& path) {
  if (announce("rm", path)) return injected("rm");
  return inner_->delete_file(path);
}

VNErrorPtr CallPrintingStorage::rename_file(const Path& old_path, const Path& new_path) {
  if (announce("mv", old_path)) return injected("mv");
  return inner_->rename_file(old_path, new_path);
}

VNErrorPtr CallPrintingStorage::rename_folder(const Path& old_path, const Path& new_path) {
  if (announce("mvdir", old_path)) return injected("mvdir");
  return inner_->rename_folder(old_path, new_path);
}

int CallPrintingStorage::exists(const Path& path) {
  if (announce("exists", path)) return -1;
  return inner_->exists(path);
}
