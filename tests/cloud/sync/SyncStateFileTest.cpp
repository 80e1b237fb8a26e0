// State files: the bytes a state is saved as, which states have a file,
// what damaged files load as, and the local tree timestamp's file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <tuple>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/Digest.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "base/files/FileErrors.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/sync/CurrentDirectoryTreeModificationTimestamp.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncStateJsonText.h"
#include "cloud/sync/VNError_Cloud_CannotLoadSyncStateFile.h"
#include "cloud/sync/VNError_Cloud_CannotParseSyncStateFile.h"
#include "cloud/sync/VNError_Cloud_CannotWriteSyncStateFile.h"
#include "library/support/TestImageLibrary.h"
#include "support/CrashLogRecorder.h"

namespace SyncStateFileTest {

// Gives all three paths the same value, so a test that needs them to differ sets local_path or
// remote_path afterwards. The default times are unequal on purpose of use: 100 shows up as
// "mod-time" and 200 as "last-sync", so a swap of the two would be seen.
SyncStateItem file_item(const std::string& path, int64_t mod_time = 100, int64_t last_sync = 200) {
  SyncStateItem i;
  i.path = Path(path);
  i.local_path = Path(path);
  i.remote_path = Path(path);
  i.mod_time = mod_time;
  i.last_sync = last_sync;
  return i;
}

std::string text_of(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(SyncStateSerialize, TheExampleByteForByte) {
  SyncSandbox sandbox;
  SyncStateDatabase state("k");
  state.set_item(file_item("a/b"));
  // Saved under the key "last-use", not under a name like its own. It is set apart from the item:
  // adding an item with mod_time 100 is not relied on to raise it.
  state.mMaxSyncedItemModificationTimestamp = 100;
  state.mLastSyncWasComplete = true;
  // The text starts with a space, members stand in alphabetical order, and an empty
  // "error-entities" is still written. An item without an id has no "id" member at all. Any change
  // to spacing, order or optional members shows here first.
  EXPECT_EQ(text_of(state.serialize()),
            R"( {"entries":[{"last-sync":200,"local-path":"a/b","mod-time":100,"path":"a/b","remote-path":"a/b"}],)"
            R"("error-entities":[],"last-sync-was-complete":true,"last-use":100,"version":1})");
}

// The state keeps when a run first met each entry it could not read, on
// either side, for as long as it stands; a file that kept no such times
// (an older version's) has every entry standing at its first run met long ago.
TEST(SyncStateErrorEntities, FirstMetTimesRoundTripAndAnOlderFileMeetsThemLongAgo) {
  // One history of a state: an optional file to start from, then runs that each report the
  // unreadable entries of both sides, then the times expected after the last run. Runs are
  // numbered from time 1000, so 1000 means met in the first run, 1001 in the second, and 0 or 40
  // means the time came from the file.
  struct Case {
    std::string name;
    std::string file;  // the state file's JSON text; empty: a new state
    // local, remote per run; "dark:" before a folder that cannot be listed
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> runs;
    // An empty time means the entry must not be standing on that side, which is how a case shows
    // that local and remote entries are kept apart.
    std::vector<std::tuple<bool, std::string, std::optional<int64_t>>> want;          // remote, path, met
  };
  // Has no "error-entities" member at all, which is what sets it apart from a file with an empty
  // list. Entries of the first run after loading it get time 0, while an entry that first turns up
  // in a later run gets that run's time.
  const std::string older = R"({"entries":[],"last-sync-was-complete":true,"last-use":1,"version":1})";
  // Keeps a time but no "unlistable" mark. A first run that reports the folder as dark therefore
  // has nothing to compare with and leaves the 40 in place.
  const std::string kept = R"({"entries":[],"error-entities":[{"met":40,"path":"Moved","side":"remote"}],)"
                           R"("last-sync-was-complete":true,"last-use":1,"version":1})";
  // The mark is present and false, so a dark "Moved" is a real change here and gets the run's
  // time, 1000, in place of 40.
  const std::string listed = R"({"entries":[],"error-entities":[{"met":40,"path":"Moved","side":"remote",)"
                             R"("unlistable":false}],"last-sync-was-complete":true,"last-use":1,"version":1})";
  // Dark and stamped "1": a run reporting stamp "1" keeps 40, one reporting "2" counts as a change
  // and gets 1000.
  const std::string stamped = R"({"entries":[],"error-entities":[{"met":40,"path":"Moved","side":"remote",)"
                              R"("stamp":"1","unlistable":true}],"last-sync-was-complete":true,"last-use":1,"version":1})";
  // Traced for "gone, then back": the file gives "Moved" the time 40, the run at 1000 does not
  // report it and so drops it, and the run at 1001 meets it as new, giving 1001. An entry has to
  // be reported in every run to keep its time. The case with an unstamped listing in between shows
  // that the earlier stamp "1" is not a reason to meet the folder anew when it comes back.
  const Case cases[] = {
      {"new state", "", {{{"L"}, {"Moved"}}}, {{false, "L", 1000}, {true, "Moved", 1000}, {true, "L", std::nullopt}}},
      {"older file", older, {{{"L"}, {"lost+found"}}}, {{false, "L", 0}, {true, "lost+found", 0}}},
      {"older file, then one more", older, {{{}, {"lost+found"}}, {{}, {"lost+found", "Moved"}}},
       {{true, "lost+found", 0}, {true, "Moved", 1001}}},
      {"kept time", kept, {{{}, {"Moved"}}}, {{true, "Moved", 40}}},
      {"gone, then back", kept, {{{}, {}}, {{}, {"Moved"}}}, {{true, "Moved", 1001}}},
      {"one side only", kept, {{{"Moved"}, {}}}, {{false, "Moved", 1000}, {true, "Moved", std::nullopt}}},
      // A folder that goes dark, or is listed again, is met anew; a file
      // that kept no such mark takes it as it stands.
      {"gone dark", kept, {{{}, {"Moved"}}, {{}, {"dark:Moved"}}}, {{true, "Moved", 1001}}},
      {"listed again", "", {{{"dark:L"}, {}}, {{"L"}, {}}}, {{false, "L", 1001}}},
      {"dark all along", "", {{{}, {"dark:Moved"}}, {{}, {"dark:Moved"}}}, {{true, "Moved", 1000}}},
      {"dark in a file without the mark", kept, {{{}, {"dark:Moved"}}}, {{true, "Moved", 40}}},
      {"dark in a file that marked it listable", listed, {{{}, {"dark:Moved"}}}, {{true, "Moved", 1000}}},
      // A dark folder whose stamp changed took something in: met anew. A
      // listing that gave no stamp tells nothing.
      {"dark, then moved into", "", {{{}, {"dark:Moved@1"}}, {{}, {"dark:Moved@2"}}}, {{true, "Moved", 1001}}},
      {"dark, stamp unchanged", "", {{{}, {"dark:Moved@1"}}, {{}, {"dark:Moved@1"}}}, {{true, "Moved", 1000}}},
      {"dark, a listing without a stamp between", "",
       {{{}, {"dark:Moved@1"}}, {{}, {"dark:Moved"}}, {{}, {"dark:Moved@1"}}}, {{true, "Moved", 1000}}},
      {"dark, stamped only later", "", {{{}, {"dark:Moved"}}, {{}, {"dark:Moved@1"}}}, {{true, "Moved", 1000}}},
      {"dark with a kept stamp", stamped, {{{}, {"dark:Moved@1"}}}, {{true, "Moved", 40}}},
      {"dark with a kept stamp, moved into since", stamped, {{{}, {"dark:Moved@2"}}}, {{true, "Moved", 1000}}},
  };
  for (const Case& c : cases) {
    SyncSandbox sandbox;
    SyncStateDatabase state("errors");
    if (!c.file.empty()) {
      // The space belongs to the saved form, as in the byte for byte test above, and the JSON text
      // follows it.
      const std::string bytes = " " + c.file;
      // deserialize, save and load return an error pointer that is null on success, so
      // ASSERT_FALSE here means that the call worked.
      ASSERT_FALSE(state.deserialize(std::vector<uint8_t>(bytes.begin(), bytes.end()))) << c.name;
    }
    int64_t time = 1000;
    std::vector<SyncStateDatabase::ErrorEntity> l, r;
    for (const auto& [local, remote] : c.runs) {
      // Emptied at the start of a run, not at its end, so that the last run's entities are still
      // there after the loop for the check with the marks turned round.
      l.clear();
      r.clear();
      // Pairs each side's names with the vector they fill, by pointer, so one parser serves both
      // sides and writes into l and r themselves.
      for (const auto& [names, entities] : {std::make_pair(&local, &l), std::make_pair(&remote, &r)})
        for (const std::string& p : *names) {
          // "dark:Path@stamp": unlistable, with the stamp its parent's listing gave it.
          const bool dark = p.rfind("dark:", 0) == 0;
          // "dark:Moved@2" loses its five-character prefix and becomes "Moved@2". The '@' is then
          // at 5, which gives the path "Moved" and the stamp "2". Without an '@' the position is
          // npos, so substr takes the whole text as the path and the stamp stays empty.
          const std::string text = dark ? p.substr(5) : p;
          const size_t at = text.find('@');
          entities->emplace_back(Path(text.substr(0, at)), dark, at == std::string::npos ? "" : text.substr(at + 1));
        }
      // The time goes up by one per run, so the expected value tells which run met the entry.
      state.meet_error_entities(l, r, time++);
    }
    // What a save writes reads back the same.
    state.set_item(file_item("a"));
    // The item "a" set just before is what gives this state a file: a state with no item besides
    // the root is saved as no file, and the load below would then fail.
    ASSERT_FALSE(state.save()) << c.name;
    SyncStateDatabase again("errors");
    ASSERT_FALSE(again.load()) << c.name;
    // Checks the state in memory and the one read back against the same values, so a time that is
    // right but lost or altered in saving fails only in the second check.
    for (const auto& [remote, path, met] : c.want) {
      EXPECT_EQ(state.error_entity_met_at(remote, Path(path)), met) << c.name << " " << path;
      EXPECT_EQ(again.error_entity_met_at(remote, Path(path)), met) << c.name << " " << path << " (read back)";
    }
    // The file keeps which of them could not be listed: each one the other way is met anew.
    for (std::vector<SyncStateDatabase::ErrorEntity>* entities : {&l, &r})
      for (SyncStateDatabase::ErrorEntity& entity : *entities) entity.unlistable = !entity.unlistable;
    // Every mark now differs from the saved one, so each standing entry must get 2000. Had the
    // file dropped a mark, the entry would keep its old time, as in the case of a file without the
    // mark. Entries that were not standing stay absent.
    again.meet_error_entities(l, r, 2000);
    for (const auto& [remote, path, met] : c.want)
      EXPECT_EQ(again.error_entity_met_at(remote, Path(path)), met ? std::optional<int64_t>(2000) : std::nullopt)
          << c.name << " " << path << " (the other way)";
  }
}

// The stamp contains quote characters of its own, so it must be escaped on writing and come back
// with them to compare equal.
TEST(SyncStateErrorEntities, ADarkFolderKeepsItsStampInTheFile) {
  SyncSandbox sandbox;
  SyncStateDatabase state("stamps");
  state.set_item(file_item("a"));
  state.meet_error_entities({}, {SyncStateDatabase::ErrorEntity(Path("Dark"), true, "\"5f-61\"")}, 77);
  ASSERT_FALSE(state.save());
  // Each pass loads the file afresh and never saves, so the second does not see what the first one
  // met. The saved stamp keeps the time 77, while the other one makes the folder met anew at 90.
  for (const auto& [stamp, met] : {std::make_pair("\"5f-61\"", 77), std::make_pair("\"5f-62\"", 90)}) {
    SyncStateDatabase again("stamps");
    ASSERT_FALSE(again.load());
    again.meet_error_entities({}, {SyncStateDatabase::ErrorEntity(Path("Dark"), true, stamp)}, 90);
    EXPECT_EQ(again.error_entity_met_at(true, Path("Dark")), met) << stamp;
  }
}

// JSON text cannot hold the byte 0xff as it is. If only a readable replacement were saved, the
// path read back would differ from the one looked up and no time would be found.
TEST(SyncStateErrorEntities, APathThatIsNotUtf8ReadsBack) {
  SyncSandbox sandbox;
  SyncStateDatabase state("bytes");
  state.set_item(file_item("a"));
  state.meet_error_entities({}, {Path("bad\xff/One")}, 77);
  ASSERT_FALSE(state.save());
  SyncStateDatabase again("bytes");
  ASSERT_FALSE(again.load());
  EXPECT_EQ(again.error_entity_met_at(true, Path("bad\xff/One")), 77);
}

// Strings are written as nlohmann's compact writer writes them, and those it
// refuses are refused.
TEST(SyncStateJsonText, StringsAsTheJsonLibraryWritesThem) {
  // The text with a NUL is built with its length, 9, since a std::string made from the bare
  // literal would end at "nul" and leave the control characters untested. The last two rows are
  // refused cases; whether a text is valid is not listed here but taken from what the JSON library
  // does with it.
  const std::string cases[] = {"", "plain/path", "quote\" and \\ back", "tab\tnew\nline\rcr\bbs\fff",
                               std::string("nul\0and\x01\x1f", 9), "del\x7f", "Zürich €", "emoji \xF0\x9F\x93\xB7",
                               "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF",
                               // Not UTF-8: a lone byte, a cut sequence, overlong forms, a surrogate, above U+10FFFF.
                               "bad\xff", "cut\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                               "\xF0\x80\x80\xAF", "\x80"};
  for (const std::string& text : cases) {
    std::string expected;
    bool valid = true;
    // Making the json value does not check the bytes; dump does, and by default throws on a string
    // that is not UTF-8. That exception is what marks a text as one to refuse.
    try {
      expected = nlohmann::json(text).dump();
    } catch (const nlohmann::json::exception&) {
      valid = false;
    }
    // The "x" already in the output shows two rules: the function appends and does not overwrite,
    // and a refused text leaves the output as it was, without even an opening quote.
    std::string out = "x";
    EXPECT_EQ(append_json_string(out, text), valid) << text;
    EXPECT_EQ(out, valid ? "x" + expected : "x") << text;
    // The fallback writes every text, its bad bytes as U+FFFD as the crash log's rule makes them.
    std::string replaced = "x";
    append_json_string_replacing(replaced, text);
    // The text is made valid before it reaches dump, which would otherwise throw for the bad
    // cases. For texts that are valid already, both functions have to give the same result.
    EXPECT_EQ(replaced, "x" + nlohmann::json(crash_log_valid_utf8(text)).dump()) << text;
  }
}

TEST(SyncStateSave, TwoItemsRoundTripAndReadIndependently) {
  SyncSandbox sandbox;
  SyncStateDatabase state("round");
  // The empty path is the root. It is saved like any other item as long as another one stands
  // beside it.
  state.set_item(file_item(""));
  // The negative time shows that modification times are signed all the way through the file, and
  // the differing local and remote paths set below show that neither is filled in from path.
  SyncStateItem moved = file_item("Zürich/b", -5, 9);
  moved.local_path = Path("old");
  moved.remote_path = Path("r/z");
  moved.id = "AbCd-0123";
  state.set_item(moved);
  state.mMaxSyncedItemModificationTimestamp = 77;
  // Zero stands for a state that has been neither saved nor loaded.
  EXPECT_EQ(state.get_saved_at_ns(), 0);
  ASSERT_FALSE(state.save());
  // When the file was written, as the file system tells it.
  const VNResult<int64_t> written = get_modification_time_ns(Path(state.get_state_file_path()));
  ASSERT_TRUE(written.ok());
  // The saved time is the file's own modification time and not a clock reading taken around the
  // write, so a later load of the same file gives the equal value.
  EXPECT_EQ(state.get_saved_at_ns(), written.value());

  const std::string text = fs_read_text(Path(state.get_state_file_path()));
  ASSERT_EQ(text.substr(0, 2), " {");
  EXPECT_NE(text.find("Zürich"), std::string::npos) << "UTF-8 is written unescaped";
  // The leading space is cut off and the rest must be one complete JSON document.
  const nlohmann::json json = nlohmann::json::parse(text.substr(1));
  EXPECT_EQ(json["version"], 1);
  EXPECT_EQ(json["last-use"], 77);
  EXPECT_EQ(json["last-sync-was-complete"], false);
  // Stops the test here when the count is wrong, as the indexed reads below need both entries. The
  // root was set first and is expected first.
  ASSERT_EQ(json["entries"].size(), 2u);
  EXPECT_EQ(json["entries"][1]["local-path"], "old");
  EXPECT_EQ(json["entries"][1]["mod-time"], -5);
  EXPECT_EQ(json["entries"][1]["id"], "AbCd-0123");
  EXPECT_FALSE(json["entries"][0].contains("id")) << "an unknown id is not written";

  SyncStateDatabase again("round");
  EXPECT_FALSE(again.load());
  // load takes the time from the file as well, so a state that was read and the one that wrote it
  // agree.
  EXPECT_EQ(again.get_saved_at_ns(), written.value());
  ASSERT_EQ(again.item_count(), 2u);
  EXPECT_EQ(again.get_items()[1].remote_path, Path("r/z"));
  EXPECT_EQ(again.get_items()[1].local_path, Path("old"));
  EXPECT_EQ(again.get_items()[1].id, "AbCd-0123");
  EXPECT_EQ(again.get_items()[0].id, "");
  EXPECT_EQ(again.get_items()[0].path, Path());
  EXPECT_EQ(again.mMaxSyncedItemModificationTimestamp, 77);
  EXPECT_FALSE(again.mLastSyncWasComplete);
}

// One set of items and whether saving it leaves a file.
struct FileCase {
  // Becomes part of the test's name, for which GoogleTest takes only letters, digits and
  // underscores.
  const char* name;
  std::vector<std::string> paths;  // the items
  bool file;                       // a file after save
};

class SyncStateSaveFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(SyncStateSaveFile, WritesEveryStateWithMoreThanTheRoot) {
  SyncSandbox sandbox;
  SyncStateDatabase state("which");
  // A file is already there before the save. The cases without a file thus show that save removes
  // an outdated one, and the others that it replaces text which is no valid state.
  fs_write_text(Path(state.get_state_file_path()), "old");
  for (const std::string& p : GetParam().paths) state.set_item(file_item(p));
  EXPECT_FALSE(state.save());
  EXPECT_EQ(fs_exists(Path(state.get_state_file_path())), GetParam().file);
  if (GetParam().file) {
    SyncStateDatabase again("which");
    EXPECT_FALSE(again.load());
    // The root is counted as well when it is saved: "RootAndOne" has to load two items.
    EXPECT_EQ(again.item_count(), GetParam().paths.size());
  }
  // Deleting a file that is not there is no error either.
  if (!GetParam().file) EXPECT_FALSE(state.save());
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncStateSaveFile,
                         ::testing::Values(FileCase{"NoItems", {}, false}, FileCase{"RootOnly", {""}, false},
                                           FileCase{"OneItem", {"a"}, true}, FileCase{"RootAndOne", {"", "a"}, true}),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// Saves the items a and b into the state's file; the file's text.
std::string saved_with_two_items(SyncStateDatabase& state) {
  state.set_item(file_item("a"));
  state.set_item(file_item("b"));
  // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot be used
  // in a function that returns a string.
  EXPECT_FALSE(state.save());
  return fs_read_text(Path(state.get_state_file_path()));
}

// A Linux name need not be UTF-8: such a path is saved in its bytes form
// beside a readable text, and reads back byte for byte.
TEST(SyncStateSave, ANameThatIsNotUtf8IsSavedInItsBytesFormAndReadsBack) {
  SyncSandbox sandbox;
  SyncStateDatabase state("utf8");
  saved_with_two_items(state);
  SyncStateItem odd = file_item(std::string("bad\xff name"));
  odd.remote_path = Path("r\xc3");
  state.set_item(odd);
  ASSERT_EQ(state.save(), nullptr);
  const std::string text = fs_read_text(Path(state.get_state_file_path()));
  // The readable text has U+FFFD in place of the bad byte, and the bytes form is the whole path in
  // hex: "bad" is 626164, the bad byte ff, the space 20 and "name" 6e616d65. The search runs on to
  // the next key to pin where the bytes form stands.
  EXPECT_NE(text.find("\"path\":\"bad\xEF\xBF\xBD name\",\"path-bytes\":\"626164ff206e616d65\",\"remote-path\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"remote-path\":\"r\xEF\xBF\xBD\",\"remote-path-bytes\":\"72c3\"}"), std::string::npos) << text;
  SyncStateDatabase again("utf8");
  ASSERT_EQ(again.load(), nullptr);
  EXPECT_EQ(again.item_count(), 3u);
  // Found by its raw bytes, which shows that loading prefers the bytes form: the readable text
  // would give a path with U+FFFD in it, and this lookup would miss.
  std::optional<SyncStateItem> back = again.find_item_by_path(Path("bad\xff name"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->local_path, Path("bad\xff name"));
  EXPECT_EQ(back->remote_path, Path("r\xc3"));
}

TEST(SyncStateSave, AFailedWriteKeepsTheFileAndReportsIt) {
  SyncSandbox sandbox;
  SyncStateDatabase state("ro");
  const std::string before = saved_with_two_items(state);
  state.set_item(file_item("c"));
  const std::string directory = sandbox.cloud_directory().to_string();
  // Without write permission on the directory, no entry in it can be created, renamed or removed.
  ASSERT_EQ(chmod(directory.c_str(), 0555), 0);
  const std::string expected = "Cannot write sync state file '" + state.get_state_file_path() + "'.";
  // Permission bits do not hold back root, so the save runs without privileges, or it could
  // succeed when the tests run as root. The verdict comes back as a number, 0 when the message and
  // the single cause are as expected, and is checked once the directory is writable again.
  const int outcome = fs_run_unprivileged([&] {
    VNErrorPtr error = state.save();
    return error && error->get_message() == expected && error->causes.size() == 1 ? 0 : 1;
  });
  // Restored ahead of the checks, so the directory does not stay read-only when one of them fails.
  ASSERT_EQ(chmod(directory.c_str(), 0755), 0);
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(fs_read_text(Path(state.get_state_file_path())), before);
}

// --------------------------------------------------------------- damaged files

std::vector<uint8_t> bytes_of(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A complete entry. Its mod-time of 1 does not count towards the newest time: the "Compressed"
// case has this entry but no "last-use", and expects 0.
const char* const kGoodEntry = R"({"last-sync":2,"local-path":"a","mod-time":1,"path":"a","remote-path":"r"})";

// The bytes of a file and the state expected after loading them, into a state that already holds
// one item and has its complete flag off.
struct DamageCase {
  const char* name;
  std::vector<uint8_t> bytes;
  bool error;       // deserialize reports VNError_Cloud_CannotParseSyncStateFile
  // Set for bytes that cannot be decoded and for bad or absent entries. Text that is not JSON or
  // has the wrong version gives the parse error alone.
  bool cause;       // with a cause
  // A 1 has two meanings: the item from before the load where the bytes could not be decoded, and
  // the entry from the file elsewhere. A 0 shows that the earlier item was dropped.
  int items;        // items afterwards
  int64_t newest;   // mMaxSyncedItemModificationTimestamp afterwards
  // True has to come from the load, since the test turns the flag off first. A flag that is absent
  // or null counts as complete.
  bool complete;    // mLastSyncWasComplete afterwards
};

// Adds the leading space and the braces, so a case lists only the members it is about.
std::string doc(const std::string& members) { return " {" + members + "}"; }

class SyncStateDamaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SyncStateDamaged, LoadsWhatItCanWithTheParseError) {
  SyncSandbox sandbox;
  CrashLogRecorder recorder;
  const DamageCase& c = GetParam();
  SyncStateDatabase state("damaged");
  // The item and the flag below are there to be replaced: what is left of them afterwards tells
  // how far the load got.
  state.set_item(file_item("before"));
  state.mLastSyncWasComplete = false;
  // Goes through a string with its length, so the zero byte in one of the cases reaches the file
  // too.
  fs_write_text(Path(state.get_state_file_path()), text_of(c.bytes));
  VNErrorPtr error = state.load();
  EXPECT_EQ(error != nullptr, c.error);
  if (error) {
    const std::string path = state.get_state_file_path();
    EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotLoadSyncStateFile*>(error.get()));
    EXPECT_EQ(error->get_message(), "Cannot load sync state file '" + path + "'.");
    // The errors are nested: the load error holds exactly one parse error, and that one holds the
    // reason if there is one. The count is asserted first because the next line reads that cause.
    ASSERT_EQ(error->causes.size(), 1u);
    const VNError& parse = *error->causes[0];
    EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotParseSyncStateFile*>(&parse));
    EXPECT_EQ(parse.get_message(), "Cannot parse sync state file '" + path + "'.");
    EXPECT_EQ(!parse.causes.empty(), c.cause);
  }
  EXPECT_EQ(static_cast<int>(state.item_count()), c.items);
  EXPECT_EQ(state.mMaxSyncedItemModificationTimestamp, c.newest);
  EXPECT_EQ(state.mLastSyncWasComplete, c.complete);
}

// A failed encode gives no bytes. An empty file is a parse error, so the case that uses this would
// then fail and not pass by accident.
std::vector<uint8_t> compressed(const std::string& text) {
  auto bytes = StoredTextCodec::encode(text, 1);
  return bytes.ok() ? bytes.value() : std::vector<uint8_t>();
}

// The cases follow the stages of a load. Undecodable bytes leave the earlier item in place; text
// that is not JSON, or whose version is not the number 1, leaves no items. After that the load
// keeps what it can: with entries of 7 and a good one, both count, so two items remain beside the
// error, and an entry with a missing or mistyped time still makes an item. The complete flag is
// taken up even when the entries are bad.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncStateDamaged,
    ::testing::Values(
        DamageCase{"Good", bytes_of(doc(std::string(R"("entries":[)") + kGoodEntry + R"(],"last-use":3,"version":1)")),
                   false, false, 1, 3, true},
        DamageCase{"Compressed", compressed(doc(std::string(R"("entries":[)") + kGoodEntry + R"(],"version":1)")),
                   false, false, 1, 0, true},
        DamageCase{"Version2", bytes_of(doc(R"("entries":[],"version":2)")), true, false, 0, 0, false},
        DamageCase{"VersionMissing", bytes_of(doc(R"("entries":[])")), true, false, 0, 0, false},
        DamageCase{"VersionAsText", bytes_of(doc(R"("entries":[],"version":"1")")), true, false, 0, 0, false},
        DamageCase{"NotJson", bytes_of(" {\"entries\":["), true, false, 0, 0, false},
        DamageCase{"Empty", {}, true, false, 0, 0, false},
        DamageCase{"DamagedCompression", {0x01, 0x33, 0x99, 0x12, 0x00}, true, true, 1, 0, false},
        DamageCase{"LeadByte2", {0x02, '{', '}'}, true, true, 1, 0, false},
        DamageCase{"NoFlag", bytes_of(doc(R"("entries":[],"last-use":4,"version":1)")), false, false, 0, 4, true},
        DamageCase{"NullFlag", bytes_of(doc(R"("entries":[],"last-sync-was-complete":null,"version":1)")), false,
                   false, 0, 0, true},
        DamageCase{"NoLastUse", bytes_of(doc(R"("entries":[],"last-sync-was-complete":false,"version":1)")), false,
                   false, 0, 0, false},
        DamageCase{"NoEntries", bytes_of(doc(R"("version":1)")), true, true, 0, 0, true},
        DamageCase{"EntriesNotAnArray", bytes_of(doc(R"("entries":{},"version":1)")), true, true, 0, 0, true},
        DamageCase{"EntryNotAnObject", bytes_of(doc(std::string(R"("entries":[7,)") + kGoodEntry + R"(],"version":1)")),
                   true, true, 2, 0, true},
        DamageCase{"EntryWithoutModTime",
                   bytes_of(doc(R"("entries":[{"last-sync":2,"local-path":"a","path":"a","remote-path":"r"}],"version":1)")),
                   true, true, 1, 0, true},
        DamageCase{"ModTimeAsText",
                   bytes_of(doc(R"("entries":[{"last-sync":2,"local-path":"a","mod-time":"1","path":"a","remote-path":"r"}],"version":1)")),
                   true, true, 1, 0, true}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Unlike a damaged file, a missing one must not clear anything: the item set before is still there
// and the saved time remains 0.
TEST(SyncStateLoad, AMissingFileIsAnErrorAndLeavesTheState) {
  SyncSandbox sandbox;
  SyncStateDatabase state("missing");
  state.set_item(file_item("kept"));
  VNErrorPtr error = state.load();
  ASSERT_TRUE(error);
  ASSERT_EQ(error->causes.size(), 1u);
  // The read error, which names the missing file as its cause.
  bool missing = false;
  // Follows the first cause at each level and ends at an error that has none, so the check does
  // not depend on how many errors are wrapped around the missing file.
  for (VNErrorPtr e = error->causes[0]; e; e = e->causes.empty() ? nullptr : e->causes[0])
    missing = missing || dynamic_cast<const VNError_Files_FileDoesNotExist*>(e.get());
  EXPECT_TRUE(missing);
  EXPECT_EQ(state.item_count(), 1u);
  EXPECT_EQ(state.get_saved_at_ns(), 0);
}

TEST(SyncStateLoad, ATrailingSlashIsDropped) {
  SyncSandbox sandbox;
  SyncStateDatabase state("slash");
  EXPECT_FALSE(state.deserialize(bytes_of(
      doc(R"("entries":[{"last-sync":2,"local-path":"a/b/","mod-time":1,"path":"a/b/","remote-path":"r/"}],"version":1)"))));
  // at() throws when the entry was not loaded, where operator[] would read past the end.
  EXPECT_EQ(state.get_items().at(0).path, Path("a/b"));
  EXPECT_EQ(state.get_items().at(0).remote_path, Path("r"));
}

// No time limit is checked; a slow lookup shows only as a very long run. With a scan, finding each
// of the 100,000 items in turn would take about 5 billion comparisons.
TEST(SyncStateLoad, AHundredThousandItemsLoadAndLookUpInLinearTime) {
  SyncSandbox sandbox;
  std::string text = R"( {"entries":[)";
  for (int i = 0; i < 100000; ++i) {
    const std::string p = "f/" + std::to_string(i);
    // The first entry gets no comma. The std::string around the next piece is needed because two
    // character pointers cannot be added.
    text += (i ? "," : "") + std::string(R"({"last-sync":1,"local-path":")") + p + R"(","mod-time":1,"path":")" + p +
            R"(","remote-path":")" + p + R"("})";
  }
  text += R"(],"version":1})";
  SyncStateDatabase state("many");
  ASSERT_FALSE(state.deserialize(bytes_of(text)));
  ASSERT_EQ(state.item_count(), 100000u);
  // Every item looked up and set once: a scan per lookup would take minutes here.
  for (int i = 0; i < 100000; ++i) {
    const Path p("f/" + std::to_string(i));
    auto found = state.find_item_by_remote_path(p);
    ASSERT_TRUE(found);
    found->last_sync = 2;
    // The changed item is handed back through set_item, so each pass exercises a lookup and an
    // update, not the lookup alone.
    state.set_item(*found);
  }
  EXPECT_EQ(state.get_items().back().last_sync, 2);
}

// --------------------------------------------------------------- the local tree timestamp

struct TimestampCase {
  const char* name;
  // Null and empty text are different cases, no file and a file with nothing in it, yet both must
  // read as 0.
  const char* content;  // null: no file
  uint64_t value;
};

class TreeTimestampFile : public ::testing::TestWithParam<TimestampCase> {};

TEST_P(TreeTimestampFile, ReadsTheDigitsOfTheFile) {
  SyncSandbox sandbox;
  // The file name is made from the MD5 of the library root's path, so it is worked out here
  // independently and compared with what the code under test gives.
  const Path file = sandbox.cloud_file("sync-" + md5_hex(sandbox.library().to_string()) + ".time");
  EXPECT_EQ(get_directory_tree_timestamp_file(), file);
  if (GetParam().content) fs_write_text(file, GetParam().content);
  EXPECT_EQ(CurrentDirectoryTreeModificationTimestamp::read_timestamp_file(), GetParam().value);
  // The shared object must start from the file's value, which is why the file is written before it
  // is first asked for.
  EXPECT_EQ(CurrentDirectoryTreeModificationTimestamp::get_instance()->get_value(), GetParam().value);
}

// A byte that is not a digit neither ends nor resets the number: "1x2" is 12, where a parser that
// stops at the first such byte would give 1.
INSTANTIATE_TEST_SUITE_P(Cases, TreeTimestampFile,
                         ::testing::Values(TimestampCase{"Digits", "1800000000", 1800000000u},
                                           TimestampCase{"OtherBytesSkipped", "1x2", 12u},
                                           TimestampCase{"Empty", "", 0u}, TimestampCase{"Missing", nullptr, 0u},
                                           // 2^64 + 5 wraps to 5.
                                           TimestampCase{"MoreThan64Bits", "18446744073709551621", 5u}),
                         [](const ::testing::TestParamInfo<TimestampCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(TreeTimestamp, OnlyGrowsAndWritesWhatItRaises) {
  SyncSandbox sandbox;
  const Path file = get_directory_tree_timestamp_file();
  fs_write_text(file, "7");
  auto timestamp = CurrentDirectoryTreeModificationTimestamp::get_instance();
  ASSERT_EQ(timestamp->get_value(), 7u);
  // Put there after the 7 was read. Any write by the lower update would replace this text, and a
  // second read of the file would give 0, so the checks below tell both apart from the value held
  // in memory.
  fs_write_text(file, "untouched");
  timestamp->update_value(5);
  EXPECT_EQ(fs_read_text(file), "untouched");
  EXPECT_EQ(timestamp->get_value(), 7u);
  // Higher than 7, so it is taken over and written at once, as bare digits without a line end.
  timestamp->update_value(9);
  EXPECT_EQ(fs_read_text(file), "9");
  EXPECT_EQ(timestamp->get_value(), 9u);
  EXPECT_EQ(CurrentDirectoryTreeModificationTimestamp::get_instance(), timestamp);
}

// The object belongs to the root that was set when it was asked for, and a change of root does not
// redirect it.
TEST(TreeTimestamp, AnotherLibraryRootHasItsOwnFile) {
  SyncSandbox sandbox;
  auto first = CurrentDirectoryTreeModificationTimestamp::get_instance();
  first->update_value(40);
  TestImageLibrary::install().set_root(sandbox.library() / "other");
  auto second = CurrentDirectoryTreeModificationTimestamp::get_instance();
  EXPECT_NE(second, first);
  // Starts at 0 and not at 40: nothing is carried over from the other root's object.
  EXPECT_EQ(second->get_value(), 0u);
  // The old holder still writes its own root's file.
  first->update_value(41);
  // The path is spelled out from the sandbox's root, since get_directory_tree_timestamp_file now
  // names the file of the new root.
  EXPECT_EQ(fs_read_text(sandbox.cloud_file("sync-" + md5_hex(sandbox.library().to_string()) + ".time")), "41");
  // The second object was only read, and neither that nor the update of the first may create a
  // file for the new root.
  EXPECT_FALSE(fs_exists(get_directory_tree_timestamp_file()));
  // Puts the sandbox's root back, so the changed one does not outlast this test.
  TestImageLibrary::install().set_root(sandbox.library());
}

}  // namespace SyncStateFileTest
