/*
 * Runs ConfigFile against real files in scratch directories and checks the returned error, the
 * document in memory and the bytes left on disk. Two parameterised suites cover reading:
 * ConfigFileRead takes a single file with given bytes, ConfigFileBackup a file with a "-bkp" file
 * beside or instead of it. Both build their input with the helpers compressed() and header(),
 * which go round ConfigFile so that damaged or foreign content can be stored. The plain tests then
 * cover writing, section handling, round trips and very deep nesting, the last in a child with
 * bounded resources.
 */
#include "library/prefs/ConfigFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "base/json/JsonParser.h"
#include "library/prefs/VNError_ConfigFile_NoValidConfigFile.h"
#include "library/prefs/VNError_ConfigFile_VersionTooNew.h"
#include "library/support/SettingsSandbox.h"
#include "support/FsScratch.h"
#include "support/LimitedChild.h"
#include "support/SourceTree.h"

namespace {

using nlohmann::json;

std::string compressed(const std::string& text) {
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(text, 1);
  EXPECT_TRUE(bytes.ok());
  return std::string(bytes.value().begin(), bytes.value().end());
}

// The caller passes the version member with its own trailing comma and space, as in "version": 1,
// so that an empty argument drops the member and still leaves valid JSON. The one-entry
// preferences section is what the successful cases look for after reading.
std::string header(const std::string& version_member) {
  return R"({"filetype": "Vindral-config-file", )" + version_member + R"("preferences": {"a": 1}})";
}

void write_raw(const Path& path, const std::string& bytes) { fs_write_text(path, bytes, 0600); }

// The outcomes shared by both parameterised suites. The three failures are kept apart because each
// is reported as its own error class: content that is not an acceptable config file, a version
// above the supported one, and bytes that cannot be unpacked.
enum class Expect { ok, no_valid, too_new, corrupted };

struct ReadCase {
  const char* name;
  std::string bytes;  // the file's content
  Expect expect;
  const char* version_text = "";  // for too_new
};

class ConfigFileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ConfigFileRead, ResultDocumentAndFileOnDisk) {
  const ReadCase& c = GetParam();
  FsScratchDir dir;
  const Path path = dir / "preferences.cfg";
  write_raw(path, c.bytes);
  ConfigFile file;
  // A copy, so that a failed read can be shown to leave the document exactly as it was, with
  // nothing half loaded.
  const json before = file.get_document();
  VNResult<void> r = file.read_from_file(path);
  // Null when the read succeeded. The pointer does not own the error, so r has to stay in scope
  // while e is used.
  const VNError* e = r.get_error().get();
  switch (c.expect) {
    case Expect::ok:
      // The streamed message is evaluated only when the assertion fails, so e is not dereferenced
      // while it is null.
      ASSERT_EQ(e, nullptr) << e->get_full_message();
      EXPECT_EQ(file.get_section("preferences"), json({{"a", 1}}));
      break;
    case Expect::no_valid: {
      // A dynamic_cast of a null pointer gives null, so an unexpected success also ends at the
      // assertion below and is printed as "success".
      auto* no_valid = dynamic_cast<const VNError_ConfigFile_NoValidConfigFile*>(e);
      ASSERT_NE(no_valid, nullptr) << (e ? e->get_full_message() : "success");
      // The start-up shows this error alone: it says which file.
      EXPECT_EQ(no_valid->get_path(), path.to_string());
      break;
    }
    case Expect::too_new: {
      auto* too_new = dynamic_cast<const VNError_ConfigFile_VersionTooNew*>(e);
      ASSERT_NE(too_new, nullptr);
      EXPECT_EQ(too_new->get_version(), c.version_text);
      break;
    }
    case Expect::corrupted:
      EXPECT_NE(dynamic_cast<const VNError_Files_CorruptedFileCompression*>(e), nullptr)
          << (e ? e->get_full_message() : "success");
      break;
  }
  if (c.expect != Expect::ok) {
    EXPECT_EQ(file.get_document(), before);
  }
  // Reading never changes the file.
  EXPECT_EQ(fs_read_text(path), c.bytes);
  // The directory listing shows that reading leaves no backup or temporary file behind.
  EXPECT_EQ(fs_names(dir.path()), std::vector<std::string>{"preferences.cfg"});
}

