#pragma once
// What this run knows about thumbnail renders: the bundles whose render is
// under way and those whose render failed. The marker file in a bundle's
// cache folder cannot tell this alone: a marker left by a crashed run or a
// dropped task would hide the thumbnail for ever, and a bundle whose render
// fails would be queued again at every lookup.

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>

class ThumbnailRenderingState {
 public:
  // The process-wide state.
  static ThumbnailRenderingState& get_instance();

  // A render of path was queued.
  void set_under_way(const std::string& path);
  // The render of path ended: failed remembers it for the rest of the run.
  void set_finished(const std::string& path, bool failed);
  // The queued render of path was dropped without running (an equal one was queued).
  void set_dropped(const std::string& path);
  // Whether a render of path is queued or running.
  bool is_under_way(const std::string& path);
  // Whether the last render of path failed in this run.
  bool has_failed(const std::string& path);
  // Forgets a failure of path (its content changed, so a new render may succeed).
  void forget_failure(const std::string& path);
  // Asked when no thumbnail of path can be loaded: whether a render may be
  // requested. Not after a failed render, nor once two renders in a row
  // ended well without a result that loads; that is then a failure.
  bool may_render_again(const std::string& path);
  // A thumbnail of path was loaded: the renders before it found their result.
  void set_result_loaded(const std::string& path);
  // Forgets everything (tests).
  void clear();

  // When this run began, to tell markers of earlier runs from ours.
  static std::chrono::system_clock::time_point get_process_start();

 private:
  std::mutex mutex_;
  std::set<std::string> under_way_;
  std::set<std::string> failed_;
  // Renders of a path that ended well since its thumbnail last loaded.
  std::map<std::string, int> unloaded_results_;
};
