/*
 * Feeds version documents to the update information and checks which release each channel holds,
 * which problems the parser recorded and which release counts as the newest. Further tests cover
 * the user's choice to ignore a release, first with a store in memory and then with the one in
 * QSettings. Releases and problems are turned into short texts, so a table row can state the whole
 * expected state at once. ReleaseInfo takes the stored choice from the global current update
 * information, so the fixtures must install theirs before a release is asked and remove it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QSettings>

#include "base/json/JsonParser.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/update/UpdateInfo.h"
#include "desktop/update/UpdateInfo_Qt.h"
#include "library/support/SettingsSandbox.h"
#include "support/CrashLogRecorder.h"

namespace {

// Update information whose ignore choice lives in memory.
class MemoryUpdateInfo : public UpdateInfo {
 public:
  // Keeping the choice in a public member lets a test plant any value, even a misspelt channel,
  // and look at what set_skipped handed over.
  void store_autoskip(const UpdateAutoskip& autoskip) override { stored = autoskip; }
  UpdateAutoskip load_autoskip() override { return stored; }
  UpdateAutoskip stored;
};

std::string describe(const std::optional<ReleaseInfo>& r) {
  if (!r) return "-";
  std::string text = std::to_string(r->version_code) + " " + r->version_name;
  if (r->download_page_url) text += " page=" + *r->download_page_url;
  if (r->download_installer_url) text += " installer=" + *r->download_installer_url;
  if (!r->release_notes.empty()) {
    text += " notes=";
    // The separator goes before each item but the first, so the items Faster and Fixed give
    // "Faster|Fixed".
    for (std::size_t i = 0; i < r->release_notes.size(); ++i) text += (i ? "|" : "") + r->release_notes[i];
  }
  return text;
}

// "stable ...; beta ...; alpha ..." of what info holds.
std::string slots_of(const UpdateInfo& info) {
  // All three slots are written out, empty ones as "-", so a release that landed in the wrong
  // channel is noticed twice: where it is and where it is missing.
  return "stable " + describe(info.release_for_channel(UpdateChannel_stable)) + "; beta " +
         describe(info.release_for_channel(UpdateChannel_beta)) + "; alpha " +
         describe(info.release_for_channel(UpdateChannel_alpha));
}

// Gives one text per problem in the order of recording, such as "[root]/releases/0/os: node does
// not exist". A detail problem is reduced to the word "detail", which keeps its wording out of the
// tables.
std::vector<std::string> problems_of(const JsonParser& parser) {
  std::vector<std::string> out;
  for (const auto& p : parser.get_problems())
    out.push_back(p.path + ": " + (p.kind == JsonParser::kind_detail ? std::string("detail") : JsonParser::kind_words(p.kind)));
  return out;
}

// The code is inserted without quotes and nothing is escaped, so a caller can write -5, 5.5 or a
// quoted "5" to get a value of the wrong kind. Text in extra goes in before the closing brace and
// must bring its own leading comma.
std::string release(const std::string& os, const std::string& code, const std::string& name,
                    const std::string& channel, const std::string& extra = "") {
  return "{\"os\": \"" + os + "\", \"latest-version-code\": " + code + ", \"latest-version-name\": \"" + name +
         "\", \"release-channel\": \"" + channel + "\"" + extra + "}";
}

struct ReadingCase {
  // Free text for the reader; the name function at the end of the table turns it into a valid test
  // name.
  const char* label;
  std::string document;
  std::string held;  // what the information holds after reading
  std::vector<std::string> problems;   // recorded, in order
};

class DocumentReading : public testing::TestWithParam<ReadingCase> {
 protected:
  ScopedEnglishTexts texts;
  CrashLogRecorder recorder;
};

TEST_P(DocumentReading, SlotsAndProblems) {
  const ReadingCase& c = GetParam();
  // The problems gather in the parser and not in the information, so the parser must outlive the
  // reading and both are compared afterwards.
  JsonParser parser(c.document);
  MemoryUpdateInfo info;
  info.readJson(parser);
  EXPECT_EQ(slots_of(info), c.held);
  EXPECT_EQ(problems_of(parser), c.problems);
  // Every problem was reported with the whole document.
  if (!c.problems.empty()) {
    // Must be a fatal check, because the next line reads the first report. It asks for one report
    // at least, not for one per problem.
    ASSERT_GE(recorder.count(), 1u);
    // The payload must stay on a single line, whatever the document holds.
    EXPECT_EQ(recorder.reports()[0].payload.find('\n'), std::string::npos);
  }
}

// What slots_of gives for information that holds no release at all.
const std::string kNone = "stable -; beta -; alpha -";

// Reading does not stop at a bad value: a code of the wrong kind leaves 0 in the slot ("stable 0
// a") and records a problem, so held has to be judged together with problems. Among entries for
// one channel the last wins, even with a lower code, as 7 after 9 shows. Release codes reach
// 4294967295, but a notes version is a signed 32-bit number: 2147483648 is refused, and -1 has the
// same bits as 4294967295 and so matches it.
INSTANTIATE_TEST_SUITE_P(
    Documents, DocumentReading,
    testing::Values(
        ReadingCase{"channels, notes and other systems",
                    "{\"releases\": [" + release("Windows", "1000090", "1.0.9", "stable") + "," +
                        release("Linux", "1000040", "1.0.4", "stable", ", \"download-page-url\": \"https://x.test/p\"") +
                        "," + release("linux", "1000050", "1.0.5-beta", "beta",
                                      ", \"download-installer-url\": \"https://x.test/i\"") +
                        "," + release("LINUX", "1000061", "1.0.6-alpha1", "alpha") +
                        "], \"release-notes\": [{\"version\": 1000040, \"items\": [\"Faster\", \"Fixed\"]},"
                        "{\"version\": 1000061, \"language\": \"de\", \"items\": [\"Neu\"]}], \"other\": 5}",
                    "stable 1000040 1.0.4 page=https://x.test/p notes=Faster|Fixed; beta 1000050 1.0.5-beta "
                    "installer=https://x.test/i; alpha 1000061 1.0.6-alpha1 notes=Neu",
                    {}},
        ReadingCase{"only other systems", "{\"releases\": [" + release("Windows", "5", "w", "stable") + "]}", kNone, {}},
        ReadingCase{"empty release list", "{\"releases\": []}", kNone, {}},
        ReadingCase{"a trailing blank is another system", "{\"releases\": [" + release("Linux ", "5", "a", "stable") + "]}",
                    kNone, {}},
        ReadingCase{"the later of two stable releases wins",
                    "{\"releases\": [" + release("Linux", "9", "nine", "stable") + "," + release("Linux", "7", "seven", "stable") + "]}",
                    "stable 7 seven; beta -; alpha -", {}},
        ReadingCase{"notes shared by equal codes; the last entry decides",
                    "{\"releases\": [" + release("Linux", "8", "s", "stable") + "," + release("Linux", "8", "b", "beta") +
                        "], \"release-notes\": [{\"version\": 8, \"items\": [\"one\"]}, {\"version\": 8, \"language\": "
                        "\"fr\", \"items\": [\"deux\"]}]}",
                    "stable 8 s notes=deux; beta 8 b notes=deux; alpha -", {}},
        ReadingCase{"a notes entry without items empties the notes",
                    "{\"releases\": [" + release("Linux", "8", "s", "stable") +
                        "], \"release-notes\": [{\"version\": 8, \"items\": [\"one\"]}, {\"version\": 8}]}",
                    "stable 8 s; beta -; alpha -", {}},
        ReadingCase{"notes of a negative version match the same 32 bits",
                    "{\"releases\": [" + release("Linux", "4294967295", "top", "stable") +
                        "], \"release-notes\": [{\"version\": -1, \"items\": [\"all bits\"]}]}",
                    "stable 4294967295 top notes=all bits; beta -; alpha -", {}},
        // Bad documents: the problems make the check refuse the whole document.
        ReadingCase{"no releases", "{\"release-notes\": []}", kNone, {"[root]/releases: node does not exist"}},
        ReadingCase{"releases not an array", "{\"releases\": {}}", kNone, {"[root]/releases: wrong type"}},
        ReadingCase{"a top-level array", "[1, 2]", kNone, {"[root]/releases: node does not exist"}},
        ReadingCase{"an element that is no object", "{\"releases\": [5]}", kNone, {"[root]/releases/0/os: node does not exist"}},
        ReadingCase{"os missing",
                    "{\"releases\": [{\"latest-version-code\": 5, \"latest-version-name\": \"a\", \"release-channel\": \"stable\"}]}",
                    kNone, {"[root]/releases/0/os: node does not exist"}},
        ReadingCase{"channel undefined", "{\"releases\": [" + release("Linux", "5", "a", "undefined") + "]}", kNone,
                    {"[root]/releases/0: detail"}},
        ReadingCase{"channel misspelt", "{\"releases\": [" + release("Linux", "5", "a", "stabel") + "]}", kNone,
                    {"[root]/releases/0: unknown enum"}},
        ReadingCase{"channel in capitals", "{\"releases\": [" + release("Linux", "5", "a", "Stable") + "]}", kNone,
                    {"[root]/releases/0: unknown enum"}},
        ReadingCase{"negative code", "{\"releases\": [" + release("Linux", "-5", "a", "stable") + "]}",
                    "stable 0 a; beta -; alpha -", {"[root]/releases/0/latest-version-code: wrong type"}},
        ReadingCase{"fractional code", "{\"releases\": [" + release("Linux", "5.5", "a", "stable") + "]}",
                    "stable 0 a; beta -; alpha -", {"[root]/releases/0/latest-version-code: wrong type"}},
        ReadingCase{"code as text", "{\"releases\": [" + release("Linux", "\"5\"", "a", "stable") + "]}",
                    "stable 0 a; beta -; alpha -", {"[root]/releases/0/latest-version-code: wrong type"}},
        // 2^32 + 5 would wrap to 5 through a 32-bit read.
        ReadingCase{"code beyond 32 bits", "{\"releases\": [" + release("Linux", "4294967301", "a", "stable") + "]}",
                    "stable 0 a; beta -; alpha -", {"[root]/releases/0/latest-version-code: wrong type"}},
        ReadingCase{"code beyond 64 bits signed", "{\"releases\": [" + release("Linux", "18446744073709551615", "a", "stable") + "]}",
                    "stable 0 a; beta -; alpha -", {"[root]/releases/0/latest-version-code: wrong type"}},
        ReadingCase{"notes version beyond 32 bits",
                    "{\"releases\": [" + release("Linux", "5", "a", "stable") +
                        "], \"release-notes\": [{\"version\": 4294967301, \"items\": [\"wrapped\"]}]}",
                    "stable 5 a; beta -; alpha -", {"[root]/release-notes/0/version: wrong type"}},
        ReadingCase{"notes version 2^31", "{\"releases\": [], \"release-notes\": [{\"version\": 2147483648}]}", kNone,
                    {"[root]/release-notes/0/version: wrong type"}},
        ReadingCase{"note items that are not strings",
                    "{\"releases\": [" + release("Linux", "5", "a", "stable") +
                        "], \"release-notes\": [{\"version\": 5, \"items\": [\"ok\", 7, {}]}]}",
                    "stable 5 a notes=ok; beta -; alpha -",
                    {"[root]/release-notes/0/items/1: wrong type", "[root]/release-notes/0/items/2: wrong type"}},
        ReadingCase{"language not a string",
                    "{\"releases\": [], \"release-notes\": [{\"version\": 5, \"language\": 3}]}", kNone,
                    {"[root]/release-notes/0/language: wrong type"}}),
    [](const testing::TestParamInfo<ReadingCase>& i) {
      // GoogleTest allows only letters, digits and underscores here, so "channel misspelt" becomes
      // "channel_misspelt". Two labels that differ only in punctuation would get the same name,
      // which is not allowed.
      std::string name;
      // The cast matters because isalnum is undefined for negative values, which a plain char can
      // have.
      for (const char* p = i.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(DocumentReadingSize, ThousandsOfReleasesAndNotesReadWithBoundedReports) {
  CrashLogRecorder recorder;
  std::string document = "{\"releases\": [";
  // The codes run from 1 to 4000 in one channel, and each entry replaces the one before, so 4000
  // is left at the end.
  for (int i = 0; i < 4000; ++i) document += (i ? "," : "") + release("Linux", std::to_string(i + 1), "r", "stable");
  // Thousands of bad elements cost a bounded number of reports.
  for (int i = 0; i < 4000; ++i) document += "," + release("Linux", "4294967301", "bad", "beta");
  document += "], \"release-notes\": [";
  // The first operand has to be a std::string, since two C strings cannot be joined with +. All
  // the entries name version 4000, so the last one, n3999, supplies the notes.
  for (int i = 0; i < 4000; ++i) document += std::string(i ? "," : "") + "{\"version\": 4000, \"items\": [\"n" + std::to_string(i) + "\"]}";
  document += "]}";
  JsonParser parser(document);
  MemoryUpdateInfo info;
  info.readJson(parser);
  // The bad entries are all in the beta channel, so they cannot disturb the stable slot.
  EXPECT_EQ(describe(info.release_for_channel(UpdateChannel_stable)), "4000 r notes=n3999");
  // Each bad code is recorded as one problem; the list itself is not shortened.
  EXPECT_EQ(parser.get_problems().size(), 4000u);
  // Reports, unlike problems, are limited: beyond kMaxReports at most one more may follow, however
  // many problems the document causes.
  EXPECT_LE(recorder.count(), static_cast<std::size_t>(JsonParser::kMaxReports) + 1);
}

// ------------------------------------------------------------ newest release

struct NewestCase {
  // An empty optional leaves the channel out of the document, so its slot stays empty.
  std::optional<uint32_t> stable, beta, alpha;  // version codes of the slots
  // The least stable channel the user accepts; releases from channels beyond it are not
  // considered.
  UpdateChannel least_stable;
  std::string expected;  // "channel code" or "-"
};

class NewestRelease : public testing::TestWithParam<NewestCase> {};

TEST_P(NewestRelease, FromTheLeastStableChannel) {
  const NewestCase& c = GetParam();
  std::string document = "{\"releases\": [";
  bool first = true;
  // Appends a release whose name is its channel, so the result tells which slot it came from. The
  // flag first is needed because any of the three may be missing: with 8, none and 10 the comma
  // must come before alpha.
  auto add = [&](const std::optional<uint32_t>& code, const char* channel) {
    if (!code) return;
    document += (first ? "" : ",") + release("Linux", std::to_string(*code), channel, channel);
    first = false;
  };
  add(c.stable, "stable");
  add(c.beta, "beta");
  add(c.alpha, "alpha");
  document += "]}";
  JsonParser parser(document);
  MemoryUpdateInfo info;
  info.readJson(parser);
  // Makes sure that the document was read without a problem; otherwise a wrong choice below could
  // come from a faulty input.
  ASSERT_EQ(parser.get_error(), nullptr);
  const auto newest = info.newest_release(c.least_stable);
  EXPECT_EQ(newest ? newest->version_name + " " + std::to_string(newest->version_code) : "-", c.expected);
}

// The newest release is sought from stable up to the accepted channel, and a less stable one wins
// only with a higher code. With 8, 9 and 10 and beta as the limit the answer is beta 9; without a
// beta it falls back to stable 8. A beta alone is not offered to someone who accepts only stable
// releases, and an undefined limit is treated like stable.
INSTANTIATE_TEST_SUITE_P(
    Channels, NewestRelease,
    testing::Values(NewestCase{std::nullopt, std::nullopt, std::nullopt, UpdateChannel_alpha, "-"},
                    // Equal codes: the more stable release stays chosen.
                    NewestCase{8, 8, std::nullopt, UpdateChannel_alpha, "stable 8"},
                    NewestCase{8, 9, std::nullopt, UpdateChannel_alpha, "beta 9"},
                    NewestCase{8, 9, 10, UpdateChannel_alpha, "alpha 10"},
                    NewestCase{8, 9, 10, UpdateChannel_beta, "beta 9"},
                    NewestCase{8, std::nullopt, 10, UpdateChannel_beta, "stable 8"},
                    NewestCase{std::nullopt, 9, std::nullopt, UpdateChannel_stable, "-"},
                    NewestCase{8, 9, 10, UpdateChannel_stable, "stable 8"},
                    NewestCase{8, 9, 10, UpdateChannel_undefined, "stable 8"},
                    NewestCase{std::nullopt, std::nullopt, 3, UpdateChannel_alpha, "alpha 3"},
                    // Unsigned comparison: the top code is the newest.
                    NewestCase{4294967295u, 9, std::nullopt, UpdateChannel_alpha, "stable 4294967295"}));

// The document does hold a stable release, so the empty answers below come from the channel asked
// for and not from an empty document.
TEST(ReleaseForChannel, OutsideTheThreeChannelsIsEmpty) {
  JsonParser parser("{\"releases\": [" + release("Linux", "5", "s", "stable") + "]}");
  MemoryUpdateInfo info;
  info.readJson(parser);
  EXPECT_TRUE(info.release_for_channel(UpdateChannel_stable));
  EXPECT_FALSE(info.release_for_channel(UpdateChannel_undefined));
  // A number that belongs to none of the three channels must give an empty result and not reach
  // for a slot.
  EXPECT_FALSE(info.release_for_channel(static_cast<UpdateChannel>(4)));
}

// ------------------------------------------------------------ skip rules

struct SkipCase {
  uint32_t stored_code;
  // A name and not an enum value, because the store keeps text, which may be empty, misspelt or in
  // the wrong case.
  const char* stored_channel;
  UpdateChannel channel;
  uint32_t code;
  bool skipped;
};

class SkipRules : public testing::TestWithParam<SkipCase> {
 protected:
  // is_skipped asks the current information, so the fixture's object must be installed first. The
  // fixture keeps its own pointer to change the stored choice later.
  void SetUp() override { set_current_update_info(info); }
  void TearDown() override { set_current_update_info(nullptr); }
  std::shared_ptr<MemoryUpdateInfo> info = std::make_shared<MemoryUpdateInfo>();
};

TEST_P(SkipRules, StoredChoiceAgainstRelease) {
  const SkipCase& c = GetParam();
  // Written straight into the store, past set_skipped, which is the way to plant names that
  // set_skipped would not write.
  info->stored = {c.stored_code, c.stored_channel};
  ReleaseInfo r;
  r.channel = c.channel;
  r.version_code = c.code;
  EXPECT_EQ(r.is_skipped(), c.skipped);
  // The decision is kept: a changed store does not change it.
  info->stored = {0, ""};
  // With a stored code of 0 a fresh decision would be false, so the rows that expect true prove
  // that the first answer was kept in the release.
  EXPECT_EQ(r.is_skipped(), c.skipped);
}

// The rows place releases at N - 1, N and N + 1 to test both sides of the stored code.
constexpr uint32_t N = 1000050;

// A release is skipped if its code is not above the stored one. A stored code of 0 or a channel
// name that is not known exactly, such as "betta" or "Beta", skips nothing. Equal codes have an
// exception: an ignored beta does not hide the stable release with the same code, while an ignored
// alpha does.
INSTANTIATE_TEST_SUITE_P(
    Choices, SkipRules,
    testing::Values(SkipCase{0, "beta", UpdateChannel_stable, 1, false}, SkipCase{0, "", UpdateChannel_alpha, 0, false},
                    SkipCase{N, "beta", UpdateChannel_beta, N, true}, SkipCase{N, "beta", UpdateChannel_stable, N, false},
                    SkipCase{N, "beta", UpdateChannel_alpha, N - 1, true},
                    SkipCase{N, "beta", UpdateChannel_stable, N + 1, false},
                    SkipCase{N, "alpha", UpdateChannel_stable, N, true}, SkipCase{N, "stable", UpdateChannel_beta, N, true},
                    SkipCase{N, "betta", UpdateChannel_beta, N - 1, false},
                    SkipCase{N, "", UpdateChannel_beta, N - 1, false},
                    SkipCase{N, "Beta", UpdateChannel_beta, N, false},
                    // Unsigned: a code above 2^31 is newer than any small one.
                    SkipCase{5, "stable", UpdateChannel_stable, 4294967295u, false},
                    SkipCase{4294967295u, "stable", UpdateChannel_stable, 5, true}));

// The name must be stored in the exact spelling that is_skipped accepts, or the choice would have
// no effect when it is read again.
TEST_F(SkipRules, SetSkippedStoresCodeAndChannelName) {
  ReleaseInfo r;
  r.channel = UpdateChannel_beta;
  r.version_code = N;
  r.set_skipped();
  EXPECT_TRUE(r.is_skipped());
  EXPECT_EQ(info->stored.version_code, N);
  EXPECT_EQ(info->stored.channel, "beta");
}

TEST(SkipWithoutUpdateInformation, NothingIsSkipped) {
  set_current_update_info(nullptr);
  ReleaseInfo r;
  r.channel = UpdateChannel_stable;
  r.version_code = 5;
  // This first question fixes the answer for the release as false; set_skipped has to override
  // that kept answer for the last check to hold.
  EXPECT_FALSE(r.is_skipped());
  r.set_skipped();  // nothing to store into, and no crash
  EXPECT_TRUE(r.is_skipped());
}

// For beta the prefix is gone from the result. The undefined channel has no name to add, and the
// bare prefix comes back.
TEST(ChannelDisplayName, TranslatedWithThePrefix) {
  ScopedEnglishTexts texts;
  ReleaseInfo r;
  r.channel = UpdateChannel_beta;
  EXPECT_EQ(r.channel_display_name(), "beta");
  r.channel = UpdateChannel_undefined;
  EXPECT_EQ(r.channel_display_name(), "pc:");
}

// ------------------------------------------------------------ the settings store

std::string file_text(const QString& path) {
  // A file that cannot be opened gives an empty text, so the caller's search fails instead of the
  // helper.
  std::ifstream in(path.toStdString());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Works with real settings files, kept in the sandbox so that the user's own settings are neither
// read nor changed.
class SettingsStore : public testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the first QSettings object is made, because setPath does not affect
    // objects that already exist.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString((sandbox.home() / "config").to_string()));
    info = std::make_shared<UpdateInfo_Qt>();
    set_current_update_info(info);
    // Starts each test from an empty store. The temporary object writes its change out when it is
    // destroyed at the end of the statement.
    QSettings().clear();
  }
  void TearDown() override {
    QSettings().clear();
    set_current_update_info(nullptr);
  }
  // Goes round the settings classes to plant values that storing a choice would not produce, such
  // as text in place of a number.
  void write_raw(const std::string& text) {
    const QString file = QSettings().fileName();
    // Opening the stream empties the file, so the text given is its whole content. The stream is
    // closed on return, and the data is on file before the test reads it.
    std::ofstream out(file.toStdString());
    out << text;
  }
  SettingsSandbox sandbox;
  std::shared_ptr<UpdateInfo_Qt> info;
};

TEST_F(SettingsStore, IgnoringABetaWritesTheGroupUpgrade) {
  ReleaseInfo r;
  r.channel = UpdateChannel_beta;
  r.version_code = N;
  r.set_skipped();
  // Writes pending changes to the file, which is read as plain text next.
  QSettings().sync();
  const std::string text = file_text(QSettings().fileName());
  // Comparing the raw file pins the names of the group and keys. If store and load both used
  // another name, reading back alone would still succeed, yet choices saved earlier would be lost.
  EXPECT_NE(text.find("[upgrade]\nautoskip-channel=beta\nautoskip-version=1000050\n"), std::string::npos) << text;
  const UpdateAutoskip loaded = info->load_autoskip();
  EXPECT_EQ(loaded.version_code, N);
  EXPECT_EQ(loaded.channel, "beta");
}

struct StoredCase {
  // The lines below the [upgrade] heading, each with its own line end.
  const char* ini;
  uint32_t version;
  // The release has code 1, the lowest that can be ignored, so any stored code above 0 with a
  // valid channel hides it.
  bool skips_stable_one;  // whether a stable release of code 1 counts as ignored
};

class StoredSettings : public SettingsStore, public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSettings, ReadAsTheyMean) {
  // The file must be in place before anything is loaded, as the check of the version and the skip
  // rule both read from it.
  write_raw(std::string("[upgrade]\n") + GetParam().ini);
  EXPECT_EQ(info->load_autoskip().version_code, GetParam().version);
  ReleaseInfo r;
  r.channel = UpdateChannel_stable;
  r.version_code = 1;
  // Takes the way a real release does, through the current information and its store, so a value
  // that loads well but should not hide anything is caught too.
  EXPECT_EQ(r.is_skipped(), GetParam().skips_stable_one);
}

// A version that is no unsigned 32-bit number counts as 0, and so does a missing one; 4294967301
// must not turn into 5. A misspelt channel leaves the version readable as 5 but hides nothing.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredSettings,
    testing::Values(StoredCase{"autoskip-version=5\nautoskip-channel=stable\n", 5, true},
                    StoredCase{"autoskip-version=abc\nautoskip-channel=stable\n", 0, false},
                    StoredCase{"autoskip-version=4294967301\nautoskip-channel=stable\n", 0, false},
                    // Through an unsigned comparison -1 would hide every release for ever.
                    StoredCase{"autoskip-version=-1\nautoskip-channel=stable\n", 0, false},
                    StoredCase{"autoskip-version=5\nautoskip-channel=stabel\n", 5, false},
                    StoredCase{"autoskip-channel=stable\n", 0, false}));

}  // namespace
