#include "cloud/twoway/TwoWayServerLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/core/CrashLog.h"
#include "base/core/Digest.h"
#include "base/core/StringUtils.h"
#include "base/core/VNError_InternalError.h"
#include "base/files/FileIO.h"
#include "base/logging/Logging.h"
#include "base/platform/AppDirectories.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/twoway/ServerLockName.h"
#include "cloud/twoway/VNError_Cloud_CannotLockServer.h"
#include "cloud/twoway/VNError_Cloud_CannotRemoveServerLock.h"
#include "cloud/twoway/VNError_Cloud_ServerLockLost.h"

namespace {
constexpr char kServerLockTag[] = "SyncerCPP";
constexpr char kServerLockMime[] = "application/vnd.ostrelk.vindral.lock";
// Peers treat a lock older than this (seconds) as left by a client that is gone.
constexpr int64_t kServerLockStaleSeconds = 360;
constexpr int kServerLockRandomLength = 8;

VNErrorPtr cannot_lock_server(const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_Cloud_CannotLockServer>();
  error->set_cause(cause);
  return error;
}

// The listing of the data directory's root; a throwing listing becomes its
// error, reported to the crash log under tag when it came from a callback.
std::shared_ptr<RemoteFolderContent> list_server_root(RemoteStorage& storage, const char* tag) {
  VNErrorPtr thrown;
  try {
    std::shared_ptr<RemoteFolderContent> content = storage.get_folder_content(Path());
    if (content) return content;
    thrown = std::make_shared<VNError_InternalError>("no listing");
  } catch (const UILayerException& e) {
    crash_log_exception(tag, e);
    thrown = std::make_shared<VNError_InternalError>(e.message);
  } catch (const std::exception& e) {
    thrown = std::make_shared<VNError_InternalError>(e.what());
  }
  auto error = std::make_shared<VNError_Cloud_CannotListFolderContent>("/");
  error->set_cause(thrown);
  auto content = std::make_shared<RemoteFolderContent>();
  content->error = error;
  return content;
}

VNErrorPtr delete_own_lock_after_conflict(RemoteStorage& storage, const Path& own) {
  VNErrorPtr error = storage.delete_file(own);
  if (error)
    log_error(kServerLockTag, Logging::Sync,
              "failure deleting my own lock file during conflict: " + error->get_message());
  return error;
}

// The lock file names in a record's text, one a line. Only names of lock
// files in the root: the record is ours, but a damaged one must not steer a
// delete elsewhere on the server.
std::vector<std::string> read_record_names(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string name = text.substr(start, end - start);
    if (is_server_lock_file_name(name) && name.find('/') == std::string::npos) names.push_back(name);
    start = end + 1;
  }
  return names;
}
}  // namespace

TwoWayServerLock::TwoWayServerLock(std::function<int64_t()> clock) : clock_(std::move(clock)) {}

TwoWayServerLock::~TwoWayServerLock() {
  if (record_fd_ >= 0) ::close(record_fd_);
}

std::optional<Path> TwoWayServerLock::get_lock_record_file(const RemoteStorage& storage) {
  std::optional<std::string> id = storage.get_storage_id();
  AppDirectories* directories = AppDirectories::get_instance();
  if (!id || !directories) return std::nullopt;
  return Path(directories->get_cloud_server_directory()) / ("server-lock-" + md5_hex(*id) + ".held");
}

void TwoWayServerLock::remove_dead_lock(RemoteStorage& storage) {
  std::optional<Path> record = get_lock_record_file(storage);
  if (!record) return;
  const int fd = ::open(record->to_string().c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  // Held: a live run (maybe a second copy of the program) still owns the lock.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  std::string text(4096, '\0');
  const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  for (const std::string& name : read_record_names(text)) {
    log_info(kServerLockTag, Logging::Sync, "deleting lock file of an ended run: " + name);
    (void)storage.delete_file(Path(name));
  }
  ::unlink(record->to_string().c_str());
  ::close(fd);
}

void TwoWayServerLock::hold_record(const RemoteStorage& storage) {
  record_file_ = get_lock_record_file(storage);
  if (!record_file_) return;
  const std::string file = record_file_->to_string();
  // A record another copy's remove_dead_lock unlinked between the open and
  // the flock is found by nobody: open the new one.
  for (int attempt = 0; attempt < 3 && record_fd_ < 0; ++attempt) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) break;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      break;
    }
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && ::stat(file.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
        opened.st_dev == named.st_dev)
      record_fd_ = fd;
    else
      ::close(fd);
  }
  if (record_fd_ < 0) {
    log_error(kServerLockTag, Logging::Sync, "cannot hold the server lock record: " + file);
    record_file_.reset();
  }
}

