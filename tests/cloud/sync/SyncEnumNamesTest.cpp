// The names of the planned sync steps and the soft assertions' reports.
#include <gtest/gtest.h>

#include <sstream>

#include "base/core/CrashLog.h"
#include "cloud/sync/SyncEnumNames.h"
#include "cloud/support/CloudTexts.h"
#include "support/CrashLogRecorder.h"

namespace SyncEnumNamesTest {

// Goes through operator<<, which is separate from to_string: the tests compare both with the same
// name so that the two cannot drift apart.
template <typename E>
std::string streamed(E value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

struct ActionCase {
  // A plain integer, so that the table can hold values outside the enumeration, such as 7 and -1.
  int value;
  const char* name;
  const char* english;  // the progress text, null for none
};

class SyncActionNames : public ::testing::TestWithParam<ActionCase> {};

TEST_P(SyncActionNames, NameStreamAndProgressText) {
  // Has to live while translate is called below, since it provides the texts looked up there.
  ScopedCloudTexts texts;
  const auto action = static_cast<SyncAction>(GetParam().value);
  EXPECT_EQ(to_string(action), GetParam().name);
  EXPECT_EQ(streamed(action), GetParam().name);
  // The key is made from the action's name, for example "SyncAction:PULL_NEW" gives "Download
  // new". A renamed action would thus lose its text. Unknown values have no text to look up.
  if (GetParam().english) {
    EXPECT_EQ(translate("SyncAction:" + to_string(action)), GetParam().english);
  }
}

INSTANTIATE_TEST_SUITE_P(Values, SyncActionNames,
                         ::testing::Values(ActionCase{0, "NOP", "No action"},
                                           ActionCase{1, "PULL_NEW", "Download new"},
                                           ActionCase{2, "PULL_UPDATE", "Download update"},
                                           ActionCase{3, "PUSH_NEW", "Upload new"},
                                           ActionCase{4, "PUSH_UPDATE", "Upload update"},
                                           ActionCase{5, "DELETE_LOCAL", "Delete locally"},
                                           ActionCase{6, "DELETE_REMOTE", "Delete on server"},
                                           ActionCase{7, "unknown", nullptr}, ActionCase{-1, "unknown", nullptr}));

// One number is cast to two enumerations of different length: 4 is still a change, NEW, but no
// longer a danger, so its second text is empty.
struct StreamCase {
  int value;
  const char* change;
  const char* danger;
};

class SyncRatingNames : public ::testing::TestWithParam<StreamCase> {};

// Unlike the actions, which print "unknown", these two write nothing at all for a value outside
// their range.
TEST_P(SyncRatingNames, StreamWritesTheNameOrNothing) {
  EXPECT_EQ(streamed(static_cast<SyncEntityChange>(GetParam().value)), GetParam().change);
  EXPECT_EQ(streamed(static_cast<SyncActionDanger>(GetParam().value)), GetParam().danger);
}

INSTANTIATE_TEST_SUITE_P(Values, SyncRatingNames,
                         ::testing::Values(StreamCase{0, "N/A", "NO"}, StreamCase{1, "DELETED", "SAFE"},
                                           StreamCase{2, "IDLE", "UPDATE"}, StreamCase{3, "MODIFIED", "CONFLICT"},
                                           StreamCase{4, "NEW", ""}, StreamCase{5, "", ""},
                                           StreamCase{-1, "", ""}));

TEST(SoftAssert, ReportsOnlyAFailedCondition) {
  // Without an uploader a failed assertion reports nothing and returns.
  soft_assert(false, "SyncStateDatabase::reset_sync_state", "5499287454");
  // Created only after the first failed assertion, which has to run without anybody receiving
  // reports. From here on the count starts at zero.
  CrashLogRecorder recorder;
  soft_assert(true, "SyncStateDatabase::reset_sync_state", "5499287454");
  EXPECT_EQ(recorder.count(), 0u);
  soft_assert(false, "SyncStateDatabase::reset_sync_state", "5499287454");
  // The tag is the word "assert" and the place, the payload is the code handed in unchanged; other
  // tests search for such tags with has_tag.
  const auto reports = recorder.reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, CrashLogRecorder::Kind::message);
  EXPECT_EQ(reports[0].tag, "assert SyncStateDatabase::reset_sync_state");
  EXPECT_EQ(reports[0].payload, "5499287454");
}

}  // namespace SyncEnumNamesTest
