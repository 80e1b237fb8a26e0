// The render queue and its workers, pinned by order: renders wait at gates
// that the tests open, and a shared log says what started and what was
// taken back in which order. Nothing sleeps.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/graphics/textures/AutoTextureManager.h"
#include "editcore/support/ConcurrentUIControl.h"
#include "editcore/support/FakeBackground.h"
#include "editcore/support/FakeGraphics.h"
#include "editcore/support/GatedElement.h"
#include "media/support/TestImages.h"
#include "support/FsScratch.h"

namespace {

using Event = RenderLog::Event;

// A background that counts how often it is asked for a new picture.
class PollingBackground : public FakeBackground {
 public:
  bool needs_redraw() const override {
    ++asked;
    return has_new_picture;
  }
  mutable int asked = 0;
  bool has_new_picture = false;
};

class RenderWorkers : public testing::Test {
 protected:
  void SetUp() override {
    register_test_element_classes();
    core = std::make_shared<EditCore>();
    core->set_ui_control(&ui);
    core->set_graphics(std::make_shared<FakeGraphics>());
  }
  void TearDown() override {
    // A failed expectation must not leave a worker at a closed gate.
    for (const auto& e : elements) e->release();
    core.reset();
  }

  // A gated element added to the document (before the workers start, so
  // that nothing is queued by adding it).
  std::shared_ptr<GatedElement> add(const std::string& name) {
    auto e = std::make_shared<GatedElement>(name, log);
    core->add_element(e);
    elements.push_back(e);
    return e;
  }
  // Position of the first event of that kind, element and revision in the
  // log; -1 when there is none.
  int index_of(Event::Kind kind, const std::string& name, int32_t revision) const {
    const std::vector<Event> events = log->events();
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i].kind == kind && events[i].element == name && events[i].revision == revision)
        return static_cast<int>(i);
    return -1;
  }
  bool started(const std::string& name, int32_t revision) {
    return log->wait_for(Event::started, name, revision);
  }
  bool taken(const std::string& name, int32_t revision) { return log->wait_for(Event::taken, name, revision); }

  ConcurrentUIControl ui;  // outlives the core
  std::shared_ptr<RenderLog> log = std::make_shared<RenderLog>();
  std::vector<std::shared_ptr<GatedElement>> elements;
  std::shared_ptr<EditCore> core;
};

TEST_F(RenderWorkers, QueuedThriceWhileNoWorkerIsFreeRendersOnlyTheNewest) {
  auto x = add("x"), y = add("y"), z = add("z"), a = add("a");
  core->start_render_threads();
  for (const auto& busy : {x, y, z}) {
    busy->hold();
    core->queue_rendering(busy);
  }
  ASSERT_TRUE(started("x", x->get_change_counter()));
  ASSERT_TRUE(started("y", y->get_change_counter()));
  ASSERT_TRUE(started("z", z->get_change_counter()));
  std::vector<int32_t> revisions;
  for (int i = 0; i < 3; ++i) {
    a->change();
    revisions.push_back(a->get_change_counter());
    core->queue_rendering(a);
  }
  for (const auto& busy : {x, y, z}) busy->release();
  core->wait_until_render_queue_empty();
  EXPECT_EQ(log->revisions(Event::started, "a"), (std::vector<int32_t>{revisions[2]}));
  EXPECT_EQ(log->revisions(Event::taken, "a"), (std::vector<int32_t>{revisions[2]}));
  EXPECT_FALSE(a->has_changed_since_render());
}

TEST_F(RenderWorkers, ASnapshotAskingForAQuickPassIsShownQuicklyThenInFull) {
  auto a = add("a"), b = add("b");
  a->quick_first = true;
  core->start_render_threads();
  core->queue_rendering(a);
  core->queue_rendering(b);
  core->wait_until_render_queue_empty();
  // (kind, quick) of each element's events, in order.
  const auto of = [&](const std::string& name) {
    std::vector<std::pair<Event::Kind, bool>> out;
    for (const Event& e : log->events())
      if (e.element == name) out.emplace_back(e.kind, e.quick);
    return out;
  };
  using Step = std::pair<Event::Kind, bool>;
  EXPECT_EQ(of("a"), (std::vector<Step>{{Event::started, true}, {Event::taken, false}, {Event::started, false},
                                         {Event::taken, false}}));
  EXPECT_EQ(of("b"), (std::vector<Step>{{Event::started, false}, {Event::taken, false}}));
  EXPECT_EQ(a->overlaps(), 0);
  EXPECT_FALSE(a->has_changed_since_render());
}

