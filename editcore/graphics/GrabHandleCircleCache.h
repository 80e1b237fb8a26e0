#pragma once
// The discs of grab handles, one per radius and phase step, shared by every
// drawing interface of the process. The editor's frames and the background
// rendering's frames draw on different threads, so lookups and insertions
// hold the cache's own mutex.

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

class GrabHandleCircleCache {
 public:
  // Most entries kept; a new one beyond them drops the oldest.
  static constexpr size_t kMaxEntries = 100;
  // Vertices of a disc: the centre, then 25 rim points closing the circle.
  static constexpr int kVertices = 26;

  // The process-wide cache.
  static GrabHandleCircleCache& shared();

  // A copy of the disc's 2 × 26 floats around (0, 0) for this radius (image
  // units) and phase (radians), built and added when missing. Exact matches only.
  std::vector<float> vertices(float radius, float phase);
  // Whether the disc of exactly this radius and phase is held.
  bool contains(float radius, float phase) const;
  // The number of entries held.
  size_t size() const;
  // Drops every entry.
  void clear();

  // The disc: (0, 0), then (r·sin θi, r·cos θi) with θi = i·2π/24 − phase
  // for i = 0 to 24, computed in double and stored as float.
  static std::vector<float> build(float radius, float phase);

 private:
  struct Entry {
    float radius;
    float phase;
    std::vector<float> vertices;
  };
  mutable std::mutex mutex_;
  std::deque<Entry> entries_;
};