// A preferences file whose section nests arrays depth deep.
std::string nested(int depth) {
  // The arrays sit inside the top-level object, so the text nests one level deeper than depth. The
  // valid preferences section stays beside them, which lets the accepted case pass the same check
  // as the other successful ones.
  return compressed(R"({"filetype": "Vindral-config-file", "version": 1, "preferences": {"a": 1}, "deep": )" +
                    std::string(depth, '[') + std::string(depth, ']') + "}");
}

// A fixture file as it lies in the source tree.
std::string fixture(const std::string& name) {
  VNResult<std::vector<uint8_t>> bytes = read_file(Path(vindral_source_dir() + "/tests/data/hostile/" + name));
  // Read before any test runs: a missing fixture ends the program loudly.
  if (!bytes.ok()) {
    std::fprintf(stderr, "fixture %s cannot be read\n", name.c_str());
    std::abort();
  }
  return std::string(bytes.value().begin(), bytes.value().end());
}

// Cutting at half the length keeps the first byte intact, so the failure comes from a stream that
// ends early and not from an unknown first byte.
std::string truncated_stream() {
  const std::string whole = compressed(header(R"("version": 1, )"));
  return whole.substr(0, whole.size() / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigFileRead,
    testing::Values(
        ReadCase{"Version1", compressed(header(R"("version": 1, )")), Expect::ok},
        ReadCase{"Version0", compressed(header(R"("version": 0, )")), Expect::ok},
        ReadCase{"NegativeVersion", compressed(header(R"("version": -3, )")), Expect::ok},
        ReadCase{"BooleanTrueIsOne", compressed(header(R"("version": true, )")), Expect::ok},
        ReadCase{"BooleanFalseIsZero", compressed(header(R"("version": false, )")), Expect::ok},
        ReadCase{"FractionTruncatedToOne", compressed(header(R"("version": 1.9, )")), Expect::ok},
        ReadCase{"PlainForm", " " + header(R"("version": 1, )"), Expect::ok},
        ReadCase{"Version2", compressed(header(R"("version": 2, )")), Expect::too_new, "2"},
        ReadCase{"FractionTruncatedToTwo", compressed(header(R"("version": 2.7, )")), Expect::too_new, "2"},
        ReadCase{"VersionAbsent", compressed(header("")), Expect::too_new, "9999"},
        ReadCase{"VersionBeyond32Bits", compressed(header(R"("version": 1e20, )")), Expect::too_new,
                 "2147483647"},
        ReadCase{"HugeUnsignedVersion", compressed(header(R"("version": 18446744073709551615, )")),
                 Expect::too_new, "2147483647"},
        ReadCase{"VersionString", compressed(header(R"("version": "1", )")), Expect::no_valid},
        ReadCase{"VersionNull", compressed(header(R"("version": null, )")), Expect::no_valid},
        ReadCase{"FileTypeOtherCase",
                 compressed(R"({"filetype": "vindral-config-file", "version": 1, "preferences": {"a": 1}})"),
                 Expect::no_valid},
        ReadCase{"FileTypeMissing", compressed(R"({"version": 1, "preferences": {"a": 1}})"), Expect::no_valid},
        ReadCase{"FileTypeNotString", compressed(R"({"filetype": 7, "version": 1})"), Expect::no_valid},
        ReadCase{"InvalidJson", compressed(R"({"filetype": "Vindral-config-file", )"), Expect::no_valid},
        ReadCase{"TrailingText", compressed(header(R"("version": 1, )") + " x"), Expect::no_valid},
        ReadCase{"EmptyFile", "", Expect::no_valid},
        ReadCase{"BlankOnly", " ", Expect::no_valid},
        ReadCase{"TopLevelArray", compressed(R"([{"filetype": "Vindral-config-file", "version": 1}])"),
                 Expect::no_valid},
        ReadCase{"TopLevelString", compressed(R"("Vindral-config-file")"), Expect::no_valid},
        // The outside tester's templates file: a name with the bytes FF FE.
        ReadCase{"TextNotUtf8", fixture("templates-bad-name.cfg"), Expect::no_valid},
        // The limit of annotations: deeper values cost the copy and the
        // write-back time and stack growing with the depth.
        ReadCase{"NestedToTheLimit", nested(JsonParser::kMaxNestingDepth - 2), Expect::ok},
        ReadCase{"NestedBeyondTheLimit", nested(JsonParser::kMaxNestingDepth + 1), Expect::no_valid},
        ReadCase{"FirstByteNeitherMarker", "{" + header(R"("version": 1, )"), Expect::corrupted},
        ReadCase{"TruncatedStream", truncated_stream(), Expect::corrupted}),
    [](const testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

// The outside tester's files nested 100,000 and 1,000,000 deep crashed the
// program at every start; read in a child with bounded memory and time.
TEST(ConfigFile, DeeplyNestedFilesAreRefusedWithinBounds) {
  for (const char* name : {"nested-100000", "nested-1000000"}) {
    const std::string seed = vindral_source_dir() + "/fuzz/corpus/config_file/" + name;
    // The first argument is 512 times 1,048,576, that is 536,870,912. The lambda reports through
    // its return code: 0 for the expected refusal, 1 for another outcome of the read, 2 when the
    // seed itself could not be loaded, so that a missing seed is not mistaken for a wrong result.
    const LimitedChildResult r = run_limited(size_t{512} << 20, 20, [&seed] {
      FsScratchDir dir;
      const Path path = dir / "preferences.cfg";
      VNResult<std::vector<uint8_t>> bytes = read_file(Path(seed));
      if (!bytes.ok()) return 2;
      write_raw(path, std::string(bytes.value().begin(), bytes.value().end()));
      ConfigFile file;
      VNResult<void> read = file.read_from_file(path);
      return dynamic_cast<const VNError_ConfigFile_NoValidConfigFile*>(read.get_error().get()) ? 0 : 1;
    });
    // Checked apart from the code because a stack overflow would end the child by a signal, and
    // then there is no return code to judge.
    EXPECT_TRUE(r.exited) << name << " ended by signal " << r.signal;
    EXPECT_EQ(r.code, 0) << name;
  }
}

TEST(ConfigFile, NewDocumentHoldsTheHeaderOnly) {
  ConfigFile file;
  EXPECT_EQ(file.get_document(), json({{"filetype", "Vindral-config-file"}, {"version", 1}}));
  // Needed beside the comparison above, since nlohmann::json treats 1 and 1.0 as equal; a version
  // held as a floating-point number would pass there.
  EXPECT_TRUE(file.get_document()["version"].is_number_integer());
}

TEST(ConfigFile, StoredTextOfOneSectionHasSortedKeysAndUtf8) {
  FsScratchDir dir;
  const Path path = dir / "preferences.cfg";
  ConfigFile file;
  // The keys are given as z, then b, so the sorted order in the stored text cannot come from the
  // order of insertion.
  file.set_section("preferences", json{{"z", 1}, {"b", "Grüße"}});
  ASSERT_TRUE(file.write_to_file(path).ok());
  const std::string bytes = fs_read_text(path);
  ASSERT_FALSE(bytes.empty());
  // The first byte 0x01 marks the compressed form; a plain file has a space in that place.
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x01);
  EXPECT_EQ(decoded_file_text(path),
            "{\n"
            "  \"filetype\": \"Vindral-config-file\",\n"
            "  \"preferences\": {\n"
            "    \"b\": \"Grüße\",\n"
            "    \"z\": 1\n"
            "  },\n"
            "  \"version\": 1\n"
            "}");
  EXPECT_EQ(fs_mode(path), 0600u);
}

TEST(ConfigFile, RoundTripKeepsUnknownKeysAndOldVersion) {
  FsScratchDir dir;
  const Path path = dir / "prototypes.cfg";
  // Version 0 is accepted but differs from the 1 of a new document, so a write that raised the
  // version would show. The key x-unknown stands for data that ConfigFile has no knowledge of and
  // must still carry through.
  const json stored = {{"filetype", "Vindral-config-file"},
                       {"version", 0},
                       {"element-prototypes", {{"line", {{"width", 2.5}}}}},
                       {"templates", {{"items", json::array({1, 2})}}},
                       {"x-unknown", {nullptr, true, "ключ"}}};
  write_raw(path, compressed(stored.dump()));
  ConfigFile file;
  ASSERT_TRUE(file.read_from_file(path).ok());
  EXPECT_EQ(file.get_document(), stored);
  file.set_section("element-prototypes", json{{"line", {{"width", 3}}}});
  ASSERT_TRUE(file.write_to_file(path).ok());

  // Built from the stored document with one section exchanged, so a change to another key,
  // including the version, makes the comparison fail.
  json expected = stored;
  expected["element-prototypes"] = json{{"line", {{"width", 3}}}};
  EXPECT_EQ(json::parse(decoded_file_text(path)), expected);
  // A second object starts from a new document, so its content can only come from the file just
  // written.
  ConfigFile again;
  ASSERT_TRUE(again.read_from_file(path).ok());
  EXPECT_EQ(again.get_document(), expected);
}

TEST(ConfigFile, PlainFileIsCompressedByTheNextWrite) {
  FsScratchDir dir;
  const Path path = dir / "preferences.cfg";
  write_raw(path, " " + header(R"("version": 1, )"));
  ConfigFile file;
  ASSERT_TRUE(file.read_from_file(path).ok());
  ASSERT_TRUE(file.write_to_file(path).ok());
  EXPECT_EQ(static_cast<uint8_t>(fs_read_text(path)[0]), 0x01);
  EXPECT_EQ(json::parse(decoded_file_text(path))["preferences"], json({{"a", 1}}));
}

TEST(ConfigFile, SectionsAreReplacedWholeAndMissingOnesReadEmpty) {
  ConfigFile file;
  // A missing section reads as an empty object and not as null, so callers can look up keys in it
  // without testing for its presence first.
  EXPECT_EQ(file.get_section("templates"), json::object());
  EXPECT_FALSE(file.get_section("templates").is_null());
  file.set_section("preferences", json{{"a", 1}, {"b", 2}});
  file.set_section("templates", json{{"items", json::array()}});
  // Setting a section again does not merge: a and b are gone afterwards and only c remains, while
  // templates is left alone.
  file.set_section("preferences", json{{"c", 3}});
  EXPECT_EQ(file.get_document(), json({{"filetype", "Vindral-config-file"},
                                       {"version", 1},
                                       {"preferences", {{"c", 3}}},
                                       {"templates", {{"items", json::array()}}}}));
}

TEST(ConfigFile, NoFileIsSuccessAndChangesNothing) {
  FsScratchDir dir;
  ConfigFile file;
  // Makes the document differ from a new one; otherwise a read that reset it to the defaults would
  // go unnoticed.
  file.set_section("preferences", json{{"a", 1}});
  const json before = file.get_document();
  EXPECT_TRUE(file.read_from_file(dir / "preferences.cfg").ok());
  EXPECT_EQ(file.get_document(), before);
  EXPECT_TRUE(fs_names(dir.path()).empty());
}

TEST(ConfigFile, WriteFailureKeepsDocumentAndReportsTheWrite) {
  FsScratchDir dir;
  ConfigFile file;
  file.set_section("preferences", json{{"a", 1}});
  const json before = file.get_document();
  // The parent directory does not exist, and the write is expected to fail instead of creating it.
  VNResult<void> r = file.write_to_file(dir / "missing" / "preferences.cfg");
  EXPECT_EQ(fs_chain_kinds(r.get_error()).front(), "CannotWriteFile");
  EXPECT_EQ(file.get_document(), before);
}

TEST(ConfigFile, InvalidUtf8IsWrittenAsReplacementCharacter) {
  FsScratchDir dir;
  const Path path = dir / "preferences.cfg";
  ConfigFile file;
  // The byte FF cannot occur in UTF-8, and the dump of nlohmann::json throws on such text by
  // default. The write has to succeed all the same, so one bad name cannot block saving; the byte
  // comes back as U+FFFD, which is EF BF BD in UTF-8.
  file.set_section("preferences", json{{"name", std::string("a\xff")}});
  ASSERT_TRUE(file.write_to_file(path).ok());
  ConfigFile again;
  ASSERT_TRUE(again.read_from_file(path).ok());
  EXPECT_EQ(again.get_section("preferences"), json({{"name", "a\xEF\xBF\xBD"}}));
}

// A file left only under its backup name, or beside a damaged one, by an
// interrupted write of an older version.
struct BackupCase {
  const char* name;
  // No value means that no file is created under the main name, which differs from an empty file:
  // that one would count as invalid.
  std::optional<std::string> main;  // content under the name, if any
  std::string backup;               // content of the "-bkp" file
  Expect expect;
  const char* version_text = "";
};

class ConfigFileBackup : public testing::TestWithParam<BackupCase> {};

// The backup is used when the main file is absent, corrupted or not a valid config file, and only
// a sound one gives success. A main file that is too new keeps its error, because falling back
// would quietly load older settings in place of newer ones.
TEST_P(ConfigFileBackup, SoundBackupStandsInOnlyForMissingOrDamagedFiles) {
  const BackupCase& c = GetParam();
  FsScratchDir dir;
  const Path path = dir / "preferences.cfg";
  const Path backup = dir / "preferences.cfg-bkp";
  if (c.main) write_raw(path, *c.main);
  write_raw(backup, c.backup);
  ConfigFile file;
  VNResult<void> r = file.read_from_file(path);
  const VNError* e = r.get_error().get();
  switch (c.expect) {
    case Expect::ok:
      ASSERT_EQ(e, nullptr) << e->get_full_message();
      EXPECT_EQ(file.get_section("preferences"), json({{"a", 1}}));
      break;
    case Expect::no_valid: {
      auto* no_valid = dynamic_cast<const VNError_ConfigFile_NoValidConfigFile*>(e);
      ASSERT_NE(no_valid, nullptr);
      // The file read: the backup where only that is there.
      EXPECT_EQ(no_valid->get_path(), (c.main ? path : backup).to_string());
      // A backup that fails to load must not leave traces either, so the document equals that of a
      // fresh object.
      EXPECT_EQ(file.get_document(), ConfigFile().get_document());
      break;
    }
    case Expect::too_new: {
      auto* too_new = dynamic_cast<const VNError_ConfigFile_VersionTooNew*>(e);
      ASSERT_NE(too_new, nullptr);
      EXPECT_EQ(too_new->get_version(), c.version_text);
      break;
    }
    case Expect::corrupted:
      EXPECT_NE(dynamic_cast<const VNError_Files_CorruptedFileCompression*>(e), nullptr);
      break;
  }
  // Reading from the backup neither renames nor removes it; that is left to the next write.
  EXPECT_EQ(fs_read_text(backup), c.backup);
  if (c.main) {
    EXPECT_EQ(fs_read_text(path), *c.main);
  }
}

const std::string kSound = compressed(header(R"("version": 1, )"));
// Valid JSON with an acceptable version and only the filetype wrong, so the refusal can come from
// nothing else.
const std::string kForeign = compressed(R"({"filetype": "other", "version": 1})");

// In "\x07garbage" the escape ends before the g, which is no hex digit, so the first byte is 7,
// neither the compressed marker nor a space. "{oops" is damaged in the same way, but there the
// sound backup takes over.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigFileBackup,
    testing::Values(BackupCase{"OnlyBackupSound", std::nullopt, kSound, Expect::ok},
                    BackupCase{"OnlyBackupForeign", std::nullopt, kForeign, Expect::no_valid},
                    BackupCase{"OnlyBackupDamaged", std::nullopt, "\x07garbage", Expect::corrupted},
                    BackupCase{"OnlyBackupTooNew", std::nullopt, compressed(header(R"("version": 3, )")),
                               Expect::too_new, "3"},
                    BackupCase{"DamagedFileSoundBackup", std::string("{oops"), kSound, Expect::ok},
                    BackupCase{"ForeignFileSoundBackup", kForeign, kSound, Expect::ok},
                    BackupCase{"ForeignFileForeignBackup", kForeign, kForeign, Expect::no_valid},
                    BackupCase{"TooNewFileIsNotReplacedByBackup", compressed(header(R"("version": 2, )")), kSound,
                               Expect::too_new, "2"}),
    [](const testing::TestParamInfo<BackupCase>& i) { return std::string(i.param.name); });

TEST(ConfigFile, NextWriteRestoresTheNameOfABackupOnlyFile) {
  FsScratchDir dir;
  const Path path = dir / "preferences.cfg";
  write_raw(dir / "preferences.cfg-bkp", kSound);
  ConfigFile file;
  ASSERT_TRUE(file.read_from_file(path).ok());
  // Changes a section other than preferences, so the preferences found in the written file must
  // have come from the backup.
  file.set_section("templates", json{{"items", json::array()}});
  ASSERT_TRUE(file.write_to_file(path).ok());
  // The write leaves the main name alone in the directory. A leftover backup could later stand in
  // for a damaged main file with outdated content.
  EXPECT_EQ(fs_names(dir.path()), std::vector<std::string>{"preferences.cfg"});
  const json written = json::parse(decoded_file_text(path));
  EXPECT_EQ(written["preferences"], json({{"a", 1}}));
  EXPECT_EQ(written["templates"], json({{"items", json::array()}}));
}

}  // namespace