TEST_F(RenderWorkers, QueuedWhileRenderingStartsAfterTheRunningResultsAreTaken) {
  auto a = add("a");
  core->start_render_threads();
  a->hold();
  const int32_t first = a->get_change_counter();
  core->queue_rendering(a);
  ASSERT_TRUE(started("a", first));
  a->change();
  const int32_t second = a->get_change_counter();
  core->queue_rendering(a);
  a->release();
  core->wait_until_render_queue_empty();
  EXPECT_EQ(log->revisions(Event::taken, "a"), (std::vector<int32_t>{first, second}));
  EXPECT_LT(index_of(Event::taken, "a", first), index_of(Event::started, "a", second));
  EXPECT_EQ(a->overlaps(), 0);
}

// Two elements render at once; a change of the first waits for its running
// job although a worker is free (that worker takes a later element); with
// all three workers busy a new element waits for one of them.
TEST_F(RenderWorkers, BusyElementsWaitForTheirOwnJobNewOnesForAFreeWorker) {
  auto a = add("a"), b = add("b"), c = add("c"), e = add("e");
  core->start_render_threads();
  a->hold();
  b->hold();
  c->hold();
  const int32_t a1 = a->get_change_counter();
  core->queue_rendering(a);
  core->queue_rendering(b);
  ASSERT_TRUE(started("a", a1));
  ASSERT_TRUE(started("b", b->get_change_counter()));

  a->change();
  const int32_t a2 = a->get_change_counter();
  core->queue_rendering(a);
  core->queue_rendering(c);
  ASSERT_TRUE(started("c", c->get_change_counter()));
  EXPECT_EQ(log->revisions(Event::started, "a"), (std::vector<int32_t>{a1}));

  core->queue_rendering(e);
  c->release();
  ASSERT_TRUE(taken("e", e->get_change_counter()));
  EXPECT_LT(index_of(Event::taken, "c", c->get_change_counter()),
            index_of(Event::started, "e", e->get_change_counter()));
  EXPECT_EQ(log->revisions(Event::started, "a"), (std::vector<int32_t>{a1}));

  a->release();
  b->release();
  core->wait_until_render_queue_empty();
  EXPECT_LT(index_of(Event::taken, "a", a1), index_of(Event::started, "a", a2));
  for (const auto& g : {a, b, c, e}) EXPECT_EQ(g->overlaps(), 0);
}

TEST_F(RenderWorkers, ABurstOfChangesRendersAnElementTwice) {
  auto a = add("a");
  core->start_render_threads();
  a->hold();
  const int32_t first = a->get_change_counter();
  core->issueRendering();
  ASSERT_TRUE(started("a", first));
  for (int i = 0; i < 50; ++i) {
    a->change();
    core->issueRendering();
  }
  a->release();
  core->wait_until_render_queue_empty();
  EXPECT_EQ(a->renders(), 2);
  EXPECT_EQ(log->revisions(Event::taken, "a"), (std::vector<int32_t>{first, a->get_change_counter()}));
}

TEST_F(RenderWorkers, WaitingReturnsAtOnceWithoutWorkersOrWork) {
  auto a = add("a");
  core->queue_rendering(a);  // queued, but no worker will take it
  core->wait_until_render_queue_empty();
  // The wait gave up on the entry rather than rendering it itself.
  EXPECT_EQ(core->get_render_thread_count(), 0);
  EXPECT_EQ(a->renders(), 0);
  EXPECT_TRUE(log->revisions(Event::started, "a").empty());
  core->stop_render_threads();
  // The entry stayed queued: the first workers render it.
  core->start_render_threads();
  core->wait_until_render_queue_empty();
  EXPECT_EQ(log->revisions(Event::taken, "a"), (std::vector<int32_t>{a->get_change_counter()}));
  auto empty = std::make_shared<EditCore>();
  empty->start_render_threads();
  empty->wait_until_render_queue_empty();
  EXPECT_EQ(empty->get_render_thread_count(), 3);
}

TEST_F(RenderWorkers, WaitingReturnsAfterTheLastEntryIsTaken) {
  auto a = add("a"), b = add("b");
  core->start_render_threads();
  a->hold();
  core->queue_rendering(a);
  core->queue_rendering(b);
  ASSERT_TRUE(started("a", a->get_change_counter()));
  std::vector<Event> seen;
  std::thread waiter([&] {
    core->wait_until_render_queue_empty();
    seen = log->events();
  });
  a->release();
  waiter.join();
  int taken_count = 0;
  for (const Event& event : seen) taken_count += event.kind == Event::taken;
  EXPECT_EQ(taken_count, 2);
}

