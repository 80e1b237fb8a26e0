// A render worker renders a measure's snapshots while the GUI thread keeps
// changing the measure's style and ends: every render reads only its
// snapshot, so ThreadSanitizer sees no race and every picture is whole.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/style/LineCap_Arrow.h"
#include "editcore/style/LineCap_Flat.h"
#include "editcore/support/FakeGraphics.h"
#include "editcore/support/TestUIControl.h"

namespace {

// Snapshots handed from the GUI thread to the worker; an empty one ends it.
class SnapshotQueue {
 public:
  void push(std::shared_ptr<GElementRenderData> data) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(data));
    }
    ready_.notify_one();
  }
  std::shared_ptr<GElementRenderData> pop() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return !queue_.empty(); });
    auto data = std::move(queue_.front());
    queue_.pop_front();
    return data;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::shared_ptr<GElementRenderData>> queue_;
};

TEST(GMeasureRenderRace, EditingWhileTheWorkerRenders) {
  TestUIControl ui;
  auto core = std::make_shared<EditCore>();
  core->set_ui_control(&ui);
  auto m = std::make_shared<GMeasure>();
  m->set_end_points(0, 0, 300, 0);
  core->add_element(m);

  SnapshotQueue queue;
  std::mutex results_mutex;  // stands for the editing core's render mutex
  int rendered = 0;
  int with_picture = 0;
  std::thread worker([&] {
    FakeGraphics graphics;
    for (;;) {
      auto data = queue.pop();
      if (!data) return;
      m->renderGraphics(graphics, data, false);
      std::lock_guard<std::mutex> lock(results_mutex);
      m->take_render_results(data);
      ++rendered;
      if (m->get_draw_data()) ++with_picture;
    }
  });

  constexpr int kRounds = 300;
  for (int i = 0; i < kRounds; ++i) {
    queue.push(m->create_render_data());
    switch (i % 6) {
      case 0: m->set_line_width(2 + i % 5); break;
      case 1: m->set_line_cap(i % 2, std::make_shared<LineCap_Flat>()); break;
      case 2: m->set_line_cap(0, std::make_shared<LineCap_Arrow>()); break;
      case 3: m->set_line_cap_magnification(-1, 1 + (i % 3)); break;
      case 4: m->setPoint(1, false, 100 + i, (i % 7) * 10.0); break;
      case 5:
        m->set_font_base_size(12 + i % 20);
        m->set_line_width_magnification(1 + (i % 4) * 0.5);
        break;
    }
  }
  queue.push(nullptr);
  worker.join();
  EXPECT_EQ(rendered, kRounds);
  EXPECT_GT(with_picture, 0);
}

}  // namespace
