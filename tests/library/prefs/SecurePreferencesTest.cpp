/*
 * Checks the error texts of the credential store and the synchronous calls that wrap its
 * asynchronous ones. A fake store stands in for the keychain: script queues the outcome and delay
 * of the coming jobs, and entries holds what is stored. The synchronous calls wait in an event
 * loop, so timers still fire meanwhile and may start a second call inside the first. The last test
 * covers the process-wide pointer through which the store is found.
 */
#include "library/prefs/SecurePreferences.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "base/i18n/BuiltinCoreTexts.h"
#include "library/prefs/VNError_QKeychain.h"
#include "library/support/FakeSecurePreferences.h"
#include "support/CrashLogRecorder.h"
#include "support/TestTranslations.h"

namespace {

const std::string kService = "Vindral (WebDAV)";
const std::string kKey = "anna@dav.example.org";

struct MessageCase {
  int code;
  const char* message;
  const char* report;  // empty: no report
};

class QKeychainMessages : public testing::TestWithParam<MessageCase> {};

// Codes 1 to 7 are ordinary failures and leave no report. Code 0, which is no error at all, and
// codes outside the known range, such as 8 and -1, are reported as a misuse of the error class.
TEST_P(QKeychainMessages, TextAndReportByCode) {
  const MessageCase& c = GetParam();
  ScopedTranslationPool pool;
  register_core_texts(pool.pool());
  // The recorder has to exist before the error is made, or a report sent from the constructor
  // would be missed.
  CrashLogRecorder recorder;
  const VNError_QKeychain error(c.code, "GDBus said no", "jörg@dav");
  EXPECT_EQ(error.get_message(), c.message);
  EXPECT_EQ(error.get_short_message(), c.message);
  EXPECT_EQ(error.get_error_code(), c.code);
  EXPECT_EQ(error.get_error_text(), "GDBus said no");
  EXPECT_EQ(error.get_entry_key(), "jörg@dav");
  if (*c.report) {
    // Both messages have been read by now, so a count of 1 also shows that reading them adds no
    // further report.
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(recorder.reports()[0].tag, "warn VNError_QKeychain");
    EXPECT_EQ(recorder.reports()[0].payload, c.report);
  } else {
    EXPECT_EQ(recorder.count(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, QKeychainMessages,
    testing::Values(MessageCase{0, "no error", "error is NoError"},
                    MessageCase{1, "No key found for 'jörg@dav'.", ""},
                    MessageCase{2, "Cannot delete key for 'jörg@dav'.", ""},
                    MessageCase{3, "Access to key-chain denied.", ""},
                    MessageCase{4, "Access to key-chain denied.", ""},
                    MessageCase{5, "No key-chain available.", ""},
                    MessageCase{6, "No key-chain available.", ""},
                    MessageCase{7, "Key-chain error: GDBus said no.", ""},
                    MessageCase{8, "invalid error", "invalid error, code: 8, text: GDBus said no"},
                    MessageCase{-1, "invalid error", "invalid error, code: -1, text: GDBus said no"}),
    [](const testing::TestParamInfo<MessageCase>& i) {
      // Test names may hold only letters, digits and underscores, so "Code-1" would not be
      // accepted.
      return i.param.code < 0 ? std::string("Negative") : "Code" + std::to_string(i.param.code);
    });

enum class Op { save, read, remove };

// With a delay of -1 the outcome arrives before the asynchronous call has returned, so the
// synchronous form must not start waiting for something that already happened. From 0 on, the
// outcome comes through the event loop.
struct SyncCase {
  const char* name;
  Op op;
  int code;
  int delay_ms;  // -1 at once
};

class SynchronousForms : public testing::TestWithParam<SyncCase> {};

TEST_P(SynchronousForms, WaitForTheOutcomeOfTheAsynchronousForm) {
  const SyncCase& c = GetParam();
  FakeSecurePreferences store;
  // The entry exists before each operation: a save has to replace it, a read has to find it, and a
  // remove has something to delete.
  store.entries[{kService, kKey}] = "old sëcret";
  store.script({c.code, "store text", c.delay_ms});
  VNErrorPtr error;
  switch (c.op) {
    case Op::save: {
      VNResult<void> r = store.save_text_synchronous(kService, kKey, "new sëcret");
      error = r.get_error();
      if (!error) {
        // The extra parentheses are needed because the comma inside the braces would otherwise
        // split the macro's arguments.
        EXPECT_EQ((store.entries[{kService, kKey}]), "new sëcret");
      }
      break;
    }
    case Op::read: {
      VNResult<std::string> r = store.read_text_synchronous(kService, kKey);
      error = r.get_error();
      // A result holds either a value or an error, never both and never neither.
      EXPECT_EQ(r.has_value(), error == nullptr);
      if (r.has_value()) {
        EXPECT_EQ(r.value(), "old sëcret");
      }
      break;
    }
    case Op::remove: {
      VNResult<void> r = store.remove_synchronous(kService, kKey);
      error = r.get_error();
      // A failed remove must leave the entry in place: with code 2 the count stays 1, with code 0
      // it drops to 0.
      EXPECT_EQ(store.entries.count({kService, kKey}), error ? 1u : 0u);
      break;
    }
  }
  // One synchronous call starts exactly one job, whether it succeeds or fails.
  EXPECT_EQ(store.started, 1);
  if (c.code == 0) {
    EXPECT_EQ(error, nullptr);
  } else {
    auto* keychain = dynamic_cast<const VNError_QKeychain*>(error.get());
    ASSERT_NE(keychain, nullptr);
    EXPECT_EQ(keychain->get_error_code(), c.code);
    EXPECT_EQ(keychain->get_entry_key(), kKey);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SynchronousForms,
                         testing::Values(SyncCase{"SaveAtOnce", Op::save, 0, -1},
                                         SyncCase{"SaveLater", Op::save, 0, 0},
                                         SyncCase{"SaveFailsLater", Op::save, 3, 20},
                                         SyncCase{"SaveFailsAtOnce", Op::save, 5, -1},
                                         SyncCase{"ReadAtOnce", Op::read, 0, -1},
                                         SyncCase{"ReadLater", Op::read, 0, 20},
                                         SyncCase{"ReadNotFoundLater", Op::read, 1, 0},
                                         SyncCase{"ReadOtherErrorAtOnce", Op::read, 7, -1},
                                         SyncCase{"RemoveLater", Op::remove, 0, 5},
                                         SyncCase{"RemoveCannotDeleteAtOnce", Op::remove, 2, -1},
                                         SyncCase{"RemoveNotImplementedLater", Op::remove, 6, 0}),
                         [](const testing::TestParamInfo<SyncCase>& i) { return std::string(i.param.name); });

// Nothing is scripted here, so the fake answers from its entries and reports code 1 for the
// unknown key.
TEST(SynchronousForms, ReadOfMissingEntryHasNoValue) {
  FakeSecurePreferences store;
  VNResult<std::string> r = store.read_text_synchronous(kService, "nobody");
  EXPECT_FALSE(r.has_value());
  auto* keychain = dynamic_cast<const VNError_QKeychain*>(r.get_error().get());
  ASSERT_NE(keychain, nullptr);
  EXPECT_EQ(keychain->get_error_code(), 1);
}

struct NestedCase {
  const char* name;
  int outer_delay_ms;  // when the outer call's job finishes
  int inner_delay_ms;  // when the inner call's job finishes, counted from its start at 10 ms
};

class NestedSynchronousCall : public testing::TestWithParam<NestedCase> {};

// A timer fires while the first call waits and makes a second synchronous
// call; each gets its own outcome, whichever job finishes first.
TEST_P(NestedSynchronousCall, EachCallGetsItsOwnOutcome) {
  const NestedCase& c = GetParam();
  FakeSecurePreferences store;
  store.entries[{kService, "outer"}] = "outer secret";
  // Outcomes are used in the order in which the jobs start: the outer read takes this one, the
  // inner save the next.
  store.script({0, "", c.outer_delay_ms});
  store.script({4, "denied", c.inner_delay_ms});
  bool inner_done = false;
  VNErrorPtr inner_error;
  // The outer delay has to be longer than these 10 ms, or the outer call could return before the
  // timer fires.
  QTimer::singleShot(10, [&] {
    VNResult<void> inner = store.save_text_synchronous(kService, "inner", "inner secret");
    inner_error = inner.get_error();
    inner_done = true;
  });
  VNResult<std::string> outer = store.read_text_synchronous(kService, "outer");
  ASSERT_TRUE(outer.has_value());
  EXPECT_EQ(outer.value(), "outer secret");
  // The inner call runs on the stack of the outer one, so the outer call cannot return before the
  // inner one has.
  EXPECT_TRUE(inner_done);
  auto* keychain = dynamic_cast<const VNError_QKeychain*>(inner_error.get());
  ASSERT_NE(keychain, nullptr);
  EXPECT_EQ(keychain->get_error_code(), 4);
  EXPECT_EQ(keychain->get_entry_key(), "inner");
  EXPECT_EQ(store.entries.count({kService, "inner"}), 0u);
}

// Counted from the start of the outer call, the first case ends the outer job at 30 ms and the
// inner one at 10 + 60 = 70 ms, so the outer outcome has to be kept until the inner wait is over.
// In the second case the inner job ends at 20 ms, well before 80.
INSTANTIATE_TEST_SUITE_P(Orders, NestedSynchronousCall,
                         testing::Values(NestedCase{"OuterFinishesWhileInnerWaits", 30, 60},
                                         NestedCase{"InnerFinishesFirst", 80, 10},
                                         NestedCase{"InnerFinishesAtOnce", 30, -1}),
                         [](const testing::TestParamInfo<NestedCase>& i) { return std::string(i.param.name); });

TEST(SecurePreferencesInstance, NullUntilInstalled) {
  EXPECT_FALSE(has_secure_preferences());
  EXPECT_EQ(get_secure_preferences(), nullptr);
  FakeSecurePreferences store;
  set_secure_preferences(&store);
  EXPECT_TRUE(has_secure_preferences());
  EXPECT_EQ(get_secure_preferences(), &store);
  // Only a plain pointer is kept, without ownership, so it must be cleared before the local store
  // goes out of scope.
  set_secure_preferences(nullptr);
  EXPECT_FALSE(has_secure_preferences());
}

}  // namespace