TEST_F(RenderWorkers, IssuingWithoutWorkersTouchesNothing) {
  auto background = std::make_shared<PollingBackground>();
  core->set_background(background);
  auto a = add("a");
  const int32_t issued = a->get_issued_counter();
  core->issueRendering();
  EXPECT_EQ(a->get_issued_counter(), issued);
  EXPECT_TRUE(a->has_changed_since_render());
  EXPECT_EQ(background->asked, 0);

  core->start_render_threads();
  background->has_new_picture = true;
  const int before = ui.redraws();
  core->issueRendering();
  EXPECT_EQ(background->asked, 1);
  EXPECT_FALSE(a->has_changed_since_render());
  core->wait_until_render_queue_empty();
  EXPECT_GE(ui.redraws(), before + 2);  // the new picture and the render
}

TEST_F(RenderWorkers, AChangeAfterQueuingIsQueuedAgain) {
  auto a = add("a");
  core->start_render_threads();
  core->issueRendering();
  core->wait_until_render_queue_empty();
  a->change();
  EXPECT_TRUE(a->has_changed_since_render());
  core->issueRendering();
  core->wait_until_render_queue_empty();
  EXPECT_EQ(a->renders(), 2);
  core->issueRendering();  // nothing changed: nothing queued
  core->wait_until_render_queue_empty();
  EXPECT_EQ(a->renders(), 2);
}

TEST_F(RenderWorkers, StartingTwiceKeepsThreeWorkersStoppingTwiceNothing) {
  core->start_render_threads();
  core->start_render_threads();
  EXPECT_EQ(core->get_render_thread_count(), 3);
  core->stop_render_threads();
  EXPECT_EQ(core->get_render_thread_count(), 0);
  core->stop_render_threads();
  EXPECT_EQ(core->get_render_thread_count(), 0);
}

TEST_F(RenderWorkers, WithoutGraphicsResultsAreStillTakenBack) {
  core->set_graphics(nullptr);
  auto a = add("a");
  core->start_render_threads();
  core->issueRendering();
  core->wait_until_render_queue_empty();
  EXPECT_EQ(a->renders(), 0);
  EXPECT_EQ(log->revisions(Event::taken, "a"), (std::vector<int32_t>{a->get_change_counter()}));
}

// Stopping drops what no worker will take and wakes the waiters: here the
// waiter opens the gates only once it was woken by the stop.
TEST_F(RenderWorkers, StoppingDropsQueuedEntriesAndWakesWaiters) {
  auto a = add("a"), b = add("b"), c = add("c"), d = add("d"), e = add("e");
  core->start_render_threads();
  for (const auto& busy : {a, b, c}) {
    busy->hold();
    core->queue_rendering(busy);
    ASSERT_TRUE(started(busy == a ? "a" : busy == b ? "b" : "c", busy->get_change_counter()));
  }
  core->queue_rendering(d);
  core->queue_rendering(e);
  std::thread waiter([&] {
    core->wait_until_render_queue_empty();
    for (const auto& busy : {a, b, c}) busy->release();
  });
  core->stop_render_threads();
  waiter.join();
  core->wait_until_render_queue_empty();
  EXPECT_EQ(d->renders() + e->renders(), 0);
  EXPECT_EQ(log->revisions(Event::taken, "a").size(), 1u);  // a running render finishes
}

