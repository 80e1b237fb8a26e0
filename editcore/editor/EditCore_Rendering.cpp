// The render queue and its three workers. The owning thread snapshots
// changed elements and queues the snapshots; a worker renders one snapshot
// at a time outside every lock and copies the results back under the render
// mutex. An element is never rendered by two workers at once, and a newer
// snapshot of an element supersedes the older ones.

#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/core/CrashLog.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/element/GElementRenderData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"

namespace {

constexpr int32_t kRenderWorkers = 3;

enum EntryState : int32_t { kPending = 0, kSuperseded = 1, kRendering = 2, kDone = 3 };

}  // namespace

void EditCore::start_render_threads() {
  if (!render_threads_.empty()) return;
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    stop_flag_ = false;
    workers_running_ = true;
  }
  render_threads_.reserve(kRenderWorkers);
  for (int32_t i = 0; i < kRenderWorkers; ++i) {
    try {
      render_threads_.emplace_back([this, i] { render_worker(i); });
    } catch (const std::system_error& e) {
      // Fewer workers still render everything; none leaves the queue idle.
      crash_log_message("EditCore::start_render_threads", std::string("cannot start a render worker: ") + e.what());
      break;
    }
  }
  if (render_threads_.empty()) {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    workers_running_ = false;
  }
}

void EditCore::issueRendering() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Documents without render workers render nothing.
  if (render_threads_.empty()) return;
  // The list may change while an element snapshots itself; walk a copy.
  const std::vector<std::shared_ptr<GElement>> elements = elements_;
  for (const auto& element : elements)
    if (element->has_changed_since_render()) queue_rendering(element);
  if (background_ && background_->needs_redraw()) needsRedraw(1);
}

void EditCore::queue_rendering(const std::shared_ptr<GElement>& element) {
  if (!element) return;
  auto entry = std::make_shared<RenderingQueueEntry>();
  entry->element = element;
  entry->render_data = element->create_render_data();
  entry->state = kPending;
  if (!entry->render_data) return;
  entry->quick_first = entry->render_data->prefers_immediate_rendering();
  element->set_issued_counter(entry->render_data->change_counter);
  enqueue_rendering(entry);
}

void EditCore::enqueue_rendering(const std::shared_ptr<RenderingQueueEntry>& entry) {
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    for (const auto& queued : render_queue_)
      if (queued->element == entry->element) queued->state = kSuperseded;
    render_queue_.push_back(entry);
  }
  work_condition_.notify_one();
}

void EditCore::drop_renderings_of_departed_elements() {
  // Released after the lock: they may hold the last reference to an element.
  std::vector<std::shared_ptr<RenderingQueueEntry>> dropped;
  bool emptied = false;
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    const std::set<std::shared_ptr<GElement>> present(elements_.begin(), elements_.end());
    for (const auto& queued : render_queue_)
      if (queued->state == kPending && present.count(queued->element) == 0) queued->state = kSuperseded;
    // No worker may come to clear the front: waiters must not wait for it.
    while (!render_queue_.empty() &&
           (render_queue_.front()->state == kSuperseded || render_queue_.front()->state == kDone)) {
      dropped.push_back(std::move(render_queue_.front()));
      render_queue_.pop_front();
    }
    emptied = render_queue_.empty() && !dropped.empty();
  }
  dropped.clear();
  if (emptied) idle_condition_.notify_all();
}

void EditCore::render_worker(int32_t /*index*/) {
  std::unique_lock<std::mutex> lock(queue_mutex_);
  while (!stop_flag_) {
    std::shared_ptr<RenderingQueueEntry> entry;
    for (const auto& queued : render_queue_) {
      if (queued->state == kPending && rendering_set_.count(queued->element) == 0) {
        entry = queued;
        break;
      }
    }
    if (!entry) {
      work_condition_.wait(lock);
      continue;
    }
    entry->state = kRendering;
    rendering_set_.insert(entry->element);
    std::shared_ptr<EditCoreGraphics> graphics = graphics_;
    lock.unlock();

    // No EditCore lock: the element reads and writes only its snapshot.
    if (graphics) {
      if (entry->quick_first) {
        // Shown at once; the full pass below replaces it.
        entry->element->renderGraphics(*graphics, entry->render_data, true);
        {
          std::lock_guard<std::mutex> render_lock(render_mutex_);
          entry->element->take_render_results(entry->render_data);
        }
        needsRedraw(1);
      }
      entry->element->renderGraphics(*graphics, entry->render_data, false);
    }
    graphics.reset();
    {
      std::lock_guard<std::mutex> render_lock(render_mutex_);
      entry->element->take_render_results(entry->render_data);
    }
    needsRedraw(1);

    // Entries released here may hold the last reference to a removed
    // element or a large snapshot: they go after the lock is let go.
    std::vector<std::shared_ptr<RenderingQueueEntry>> released;
    bool emptied = false;
    lock.lock();
    entry->state = kDone;
    rendering_set_.erase(entry->element);
    while (!render_queue_.empty() &&
           (render_queue_.front()->state == kSuperseded || render_queue_.front()->state == kDone)) {
      released.push_back(std::move(render_queue_.front()));
      render_queue_.pop_front();
    }
    emptied = render_queue_.empty();
    lock.unlock();
    released.clear();
    entry.reset();
    if (emptied) idle_condition_.notify_all();
    lock.lock();
  }
}

void EditCore::stop_render_threads() {
  if (render_threads_.empty()) return;
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    stop_flag_ = true;
  }
  work_condition_.notify_all();
  // Waiters for an empty queue would wait for ever for entries no worker
  // will take now.
  idle_condition_.notify_all();
  for (std::thread& t : render_threads_) t.join();
  render_threads_.clear();
  std::deque<std::shared_ptr<RenderingQueueEntry>> dropped;
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    workers_running_ = false;
    dropped.swap(render_queue_);
    rendering_set_.clear();
  }
  idle_condition_.notify_all();
}

void EditCore::wait_until_render_queue_empty() {
  std::unique_lock<std::mutex> lock(queue_mutex_);
  idle_condition_.wait(lock, [this] { return render_queue_.empty() || stop_flag_ || !workers_running_; });
}
