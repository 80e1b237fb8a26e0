/*
 * Tests a dispatcher whose subscriptions belong to EventConsumer objects, so that destroying a
 * consumer ends its subscription. The table cases change the subscriptions from inside a running
 * emission, then dispatch again to see what remained. Removal during an emission takes effect at
 * once for calls, but the entry itself is erased only when the outermost dispatch ends. The
 * remaining tests cover exceptions and the link between the two sides, which must be cut whichever
 * side goes first.
 */
#include "base/core/EventDispatcher2.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/core/EventConsumer.h"

namespace {

using Dispatcher = EventDispatcher2<void(int)>;

// A list under test with named consumers and a log of calls ("A1": the
// subscriber A called with 1).
struct Bench {
  // Declared before the consumers and therefore destroyed after them, so they detach from a list
  // that still exists.
  Dispatcher list;
  std::map<std::string, std::unique_ptr<EventConsumer>> consumers;
  std::vector<std::string> log;

  // Subscribes the named consumer, creating it if needed. The call is logged before the extra
  // action runs, so the log shows a call even when its action throws or drops consumers.
  void add(const std::string& name, std::function<void(Bench&, int)> does = {}) {
    auto& consumer = consumers[name];
    if (!consumer) consumer = std::make_unique<EventConsumer>();
    list.subscribe(*consumer, [this, name, does](int v) {
      log.push_back(name + std::to_string(v));
      if (does) does(*this, v);
    });
  }
  void drop(const std::string& name) { consumers.erase(name); }
};

struct ReentryCase {
  const char* name;
  std::function<void(Bench&)> setup;
  std::vector<std::string> first_calls;
  std::vector<std::string> second_calls;
  // Counts the entries still stored once the first dispatch has returned, which shows whether
  // dropped ones were erased.
  size_t entries_after_first;
};

class EventDispatcher2Reentry : public ::testing::TestWithParam<ReentryCase> {};

// The second dispatch shows the lasting effect of what the listeners did in the first: added ones
// now run and dropped ones stay silent.
TEST_P(EventDispatcher2Reentry, CallsTheEntriesPresentAtTheStart) {
  const ReentryCase& c = GetParam();
  Bench b;
  c.setup(b);
  b.list.dispatch(1);
  EXPECT_EQ(b.log, c.first_calls);
  EXPECT_EQ(b.list.size(), c.entries_after_first);
  EXPECT_EQ(b.list.get_emit_depth(), 0);
  b.log.clear();
  b.list.dispatch(2);
  EXPECT_EQ(b.log, c.second_calls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventDispatcher2Reentry,
    ::testing::Values(
        ReentryCase{"in_order",
                    [](Bench& b) {
                      b.add("A");
                      b.add("B");
                    },
                    {"A1", "B1"},
                    {"A2", "B2"},
                    2},
        ReentryCase{"consumer_destroyed_during_emission",
                    [](Bench& b) {
                      // B is destroyed before its turn and must be skipped without disturbing C.
                      // In the second round A drops B again, which does nothing because the name
                      // is gone.
                      b.add("A", [](Bench& x, int) { x.drop("B"); });
                      b.add("B");
                      b.add("C");
                    },
                    {"A1", "C1"},
                    {"A2", "C2"},
                    2},
        ReentryCase{"consumer_destroys_itself",
                    [](Bench& b) {
                      // The consumer goes away while its own function is still running, so the
                      // dispatcher must keep that function until the call returns.
                      b.add("A", [](Bench& x, int) { x.drop("A"); });
                      b.add("B");
                    },
                    {"A1", "B1"},
                    {"B2"},
                    1},
        ReentryCase{"added_during_emission_waits",
                    [](Bench& b) {
                      // N is added only for value 1. It is stored at once, giving size 2, but
                      // first runs in the next dispatch.
                      b.add("A", [](Bench& x, int v) {
                        if (v == 1) x.add("N");
                      });
                    },
                    {"A1"},
                    {"A2", "N2"},
                    2},
        ReentryCase{"nested_emission_erases_at_the_outermost_end",
                    [](Bench& b) {
                      // The inner dispatch logs A9 and skips B, yet the size stays 2 because the
                      // outer loop is still walking the entries. Erasing there would shift them
                      // under it. The size becomes 1 after the outer dispatch ends.
                      b.add("A", [](Bench& x, int v) {
                        if (v == 1) {
                          x.drop("B");
                          x.list.dispatch(9);
                          EXPECT_EQ(x.list.size(), 2u) << "erased inside the outer emission";
                        }
                      });
                      b.add("B");
                    },
                    {"A1", "A9"},
                    {"A2"},
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EventDispatcher2, ThrowingListenerRestoresTheDepthAndPassesTheException) {
  Bench b;
  b.add("A", [](Bench&, int) { throw std::runtime_error("listener"); });
  b.add("B");
  // The exception stops the emission, so B is not called. The depth must still return to 0, or
  // later dispatches would look nested and put off erasing.
  EXPECT_THROW(b.list.dispatch(1), std::runtime_error);
  EXPECT_EQ(b.list.get_emit_depth(), 0);
  EXPECT_EQ(b.log, (std::vector<std::string>{"A1"}));
}

TEST(EventDispatcher2, EmptyFunctionThrowsBadFunctionCall) {
  Dispatcher list;
  EventConsumer consumer;
  // An empty function is accepted on subscribing and fails only when it is called.
  list.subscribe(consumer, {});
  EXPECT_THROW(list.dispatch(1), std::bad_function_call);
  EXPECT_EQ(list.get_emit_depth(), 0);
}

TEST(EventDispatcher2, DestroyingEitherSideDetachesTheOther) {
  EventConsumer consumer;
  {
    // Here the dispatcher dies first, so the consumer must not be left with a pointer to it.
    Dispatcher list;
    list.subscribe(consumer, [](int) {});
    EXPECT_EQ(consumer.get_dispatcher(), &list);
  }
  EXPECT_EQ(consumer.get_dispatcher(), nullptr) << "the dispatcher told its consumer";

  Dispatcher list;
  int calls = 0;
  {
    EventConsumer scoped;
    list.subscribe(scoped, [&](int) { ++calls; });
  }
  // Dispatching after the consumer has gone must neither call its function nor leave its entry
  // behind.
  list.dispatch(1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(list.size(), 0u);
}

TEST(EventDispatcher2, ConsumerMovedToAnotherDispatcherLeavesTheFirst) {
  // Without this the first list would keep the consumer's address and tell a
  // destroyed consumer that it is gone.
  auto first = std::make_unique<Dispatcher>();
  Dispatcher second;
  int calls = 0;
  {
    EventConsumer consumer;
    first->subscribe(consumer, [&](int) { ++calls; });
    // A consumer has one dispatcher at a time, so this subscription ends the first. Only the
    // second list then adds to calls, giving 10, where 11 would mean that both had run.
    second.subscribe(consumer, [&](int) { calls += 10; });
    first->dispatch(1);
    second.dispatch(1);
  }
  EXPECT_EQ(calls, 10);
  EXPECT_EQ(first->size(), 0u);
  // Destroyed after the consumer, to exercise the case described above.
  first.reset();
}

TEST(EventDispatcher2, UnsubscribeAndSubscribeAgain) {
  Dispatcher list;
  EventConsumer consumer;
  std::vector<int> seen;
  list.subscribe(consumer, [&](int v) { seen.push_back(v); });
  consumer.unsubscribe();
  list.dispatch(1);
  list.subscribe(consumer, [&](int v) { seen.push_back(v); });
  list.dispatch(2);
  // One entry for the second dispatch shows that subscribing again did not revive the old
  // function, which would have given 2 twice.
  EXPECT_EQ(seen, (std::vector<int>{2}));
}

}  // namespace
