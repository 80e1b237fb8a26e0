#include "desktop/support/StartupStep.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "desktop/startup/Startup.h"
#include "support/QtSpin.h"

VNErrorPtr run_init_singletons2_on_worker() {
  std::atomic<bool> done{false};
  VNErrorPtr result;
  std::thread worker([&] {
    result = init_singletons2();
    done = true;
  });
  EXPECT_TRUE(spin_until([&] { return done.load(); }, 120000));
  worker.join();
  return result;
}
