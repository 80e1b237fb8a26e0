#pragma once
// The start-up's sweep of remnants (RemnantSweep) within the time the
// splash gives it, and the rest on a thread of its own once the main window
// shows, so that a library full of remnants never holds the window back.
// One instance, owned by the start-up; its thread is stopped at shutdown.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/core/Path.h"

class BackgroundRemnantSweep {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Sweeps folders while go_on answers true, leaving the rest in folders
  // (RemnantSweep::sweep_folders unless a test says else).
  using FolderSweep = std::function<void(std::vector<std::string>& folders, const std::function<bool()>& go_on)>;
  // The time the splash gives the sweep by default.
  static constexpr std::chrono::milliseconds kSplashTime{1000};

  static BackgroundRemnantSweep& get_instance();
  ~BackgroundRemnantSweep();

  // Sets the splash's time for the sweep and the clock it is read from.
  void set_splash_time(std::chrono::milliseconds time, Clock clock);
  // Sweeps root (RemnantSweep::sweep_library_while) until the splash's time
  // has passed; keeps the folders left for start.
  void sweep_at_start(const Path& root);
  // Sets how the thread sweeps its folders (empty: RemnantSweep::sweep_folders);
  // a start takes the one set then.
  void set_folder_sweep(FolderSweep sweep);
  // Sweeps the kept folders on the thread; nothing when none are kept or it
  // runs already.
  void start();
  // Asks the thread to stop after the folder it sweeps and waits for it; the
  // folders left go with the next start's sweep.
  void stop();
  // Whether the thread is sweeping.
  bool is_running() const { return running_.load(); }

 private:
  std::mutex mutex_;  // guards the members below but the atomics
  std::chrono::milliseconds splash_time_ = kSplashTime;
  Clock clock_ = [] { return std::chrono::steady_clock::now(); };
  std::vector<std::string> kept_;
  FolderSweep folder_sweep_;  // empty: RemnantSweep::sweep_folders
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
};
