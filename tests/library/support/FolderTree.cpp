#include "library/support/FolderTree.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/FsScratch.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "library/storage/DataBundle.h"

void write_description(const Path& path, const std::string& text, int mode) {
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(text, mode);
  ASSERT_TRUE(bytes.ok());
  ASSERT_TRUE(LocalFile::overwrite(path, bytes.value()).ok());
}

std::string read_stored_text(const Path& path) {
  VNResult<std::vector<uint8_t>> bytes = read_file(path, 0);
  if (!bytes.ok()) return "";
  VNResult<std::string> text = StoredTextCodec::decode(bytes.value());
  return text.ok() ? text.value() : "";
}

void make_folder(const Path& path, const std::string& title, int number, int64_t deleted) {
  fs_mkdir(path);
  nlohmann::json j = {{"folder-name", title}, {"id", title + "-id"}};
  if (number >= 0) j["numbering"] = {{"has-number", true}, {"number", number}};
  if (deleted != 0) j["deletion-timestamp"] = deleted;
  write_description(path / "project.ifd", j.dump());
}

void make_bundle(const Path& path, const std::string& title, int64_t deleted) {
  VNResult<std::shared_ptr<DataBundle>> made = DataBundle::create_new(path.to_string(), false);
  ASSERT_TRUE(made.ok()) << made.get_error()->get_full_message();
  ASSERT_FALSE(made.value()->set_title(title));
  if (deleted != 0) {
    ASSERT_FALSE(made.value()->set_deletion_timestamp(deleted));
  }
}
