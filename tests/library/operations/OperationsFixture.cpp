#include "OperationsFixture.h"

#include <ftw.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "library/support/TestImageLibrary.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/operations/DuplicateFolderLogic.h"
#include "library/operations/FolderNumberingOptions.h"
#include "library/operations/NewProjectFolder.h"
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

std::vector<Path> dead_temporaries_below(const Path& root) {
  std::vector<Path> found;
  for (const std::string& name : fs_names(root)) {
    const Path path = root / name;
    if (is_dead_temporary_path(path)) {
      found.push_back(path);
    } else if (name[0] != '.' && !is_symbolic_link(path) && is_directory(path)) {
      for (const Path& below : dead_temporaries_below(path)) found.push_back(below);
    }
  }
  return found;
}

namespace {

// The entity at path, opened afresh.
std::shared_ptr<DataEntity> open_entity(const Path& path) {
  auto kind = classify_directory(path);
  if (!kind.ok()) return nullptr;
  if (kind.value() == DirectoryKind::Bundle) {
    auto bundle = DataBundle::open(path.to_string());
    return bundle.ok() ? bundle.value() : nullptr;
  }
  auto folder = ProjectFolder::open(path, false);
  return folder.ok() ? folder.value() : nullptr;
}

}  // namespace

std::string next_operation_in(const Path& holder, int kind, const Path& photo, const Path& copy_source) {
  auto what = classify_directory(holder);
  if (!what.ok()) return holder.to_string() + ": not classified";
  if (what.value() == DirectoryKind::Bundle) {
    auto bundle = DataBundle::open(holder.to_string());
    if (!bundle.ok()) return holder.to_string() + ": " + bundle.get_error()->get_full_message();
    VNErrorPtr saved = bundle.value()->write_vnm_file();
    return saved ? holder.to_string() + ": " + saved->get_full_message() : std::string();
  }
  auto folder = ProjectFolder::open(holder, false);
  if (!folder.ok()) return holder.to_string() + ": " + folder.get_error()->get_full_message();
  const std::vector<std::string> before = fs_names(holder);
  std::string failed;
  if (kind % 3 == 0) {
    if (!import_photo(folder.value(), photo, "Next")) failed = "no import";
  } else if (kind % 3 == 1) {
    std::string name = "Next";
    auto made = create_new_project_folder(FolderNumberingOptions(), folder.value(), name, false);
    if (!made.ok()) failed = made.get_error()->get_full_message();
  } else {
    auto source = DataBundle::open(copy_source.to_string());
    DuplicateFolderLogic copy;
    if (!source.ok() || !copy.duplicate_entity(nullptr, source.value(), folder.value(), true, true) || copy.errors)
      failed = "no copy of " + copy_source.to_string();
  }
  if (!failed.empty()) return holder.to_string() + ": " + failed;
  // What the operation made goes again, for good.
  for (const std::string& name : fs_names(holder)) {
    if (name[0] == '.' || std::find(before.begin(), before.end(), name) != before.end()) continue;
    std::shared_ptr<DataEntity> made = open_entity(holder / name);
    if (!made) return (holder / name).to_string() + ": cannot be opened";
    if (VNErrorPtr error = DeleteFolderLogic::delete_final_dataEntity(made))
      return (holder / name).to_string() + ": " + error->get_full_message();
  }
  return std::string();
}
