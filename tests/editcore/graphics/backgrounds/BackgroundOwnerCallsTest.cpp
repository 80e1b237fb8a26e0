// Redraw requests reach the owner from other threads (a camera's delivery
// thread); detaching the owner must wait for a request already under way,
// or the owner could be called after it is gone.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "editcore/undo/UndoOp.h"
#include "editcore/graphics/backgrounds/BackgroundOwner.h"
#include "editcore/support/FakeBackground.h"

namespace {

// needsRedraw blocks until released, so that a request stays under way.
class BlockingOwner : public BackgroundOwner {
 public:
  UndoOp begin_undo_step(const char*, bool, const void*) override { return UndoOp(); }
  void needsRedraw(int) override {
    std::unique_lock<std::mutex> lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [this] { return released; });
    finished = true;
  }
  bool has_implicit_reference() override { return false; }
  std::shared_ptr<GElement> add_implicit_reference() override { return nullptr; }
  void remove_implicit_reference() override {}
  void update_implicit_reference() override {}

  void wait_entered() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return entered; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    changed.notify_all();
  }

  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool released = false;
  std::atomic<bool> finished{false};
};

TEST(BackgroundOwnerCalls, DetachWaitsForARequestUnderWay) {
  FakeBackground background;
  BlockingOwner owner;
  background.set_owner(&owner);
  std::thread requester([&] { background.request_owner_redraw(1); });
  owner.wait_entered();

  std::atomic<bool> finished_when_detached{false};
  std::atomic<bool> detached{false};
  std::thread detacher([&] {
    background.set_owner(nullptr);
    finished_when_detached = owner.finished.load();
    detached = true;
  });
  // Give the detacher every chance to return early before the request ends.
  for (int i = 0; i < 1000 && !detached; ++i) std::this_thread::yield();
  owner.release();
  detacher.join();
  requester.join();
  EXPECT_TRUE(finished_when_detached) << "set_owner returned while the old owner was still being called";
  EXPECT_EQ(background.get_owner(), nullptr);
}

TEST(BackgroundOwnerCalls, WithoutOwnerARequestDoesNothing) {
  FakeBackground background;
  background.request_owner_redraw(1);  // no owner: nothing to call
  BlockingOwner owner;
  owner.release();
  background.set_owner(&owner);
  background.request_owner_redraw(1);
  EXPECT_TRUE(owner.finished);
  background.set_owner(nullptr);
  owner.finished = false;
  background.request_owner_redraw(1);
  EXPECT_FALSE(owner.finished) << "a detached owner is never called";
}

}  // namespace
