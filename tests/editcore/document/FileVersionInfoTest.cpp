/*
 * Checks how FileVersionInfo tracks the lowest format version a file needs, together with the app
 * names that belong to it. Raising is tested as sequences of steps on one object, and reading an
 * unset version is tested by counting the reports that reach a CrashLogRecorder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editcore/document/FileVersionInfo.h"
#include "support/CrashLogRecorder.h"

namespace {

TEST(FileVersionInfo, Defaults) {
  const FileVersionInfo info;
  EXPECT_EQ(info.get_version("test"), 1);
  EXPECT_FALSE(info.is_version_set());
  EXPECT_EQ(info.android_app_name(), "?");
  EXPECT_EQ(info.desktop_app_name(), "?");
  EXPECT_EQ(current_file_format_version(), 11);
}

// The version only rises: after 5, a request for 4 leaves 5. A version without a table row leaves
// the names alone, so 12 after 5 keeps "3.5.37", while 40 on a fresh object keeps "?". A request
// for 1 or less does not even mark the version as set.
TEST(FileVersionInfo, RaiseRule) {
  struct Step {
    CoreVersion raise_to;
    CoreVersion version;
    bool set;
    const char* android;
    const char* desktop;
  };
  struct {
    const char* label;
    std::vector<Step> steps;
  } cases[] = {
      {"to 5, then 4, then 12",
       {{5, 5, true, "3.5.37", "0.0.38"}, {4, 5, true, "3.5.37", "0.0.38"}, {12, 12, true, "3.5.37", "0.0.38"}}},
      {"to 1 changes nothing", {{1, 1, false, "?", "?"}}},
      {"to 0 and below change nothing", {{0, 1, false, "?", "?"}, {-7, 1, false, "?", "?"}}},
      {"to a version beyond the table", {{40, 40, true, "?", "?"}}},
      {"to 10, then the same", {{10, 10, true, "3.8.19", "1.0.1"}, {10, 10, true, "3.8.19", "1.0.1"}}},
      {"every row", {{2, 2, true, "2.x", "0.0.15"},    {3, 3, true, "3.5.9", "0.0.15"},
                     {4, 4, true, "3.5.35", "0.0.36"}, {6, 6, true, "3.6.0", "0.0.38"},
                     {7, 7, true, "3.8.8", "0.0.44"},  {8, 8, true, "3.8.14", "0.0.45"},
                     {9, 9, true, "3.8.17", "0.0.46"}, {11, 11, true, "3.8.19", "1.0.2"}}},
  };
  for (const auto& c : cases) {
    // The object is shared by the steps of one case, so their order matters, but it is new for the
    // next case.
    FileVersionInfo info;
    for (const Step& s : c.steps) {
      info.set_required_version(s.raise_to);
      EXPECT_EQ(info.get_version(nullptr), s.version) << c.label << " @" << s.raise_to;
      EXPECT_EQ(info.is_version_set(), s.set) << c.label << " @" << s.raise_to;
      EXPECT_EQ(info.android_app_name(), s.android) << c.label << " @" << s.raise_to;
      EXPECT_EQ(info.desktop_app_name(), s.desktop) << c.label << " @" << s.raise_to;
    }
  }
}

TEST(FileVersionInfo, UnsetVersionIsReportedAboutOnceInAHundredCalls) {
  CrashLogRecorder recorder;
  const FileVersionInfo unset;
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(unset.get_version("Caller::tag"), 1);
  const std::vector<CrashLogRecorder::Report> reports = recorder.reports();
  // 200 expected; the bounds lie far outside what chance gives.
  EXPECT_GT(reports.size(), 100u);
  // At one report in a hundred calls the standard deviation is about 14, so the bounds lie some 7
  // and 14 deviations from 200.
  EXPECT_LT(reports.size(), 400u);
  // The EXPECT checks above do not stop the test, so this one guards the access to reports[0].
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0].tag, "version");
  EXPECT_EQ(reports[0].payload, "Requesting get_version() while version is not set. Source: Caller::tag");

  recorder.clear();
  // About 20 reports are expected; the chance of none is roughly 2 in a billion. A null tag must
  // come out as an empty source.
  for (int i = 0; i < 2000; ++i) unset.get_version(nullptr);
  ASSERT_FALSE(recorder.reports().empty());
  EXPECT_EQ(recorder.reports()[0].payload, "Requesting get_version() while version is not set. Source: ");

  recorder.clear();
  FileVersionInfo set;
  set.set_required_version(3);
  for (int i = 0; i < 2000; ++i) set.get_version("x");
  // Exact, unlike the counts above, because a set version is never reported.
  EXPECT_EQ(recorder.count(), 0u);
}

}  // namespace
