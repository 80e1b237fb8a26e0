/*
 * Checks the global Environment instance, the neutral answers of the base class and the Linux
 * implementation. Tests that install an instance share one process-wide pointer, so their fixture
 * clears it afterwards. For the Linux sleep tests a function passed to Environment_Linux takes the
 * place of real sleeping, which lets them inspect the requested timespec without waiting.
 */
#include "base/platform/Environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

#include "base/platform/Environment_Linux.h"

namespace {

class InstanceReset : public testing::Test {
 protected:
  void TearDown() override { Environment::set_instance(nullptr); }
};

TEST_F(InstanceReset, EmptyUntilInstalledAndReplaceable) {
  EXPECT_EQ(Environment::get_instance(), nullptr);
  auto first = std::make_shared<Environment>();
  Environment::set_instance(first);
  EXPECT_EQ(Environment::get_instance(), first);
  auto second = std::make_shared<Environment_Linux>();
  Environment::set_instance(second);
  EXPECT_EQ(Environment::get_instance(), second);
  EXPECT_EQ(first.use_count(), 1);  // the global let go of the old one
  Environment::set_instance(nullptr);
  EXPECT_EQ(Environment::get_instance(), nullptr);
}

TEST(EnvironmentBase, AnswersNeutrallyAndDropsDelayedCalls) {
  Environment env;
  EXPECT_EQ(env.get_host_name(), "");
  EXPECT_EQ(env.get_system_language(), "en");
  EXPECT_EQ(env.get_system_country(), "");
  bool ran = false;
  env.run_later(0, [&] { ran = true; });
  env.sleep_ms(10);
  EXPECT_FALSE(ran);
}

// Runs the function at once instead of scheduling it, so a test sees both the delay and the call
// without an event loop.
class RecordingEnvironment : public Environment {
 public:
  void do_run_later(int ms, std::function<void()> fn) override {
    last_ms = ms;
    fn();
  }
  int last_ms = -1;
};

TEST(EnvironmentBase, RunLaterHandsDelayAndFunctionOn) {
  RecordingEnvironment env;
  int calls = 0;
  env.run_later(250, [&] { ++calls; });
  EXPECT_EQ(env.last_ms, 250);
  EXPECT_EQ(calls, 1);
}

struct SleepCase {
  int ms;
  long seconds;
  long nanoseconds;
};

class SleepInterval : public testing::TestWithParam<SleepCase> {};

// 1500 ms becomes 1 s and 500000000 ns, and INT_MAX ms becomes 2147483 s and 647000000 ns. A
// negative value gives zero in both fields.
TEST_P(SleepInterval, SplitsIntoSecondsAndNanoseconds) {
  const timespec t = Environment_Linux::sleep_interval(GetParam().ms);
  EXPECT_EQ(t.tv_sec, GetParam().seconds);
  EXPECT_EQ(t.tv_nsec, GetParam().nanoseconds);
}

// One call for a positive interval, none otherwise; a signal's early end
// (EINTR) is not slept again.
TEST_P(SleepInterval, SleepsOnceForItOrNotAtAll) {
  std::vector<std::pair<long, long>> calls;
  // Reports an interruption each time it is called, so sleeping again would show up as an extra
  // entry in calls.
  Environment_Linux env([&calls](const timespec* t, timespec*) {
    calls.emplace_back(t->tv_sec, t->tv_nsec);
    errno = EINTR;
    return -1;
  });
  env.sleep_ms(GetParam().ms);
  std::vector<std::pair<long, long>> expected;
  if (GetParam().ms > 0) expected.emplace_back(GetParam().seconds, GetParam().nanoseconds);
  EXPECT_EQ(calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SleepInterval,
                         testing::Values(SleepCase{1500, 1, 500000000}, SleepCase{0, 0, 0}, SleepCase{999, 0, 999000000},
                                         SleepCase{1000, 1, 0}, SleepCase{-5, 0, 0}, SleepCase{-1, 0, 0},
                                         SleepCase{1, 0, 1000000},
                                         SleepCase{INT_MAX, INT_MAX / 1000, (INT_MAX % 1000) * 1000000L}));

TEST(EnvironmentLinux, HostNameIsTheMachinesName) {
  char name[HOST_NAME_MAX + 1] = {};
  // One byte less than the buffer is offered, so the zero-initialised last byte ends the string
  // even if the name fills the rest.
  ASSERT_EQ(gethostname(name, sizeof(name) - 1), 0);
  Environment_Linux env;
  EXPECT_EQ(env.get_host_name(), std::string(name));
}

}  // namespace
