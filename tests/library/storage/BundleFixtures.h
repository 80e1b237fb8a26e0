#pragma once
// Helpers of the data bundle tests: annotation files in either stored form,
// JPEG photos made on the spot, a stub element class that names files, and
// a fixture that keeps the entity cache empty around each test.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "editcore/support/TestElement.h"
#include "support/FsScratch.h"

class FileVersionInfo;
class JsonParser;

// A test element stored under a class name of its own that names the files
// of its member "files" as audio notes.
class FileNamingElement : public TestElement {
 public:
  explicit FileNamingElement(std::string class_name) : class_name_(std::move(class_name)) {}
  nlohmann::json writeJson(FileVersionInfo& version, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;
  std::vector<AuxiliaryFile> get_auxiliary_files() const override;

  std::vector<std::string> files;

 private:
  std::string class_name_;
};

// Registers FileNamingElement as "textbox" and "measure" for its lifetime.
class ScopedStubElementClasses {
 public:
  ScopedStubElementClasses();
  ~ScopedStubElementClasses();
};

// Writes text as an annotation file: mode 1 compressed, 0 plain.
void write_annotation(const Path& path, const std::string& text, int mode = 1);
// The decoded text of a stored annotation file; fails the test when it does not decode.
std::string read_annotation(const Path& path);
// The parsed JSON of a stored annotation file.
nlohmann::json read_annotation_json(const Path& path);
// Writes a width x height JPEG photo.
void write_jpeg(const Path& path, int width, int height);
// An annotation text with a title, a photo background and elements naming files.
std::string annotation_text(const std::string& title, const std::string& photo = "image.jpg",
                            const nlohmann::json& elements = nlohmann::json::array());
// Sets the modification time of path (seconds since the epoch).
void set_mtime(const Path& path, int64_t seconds);

// Empties the entity cache before and after each test and registers the stub
// element classes.
class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  FsScratchDir dir_;
  std::unique_ptr<ScopedStubElementClasses> classes_;
};