void TwoWayServerLock::set_record_names(std::vector<std::string> names) {
  record_names_ = std::move(names);
  if (record_fd_ < 0) return;
  std::string text;
  for (const std::string& name : record_names_) text += (text.empty() ? "" : "\n") + name;
  // Written over the old text before it is cut: a truncate first would leave
  // an empty record at a kill in between.
  const bool written = ::pwrite(record_fd_, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
                       ::ftruncate(record_fd_, static_cast<off_t>(text.size())) == 0;
  if (!written)
    log_error(kServerLockTag, Logging::Sync, "cannot write the server lock record: " + record_file_->to_string());
}

void TwoWayServerLock::close_record(bool files_gone) {
  record_names_.clear();
  if (record_fd_ >= 0) {
    if (files_gone) ::unlink(record_file_->to_string().c_str());
    ::close(record_fd_);
    record_fd_ = -1;
  }
  record_file_.reset();
}

VNResult<bool> TwoWayServerLock::try_lock_server(RemoteStorage& storage) {
  remove_dead_lock(storage);
  const int64_t now = clock_();
  const std::string own_name = make_server_lock_file_name(now, random_alphanumeric_string(kServerLockRandomLength));
  const Path own(own_name);

  const Path local = Path(AppDirectories::get_instance()->get_temporary_directory()) / own_name;
  VNResult<void> written = LocalFile::overwrite(local, nullptr, 0);
  if (!written.ok()) return cannot_lock_server(written.get_error());

  // Named before it is uploaded: a kill from here on leaves a record that
  // names the file.
  hold_record(storage);
  set_record_names({own_name});
  log_info(kServerLockTag, Logging::Sync, "uploading new lock file: " + own_name);
  VNErrorPtr uploaded = storage.upload_file(own, local, kServerLockMime, 0, true, false);
  (void)delete_file(local);
  if (uploaded) {
    // The file may have been stored before the failure came.
    close_record(false);
    return cannot_lock_server(uploaded);
  }

  // A listing that failed says nothing about other clients' locks: reading it
  // as "locked" would hide the failure, and leaving the own file would block
  // every client, this one too, until it goes stale.
  std::shared_ptr<RemoteFolderContent> content = list_server_root(storage, "TwoWaySyncer::try_lock_server()");
  if (content->error) {
    close_record(storage.delete_file(own) == nullptr);
    return cannot_lock_server(content->error);
  }

  int count = 0;
  for (const Path& file : content->files) {
    const std::string name = file.get_last_part();
    if (!is_server_lock_file_name(name)) continue;
    const std::optional<int64_t> time = read_server_lock_time(name);
    if (!time) {
      // A writer this version does not know may hold it: it never goes stale.
      log_info(kServerLockTag, Logging::Sync, "found lock file '" + file.to_string() + "' without timestamp");
      ++count;
      continue;
    }
    log_info(kServerLockTag, Logging::Sync,
             "found lock file '" + file.to_string() + "' with timestamp " + std::to_string(*time));
    if (*time < now - kServerLockStaleSeconds) {
      log_info(kServerLockTag, Logging::Sync, "deleting old lock file '" + file.to_string() + "'");
      VNErrorPtr error = storage.delete_file(file);
      if (error)
        log_error(kServerLockTag, Logging::Sync, "failure deleting old lock file: " + error->get_message());
      else
        log_info(kServerLockTag, Logging::Sync, "successfully deleted old lock file");
      continue;
    }
    ++count;
  }
  log_info(kServerLockTag, Logging::Sync, "number of locks: " + std::to_string(count));

  if (count == 1) {
    lock_file_name_ = own_name;
    lock_time_ = now;
    return true;
  }
  close_record(delete_own_lock_after_conflict(storage, own) == nullptr);
  return false;
}

VNErrorPtr TwoWayServerLock::refresh_server_lock(RemoteStorage& storage) {
  if (lock_file_name_.empty()) return nullptr;
  const int64_t now = clock_();
  const std::string new_name = make_server_lock_file_name(now, random_alphanumeric_string(kServerLockRandomLength));
  // Both names while the rename may have happened or not.
  set_record_names({lock_file_name_, new_name});
  if (storage.rename_file(Path(lock_file_name_), Path(new_name))) {
    switch (storage.exists(Path(lock_file_name_))) {
      case 1:
        set_record_names({lock_file_name_});
        return nullptr;
      case 0:
        // Gone means taken away as stale: going on would make two writers.
        return std::make_shared<VNError_Cloud_ServerLockLost>();
      default:
        return nullptr;
    }
  }
  lock_file_name_ = new_name;
  lock_time_ = now;
  set_record_names({new_name});
  return nullptr;
}

void TwoWayServerLock::release_server_lock(RemoteStorage& storage) {
  if (lock_file_name_.empty()) return;
  bool gone = true;
  for (const std::string& name : record_names_) {
    // A name a failed rename never made fails to delete but is gone.
    if (storage.delete_file(Path(name)) && storage.exists(Path(name)) != 0) gone = false;
  }
  lock_file_name_.clear();
  close_record(gone);
}

VNResult<bool> TwoWayServerLock::remove_all_server_locks(RemoteStorage& storage) {
  // After a failed listing the maintenance dialog must show the failure, not
  // "There was no server lock."
  std::shared_ptr<RemoteFolderContent> content =
      list_server_root(storage, "TwoWaySyncer::remove_all_server_locks::get_folder_content");
  if (content->error) return content->error;
  bool deleted = false;
  for (const Path& file : content->files) {
    if (!is_server_lock_file_name(file.get_last_part())) continue;
    VNErrorPtr error = storage.delete_file(file);
    if (error) {
      auto failed = std::make_shared<VNError_Cloud_CannotRemoveServerLock>(file.to_string());
      failed->set_cause(error);
      return VNErrorPtr(failed);
    }
    deleted = true;
  }
  return deleted;
}
