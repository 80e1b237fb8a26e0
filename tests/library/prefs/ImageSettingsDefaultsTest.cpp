/*
 * Checks how image settings are saved as defaults to one compressed file in the settings directory
 * and loaded from it. The cases write good, damaged or foreign bytes to that path, load them into
 * a record with a known value, and look at the kind of error and at whether the value stayed. A
 * backup beside the file is used when the main file is cut short, and a save removes it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/document/VNError_ImageSettings_CannotLoad.h"
#include "editcore/document/VNError_ImageSettings_CannotSave.h"
#include "library/support/SettingsSandbox.h"
#include "support/FsScratch.h"

namespace image_settings_defaults_test {

using nlohmann::json;

std::vector<uint8_t> bytes_of(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Gives the bytes in the form that a save produces, so that a case can build a valid file and then
// damage it.
std::vector<uint8_t> compressed(const std::string& text) {
  VNResult<std::vector<uint8_t>> b = StoredTextCodec::encode(text, 1);
  EXPECT_TRUE(b.ok());
  return b.value();
}

// Fatal gtest assertions can only be used in functions that return void, and a failure here ends
// the helper, not the calling test.
void fs_write_bytes(const Path& path, const std::vector<uint8_t>& content) {
  ASSERT_TRUE(LocalFile::overwrite(path, content).ok());
}

std::vector<uint8_t> fs_read_bytes(const Path& path) {
  VNResult<std::vector<uint8_t>> b = read_file(path);
  EXPECT_TRUE(b.ok());
  return b.ok() ? b.value() : std::vector<uint8_t>();
}

class Defaults : public testing::Test {
 protected:
  Path file() const { return sandbox.file("image-settings.dat"); }
  SettingsSandbox sandbox;
};

TEST_F(Defaults, BeforeAnySaveThereIsNoFile) {
  ImageSettings s;
  // The value 6 differs from the default width of 4, so a failed load that reset the record would
  // show.
  s.line_base_width = 6;
  VNResult<void> r = s.load_defaults();
  ASSERT_NE(dynamic_cast<const VNError_ImageSettings_CannotLoad*>(r.get_error().get()), nullptr);
  // The outer error only says that loading failed; the reason, with the path, is its single cause.
  ASSERT_EQ(r.get_error()->causes.size(), 1u);
  auto* cause = dynamic_cast<const VNError_Files_FileDoesNotExist*>(r.get_error()->causes[0].get());
  ASSERT_NE(cause, nullptr);
  EXPECT_EQ(cause->get_path(), file().to_string());
  EXPECT_EQ(s.line_base_width, 6);
  EXPECT_EQ(ImageSettings::defaults_path(), file());
}

TEST_F(Defaults, SavedInTheCompressedFormAndLoadedBack) {
  ImageSettings s;
  s.font_base_size = 18;
  // Mode 1 is what the file stores as "enable-scaling": true, and loading turns it back into mode
  // 1.
  s.set_mode(1);
  s.scaling_factor = 50;
  ASSERT_TRUE(s.save_defaults().ok());
  const std::vector<uint8_t> stored = fs_read_bytes(file());
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored[0], 0x01);
  // Parsed values are compared, so member order and spacing in the file do not matter. The line
  // width was never set and is written with its default.
  EXPECT_EQ(json::parse(decoded_file_text(file())),
            json::parse(R"({"dual-label": {"enable-scaling": true, "scaling-factor": 50.0},
                            "font-base-size": 18.0, "line-base-width": 4.0})"));
  // A first save has no earlier file to keep, and it must not leave a backup either.
  EXPECT_FALSE(fs_exists(backup_path_of(file())));
  ImageSettings back;
  ASSERT_TRUE(back.load_defaults().ok());
  EXPECT_EQ(back.font_base_size, 18);
  EXPECT_EQ(back.get_mode(), 1);
  EXPECT_EQ(back.scaling_factor, 50);
  EXPECT_TRUE(back.font_base_size_loaded);
}

// A damaged or foreign file never throws; the record keeps its values.
TEST_F(Defaults, FilesThatDoNotLoad) {
  struct Row {
    const char* name;
    std::vector<uint8_t> content;
    bool wrapped;  // a VNError_ImageSettings_CannotLoad; else the parser's error
  };
  // Half of the compressed bytes are kept, so the start still looks right but the content cannot
  // be unpacked.
  std::vector<uint8_t> cut = compressed(R"({"font-base-size": 30.0, "line-base-width": 2.0})");
  cut.resize(cut.size() / 2);
  // The rows split by the stage that fails. Truncated and foreign bytes cannot be decoded and give
  // the wrapped error. The other four get past decoding and fail when the text is parsed or its
  // members are read; the empty file is one of them.
  const Row rows[] = {
      {"truncated", cut, true},
      {"foreign", bytes_of("GIF89a...."), true},
      {"empty", {}, false},
      {"plain text not json", bytes_of(" font 30"), false},
      {"an array", compressed("[1, 2]"), false},
      {"wrong types", compressed(R"({"font-base-size": "big"})"), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    fs_write_bytes(file(), r.content);
    ImageSettings s;
    s.font_base_size = 12;
    VNResult<void> result = s.load_defaults();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(dynamic_cast<const VNError_ImageSettings_CannotLoad*>(result.get_error().get()) != nullptr, r.wrapped);
    EXPECT_EQ(s.font_base_size, 12);
  }
}

TEST_F(Defaults, ATruncatedFileFallsBackToTheBackupAnOlderVersionLeft) {
  std::vector<uint8_t> cut = compressed(R"({"font-base-size": 30.0, "line-base-width": 2.0})");
  cut.resize(cut.size() / 2);
  // The two files hold different numbers, so the result tells its source: 30 and 2 would come from
  // the damaged file, 16 and 3 come from the backup.
  fs_write_bytes(file(), cut);
  fs_write_bytes(backup_path_of(file()), compressed(R"({"font-base-size": 16.0, "line-base-width": 3.0})"));
  ImageSettings s;
  ASSERT_TRUE(s.load_defaults().ok());
  EXPECT_EQ(s.font_base_size, 16);
  EXPECT_EQ(s.line_base_width, 3);
}

TEST_F(Defaults, ASaveReplacesTheFileWholeAndRemovesAnOldBackup) {
  fs_write_bytes(backup_path_of(file()), compressed("{}"));
  ImageSettings s;
  ASSERT_TRUE(s.save_defaults().ok());
  s.line_base_width = 1;
  ASSERT_TRUE(s.save_defaults().ok());
  // Checked after the second save, which had an existing file to replace: neither the old backup
  // nor a new one may remain.
  EXPECT_FALSE(fs_exists(backup_path_of(file())));
  ImageSettings back;
  ASSERT_TRUE(back.load_defaults().ok());
  EXPECT_EQ(back.line_base_width, 1);
}

TEST_F(Defaults, AFailedSaveIsReportedWithItsCause) {
  // A directory in the file's place makes the write fail for root as well, which permission bits
  // would not.
  fs_mkdir(file(), 0700);  // a directory where the file should be
  VNResult<void> r = ImageSettings().save_defaults();
  ASSERT_NE(dynamic_cast<const VNError_ImageSettings_CannotSave*>(r.get_error().get()), nullptr);
  EXPECT_EQ(r.get_error()->causes.size(), 1u);
}

}  // namespace image_settings_defaults_test
