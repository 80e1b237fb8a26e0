#pragma once
// Frees dropped undo snapshots on a thread of its own. Once a history is
// full, every step drops its oldest snapshot, and freeing a large document's
// tree costs more than half of taking the new one; the user waits for that
// on every edit. The reaper takes the tree over and frees it meanwhile.
// Memory stays bounded: while kMaxPending trees wait, the caller frees its
// own. One process-wide instance, started at its first use.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

class SnapshotReaper {
 public:
  // Trees that may wait at once before callers free their own.
  static constexpr size_t kMaxPending = 4;

  // The process-wide reaper. It is never destroyed: histories dropped during
  // the process's exit still reach it.
  static SnapshotReaper& get_instance();

  // Takes snapshot over and frees it on the reaper's thread, or at once on
  // the caller's when kMaxPending trees wait already. snapshot is null afterwards.
  void dispose(nlohmann::json&& snapshot) noexcept;
  // Returns once every tree handed over so far is freed.
  void drain();
  // Trees freed on the reaper's thread since the start.
  size_t freed_count() const;

  // Frees a tree leaves first, each node once, on the calling thread.
  static void free_tree(nlohmann::json& tree) noexcept;

  SnapshotReaper(const SnapshotReaper&) = delete;
  SnapshotReaper& operator=(const SnapshotReaper&) = delete;

 private:
  SnapshotReaper() = default;
  void run();

  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable idle_;
  std::deque<nlohmann::json> pending_;
  bool busy_ = false;        // the thread holds a tree it is freeing
  bool started_ = false;     // the thread was started
  bool unavailable_ = false; // the thread could not be started: callers free their own
  size_t freed_ = 0;
  std::thread thread_;
};
