/*
 * Finds discs by a linear scan and builds a missing one while holding the lock. Callers get
 * copies, so a later eviction or clear cannot change what they are drawing.
 */
#include "editcore/graphics/GrabHandleCircleCache.h"

#include <cmath>

GrabHandleCircleCache& GrabHandleCircleCache::shared() {
  static GrabHandleCircleCache cache;
  return cache;
}

std::vector<float> GrabHandleCircleCache::build(float radius, float phase) {
  std::vector<float> v;
  v.reserve(2 * kVertices);
  v.push_back(0.0f);
  v.push_back(0.0f);
  for (int i = 0; i <= 24; ++i) {
    // At phase 0 the rim starts on the +y axis; i = 24 adds a full turn and lands on the first rim
    // point again.
    const double theta = i * 2 * M_PI / 24 - double(phase);
    v.push_back(float(double(radius) * std::sin(theta)));
    v.push_back(float(double(radius) * std::cos(theta)));
  }
  return v;
}

std::vector<float> GrabHandleCircleCache::vertices(float radius, float phase) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Entry& e : entries_)
    if (e.radius == radius && e.phase == phase) return e.vertices;
  entries_.push_back({radius, phase, build(radius, phase)});
  // The oldest insertion goes, however recently it was used, as a hit does not reorder. The new
  // entry is at the back and stays.
  if (entries_.size() > kMaxEntries) entries_.pop_front();
  return entries_.back().vertices;
}

bool GrabHandleCircleCache::contains(float radius, float phase) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Entry& e : entries_)
    if (e.radius == radius && e.phase == phase) return true;
  return false;
}

size_t GrabHandleCircleCache::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

void GrabHandleCircleCache::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
}
