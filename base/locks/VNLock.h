#pragma once
// One lock on a library path, owned through a shared pointer by the activity
// that requested it from the DataLocker.

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "base/core/Path.h"

enum class LockMode : int32_t {
  Released = 0,   // holds nothing: a refused request or a released lock
  Shared = 1,     // reading or using an entry; many at once
  Exclusive = 2,  // changing or removing an entry; nothing else at once
  Update = 3,     // adding to an entry; compatible with readers, not with another Update
};

class VNLock {
 public:
  VNLock(LockMode mode, bool recursive, Path path, std::string tag, std::string blocking_tag)
      : mode_(static_cast<int32_t>(mode)),
        recursive_(recursive),
        path_(std::move(path)),
        tag_(std::move(tag)),
        blocking_tag_(std::move(blocking_tag)) {}

  // The current mode; Released for a refused or released lock.
  LockMode get_mode() const { return static_cast<LockMode>(mode_.load()); }
  // True when the lock was granted and is not released.
  bool is_held() const { return get_mode() != LockMode::Released; }
  // True when the lock also covers every path below its own.
  bool is_recursive() const { return recursive_; }
  // The requesting activity's message identifier.
  const std::string& get_tag() const { return tag_; }
  // The tag of the lock that refused the request; empty when granted.
  const std::string& get_blocking_tag() const { return blocking_tag_; }

  // Gives the lock up for good; safe on any thread.
  void release() { mode_.store(static_cast<int32_t>(LockMode::Released)); }
  // The translated blocking tag, or "unknown" when there is none.
  std::string get_conflict_text() const;

 private:
  friend class DataLocker;

  std::atomic<int32_t> mode_;
  const bool recursive_;
  Path path_;  // guarded by the DataLocker's mutex: renames move it
  const std::string tag_;
  const std::string blocking_tag_;
};
