#pragma once
// The server lock of a two-way run: an empty file "lock-<seconds>-<random>.lock"
// in the root of the storage's data directory that keeps other computers'
// runs out while it is fresh. A lock file older than 360 seconds is stale and
// taken away by the next client that tries to lock. The two-way syncer owns
// one and calls it from its run on the task's worker thread only.
//
// While a lock is held, a record in the cloud-server directory names it and
// is held with flock: a record whose flock can be taken was left by a run
// that was killed, and the lock file it names is taken away before the next
// attempt instead of blocking this computer until it goes stale.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/core/Path.h"

#include "base/core/VNResult.h"

class RemoteStorage;

class TwoWayServerLock {
 public:
  // clock gives the current time in Unix seconds.
  explicit TwoWayServerLock(std::function<int64_t()> clock);
  // Closes the record's file; the lock itself stays until released.
  ~TwoWayServerLock();
  TwoWayServerLock(const TwoWayServerLock&) = delete;
  TwoWayServerLock& operator=(const TwoWayServerLock&) = delete;

  // The record of the lock held on storage: "server-lock-", the MD5 of the
  // storage's id, ".held" in the cloud-server directory; none without an id.
  static std::optional<Path> get_lock_record_file(const RemoteStorage& storage);

  // Removes the lock a killed run left, then uploads the own lock file and lists the root: true when it is the only
  // fresh lock there (the lock is held), false when another client's lock is
  // fresh (the own file is deleted again). An error when the own file cannot
  // be written or uploaded, or the listing fails or throws (the own file is
  // deleted again); nothing is held then.
  VNResult<bool> try_lock_server(RemoteStorage& storage);
  // Renames the held lock file to one with the current time. A failed rename
  // keeps the old name, to be tried again at the next call, while the old
  // file still exists; when the server says it is gone the lock is lost
  // (VNError_Cloud_ServerLockLost) and another client may hold the server.
  VNErrorPtr refresh_server_lock(RemoteStorage& storage);
  // Deletes the held lock file, if any (a failure is ignored), and forgets it.
  void release_server_lock(RemoteStorage& storage);
  // Deletes every lock file in the root, whoever wrote it: true when one was
  // deleted, false when there was none. The first failed delete ends it with
  // its error; a listing that fails or throws is an error too.
  static VNResult<bool> remove_all_server_locks(RemoteStorage& storage);

  // The held lock file's name; empty when no lock is held.
  const std::string& get_lock_file_name() const { return lock_file_name_; }
  // The time (Unix seconds) in the held lock file's name.
  int64_t get_lock_time() const { return lock_time_; }

 private:
  // Deletes the lock file named by a record nobody holds, and the record.
  static void remove_dead_lock(RemoteStorage& storage);
  // Creates the record for the held lock and holds it; best effort.
  void write_record(const RemoteStorage& storage);
  // Replaces the record's content with the held lock's name.
  void rewrite_record();

  std::function<int64_t()> clock_;
  std::string lock_file_name_;
  int64_t lock_time_ = 0;
  std::optional<Path> record_file_;
  int record_fd_ = -1;  // open and flocked while a lock is held
};
