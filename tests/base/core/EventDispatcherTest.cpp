/*
 * Tests a dispatcher whose listeners live as long as the shared pointer that subscribe returns:
 * dropping that handle ends the subscription. The table cases dispatch twice and compare calls,
 * sizes and depth, with listeners that drop, add, throw or dispatch again in between. Dropped
 * entries are skipped at once but still count in the size until an outermost emission finishes
 * normally and sweeps them. The last tests cover argument copies and use from several threads.
 */
#include "base/core/EventDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

namespace event_dispatcher_test {

using Dispatcher = EventDispatcher<void(int)>;

// A list under test with named subscriptions and a log of calls ("A1": the
// listener A called with 1).
struct Bench {
  Dispatcher list;
  // Holds the handles that keep the listeners subscribed, so erasing a name is how a test
  // unsubscribes.
  std::map<std::string, std::shared_ptr<Dispatcher::Listener>> handles;
  std::vector<std::string> log;
  std::vector<std::string> notes;

  // Subscribes a listener that logs its call and then runs what it does.
  void add(const std::string& name, std::function<void(Bench&, int)> does = {}) {
    handles[name] = list.subscribe([this, name, does](int v) {
      log.push_back(name + std::to_string(v));
      if (does) does(*this, v);
    });
  }
  // Registers a default-made listener through add_listener. It has no function to log with, so a
  // failed call leaves no trace in the log.
  void add_empty(const std::string& name) {
    handles[name] = std::make_shared<Dispatcher::Listener>();
    list.add_listener(handles[name]);
  }
  void drop(const std::string& name) { handles.erase(name); }
};

struct ReentryCase {
  const char* name;
  std::function<void(Bench&)> setup;
  std::vector<std::string> first_calls;
  bool first_throws;
  // Includes dropped listeners that have not been swept yet, so it can exceed the number that
  // would still be called.
  size_t size_after_first;
  std::function<void(Bench&)> between;  // may be empty
  std::vector<std::string> second_calls;
  size_t size_after_second;
  std::vector<std::string> notes;  // recorded by listeners
};

class Reentry : public testing::TestWithParam<ReentryCase> {};

TEST_P(Reentry, EmitTwice) {
  const ReentryCase& c = GetParam();
  Bench b;
  c.setup(b);

  bool threw = false;
  try {
    b.list.dispatch(1);
  } catch (const std::exception&) {
    // Only noted here, so that the state left behind by a throwing listener can be checked and a
    // second dispatch made.
    threw = true;
  }
  EXPECT_EQ(threw, c.first_throws);
  EXPECT_EQ(b.log, c.first_calls);
  EXPECT_EQ(b.list.size(), c.size_after_first);
  EXPECT_EQ(b.list.get_emit_depth(), 0);

  // The second dispatch is not guarded, so a case whose listener would throw again must remove it
  // here.
  if (c.between) c.between(b);
  b.log.clear();
  b.list.dispatch(2);
  EXPECT_EQ(b.log, c.second_calls);
  EXPECT_EQ(b.list.size(), c.size_after_second);
  EXPECT_EQ(b.list.get_emit_depth(), 0);
  EXPECT_EQ(b.notes, c.notes);
}

// Limits an action to the first dispatch. Nested dispatches use 3 and the second round uses 2, so
// the listener then only logs. Without this limit a listener that dispatches would call itself
// without end.
const auto once = [](std::function<void(Bench&, int)> f) {
  return [f](Bench& b, int v) {
    if (v == 1) f(b, v);
  };
};

INSTANTIATE_TEST_SUITE_P(
    Cases, Reentry,
    testing::Values(
        ReentryCase{"Plain",
                    [](Bench& b) {
                      b.add("A");
                      b.add("B");
                    },
                    {"A1", "B1"}, false, 2, {}, {"A2", "B2"}, 2, {}},
        ReentryCase{"EmptyList", [](Bench&) {}, {}, false, 0, {}, {}, 0, {}},
        ReentryCase{"DroppedBeforeIsSkippedAndSwept",
                    [](Bench& b) {
                      b.add("A");
                      b.add("B");
                      b.add("C");
                      b.drop("B");
                    },
                    {"A1", "C1"}, false, 2, {}, {"A2", "C2"}, 2, {}},
        ReentryCase{"DropsOwnHandle",
                    [](Bench& b) {
                      // The handle is dropped while its listener is running, so the dispatcher
                      // must hold the listener until the call returns.
                      b.add("A", [](Bench& x, int) { x.drop("A"); });
                      b.add("B");
                    },
                    {"A1", "B1"}, false, 1, {}, {"B2"}, 1, {}},
        ReentryCase{"DropsLaterHandle",
                    [](Bench& b) {
                      b.add("A", once([](Bench& x, int) { x.drop("C"); }));
                      b.add("B");
                      b.add("C");
                    },
                    {"A1", "B1"}, false, 2, {}, {"A2", "B2"}, 2, {}},
        ReentryCase{"DropsEarlierHandle",
                    [](Bench& b) {
                      b.add("A");
                      // A has already been called when it is dropped, yet the size is 1 after the
                      // round. The sweep therefore has to come after the calls.
                      b.add("B", once([](Bench& x, int) { x.drop("A"); }));
                    },
                    {"A1", "B1"}, false, 1, {}, {"B2"}, 1, {}},
        ReentryCase{"SubscribesDuringEmission",
                    [](Bench& b) {
                      // Several new ones, so that the vector reallocates.
                      b.add("A", once([](Bench& x, int) {
                              for (const char* n : {"N", "O", "P", "Q", "R"}) x.add(n);
                            }));
                      b.add("B");
                    },
                    {"A1", "B1"}, false, 7, {}, {"A2", "B2", "N2", "O2", "P2", "Q2", "R2"}, 7, {}},
        ReentryCase{"ThrowingListenerStopsEmissionAndSweepsNothing",
                    [](Bench& b) {
                      b.add("X");
                      b.add("A");
                      b.add("B", once([](Bench&, int) { throw std::runtime_error("boom"); }));
                      b.add("C");
                      // X is dropped before the first dispatch, but the exception prevents the
                      // sweep, so the size is still 4. The second round finishes normally and
                      // brings it to 3.
                      b.drop("X");
                    },
                    {"A1", "B1"}, true, 4, {}, {"A2", "B2", "C2"}, 3, {}},
        ReentryCase{"EmptyFunctionThrowsBadFunctionCall",
                    [](Bench& b) {
                      b.add("A");
                      b.add_empty("E");
                      b.add("C");
                    },
                    {"A1"}, true, 3, [](Bench& b) { b.drop("E"); }, {"A2", "C2"}, 2, {}},
        ReentryCase{"NestedEmissionSweepsOnlyAtTheOuterEnd",
                    [](Bench& b) {
                      // The inner dispatch logs A3, B3 and C3, and B drops itself there. Its entry
                      // still counts at the inner end (size 3, depth 1) because the outer loop is
                      // in progress. That loop then skips B, calls C and sweeps, leaving 2.
                      b.add("A", once([](Bench& x, int) {
                              x.list.dispatch(3);
                              x.notes.push_back("inner end size " + std::to_string(x.list.size()) + " depth " +
                                                std::to_string(x.list.get_emit_depth()));
                            }));
                      b.add("B", [](Bench& x, int v) {
                        if (v == 3) x.drop("B");
                      });
                      b.add("C", [](Bench& x, int v) {
                        if (v == 3) x.notes.push_back("depth " + std::to_string(x.list.get_emit_depth()));
                      });
                    },
                    {"A1", "A3", "B3", "C3", "C1"}, false, 2, {}, {"A2", "C2"}, 2,
                    {"depth 2", "inner end size 3 depth 1"}},
        ReentryCase{"ThrowInsideNestedEmissionReachesOuterCaller",
                    [](Bench& b) {
                      b.add("A", once([](Bench& x, int) { x.list.dispatch(3); }));
                      b.add("B", [](Bench& x, int v) {
                        // The exception passes through both dispatches, so the depth must fall
                        // from 2 to 0 on the way out. Neither sweeps, so B still counts until the
                        // second round.
                        if (v == 3) {
                          x.drop("B");
                          throw std::runtime_error("nested");
                        }
                      });
                    },
                    {"A1", "A3", "B3"}, true, 2, {}, {"A2"}, 1, {}}),
    [](const testing::TestParamInfo<ReentryCase>& info) { return std::string(info.param.name); });

TEST(EventDispatcher, ExceptionReachesCallerUnchanged) {
  Dispatcher list;
  // Throws a plain int, so a dispatcher that caught only std::exception, or wrapped what it
  // caught, would fail here.
  auto h = list.subscribe([](int v) { throw v; });
  try {
    list.dispatch(7);
    FAIL() << "no exception";
  } catch (int v) {
    EXPECT_EQ(v, 7);
  }
  EXPECT_EQ(list.get_emit_depth(), 0);
}

TEST(EventDispatcher, EachListenerGetsItsOwnCopyOfASharedPointer) {
  EventDispatcher<void(std::shared_ptr<int>)> list;
  std::vector<long> counts;
  auto a = list.subscribe([&](std::shared_ptr<int> p) {
    counts.push_back(p.use_count());
    // Clears the listener's own copy. If the dispatcher had moved the argument or passed on the
    // same object, the second listener would see a null pointer and record 0.
    p.reset();
  });
  auto b = list.subscribe([&](std::shared_ptr<int> p) { counts.push_back(p ? p.use_count() : 0); });
  auto value = std::make_shared<int>(5);
  list.dispatch(value);
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_GT(counts[1], 0);
}

TEST(EventDispatcher, HandleDroppedOnAnotherThreadDuringEmissionStaysAliveForTheCall) {
  Dispatcher list;
  std::weak_ptr<Dispatcher::Listener> watched;
  bool alive_after_drop = false;
  // Declared before it is assigned so that the listener can capture it by reference. A captured
  // copy would make the listener own itself, and it would not expire.
  std::shared_ptr<Dispatcher::Listener> h;
  h = list.subscribe([&](int) {
    // Joining completes the reset before the check, so the listener is alive only because the
    // dispatcher holds it for this call.
    std::thread([&] { h.reset(); }).join();
    alive_after_drop = !watched.expired();
  });
  watched = h;
  list.dispatch(1);
  EXPECT_TRUE(alive_after_drop);
  // The dispatcher's hold must end with the emission, or dropped listeners would stay in memory.
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(list.size(), 0u);
}

TEST(EventDispatcher, ListenersOnOtherThreadsMaySubscribeWhileEmitting) {
  Dispatcher list;
  std::atomic<int> calls{0};
  // Subscribed before the thread starts, so it gets all 200 dispatches however the threads
  // interleave. The listeners added later do not touch the counter.
  auto keep = list.subscribe([&](int) { ++calls; });
  std::vector<std::shared_ptr<Dispatcher::Listener>> added;
  std::thread adder([&] {
    // Keeps the handles, so the new listeners stay subscribed and can be counted at the end. Only
    // this thread touches the vector until it is joined.
    for (int i = 0; i < 200; ++i) added.push_back(list.subscribe([](int) {}));
  });
  for (int i = 0; i < 200; ++i) list.dispatch(i);
  adder.join();
  EXPECT_EQ(calls.load(), 200);
  list.dispatch(0);
  // The first listener plus the 200 added ones: a lost subscription would lower this number.
  EXPECT_EQ(list.size(), 201u);
}

}  // namespace event_dispatcher_test
