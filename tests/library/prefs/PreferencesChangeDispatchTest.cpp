/*
 * Checks the process-wide dispatcher that tells listeners which preference changed. It does not
 * keep its listeners alive: a test owns them through shared pointers, and a released one is
 * skipped and later swept out at the end of an outermost emit. The tests cover the call order and
 * what happens when the list changes, or a listener throws, in the middle of an emit.
 */
#include "library/prefs/PreferencesChangeDispatch.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using Item = PreferencesChangedItem;

// Each case starts on an empty dispatcher: the process-wide one is swept of
// the previous case's listeners by an emit.
class Notices : public testing::Test {
 protected:
  // The listeners of the previous test died with its local variables, so this emit calls none of
  // them and only removes their entries.
  void SetUp() override {
    notify_preferences_changed(Item::Camera);
    ASSERT_EQ(preferences_changed_dispatcher().size(), 0u);
  }
  // The callback writes into this fixture's calls as "name:item number", for example "a:1" for
  // BluetoothDevice. The caller must hold the returned pointer for as long as the listener is to
  // be called.
  std::shared_ptr<PreferencesChangedListener> listener(const char* name) {
    return std::make_shared<PreferencesChangedListener>(
        [this, name](Item item) { calls.push_back(std::string(name) + ":" + std::to_string(static_cast<int>(item))); });
  }
  std::vector<std::string> calls;
};

TEST_F(Notices, ListenersAreCalledInTheirOrderWithTheItem) {
  auto a = listener("a");
  auto b = listener("b");
  add_preferences_changed_listener(a);
  add_preferences_changed_listener(b);
  notify_preferences_changed(Item::BluetoothDevice);
  notify_preferences_changed(Item::Camera);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:0", "b:0"}));
}

TEST_F(Notices, AListenerReleasedDuringAnEmitIsNotCalledAndRemovedAtItsEnd) {
  std::shared_ptr<PreferencesChangedListener> second = listener("second");
  size_t size_inside = 0;
  auto first = std::make_shared<PreferencesChangedListener>([&](Item) {
    calls.push_back("first");
    // The nested emit below calls this listener again; without this return it would recurse
    // without end.
    if (calls.size() > 1) return;
    second.reset();
    notify_preferences_changed(Item::Camera);  // a nested emit sweeps nothing
    size_inside = preferences_changed_dispatcher().size();
  });
  add_preferences_changed_listener(first);
  add_preferences_changed_listener(second);
  notify_preferences_changed(Item::Camera);
  EXPECT_EQ(size_inside, 2u);
  EXPECT_EQ(preferences_changed_dispatcher().size(), 1u);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

TEST_F(Notices, AListenerAddedDuringAnEmitWaitsForTheNext) {
  auto late = listener("late");
  auto adder = std::make_shared<PreferencesChangedListener>([&](Item) {
    calls.push_back("adder");
    // Only the first call adds the listener, so it is in the list once when the second emit runs.
    if (calls.size() == 1) add_preferences_changed_listener(late);
  });
  add_preferences_changed_listener(adder);
  notify_preferences_changed(Item::Camera);
  EXPECT_EQ(calls, std::vector<std::string>{"adder"});
  notify_preferences_changed(Item::BluetoothDevice);
  EXPECT_EQ(calls, (std::vector<std::string>{"adder", "adder", "late:1"}));
}

TEST_F(Notices, AListenersExceptionEndsTheEmitAndReachesTheCaller) {
  auto thrower = std::make_shared<PreferencesChangedListener>([](Item) { throw std::runtime_error("camera gone"); });
  auto after = listener("after");
  add_preferences_changed_listener(thrower);
  add_preferences_changed_listener(after);
  EXPECT_THROW(notify_preferences_changed(Item::Camera), std::runtime_error);
  EXPECT_TRUE(calls.empty());
  // The depth must return to 0 even when a listener throws. Left above 0, later emits would count
  // as nested and would not sweep, and the size of 1 below would not be reached.
  EXPECT_EQ(preferences_changed_dispatcher().get_emit_depth(), 0);
  thrower.reset();
  notify_preferences_changed(Item::Camera);  // still usable
  EXPECT_EQ(calls, std::vector<std::string>{"after:0"});
  EXPECT_EQ(preferences_changed_dispatcher().size(), 1u);
}

}  // namespace