// The destructor ends every worker before a member goes: idle workers,
// one held in a render, and entries still queued (the sanitizer build
// checks that no worker touches the dead document).
TEST_F(RenderWorkers, DestroyingEndsTheWorkersFirst) {
  struct Case {
    const char* name;
    int held;    // elements held in a render
    int queued;  // elements queued behind them
  } cases[] = {{"idle", 0, 0}, {"one_held", 1, 0}, {"queued", 3, 2}};
  for (const Case& c : cases) {
    auto doc = std::make_shared<EditCore>();
    doc->set_ui_control(&ui);
    doc->set_graphics(std::make_shared<FakeGraphics>());
    std::vector<std::shared_ptr<GatedElement>> gated;
    for (int i = 0; i < c.held + c.queued; ++i) {
      auto g = std::make_shared<GatedElement>(std::string(c.name) + std::to_string(i), log);
      doc->add_element(g);
      gated.push_back(g);
    }
    doc->start_render_threads();
    for (int i = 0; i < c.held; ++i) {
      gated[size_t(i)]->hold();
      doc->queue_rendering(gated[size_t(i)]);
      ASSERT_TRUE(started(std::string(c.name) + std::to_string(i), gated[size_t(i)]->get_change_counter()))
          << c.name;
    }
    for (int i = c.held; i < c.held + c.queued; ++i) doc->queue_rendering(gated[size_t(i)]);
    EditCore* raw = doc.get();
    std::thread opener([&] {
      if (c.held == 0) return;
      raw->wait_until_render_queue_empty();  // woken by the destructor's stop
      for (int i = 0; i < c.held; ++i) gated[size_t(i)]->release();
    });
    doc.reset();
    opener.join();
    for (int i = 0; i < c.held; ++i)
      EXPECT_EQ(log->revisions(Event::taken, std::string(c.name) + std::to_string(i)).size(), 1u) << c.name;
    for (const auto& g : gated) EXPECT_EQ(g->get_edit_core(), nullptr) << c.name;
  }
}

TEST_F(RenderWorkers, AnElementRemovedWhileRenderingLivesUntilTheRenderEnds) {
  auto a = add("a");
  core->start_render_threads();
  a->hold();
  const int32_t revision = a->get_change_counter();
  core->queue_rendering(a);
  ASSERT_TRUE(started("a", revision));
  core->remove_element(a);
  GatedElement* raw = a.get();
  std::weak_ptr<GElement> weak = a;
  elements.clear();
  a.reset();
  EXPECT_FALSE(weak.expired());
  raw->release();
  core->wait_until_render_queue_empty();
  EXPECT_EQ(log->revisions(Event::taken, "a"), (std::vector<int32_t>{revision}));
  core->stop_render_threads();
  EXPECT_TRUE(weak.expired());
}

TEST_F(RenderWorkers, AnElementReplacedByUndoWhileRenderingLivesUntilTheRenderEnds) {
  auto a = add("a");
  a->set_color(ElementColor::from_index(4));  // one undo step
  core->start_render_threads();
  a->hold();
  const int32_t revision = a->get_change_counter();
  core->queue_rendering(a);
  ASSERT_TRUE(started("a", revision));
  core->undo();
  ASSERT_EQ(core->get_elements().size(), 1u);
  EXPECT_NE(core->get_elements()[0], a);
  GatedElement* raw = a.get();
  std::weak_ptr<GElement> weak = a;
  elements.clear();
  a.reset();
  EXPECT_FALSE(weak.expired());
  raw->release();
  ASSERT_TRUE(taken("a", revision));
  core->stop_render_threads();
  EXPECT_TRUE(weak.expired());
}

