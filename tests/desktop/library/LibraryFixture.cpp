/*
 * Gives each test a fresh library on disk with preferences and file operations installed, undoes
 * the installations afterwards, and offers helpers to open folders and bundles.
 */
#include "LibraryFixture.h"

#include <QBuffer>

#include "desktop/fileio/LibraryFileOperationsInstall.h"
#include "desktop/library/ImageLibrary_Qt.h"
#include "desktop/library/LibraryFileOperations.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"

void LibraryFixture::SetUp() {
  // The cache is a singleton that outlives a test, so entries left by an earlier one are dropped
  // first.
  DataCache::get_instance().remove_subtree(Path());
  root = dir / "lib";
  fs_mkdir(root);
  // Written before the root is set, so the library finds a description with a known title and id.
  write_description(root / "project.ifd", R"({"folder-name":"Library","id":"root-id"})");
  prefs = install_counting_preferences();
  ASSERT_FALSE(installed_library().set_root_directory(root.to_string()));
  // The dock's imports and own exports, as the start-up installs them.
  install_library_file_operations();
}

void LibraryFixture::TearDown() {
  set_library_file_operations({});
  // Uninstalls the preferences through the pointer's deleter, provided no test still holds a copy.
  prefs.reset();
  DataCache::get_instance().remove_subtree(Path());
}

std::shared_ptr<ProjectFolder> LibraryFixture::folder(const Path& path) {
  auto opened = ProjectFolder::open(path, false);
  EXPECT_TRUE(opened.ok()) << path;
  // A failure is recorded without stopping the test, so callers can receive null.
  return opened.ok() ? opened.value() : nullptr;
}

std::shared_ptr<DataBundle> LibraryFixture::bundle(const Path& path) {
  auto opened = DataBundle::open(path.to_string());
  EXPECT_TRUE(opened.ok()) << path;
  return opened.ok() ? opened.value() : nullptr;
}

void LibraryFixture::store_thumbnail(const std::shared_ptr<DataBundle>& bundle, const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Encodes in memory, because the bundle takes the finished PNG bytes and not an image.
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  const std::vector<uint8_t> data(bytes.begin(), bytes.end());
  ASSERT_FALSE(bundle->store_thumbnail(data, image.width(), image.height(), "image/png"));
}
