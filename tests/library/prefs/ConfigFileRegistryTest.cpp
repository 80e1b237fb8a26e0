#include "library/prefs/ConfigFileRegistry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include <QDir>

#include <nlohmann/json.hpp>

#include "base/core/VNError_InternalError.h"
#include "base/files/FileErrors.h"
#include "base/files/StoredTextCodec.h"
#include "base/files/SysCalls.h"
#include "library/prefs/VNError_ConfigFile_NoValidConfigFile.h"
#include "library/prefs/VNError_ConfigFile_VersionTooNew.h"
#include "library/support/SettingsSandbox.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"

namespace {

using nlohmann::json;

std::string stored(const json& document) {
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(document.dump(), 1);
  EXPECT_TRUE(bytes.ok());
  return std::string(bytes.value().begin(), bytes.value().end());
}

json config(const char* section, const json& value, int version = 1) {
  return {{"filetype", "Vindral-config-file"}, {"version", version}, {section, value}};
}

struct RegisteredFile {
  const char* file;
  const char* section;
  json value;
};

const RegisteredFile kFiles[] = {
    {"preferences.cfg", "preferences", {{"editor", {{"snapping", {{"on", true}}}}}}},
    {"prototypes.cfg", "element-prototypes", {{"line", {{"width", 2}}}}},
    {"templates.cfg", "templates", {{"items", json::array({{{"id", "t1"}}})}}},
};

class Registry : public testing::Test {
 protected:
  SettingsSandbox sandbox;
  ConfigFileRegistry& registry = ConfigFileRegistry::get_instance();
};

TEST_F(Registry, WithoutFilesEverySectionIsEmptyAndTheFirstWriteMakesItsFile) {
  ASSERT_TRUE(registry.load_all().ok());
  for (const RegisteredFile& f : kFiles) EXPECT_EQ(registry.read_section(f.section), json::object()) << f.section;
  ASSERT_TRUE(registry.write_section("preferences", json{{"export", {{"jpeg-quality", 90}}}}).ok());
  EXPECT_EQ(fs_names(sandbox.settings_directory()), std::vector<std::string>{"preferences.cfg"});
  EXPECT_EQ(decoded_file_text(sandbox.file("preferences.cfg")),
            "{\n"
            "  \"filetype\": \"Vindral-config-file\",\n"
            "  \"preferences\": {\n"
            "    \"export\": {\n"
            "      \"jpeg-quality\": 90\n"
            "    }\n"
            "  },\n"
            "  \"version\": 1\n"
            "}");
  EXPECT_EQ(fs_mode(sandbox.file("preferences.cfg")), 0600u);
}

TEST_F(Registry, FilesAreReadOnceAndServedFromMemory) {
  for (const RegisteredFile& f : kFiles) fs_write_text(sandbox.file(f.file), stored(config(f.section, f.value)));
  ASSERT_TRUE(registry.load_all().ok());
  for (const RegisteredFile& f : kFiles) EXPECT_EQ(registry.read_section(f.section), f.value) << f.section;
  // A second load reads nothing, even a file that is now damaged.
  fs_write_text(sandbox.file("templates.cfg"), "\x07" "damaged");
  fs_write_text(sandbox.file("prototypes.cfg"), stored(config("element-prototypes", json{{"new", 1}})));
  EXPECT_TRUE(registry.load_all().ok());
  EXPECT_EQ(registry.read_section("element-prototypes"), kFiles[1].value);
  EXPECT_EQ(registry.read_section("templates"), kFiles[2].value);
}

TEST_F(Registry, WriteKeepsTheOtherKeysOfTheFile) {
  json on_disk = config("preferences", json{{"old", 1}}, 0);
  on_disk["x-from-elsewhere"] = {1, 2};
  on_disk["templates"] = json{{"items", json::array()}};
  fs_write_text(sandbox.file("preferences.cfg"), stored(on_disk));
  ASSERT_TRUE(registry.load_all().ok());
  ASSERT_TRUE(registry.write_section("preferences", json{{"new", 2}}).ok());
  json expected = on_disk;
  expected["preferences"] = json{{"new", 2}};
  EXPECT_EQ(json::parse(decoded_file_text(sandbox.file("preferences.cfg"))), expected);
}

enum class Damage { too_new, foreign, damaged_bytes, invalid_json };

struct StopCase {
  const char* name;
  int bad;  // index into kFiles
  Damage damage;
};

class RegistryLoadStops : public Registry, public testing::WithParamInterface<StopCase> {};

TEST_P(RegistryLoadStops, AtTheFirstBadFileAndNeverWritesOverWhatItDidNotRead) {
  const StopCase& c = GetParam();
  std::string contents[3];
  for (int i = 0; i < 3; ++i) {
    const RegisteredFile& f = kFiles[i];
    contents[i] = stored(config(f.section, f.value));
    if (i == c.bad) {
      switch (c.damage) {
        case Damage::too_new:
          contents[i] = stored(config(f.section, f.value, 2));
          break;
        case Damage::foreign:
          contents[i] = stored(json{{"filetype", "Vindral-Config-File"}, {"version", 1}});
          break;
        case Damage::damaged_bytes:
          contents[i] = "\x02not stored text";
          break;
        case Damage::invalid_json:
          contents[i] = " {\"filetype\": ";
          break;
      }
    }
    fs_write_text(sandbox.file(f.file), contents[i], 0600);
  }

  VNResult<void> load = registry.load_all();
  const VNErrorPtr error = load.get_error();
  switch (c.damage) {
    case Damage::too_new:
      EXPECT_NE(dynamic_cast<const VNError_ConfigFile_VersionTooNew*>(error.get()), nullptr);
      break;
    case Damage::foreign:
    case Damage::invalid_json:
      EXPECT_NE(dynamic_cast<const VNError_ConfigFile_NoValidConfigFile*>(error.get()), nullptr);
      break;
    case Damage::damaged_bytes:
      EXPECT_NE(dynamic_cast<const VNError_Files_CorruptedFileCompression*>(error.get()), nullptr);
      break;
  }
  // The flag stays set: no second attempt.
  EXPECT_TRUE(registry.load_all().ok());

  CrashLogRecorder recorder;
  for (int i = 0; i < 3; ++i) {
    const RegisteredFile& f = kFiles[i];
    const json change = {{"changed", i}};
    VNResult<void> write = registry.write_section(f.section, change);
    if (i < c.bad) {
      EXPECT_EQ(registry.read_section(f.section), change) << f.file;
      EXPECT_TRUE(write.ok()) << f.file;
      continue;
    }
    EXPECT_EQ(registry.read_section(f.section), json::object()) << f.file;
    if (i == c.bad) {
      EXPECT_EQ(write.get_error(), error) << f.file;
    } else {
      EXPECT_NE(dynamic_cast<const VNError_InternalError*>(write.get_error().get()), nullptr) << f.file;
    }
    EXPECT_EQ(fs_read_text(sandbox.file(f.file)), contents[i]) << f.file;
  }
  EXPECT_EQ(recorder.count(), static_cast<size_t>(3 - c.bad));
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryLoadStops,
                         testing::Values(StopCase{"PreferencesTooNew", 0, Damage::too_new},
                                         StopCase{"PreferencesForeign", 0, Damage::foreign},
                                         StopCase{"PrototypesDamaged", 1, Damage::damaged_bytes},
                                         StopCase{"PrototypesInvalidJson", 1, Damage::invalid_json},
                                         StopCase{"TemplatesTooNew", 2, Damage::too_new},
                                         StopCase{"TemplatesForeign", 2, Damage::foreign}),
                         [](const testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

TEST_F(Registry, WriteBeforeLoadingIsRefusedAndTouchesNoFile) {
  fs_write_text(sandbox.file("preferences.cfg"), stored(config("preferences", json{{"kept", 1}})), 0600);
  const std::string before = fs_read_text(sandbox.file("preferences.cfg"));
  CrashLogRecorder recorder;
  for (VNResult<void> r : {registry.write_section("preferences", json{{"lost", 1}}),
                           registry.update_section("preferences", [](json& s) { s["lost"] = 1; })}) {
    EXPECT_NE(dynamic_cast<const VNError_InternalError*>(r.get_error().get()), nullptr);
  }
  EXPECT_EQ(fs_read_text(sandbox.file("preferences.cfg")), before);
  EXPECT_EQ(fs_names(sandbox.settings_directory()), std::vector<std::string>{"preferences.cfg"});
  EXPECT_EQ(recorder.count(), 2u);
  // Loading afterwards still sees the file.
  ASSERT_TRUE(registry.load_all().ok());
  EXPECT_EQ(registry.read_section("preferences"), json({{"kept", 1}}));
}

TEST_F(Registry, FileLeftOnlyAsBackupIsLoadedAndTheNextWriteRestoresItsName) {
  const json groups = {{"editor", {{"ui", {{"dark", true}}}}}, {"company", {{"users", json::array()}}}};
  fs_write_text(sandbox.file("preferences.cfg-bkp"), stored(config("preferences", groups)), 0600);
  ASSERT_TRUE(registry.load_all().ok());
  EXPECT_EQ(registry.read_section("preferences"), groups);
  ASSERT_TRUE(registry.update_section("preferences", [](json& s) { s["export"] = {{"zip", true}}; }).ok());
  EXPECT_EQ(fs_names(sandbox.settings_directory()), std::vector<std::string>{"preferences.cfg"});
  json expected = groups;
  expected["export"] = {{"zip", true}};
  EXPECT_EQ(json::parse(decoded_file_text(sandbox.file("preferences.cfg")))["preferences"], expected);
}

TEST_F(Registry, UnknownSectionReadsEmptyAndIsNotWritten) {
  ASSERT_TRUE(registry.load_all().ok());
  EXPECT_EQ(registry.read_section("no-such-section"), json::object());
  VNResult<void> r = registry.write_section("no-such-section", json{{"a", 1}});
  EXPECT_NE(dynamic_cast<const VNError_InternalError*>(r.get_error().get()), nullptr);
  EXPECT_TRUE(fs_names(sandbox.settings_directory()).empty());
}

TEST_F(Registry, FailedWriteIsReportedAndKeptForTheNextWrite) {
  ASSERT_TRUE(registry.load_all().ok());
  ASSERT_TRUE(registry.write_section("preferences", json{{"first", 1}}).ok());
  const std::string before = fs_read_text(sandbox.file("preferences.cfg"));
  CrashLogRecorder recorder;
  {
    SysCalls table = SysCalls::real();
    auto real_open = table.open;
    table.open = [real_open](const char* p, int flags, mode_t mode) {
      // A full disk refuses new files, unnamed ones included.
      if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        errno = ENOSPC;
        return -1;
      }
      return real_open(p, flags, mode);
    };
    SysCalls::Scoped failing(table);
    VNResult<void> r = registry.update_section("preferences", [](json& s) { s["second"] = 2; });
    EXPECT_EQ(fs_chain_errno(r.get_error()), ENOSPC);
  }
  EXPECT_EQ(fs_read_text(sandbox.file("preferences.cfg")), before);
  ASSERT_EQ(recorder.count(), 1u);
  EXPECT_EQ(recorder.reports()[0].tag, "warn ConfigFileRegistry");
  EXPECT_NE(recorder.reports()[0].payload.find(sandbox.file("preferences.cfg").to_string()), std::string::npos);
  EXPECT_EQ(registry.read_section("preferences"), json({{"first", 1}, {"second", 2}}));

  ASSERT_TRUE(registry.write_section("templates", json{{"items", json::array()}}).ok());
  ASSERT_TRUE(registry.update_section("preferences", [](json& s) { s["third"] = 3; }).ok());
  EXPECT_EQ(json::parse(decoded_file_text(sandbox.file("preferences.cfg")))["preferences"],
            json({{"first", 1}, {"second", 2}, {"third", 3}}));
}

TEST_F(Registry, UnwritableSettingsDirectoryGivesTheErrorAndLeavesTheFile) {
  fs_write_text(sandbox.file("preferences.cfg"), stored(config("preferences", json{{"kept", 1}})), 0644);
  ASSERT_TRUE(registry.load_all().ok());
  const std::string before = fs_read_text(sandbox.file("preferences.cfg"));
  const std::string settings = sandbox.settings_directory().to_string();
  // The write runs without root's privileges, which ignore permissions.
  ASSERT_EQ(chmod(settings.c_str(), 0555), 0);
  const int outcome = fs_run_unprivileged([&] {
    VNResult<void> r = registry.write_section("preferences", json{{"lost", 1}});
    const bool refused = fs_chain_errno(r.get_error()) == EACCES;
    const bool kept_in_memory = registry.read_section("preferences") == json({{"lost", 1}});
    return refused && kept_in_memory ? 0 : 1;
  });
  chmod(settings.c_str(), 0755);
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(fs_read_text(sandbox.file("preferences.cfg")), before);
  EXPECT_EQ(fs_names(sandbox.settings_directory()), std::vector<std::string>{"preferences.cfg"});
}

TEST_F(Registry, ChangeThatThrowsLeavesSectionAndFile) {
  ASSERT_TRUE(registry.load_all().ok());
  ASSERT_TRUE(registry.write_section("preferences", json{{"a", 1}}).ok());
  const std::string before = fs_read_text(sandbox.file("preferences.cfg"));
  CrashLogRecorder recorder;
  VNResult<void> r = registry.update_section("preferences", [](json& s) {
    s["b"] = 2;
    s.at("missing");  // throws
  });
  EXPECT_NE(dynamic_cast<const VNError_InternalError*>(r.get_error().get()), nullptr);
  EXPECT_EQ(registry.read_section("preferences"), json({{"a", 1}}));
  EXPECT_EQ(fs_read_text(sandbox.file("preferences.cfg")), before);
  EXPECT_EQ(recorder.count(), 1u);
}

TEST_F(Registry, ConcurrentUpdatesOfOneSectionAreAllKept) {
  ASSERT_TRUE(registry.load_all().ok());
  constexpr int kRounds = 25;
  auto count_up = [this](const char* group) {
    for (int i = 0; i < kRounds; ++i) {
      VNResult<void> r = registry.update_section("preferences", [group](json& s) {
        s[group] = s.value(group, 0) + 1;
      });
      EXPECT_TRUE(r.ok());
    }
  };
  std::thread gui(count_up, "company");
  std::thread sync(count_up, "default-image-export-options");
  gui.join();
  sync.join();
  const json expected = {{"company", kRounds}, {"default-image-export-options", kRounds}};
  EXPECT_EQ(registry.read_section("preferences"), expected);
  EXPECT_EQ(json::parse(decoded_file_text(sandbox.file("preferences.cfg")))["preferences"], expected);
}

TEST(RegistryWithoutSettingsDirectory, FileInPlaceOfSettingsStopsLoadingAndWriting) {
  SettingsSandbox sandbox(false);
  const Path settings = sandbox.settings_directory();
  ASSERT_EQ(QDir().mkpath(QString::fromStdString(settings.get_parent().to_string())), true);
  fs_write_text(settings, "a file", 0600);
  VNErrorPtr made = sandbox.directories().create_directories(0xffff);
  auto* cannot = dynamic_cast<const VNError_Files_CannotCreateDirectory*>(made.get());
  ASSERT_NE(cannot, nullptr);
  EXPECT_EQ(cannot->get_path(), settings.to_string());

  ConfigFileRegistry& registry = ConfigFileRegistry::get_instance();
  VNResult<void> load = registry.load_all();
  EXPECT_NE(dynamic_cast<const VNError_InternalError*>(load.get_error().get()), nullptr);
  VNResult<void> write = registry.write_section("preferences", json{{"a", 1}});
  EXPECT_NE(dynamic_cast<const VNError_InternalError*>(write.get_error().get()), nullptr);
  EXPECT_EQ(fs_read_text(settings), "a file");
}

}  // namespace
