#include "support/HangWatch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

#include <QCoreApplication>
#include <QMetaObject>

#include "support/TestTime.h"

namespace {

std::chrono::seconds limit_from_environment(std::chrono::seconds fallback) {
  const char* v = std::getenv("VINDRAL_TEST_HANG_SECONDS");
  if (!v || !*v) return std::chrono::duration_cast<std::chrono::seconds>(scaled(fallback));
  char* end = nullptr;
  const long seconds = std::strtol(v, &end, 10);
  return (*end == '\0' && seconds > 0) ? std::chrono::seconds(seconds) : fallback;
}

// The stacks of every thread, from gdb when the machine has it.
void print_stacks() {
  if (::access("/usr/bin/gdb", X_OK) != 0) {
    std::fprintf(stderr, "(no gdb on this machine, so no stacks)\n");
    return;
  }
  const std::string command = "/usr/bin/gdb -q -batch -nx -p " + std::to_string(::getpid()) +
                              " -ex 'thread apply all bt 40' </dev/null 1>&2 2>/dev/null";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "(gdb could not read the stacks)\n");
}

}  // namespace

void HangWatch::install(Describe describe, std::chrono::seconds limit) {
  testing::UnitTest::GetInstance()->listeners().Append(
      new HangWatch(std::move(describe), limit_from_environment(limit)));
}

HangWatch::HangWatch(Describe describe, std::chrono::seconds limit)
    : describe_(std::move(describe)), limit_(limit), thread_([this] { watch(); }) {}

HangWatch::~HangWatch() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void HangWatch::OnTestStart(const testing::TestInfo& info) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = std::string(info.test_suite_name()) + "." + info.name();
    started_ = std::chrono::steady_clock::now();
  }
  changed_.notify_all();
}

void HangWatch::OnTestEnd(const testing::TestInfo&) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_.clear();
  }
  changed_.notify_all();
}

void HangWatch::watch() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (running_.empty()) {
      changed_.wait(lock);
      continue;
    }
    const std::string test = running_;
    const auto deadline = started_ + limit_;
    if (changed_.wait_until(lock, deadline, [&] { return stopping_ || running_ != test || started_ + limit_ != deadline; }))
      continue;
    lock.unlock();
    report_and_end(test);
  }
}

void HangWatch::report_and_end(const std::string& test) {
  std::fprintf(stderr, "\n%s has run for %lld s and is taken to hang.\n", test.c_str(),
               static_cast<long long>(limit_.count()));
  QCoreApplication* app = QCoreApplication::instance();
  if (describe_ && app) {
    // Asked of the application's thread: a hang in a nested event loop (a
    // modal window nobody answers) still runs it, a blocked thread does not.
    auto described = std::make_shared<std::promise<std::string>>();
    std::future<std::string> text = described->get_future();
    QMetaObject::invokeMethod(
        app, [described, describe = describe_] { described->set_value(describe()); }, Qt::QueuedConnection);
    if (text.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
      std::fprintf(stderr, "%s\n", text.get().c_str());
    else
      std::fprintf(stderr, "(the application's thread runs no event loop)\n");
  }
  print_stacks();
  std::fflush(stderr);
  std::_Exit(124);
}
