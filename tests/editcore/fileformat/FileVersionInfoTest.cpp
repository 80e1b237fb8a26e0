/*
 * These tests take a FileVersionInfo record through its life: built with defaults, raised by
 * set_required_version, written by to_json and read back by from_json through a JsonParser. Two
 * pieces of state run through them, the version number and the flag that says whether it was set,
 * and several cases show that the two can disagree. A CrashLogRecorder catches the reports that
 * get_version sends while the flag is off, so the reporting rate and text can be checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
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

// The version only goes up. After 5, a request for 4 leaves 5 in place, and a request for 12
// raises it. The app names change only when the new version has a row in the table: 12 has none,
// so the names of 5 stay.
TEST(FileVersionInfo, RaiseRule) {
  struct Step {
    CoreVersion raise_to;
    CoreVersion version;
    // Requests of 1 or less leave the flag off, because they do not exceed the starting version of
    // 1.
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
    // One record serves all steps of a case, so every expectation depends on the steps before it.
    // A new case starts again from the defaults.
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

// Reporting is a matter of chance, so the number of reports is checked against a range. With
// independent calls, 20000 at one in a hundred give 200 with a standard deviation of about 14.
TEST(FileVersionInfo, UnsetVersionIsReportedAboutOnceInAHundredCalls) {
  CrashLogRecorder recorder;
  const FileVersionInfo unset;
  // The returned version must be 1 whether or not that call also sends a report.
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(unset.get_version("Caller::tag"), 1);
  const std::vector<CrashLogRecorder::Report> reports = recorder.reports();
  // 200 expected; the bounds lie far outside what chance gives.
  EXPECT_GT(reports.size(), 100u);
  EXPECT_LT(reports.size(), 400u);
  // The assertion ends the test here if nothing was recorded, as indexing an empty vector below
  // would be undefined.
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0].tag, "version");
  EXPECT_EQ(reports[0].payload, "Requesting get_version() while version is not set. Source: Caller::tag");

  // Without clearing, the first report would still be one from the loop above and would carry its
  // tag. The 2000 calls give about 20 reports; the chance of none is roughly two in a billion. A
  // null source must add nothing to the text.
  recorder.clear();
  for (int i = 0; i < 2000; ++i) unset.get_version(nullptr);
  ASSERT_FALSE(recorder.reports().empty());
  EXPECT_EQ(recorder.reports()[0].payload, "Requesting get_version() while version is not set. Source: ");

  // Once a version is set, no call may report, so the count is exact here and needs no range.
  recorder.clear();
  FileVersionInfo set;
  set.set_required_version(3);
  for (int i = 0; i < 2000; ++i) set.get_version("x");
  EXPECT_EQ(recorder.count(), 0u);
}

TEST(FileVersionInfo, DefaultBlockJson) {
  const nlohmann::json expected = nlohmann::json::parse(
      R"({"required-version":{"core":1,"name-android":"?","name-desktop":"?"},"required-version-code":1,)"
      R"("writing-software":{"brand":"","platform":"unknown","type":"","version-code":0,"version-name":""}})");
  EXPECT_EQ(FileVersionInfo().to_json(), expected);
  // Comparing parsed objects says nothing about the written text. The 20 characters are the
  // opening brace, the 16-letter key in its quotes and the colon.
  EXPECT_EQ(FileVersionInfo().to_json().dump().substr(0, 20), R"({"required-version":)");
}

TEST(FileVersionInfo, WritesAndReadsBack) {
  FileVersionInfo info;
  info.set_required_version(10);
  // The arguments are app kind, brand, system kind, version code and version name. The two kinds
  // are numbers in memory but names in the file: 2 becomes desktop and 4 becomes linux.
  info.set_writing_software(2, "brand", 4, 77u, "1.0.1");
  const nlohmann::json json = info.to_json();
  EXPECT_EQ(json["writing-software"]["type"], "desktop");
  EXPECT_EQ(json["writing-software"]["platform"], "linux");

  JsonParser parser(json, "[root]");
  FileVersionInfo back;
  // Starting from 3 instead of the defaults shows that reading replaces an earlier version and its
  // names.
  back.set_required_version(3);
  back.from_json(parser);
  EXPECT_EQ(parser.get_error(), nullptr);
  EXPECT_EQ(back.get_version("t"), 10);
  EXPECT_TRUE(back.is_version_set());
  EXPECT_EQ(back.android_app_name(), "3.8.19");
  EXPECT_EQ(back.desktop_app_name(), "1.0.1");
  EXPECT_EQ(back.writer_app_kind(), 2);
  EXPECT_EQ(back.writer_brand(), "brand");
  EXPECT_EQ(back.writer_os_kind(), 4);
  EXPECT_EQ(back.writer_version_code(), 77u);
  EXPECT_EQ(back.writer_version_name(), "1.0.1");

  // A record that was never raised reads back as set.
  const nlohmann::json fresh_json = FileVersionInfo().to_json();
  // The default block already holds a required-version object with core 1, and the presence of
  // that object is what turns the flag on.
  JsonParser fresh(fresh_json, "[root]");
  FileVersionInfo unset_back;
  unset_back.from_json(fresh);
  EXPECT_TRUE(unset_back.is_version_set());
}

// The required-version object wins over the plain code and sets the flag. The code alone supplies
// a version but leaves the flag off and the names at their default.
TEST(FileVersionInfo, ReadingBlocks) {
  struct Case {
    const char* label;
    const char* json;
    // A problem does not stop the reading. Without core, the version falls back to 1 while the
    // flag and the Android name are still taken over.
    bool problems;
    CoreVersion version;
    bool set;
    const char* android;
    int32_t app_kind;
  };
  const Case cases[] = {
      {"code only", R"({"required-version-code":7,"writing-software":{}})", false, 7, false, "?", 0},
      {"neither", R"({"writing-software":{}})", false, 1, false, "?", 0},
      {"object wins over code", R"({"required-version":{"core":4},"required-version-code":9,"writing-software":{}})",
       false, 4, true, "?", 0},
      {"names from the file, not the table",
       R"({"required-version":{"core":5,"name-android":"x"},"writing-software":{"type":"ios"}})", false, 5, true,
       "x", 3},
      {"unknown type name", R"({"writing-software":{"type":"toaster"}})", false, 1, false, "?", 0},
      {"type as a number", R"({"writing-software":{"type":2}})", true, 1, false, "?", 0},
      {"no writing-software", R"({"required-version-code":3})", true, 3, false, "?", 0},
      {"no core", R"({"required-version":{"name-android":"a"},"writing-software":{}})", true, 1, true, "a", 0},
  };
  CrashLogRecorder recorder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const nlohmann::json json = nlohmann::json::parse(c.json);
    JsonParser parser(json, "[root]");
    FileVersionInfo info;
    // The old writer values must all be gone after reading, even when the block has no
    // writing-software object. That is why app kind 0 and an empty brand are expected where the
    // JSON names neither.
    info.set_writing_software(1, "old", 1, 1u, "old");
    info.from_json(parser);
    EXPECT_EQ(parser.get_error() != nullptr, c.problems);
    EXPECT_EQ(info.get_version("t"), c.version);
    EXPECT_EQ(info.is_version_set(), c.set);
    EXPECT_EQ(info.android_app_name(), c.android);
    EXPECT_EQ(info.writer_app_kind(), c.app_kind);
    EXPECT_EQ(info.writer_brand(), "");
  }
}

// Support ends at current_file_format_version(), which is 11: a file requiring 11 is accepted and
// one requiring 12 is not.
TEST(FileVersionInfo, SupportAndRequiredAppVersion) {
  FileVersionInfo info;
  info.set_required_version(11);
  EXPECT_TRUE(info.is_supported());
  info.set_required_version(12);
  EXPECT_FALSE(info.is_supported());

  FileVersionInfo ten;
  ten.set_required_version(10);
  // App kind 2 selects the desktop name and 1 the Android name, each with a v in front. Other
  // kinds give an empty string, without the prefix.
  EXPECT_EQ(ten.get_required_app_version(2), "v1.0.1");
  EXPECT_EQ(ten.get_required_app_version(1), "v3.8.19");
  EXPECT_EQ(ten.get_required_app_version(0), "");
  EXPECT_EQ(ten.get_required_app_version(3), "");
}

}  // namespace
