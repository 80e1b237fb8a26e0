#include "editcore/undo/SnapshotReaper.h"

#include <system_error>
#include <utility>

namespace {

// Below this depth the library's own destructor, which needs no stack, takes
// over: a snapshot may hold any nesting a file brought in.
constexpr int kFreeDepth = 32;

// The library's destructor first moves every node onto a growing list, which
// walks a large document twice and makes big allocations that set the
// allocator merging its free lists; leaves first is cheaper.
void free_nodes(nlohmann::json& j, int depth) noexcept {
  if (depth >= kFreeDepth) return;
  if (j.is_object()) {
    auto& members = j.get_ref<nlohmann::json::object_t&>();
    for (auto& member : members)
      if (member.second.is_structured()) free_nodes(member.second, depth + 1);
    members.clear();
  } else if (j.is_array()) {
    auto& items = j.get_ref<nlohmann::json::array_t&>();
    for (auto& item : items)
      if (item.is_structured()) free_nodes(item, depth + 1);
    items.clear();
  }
}

}  // namespace

SnapshotReaper& SnapshotReaper::get_instance() {
  // Never destroyed, so that no history outlives it during exit.
  static SnapshotReaper* reaper = new SnapshotReaper();
  return *reaper;
}

void SnapshotReaper::free_tree(nlohmann::json& tree) noexcept {
  free_nodes(tree, 0);
  tree = nullptr;
}

void SnapshotReaper::dispose(nlohmann::json&& snapshot) noexcept {
  if (!snapshot.is_structured()) {
    snapshot = nullptr;
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!started_ && !unavailable_) {
      try {
        thread_ = std::thread([this] { run(); });
        thread_.detach();
        started_ = true;
      } catch (const std::system_error&) {
        unavailable_ = true;
      }
    }
    if (started_ && pending_.size() < kMaxPending) {
      try {
        pending_.push_back(std::move(snapshot));
      } catch (...) {
        // No room for the queue's entry: the caller frees the tree itself below.
      }
      if (snapshot.is_null()) {
        lock.unlock();
        work_.notify_one();
        return;
      }
    }
  }
  free_tree(snapshot);
}

void SnapshotReaper::drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
}

size_t SnapshotReaper::freed_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return freed_;
}

void SnapshotReaper::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return !pending_.empty(); });
    nlohmann::json tree = std::move(pending_.front());
    pending_.pop_front();
    busy_ = true;
    lock.unlock();
    free_tree(tree);
    lock.lock();
    busy_ = false;
    ++freed_;
    if (pending_.empty()) idle_.notify_all();
  }
}
