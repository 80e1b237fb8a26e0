#include "LibraryFixture.h"

#include "desktop/library/ImageLibrary_Qt.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"

void LibraryFixture::SetUp() {
  DataCache::get_instance().remove_subtree(Path());
  root = dir / "lib";
  fs_mkdir(root);
  write_description(root / "project.ifd", R"({"folder-name":"Library","id":"root-id"})");
  prefs = install_counting_preferences();
  ASSERT_FALSE(installed_library().set_root_directory(root.to_string()));
}

void LibraryFixture::TearDown() {
  prefs.reset();
  DataCache::get_instance().remove_subtree(Path());
}

std::shared_ptr<ProjectFolder> LibraryFixture::folder(const Path& path) {
  auto opened = ProjectFolder::open(path, false);
  EXPECT_TRUE(opened.ok()) << path;
  return opened.ok() ? opened.value() : nullptr;
}

std::shared_ptr<DataBundle> LibraryFixture::bundle(const Path& path) {
  auto opened = DataBundle::open(path.to_string());
  EXPECT_TRUE(opened.ok()) << path;
  return opened.ok() ? opened.value() : nullptr;
}
