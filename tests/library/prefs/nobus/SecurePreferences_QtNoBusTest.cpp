// A program of its own: the session bus is chosen once per process, and
// here there must be none.
#include "library/prefs/SecurePreferences_Qt.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "library/prefs/VNError_QKeychain.h"
#include "library/support/FilesContaining.h"
#include "library/support/SettingsSandbox.h"

namespace {

class NoSessionBus : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Nothing to find and nothing to start one with.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR",
                             "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION"})
      unsetenv(name);
  }
  SettingsSandbox sandbox;
  SecurePreferences_Qt store;
};

// The credential store's "none here": libsecret reports the missing bus as
// OtherError with GLib's text, other back ends NoBackendAvailable; both
// arrive as NoBackendAvailable, so that the user hears what to do.
void expect_store_error(const VNErrorPtr& error) {
  auto* e = dynamic_cast<const VNError_QKeychain*>(error.get());
  ASSERT_NE(e, nullptr) << (error ? error->get_full_message() : "success");
  EXPECT_EQ(e->get_error_code(), 5) << e->get_error_text();
  EXPECT_TRUE(e->is_store_unavailable());
  EXPECT_EQ(e->get_entry_key(), "anna@dav");
}

TEST_F(NoSessionBus, EveryOperationFailsWithoutFallingBackToPlainText) {
  const std::string token = "N0Bus" + std::to_string(::getpid());
  VNResult<void> saved = store.save_text_synchronous("Vindral (WebDAV)", "anna@dav", token);
  expect_store_error(saved.get_error());
  VNResult<std::string> read = store.read_text_synchronous("Vindral (WebDAV)", "anna@dav");
  EXPECT_FALSE(read.has_value());
  expect_store_error(read.get_error());
  VNResult<void> removed = store.remove_synchronous("Vindral (WebDAV)", "anna@dav");
  expect_store_error(removed.get_error());
  EXPECT_EQ(files_containing(sandbox.home(), token), std::vector<std::string>{});
  EXPECT_EQ(saved.get_error()->get_message().find(token), std::string::npos);
}

}  // namespace
