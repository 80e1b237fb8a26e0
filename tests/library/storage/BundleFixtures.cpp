/*
 * Builds the bundle folders that the storage tests read: annotation files encoded through
 * StoredTextCodec, real JPEG photos, files with a chosen time, and stub elements that carry file
 * names through JSON. The fixture brackets each test by emptying the global entity cache and
 * registering the stub classes for its duration. Helpers that return nothing stop at a failed
 * assertion, but the calling test goes on after them.
 */
#include "BundleFixtures.h"

#include <sys/time.h>

#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "base/json/JsonParser.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "library/storage/DataCache.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageWriter.h"

using nlohmann::json;

json FileNamingElement::writeJson(FileVersionInfo& version, uint32_t flags) const {
  json j = TestElement::writeJson(version, flags);
  j["class"] = class_name_;
  // An empty list is left out; readJson turns the absent key back into an empty list, so the round
  // trip holds.
  if (!files.empty()) j["files"] = files;
  return j;
}

bool FileNamingElement::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  const bool ok = TestElement::readJson(parser, version, flags);
  // Clearing first keeps names from an earlier read out of a reused element. Entries that are not
  // strings are skipped and do not affect the result, which is the base class's alone.
  files.clear();
  const json& node = parser.current_node();
  if (node.contains("files") && node["files"].is_array()) {
    for (const json& f : node["files"])
      if (f.is_string()) files.push_back(f.get<std::string>());
  }
  return ok;
}

std::vector<AuxiliaryFile> FileNamingElement::get_auxiliary_files() const {
  std::vector<AuxiliaryFile> out;
  for (const std::string& f : files) out.push_back({f, "audio/m4a", 2});
  return out;
}

ScopedStubElementClasses::ScopedStubElementClasses() {
  for (const char* name : {"textbox", "measure"}) {
    std::string n = name;
    // The factory owns its copy of the name, because it is called after this loop has ended.
    ElementClassTable::register_class(n, [n] { return std::make_shared<FileNamingElement>(n); });
  }
}

ScopedStubElementClasses::~ScopedStubElementClasses() {
  // The names must match the constructor's list, or a stub class stays registered for later tests.
  for (const char* name : {"textbox", "measure"}) ElementClassTable::unregister_class(name);
}

void write_annotation(const Path& path, const std::string& text, int mode) {
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(text, mode);
  ASSERT_TRUE(bytes.ok());
  ASSERT_TRUE(LocalFile::overwrite(path, bytes.value()).ok()) << path;
}

std::string read_annotation(const Path& path) {
  VNResult<std::vector<uint8_t>> bytes = read_file(path);
  EXPECT_TRUE(bytes.ok()) << path;
  // ASSERT macros need a void function, so a failure is recorded above and an empty string is
  // returned.
  if (!bytes.ok()) return std::string();
  VNResult<std::string> text = StoredTextCodec::decode(bytes.value());
  EXPECT_TRUE(text.ok()) << path;
  return text.ok() ? text.value() : std::string();
}

// With exceptions off, text that does not parse gives a discarded value instead of throwing.
json read_annotation_json(const Path& path) { return json::parse(read_annotation(path), nullptr, false); }

void write_jpeg(const Path& path, int width, int height) {
  VNResult<std::shared_ptr<BitmapImage>> image = BitmapImage::create(width, height, PixelFormat::RGBA8);
  ASSERT_TRUE(image.ok());
  std::shared_ptr<ImageWriter> writer = ImageWriter::create_for_mime_type("image/jpeg");
  ASSERT_TRUE(writer);
  const std::vector<uint8_t> bytes = writer->write(image.value(), nullptr);
  ASSERT_FALSE(bytes.empty());
  ASSERT_TRUE(LocalFile::overwrite(path, bytes).ok());
}

std::string annotation_text(const std::string& title, const std::string& photo, const json& elements) {
  json doc = {{"version", 11},
              {"id", "test-bundle-id"},
              {"image", {{"title", title}}},
              {"background", {{"class", "image"}, {"filename", photo}}},
              {"elements", elements}};
  return doc.dump();
}

void set_mtime(const Path& path, int64_t seconds) {
  struct timeval times[2];
  // utimes takes the access time first and the modification time second; both get the same whole
  // second.
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_usec = times[1].tv_usec = 0;
  ASSERT_EQ(utimes(path.to_string().c_str(), times), 0) << path;
}

void BundleTest::SetUp() {
  DataCache::get_instance().remove_subtree(Path());
  classes_ = std::make_unique<ScopedStubElementClasses>();
}

void BundleTest::TearDown() {
  // The cached entities go while the stub classes are still registered.
  DataCache::get_instance().remove_subtree(Path());
  classes_.reset();
}