// Undo and redo replace the elements by ones read from a snapshot. While
// every worker is busy, each restored element is queued (more than once when
// its labels change after the first snapshot); its render must still carry
// the whole picture, not only what changed since the superseded snapshot.
TEST_F(RenderWorkers, UndoAndRedoWhileTheWorkersAreBusyRenderTheRestoredElementsWhole) {
  const struct {
    const char* name;
    bool removed_afterwards;  // a second step removes the measure again
    bool redo;                // undo once, then redo; else the last step undone
  } cases[] = {
      {"redo of an added measure", false, true},
      {"undo of a removed measure", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core = std::make_shared<EditCore>();
    core->set_ui_control(&ui);
    core->set_graphics(std::make_shared<FakeGraphics>());
    auto measure = std::make_shared<GMeasure>();
    {
      UndoOp step = core->begin_undo_step("test:add", false, nullptr);
      step.set_changed(true);
      core->add_element(measure);
      measure->set_end_points(-100, 0, 100, 0);
      step.close();
    }
    if (c.removed_afterwards) {
      UndoOp step = core->begin_undo_step("test:remove", false, nullptr);
      step.set_changed(true);
      core->remove_element(measure);
      step.close();
    }
    core->start_render_threads();
    core->wait_until_render_queue_empty();
    if (c.redo) core->undo();
    // Every worker held at a gate of its own.
    std::vector<std::shared_ptr<GatedElement>> busy;
    for (const char* name : {"x", "y", "z"}) {
      busy.push_back(std::make_shared<GatedElement>(name, log));
      busy.back()->hold();
      core->queue_rendering(busy.back());
      ASSERT_TRUE(started(name, busy.back()->get_change_counter()));
    }
    if (c.redo)
      core->redo();
    else
      core->undo();
    for (const auto& b : busy) b->release();
    core->wait_until_render_queue_empty();
    ASSERT_EQ(core->get_elements().size(), 1u);
    const std::shared_ptr<GElement> restored = core->get_elements()[0];
    EXPECT_NE(restored, measure);
    // The line's picture was taken back for the element's newest state.
    EXPECT_EQ(restored->get_taken_counter(), restored->get_change_counter());
    core.reset();
  }
}

// Bounded rounds of edits, removals and additions while the workers run,
// each ending with the document destroyed under them.
TEST_F(RenderWorkers, StressRoundsEndCleanly) {
  std::mt19937 random(12345);
  for (int round = 0; round < 12; ++round) {
    auto doc = std::make_shared<EditCore>();
    doc->set_ui_control(&ui);
    doc->set_graphics(std::make_shared<FakeGraphics>());
    std::vector<std::shared_ptr<GatedElement>> live;
    for (int i = 0; i < 12; ++i) {
      auto g = std::make_shared<GatedElement>("s" + std::to_string(i), log);
      g->work = [] {
        volatile double sum = 0;
        for (int k = 0; k < 2000; ++k) sum = sum + k * 0.5;
      };
      doc->add_element(g);
      live.push_back(g);
    }
    doc->start_render_threads();
    std::vector<std::shared_ptr<GatedElement>> all = live;
    for (int step = 0; step < 200; ++step) {
      const int what = int(random() % 10);
      if (live.empty() || what == 0) {
        auto g = std::make_shared<GatedElement>("n" + std::to_string(step), log);
        doc->add_element(g);
        live.push_back(g);
        all.push_back(g);
      } else if (what == 1) {
        const size_t i = random() % live.size();
        doc->remove_element(live[i]);
        live.erase(live.begin() + long(i));
      } else {
        live[random() % live.size()]->change();
        doc->issueRendering();
      }
      if (step == 100) doc->wait_until_render_queue_empty();
    }
    doc.reset();
    for (const auto& g : all) EXPECT_EQ(g->overlaps(), 0) << "round " << round;
  }
}

}  // namespace

// A control that blocks inside the first redraw request until released.
class BlockingUIControl : public EditCoreUIControl {
 public:
  void needsRedraw(int32_t /*flags*/) override {
    std::unique_lock<std::mutex> lock(mutex_);
    inside_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_; });
    ++calls_after_release_;
  }
  void wait_inside() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return inside_; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool inside_ = false;
  bool released_ = false;
  int calls_after_release_ = 0;
};

// The editor window takes its control away while a render worker may be
// calling it: the removal waits for that call, and nothing reaches the
// control afterwards.
TEST(UIControlRemoval, WaitsForAWorkersCallOfTheOldControl) {
  EditCore core;
  auto control = std::make_unique<BlockingUIControl>();
  core.set_ui_control(control.get());
  std::thread worker([&] { core.needsRedraw(1); });
  control->wait_inside();
  std::atomic<bool> removed{false};
  std::thread remover([&] {
    core.set_ui_control(nullptr);
    removed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(removed.load());  // still inside the worker's call
  control->release();
  worker.join();
  remover.join();
  EXPECT_TRUE(removed.load());
  control.reset();
  core.needsRedraw(1);  // reaches nothing
}

// A texture loader's thread inside the document's texture-loaded listener
// (held in its redraw request) while the document is destroyed: the
// destruction waits for that call before any of the document's members go.
TEST(TextureListenerRemoval, DestroyingTheDocumentWaitsForARunningCall) {
  FsScratchDir scratch;
  const Bytes png = make_test_png(PngSpec());
  fs_write_text(scratch / "a.png", std::string(png.begin(), png.end()));
  auto core = std::make_shared<EditCore>();
  std::weak_ptr<GElement> element;
  {
    auto e = std::make_shared<TestElement>();
    core->add_element(e);
    element = e;
  }
  auto control = std::make_unique<BlockingUIControl>();
  core->set_ui_control(control.get());
  auto texture = core->get_texture_manager().request_texture((scratch / "a.png").to_string(), {});
  control->wait_inside();
  std::atomic<bool> destroyed{false};
  std::thread destroyer([&] {
    core.reset();
    destroyed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(destroyed.load());
  EXPECT_FALSE(element.expired());  // still inside the listener's call
  control->release();
  destroyer.join();
  EXPECT_TRUE(element.expired());
}
