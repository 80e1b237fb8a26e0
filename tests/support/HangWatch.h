#pragma once
// Ends a test program whose running test has taken far too long, after
// naming the test, what the program shows and where its threads are. Test
// programs run with brief output, so without this a hang ends at the test
// runner's time-out with nothing to say which test hung or on what.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

class HangWatch : public testing::EmptyTestEventListener {
 public:
  // Describes the program's state; called on the thread of the application object.
  using Describe = std::function<std::string()>;

  // Installs a watch into gtest's listeners (which then own it). limit:
  // the longest one test may run on a fast machine, scaled by the test time
  // factor (support/TestTime.h); VINDRAL_TEST_HANG_SECONDS overrides it.
  static void install(Describe describe = {}, std::chrono::seconds limit = std::chrono::seconds(300));

  HangWatch(Describe describe, std::chrono::seconds limit);
  ~HangWatch() override;
  HangWatch(const HangWatch&) = delete;
  HangWatch& operator=(const HangWatch&) = delete;

  void OnTestStart(const testing::TestInfo& info) override;
  void OnTestEnd(const testing::TestInfo& info) override;

 private:
  void watch();
  void report_and_end(const std::string& test);

  Describe describe_;
  std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string running_;  // empty between tests
  std::chrono::steady_clock::time_point started_;
  bool stopping_ = false;
  std::thread thread_;
};
