/*
 * Sweeps remnants in two stages: sweep_at_start works until the splash's time is over and keeps
 * the folders left, and start hands those to a thread that stop ends. The mutex guards the
 * settings and the kept folders, while two atomics carry the stop request and the running state to
 * and from the thread.
 */
#include "library/storage/BackgroundRemnantSweep.h"

#include <utility>

#include "library/storage/RemnantSweep.h"

BackgroundRemnantSweep& BackgroundRemnantSweep::get_instance() {
  static BackgroundRemnantSweep instance;
  return instance;
}

BackgroundRemnantSweep::~BackgroundRemnantSweep() { stop(); }

void BackgroundRemnantSweep::set_splash_time(std::chrono::milliseconds time, Clock clock) {
  std::lock_guard<std::mutex> lock(mutex_);
  splash_time_ = time;
  clock_ = clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); });
}

void BackgroundRemnantSweep::sweep_at_start(const Path& root) {
  Clock clock;
  std::chrono::milliseconds time;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied out so that the lock is not held during the sweep.
    clock = clock_;
    time = splash_time_;
  }
  const std::chrono::steady_clock::time_point end = clock() + time;
  std::vector<std::string> left = RemnantSweep::sweep_library_while(root, [&] { return clock() < end; });
  std::lock_guard<std::mutex> lock(mutex_);
  kept_ = std::move(left);
}

void BackgroundRemnantSweep::set_folder_sweep(FolderSweep sweep) {
  std::lock_guard<std::mutex> lock(mutex_);
  folder_sweep_ = std::move(sweep);
}

void BackgroundRemnantSweep::start() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (kept_.empty() || running_.load()) return;
  // A thread that finished its sweep is still joinable, and assigning over a joinable thread would
  // terminate the program.
  if (thread_.joinable()) thread_.join();
  stop_.store(false);
  running_.store(true);
  FolderSweep sweep = folder_sweep_ ? folder_sweep_ : FolderSweep(&RemnantSweep::sweep_folders);
  thread_ = std::thread([this, sweep = std::move(sweep), folders = std::move(kept_)]() mutable {
    sweep(folders, [this] { return !stop_.load(); });
    running_.store(false);
  });
  kept_.clear();
}

void BackgroundRemnantSweep::stop() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true);
    thread = std::move(thread_);
    kept_.clear();
  }
  // Joined outside the lock, so other calls need not wait for the folder being swept.
  if (thread.joinable()) thread.join();
}
