/*
 * Renders of a test element pass through a gate that hold closes and release opens, while a shared
 * RenderLog records their progress. renderGraphics counts itself in, logs started, waits at the
 * gate, runs work and counts itself out; take_render_results logs taken. Tests block in wait_for
 * until the events they need are in the log. The element and the log have separate mutexes, and
 * work runs with neither held by renderGraphics.
 */
#include "editcore/support/GatedElement.h"

#include <chrono>

#include "support/TestTime.h"

namespace {
constexpr auto kWaitBound = std::chrono::seconds(30);

class QuickFirstRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;
  bool prefers_immediate_rendering() const override { return true; }
};
}  // namespace

void RenderLog::add(Event::Kind kind, const std::string& element, int32_t revision, bool quick) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back({kind, element, revision, quick});
  }
  changed_.notify_all();
}

std::vector<RenderLog::Event> RenderLog::events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

std::vector<int32_t> RenderLog::revisions(Event::Kind kind, const std::string& element) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<int32_t> out;
  for (const Event& e : events_)
    if (e.kind == kind && e.element == element) out.push_back(e.revision);
  return out;
}

size_t RenderLog::count_locked(const std::function<bool(const Event&)>& pred) const {
  size_t n = 0;
  for (const Event& e : events_)
    if (pred(e)) ++n;
  return n;
}

bool RenderLog::wait_for(size_t count, const std::function<bool(const Event&)>& pred) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Counts over the whole log, so events added before the call satisfy it too. pred runs with
  // mutex_ held and must not call back into this log.
  return changed_.wait_for(lock, scaled(kWaitBound), [&] { return count_locked(pred) >= count; });
}

bool RenderLog::wait_for(Event::Kind kind, const std::string& element, int32_t revision) {
  return wait_for(1, [&](const Event& e) { return e.kind == kind && e.element == element && e.revision == revision; });
}

void GatedElement::hold() {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = true;
}

void GatedElement::release() {
  // Notified under the lock: the released render may drop the last
  // reference to this element as soon as the lock is free.
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = false;
  opened_.notify_all();
}

std::shared_ptr<GElementRenderData> GatedElement::create_render_data() {
  if (quick_first) return std::make_shared<QuickFirstRenderData>(get_change_counter(), true);
  return std::make_shared<GElementRenderData>(get_change_counter(), true);
}

void GatedElement::renderGraphics(EditCoreGraphics& /*graphics*/, std::shared_ptr<GElementRenderData>& data,
                                  bool flag) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A render held at the gate is still active: a second one entering makes active_ 2 and
    // overlaps_ 1, a third makes overlaps_ 2.
    if (++active_ > 1) ++overlaps_;
    ++renders_;
  }
  // Logged before the gate, so a test can wait for this event and know that the render has begun
  // while it is still held.
  log_->add(RenderLog::Event::started, name_, data->change_counter, flag);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The result is ignored: a render held past the bound goes on as if released.
    opened_.wait_for(lock, scaled(kWaitBound), [this] { return !held_; });
  }
  if (work) work();
  std::lock_guard<std::mutex> lock(mutex_);
  --active_;
}

void GatedElement::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  set_taken_counter(data->change_counter);
  log_->add(RenderLog::Event::taken, name_, data->change_counter);
}

int32_t GatedElement::overlaps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return overlaps_;
}

int32_t GatedElement::renders() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return renders_;
}
