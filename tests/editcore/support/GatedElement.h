#pragma once
// A test element for the render workers: its renders can be held at a gate
// of their own and released, and every render's start and every result
// taken back is written, in order, to a log shared by several elements.
// Waiting is bounded (a broken build fails instead of hanging), never timed.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "editcore/support/TestElement.h"

// The order of render events across elements; any thread.
class RenderLog {
 public:
  struct Event {
    enum Kind { started, taken } kind;
    std::string element;
    int32_t revision;  // the snapshot's change counter
    bool quick = false;  // a render started as the quick pass
  };
  void add(Event::Kind kind, const std::string& element, int32_t revision, bool quick = false);
  std::vector<Event> events() const;
  // The revisions of element's events of that kind, in order.
  std::vector<int32_t> revisions(Event::Kind kind, const std::string& element) const;
  // Waits until at least count events satisfy pred; false after 30 seconds.
  bool wait_for(size_t count, const std::function<bool(const Event&)>& pred);
  // wait_for one event of that kind, element and revision.
  bool wait_for(Event::Kind kind, const std::string& element, int32_t revision);

 private:
  size_t count_locked(const std::function<bool(const Event&)>& pred) const;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
};

class GatedElement : public TestElement {
 public:
  GatedElement(std::string name, std::shared_ptr<RenderLog> log) : name_(std::move(name)), log_(std::move(log)) {}

  // Renders that start from now on wait at the gate until release.
  void hold();
  // Lets every waiting and later render through.
  void release();
  // Raises the change counter as an edit does.
  void change() { needs_redraw(); }

  std::shared_ptr<GElementRenderData> create_render_data() override;
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;

  // Renders of this element that ran at the same time as another of its own.
  int32_t overlaps() const;
  // Renders that ran through renderGraphics (with graphics).
  int32_t renders() const;
  // Optional work done inside every render, after the gate.
  std::function<void()> work;
  // Snapshots made from now on ask for a quick pass before the full one.
  bool quick_first = false;

 private:
  const std::string name_;
  std::shared_ptr<RenderLog> log_;
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool held_ = false;
  int32_t active_ = 0;
  int32_t overlaps_ = 0;
  int32_t renders_ = 0;
};
