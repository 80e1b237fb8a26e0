#pragma once
// The server lock of a two-way run: an empty file "lock-<seconds>-<random>.lock"
// in the root of the storage's data directory that keeps other computers'
// runs out while it is fresh. A lock file older than 360 seconds is stale and
// taken away by the next client that tries to lock. The two-way syncer owns
// one and calls it from its run on the task's worker thread only.
//
// A record in the cloud-server directory names, one a line, the lock files
// of this computer's run that may be on the server, and is held with flock
// while the run goes on. A file is named before it is uploaded or renamed to,
// and the record stays until the files it names are deleted: a record whose
// flock can be taken was left by a run that was killed (or whose delete
// failed), and the files it names are deleted before the next attempt
// instead of blocking this computer until they are stale.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
  // Deletes the held lock file, if any, and forgets it. A failed delete is
  // not reported; the record then stays for the next attempt to delete it.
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
  // Deletes the lock files named by a record nobody holds, and the record.
  static void remove_dead_lock(RemoteStorage& storage);
  // Creates the record and holds it; best effort: without it a killed run's
  // lock stays until it is stale.
  void hold_record(const RemoteStorage& storage);
  // Sets the names of the own lock files that may be on the server, and
  // writes them into the record.
  void set_record_names(std::vector<std::string> names);
  // Closes the record; it is deleted when the files it names are known to
  // be gone from the server, else left for the next attempt.
  void close_record(bool files_gone);

  std::function<int64_t()> clock_;
  std::string lock_file_name_;
  int64_t lock_time_ = 0;
  std::vector<std::string> record_names_;  // own lock files that may be on the server
  std::optional<Path> record_file_;
  int record_fd_ = -1;  // open and flocked from before the own upload until the record is closed
};
