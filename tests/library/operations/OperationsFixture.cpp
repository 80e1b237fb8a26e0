#include "OperationsFixture.h"

#include <ftw.h>
#include <unistd.h>

#include <cstdio>

#include "library/support/TestImageLibrary.h"
#include "base/files/FileIO.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageWriter.h"

void OperationsTest::SetUp() {
  DataCache::get_instance().remove_subtree(Path());
  TestImageLibrary::install().set_root(dir.path());
  listener = TestImageLibrary::install().entity_operation_listeners.subscribe(
      [this](ChangeOperation op) { records.push_back(op); });
  src = ProjectFolder::create(dir / "src", "Source").value();
  dst = ProjectFolder::create(dir / "dst", "Target").value();
}

void OperationsTest::TearDown() {
  listener.reset();
  DataCache::get_instance().remove_subtree(Path());
}

std::shared_ptr<DataBundle> OperationsTest::import_picture(const std::shared_ptr<ProjectFolder>& folder,
                                                           const std::string& title, int width, int height,
                                                           std::vector<uint8_t>* bytes, BundleBatch* batch) {
  const Path picture = dir / "picture-to-import.jpg";
  write_picture(picture, "image/jpeg", width, height);
  if (bytes) *bytes = read_file(picture).value();
  std::shared_ptr<DataBundle> made = import_photo(folder, picture, title, batch);
  std::remove(picture.to_string().c_str());
  return made;
}

std::shared_ptr<DataBundle> import_photo(const std::shared_ptr<ProjectFolder>& folder, const Path& photo,
                                         const std::string& title, BundleBatch* batch) {
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::in_folder;
  logic.target_folder = folder;
  logic.batch = batch;
  auto made = logic.import_image_file(photo.to_string(), title);
  EXPECT_TRUE(made.ok()) << made.get_error()->get_full_message();
  return made.ok() ? made.value() : nullptr;
}

std::vector<std::string> OperationsTest::record_lines() const {
  std::vector<std::string> lines;
  const std::string root = dir.path().to_string() + "/";
  for (const ChangeOperation& r : records) {
    std::string path = r.path.rfind(root, 0) == 0 ? r.path.substr(root.size()) : r.path;
    lines.push_back(std::to_string(r.entity_kind) + " " + std::to_string(r.operation) + " " + path + " " + r.origin);
  }
  return lines;
}

void write_picture(const Path& path, const std::string& mime_type, int width, int height) {
  VNResult<std::shared_ptr<BitmapImage>> image = BitmapImage::create(width, height, PixelFormat::RGBA8);
  ASSERT_TRUE(image.ok());
  std::shared_ptr<ImageWriter> writer = ImageWriter::create_for_mime_type(mime_type);
  ASSERT_TRUE(writer);
  const std::vector<uint8_t> bytes = writer->write(image.value(), nullptr);
  ASSERT_FALSE(bytes.empty());
  ASSERT_TRUE(LocalFile::overwrite(path, bytes).ok());
}

void give_to_unprivileged(const Path& path) {
  auto give = [](const char* file, const struct stat*, int, struct FTW*) { return lchown(file, 65534, 65534); };
  ASSERT_EQ(nftw(path.to_string().c_str(), give, 16, FTW_PHYS), 0) << path;
}
