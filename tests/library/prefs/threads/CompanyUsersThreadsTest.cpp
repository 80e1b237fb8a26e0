#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "library/prefs/CorePrefs_Company.h"

namespace {

// The two-way sync reads the users, the active user and the user-management
// flag on its own thread while the users page assigns them on the GUI thread.
TEST(CompanyUsersThreads, TheSyncThreadReadsWhileThePagesAssign) {
  CorePrefs_Company prefs;
  const std::vector<CompanyUser> builtins = prefs.get_users();
  std::vector<CompanyUser> with_anna = builtins;
  with_anna.push_back(CompanyUser{"anna", std::string(64, 'a'), false, true, false});
  std::vector<CompanyUser> with_two = with_anna;
  with_two.push_back(CompanyUser{"ben", std::string(64, 'b'), false, false, false});

  prefs.set_users(with_anna);
  prefs.set_active_user("anna");
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::atomic<int> reads{0};
  std::thread sync([&] {
    while (!stop.load()) {
      const CompanyAccessSnapshot snapshot = prefs.get_access_snapshot();
      const size_t n = snapshot.users.size();
      if (n != with_anna.size() && n != with_two.size()) ++bad;
      if (snapshot.active_user != "anna" && snapshot.active_user != "ben") ++bad;
      // anna may access all images in either list.
      if (!prefs.is_user_allowed("anna", {})) ++bad;
      if (!snapshot.is_user_allowed("anna", {})) ++bad;
      ++reads;
    }
  });
  for (int i = 0; i < 2000 || reads.load() < 100; ++i) {
    prefs.set_users(i % 2 ? with_two : with_anna);
    prefs.set_active_user(i % 2 ? "ben" : "anna");
    prefs.set_user_management_enabled(i % 2 == 0);
  }
  stop = true;
  sync.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_GE(reads.load(), 100);
}

}  // namespace
