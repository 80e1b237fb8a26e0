/*
 * Checks which thread runs a function handed to run_in_gui_thread or
 * run_synchronously_on_UI_thread, and when. The test thread is the GUI thread here, so functions
 * posted by a worker run only while the test spins the event loop. Worker tests therefore spin
 * first and join afterwards; a join before that would block the loop which the synchronous call
 * waits for. A last group checks wrapping text in a font tag.
 */
#include "base/platform/GuiThread.h"

#include <gtest/gtest.h>

#include "support/QtSpin.h"

#include <atomic>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace {


TEST(RunInGuiThread, DirectOnGuiThreadRunsBeforeReturning) {
  int calls = 0;
  run_in_gui_thread([&] { ++calls; }, 0, true);
  EXPECT_EQ(calls, 1);
}

TEST(RunInGuiThread, WithoutDirectRunsOnlyFromEventLoop) {
  std::vector<int> order;
  run_in_gui_thread([&] { order.push_back(2); }, 0, false);
  // Pushed after the call but expected first, which shows that the posted function did not run
  // inline.
  order.push_back(1);
  EXPECT_EQ(order, std::vector<int>{1});
  ASSERT_TRUE(spin_until([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

struct WorkerCase {
  const char* name;
  int delay_ms;
  bool allow_direct;
};

class RunInGuiThreadFromWorker : public testing::TestWithParam<WorkerCase> {};

TEST_P(RunInGuiThreadFromWorker, RunsOnceOnGuiThread) {
  const WorkerCase& c = GetParam();
  std::atomic<int> calls{0};
  std::atomic<QThread*> ran_on{nullptr};
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    run_in_gui_thread(
        [&] {
          ran_on = QThread::currentThread();
          ++calls;
        },
        c.delay_ms, c.allow_direct);
    returned = true;
  });
  // Both conditions are needed, because the function may run before or after the posting call
  // returns on the worker.
  ASSERT_TRUE(spin_until([&] { return calls.load() == 1 && returned.load(); }));
  worker.join();
  EXPECT_EQ(ran_on.load(), QCoreApplication::instance()->thread());
  // Nothing runs twice.
  QCoreApplication::processEvents();
  EXPECT_EQ(calls.load(), 1);
}

const WorkerCase kWorkerCases[] = {
    {"NoDelayDirectAllowed", 0, true},
    {"NoDelayDirectForbidden", 0, false},
    {"WithDelay", 5, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, RunInGuiThreadFromWorker, testing::ValuesIn(kWorkerCases),
                         [](const testing::TestParamInfo<WorkerCase>& i) { return std::string(i.param.name); });

TEST(RunSynchronously, OnGuiThreadRunsInline) {
  int calls = 0;
  run_synchronously_on_UI_thread([&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST(RunSynchronously, WorkerWaitsUntilGuiThreadRanFunction) {
  std::atomic<bool> ran{false};
  std::atomic<bool> ran_before_return{false};
  std::atomic<bool> returned{false};
  std::atomic<QThread*> ran_on{nullptr};
  std::thread worker([&] {
    run_synchronously_on_UI_thread([&] {
      ran_on = QThread::currentThread();
      ran = true;
    });
    // Read on the worker directly after the call returns; a call that only posted the function
    // could still see false here.
    ran_before_return = ran.load();
    returned = true;
  });
  ASSERT_TRUE(spin_until([&] { return returned.load(); }));
  worker.join();
  EXPECT_TRUE(ran_before_return.load());
  EXPECT_EQ(ran_on.load(), QCoreApplication::instance()->thread());
}

struct FontCase {
  const char* input;
  const char* expected;
};

class WrapInFontTag : public testing::TestWithParam<FontCase> {};

// The text is inserted as it stands, with < and & left unescaped, and non-ASCII input is taken as
// UTF-8.
TEST_P(WrapInFontTag, WrapsUnchanged) {
  EXPECT_EQ(wrap_in_font_tag(GetParam().input), QString::fromUtf8(GetParam().expected));
}

const FontCase kFontCases[] = {
    {"", "<font></font>"},
    {"a < b & c", "<font>a < b & c</font>"},
    {"Grüße", "<font>Grüße</font>"},
};
INSTANTIATE_TEST_SUITE_P(Cases, WrapInFontTag, testing::ValuesIn(kFontCases));

}  // namespace
