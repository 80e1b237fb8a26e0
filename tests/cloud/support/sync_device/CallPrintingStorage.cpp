/*
 * Wraps a real storage so that each file operation is printed, and can be failed or frozen, at a
 * chosen point. Each operation goes through announce(), which numbers and prints it and decides
 * whether it is the chosen one. A call to fail returns an injected error without reaching the
 * inner storage; a call to stall is carried out first and then blocks its thread. The counters are
 * shared by all calling threads and change only under the mutex.
 */
#include "CallPrintingStorage.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "cloud/storage/RemoteFolderContent.h"
#include "cloud/storage/VNError_NetworkError.h"

CallPrintingStorage::CallPrintingStorage(Printer print, std::shared_ptr<RemoteStorage> inner, std::string fail_kind,
                                         int fail_at, std::string fail_path)
    : print_(std::move(print)),
      inner_(std::move(inner)), fail_kind_(std::move(fail_kind)), fail_at_(fail_at), fail_path_(std::move(fail_path)) {
  if (const char* vanish = std::getenv("VINDRAL_SYNC_VANISH")) vanish_part_ = vanish;
  const std::string stall = "stall-";
  // A search from the end limited to position 0 is a test for a prefix. "stall-upload" sets the
  // flag and leaves "upload", the bare kind that announce() compares with.
  if (fail_kind_.rfind(stall, 0) == 0) {
    stall_ = true;
    fail_kind_ = fail_kind_.substr(stall.size());
  }
}

CallPrintingStorage::Hit CallPrintingStorage::announce(const std::string& kind, const Path& path) {
  // A stop request is forwarded to the inner storage, but its lifting is not. It is caught up
  // here, before the operation, or the inner storage would stay stopped after this one was
  // cleared.
  if (!is_abort_requested() && inner_->is_abort_requested()) inner_->clear_abort();
  // Held while printing as well, so that call lines come out in the order of their numbers when
  // several threads work at once.
  std::lock_guard<std::mutex> lock(mutex_);
  const int n = ++calls_;
  const bool match = kind == fail_kind_ && path.to_string().find(fail_path_) != std::string::npos;
  if (match) ++matches_;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Seconds and nanoseconds are joined into microseconds: 5 s and 2500000 ns print as 5002500.
  print_("call " + std::to_string(n) + " " + kind + " " + path.to_string() + " " +
         std::to_string(static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000));
  // The count must equal fail_at_, so exactly one call is hit: with 2, the first and third
  // matching calls pass. With 0 none is hit, as the count is at least 1 after a match.
  if (!match || matches_ != fail_at_) return Hit::none;
  return stall_ ? Hit::stall : Hit::fail;
}

bool CallPrintingStorage::vanish_due(const Path& remote) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (vanished_ || vanish_part_.empty() || remote.to_string().find(vanish_part_) == std::string::npos) return false;
  // Set under the lock and before the removal itself, so that of two parallel downloads only one
  // gets true.
  vanished_ = true;
  return true;
}

void CallPrintingStorage::stall_if(Hit hit) {
  if (hit != Hit::stall) return;
  print_("stalled");
  // Blocks just the calling thread. The mutex is not held here, so other threads can go on
  // announcing and running their calls.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

static VNErrorPtr injected(const std::string& kind) {
  return std::make_shared<VNError_NetworkError>("injected fault (" + kind + ")");
}

std::shared_ptr<RemoteFolderContent> CallPrintingStorage::get_folder_content(const Path& folder) {
  const Hit hit = announce("list", folder);
  if (hit == Hit::fail) {
    // A listing carries its error inside the returned object, so the injected fault needs a
    // content object of its own.
    auto content = std::make_shared<RemoteFolderContent>();
    content->error = injected("list");
    return content;
  }
  std::shared_ptr<RemoteFolderContent> content = inner_->get_folder_content(folder);
  stall_if(hit);
  return content;
}

VNErrorPtr CallPrintingStorage::download_file(const Path& remote, const Path& local) {
  const Hit hit = announce("download", remote);
  if (hit == Hit::fail) return injected("download");
  // Comes after the injected failure, so a download that fails on purpose does not use up the
  // single removal. The removal goes straight to the inner storage and is neither numbered nor
  // counted as an "rm" call.
  if (vanish_due(remote)) {
    // Another system's removal, unseen by the run: its result does not matter.
    (void)inner_->delete_file(remote);
    print_("vanished " + remote.to_string());
  }
  VNErrorPtr error = inner_->download_file(remote, local);
  stall_if(hit);
  return error;
}

VNErrorPtr CallPrintingStorage::upload_file(const Path& remote, const Path& local, const std::string& mime_type,
                                            int64_t size, bool mute, bool overwrite) {
  const Hit hit = announce("upload", remote);
  if (hit == Hit::fail) return injected("upload");
  VNErrorPtr error = inner_->upload_file(remote, local, mime_type, size, mute, overwrite);
  // The stall follows the finished transfer, so once "stalled" is printed the inner storage has
  // already returned from the upload. The result never gets back to the caller.
  stall_if(hit);
  return error;
}

VNErrorPtr CallPrintingStorage::create_folder(const Path& path) {
  const Hit hit = announce("mkdir", path);
  if (hit == Hit::fail) return injected("mkdir");
  VNErrorPtr error = inner_->create_folder(path);
  stall_if(hit);
  return error;
}

VNErrorPtr CallPrintingStorage::delete_folder(const Path& path) {
  const Hit hit = announce("rmdir", path);
  if (hit == Hit::fail) return injected("rmdir");
  VNErrorPtr error = inner_->delete_folder(path);
  stall_if(hit);
  return error;
}

VNErrorPtr CallPrintingStorage::delete_file(const Path& path) {
  const Hit hit = announce("rm", path);
  if (hit == Hit::fail) return injected("rm");
  VNErrorPtr error = inner_->delete_file(path);
  stall_if(hit);
  return error;
}

VNErrorPtr CallPrintingStorage::rename_file(const Path& old_path, const Path& new_path) {
  // Only the old path is printed and compared with the chosen path part; the new one plays no role
  // in picking the call.
  const Hit hit = announce("mv", old_path);
  if (hit == Hit::fail) return injected("mv");
  VNErrorPtr error = inner_->rename_file(old_path, new_path);
  stall_if(hit);
  return error;
}

VNErrorPtr CallPrintingStorage::rename_folder(const Path& old_path, const Path& new_path) {
  const Hit hit = announce("mvdir", old_path);
  if (hit == Hit::fail) return injected("mvdir");
  VNErrorPtr error = inner_->rename_folder(old_path, new_path);
  stall_if(hit);
  return error;
}

VNResult<bool> CallPrintingStorage::exists_with_error(const Path& path) {
  const Hit hit = announce("exists", path);
  // The injected error is returned as the result's error, which keeps a failed check distinct from
  // an answer of false.
  if (hit == Hit::fail) return injected("exists");
  VNResult<bool> found = inner_->exists_with_error(path);
  stall_if(hit);
  return found;
}
