#include "bundles/LibraryBundles.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "base/files/FileIO.h"
#include "base/platform/AppDirectories.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/LibraryBundleOperations.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/support/TestImageLibrary.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageWriter.h"
#include "support/TemporaryOnlyDirectories.h"

// Only the temporary directory matters to the editing core.
struct LibraryBundles::Directories : TemporaryOnlyDirectories {
  using TemporaryOnlyDirectories::TemporaryOnlyDirectories;
  AppDirectories* previous = nullptr;
};

LibraryBundles::LibraryBundles() {
  DataCache::get_instance().remove_subtree(Path());
  fs_mkdir(root());
  fs_mkdir(temp_directory(), 0700);
  LibraryBundleOperations::install();
  TestImageLibrary::install().set_root(root());
  listener_ = TestImageLibrary::install().entity_operation_listeners.subscribe(
      [this](ChangeOperation op) { notices.push_back(op); });
  directories_ = std::make_unique<Directories>(temp_directory().to_string());
  directories_->previous = AppDirectories::get_instance();
  AppDirectories::set_instance(directories_.get());
}

LibraryBundles::~LibraryBundles() {
  AppDirectories::set_instance(directories_->previous);
  listener_.reset();
  AnnotationBundle::install_operations(nullptr, nullptr);
  AnnotationBundle::install_evaluator(nullptr);
  DataCache::get_instance().remove_subtree(Path());
}

std::shared_ptr<AnnotationBundle> LibraryBundles::make_canvas(const std::string& name,
                                                              const nlohmann::json& elements) {
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::at_path;
  logic.target_path = (root() / name).to_string();
  auto made = logic.create_canvas(name);
  EXPECT_TRUE(made.ok()) << made.get_error()->get_message();
  if (!made.ok()) return nullptr;
  std::shared_ptr<AnnotationBundle> bundle = made.value();
  set_elements(*bundle, elements);
  return bundle;
}

std::shared_ptr<AnnotationBundle> LibraryBundles::make_photo(const std::string& name, int width, int height,
                                                             const nlohmann::json& elements) {
  auto image = BitmapImage::create(width, height, PixelFormat::RGBA8);
  EXPECT_TRUE(image.ok());
  if (!image.ok()) return nullptr;
  std::shared_ptr<ImageWriter> writer = ImageWriter::create_for_mime_type("image/png");
  const Path picture = scratch_ / (name + ".png");
  EXPECT_TRUE(LocalFile::overwrite(picture, writer->write(image.value(), nullptr)).ok());
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::at_path;
  logic.target_path = (root() / name).to_string();
  auto made = logic.import_image_file(picture.to_string(), name);
  EXPECT_TRUE(made.ok()) << made.get_error()->get_message();
  if (!made.ok()) return nullptr;
  std::shared_ptr<AnnotationBundle> bundle = made.value();
  set_elements(*bundle, elements);
  return bundle;
}

void LibraryBundles::set_elements(AnnotationBundle& bundle, const nlohmann::json& elements) {
  std::shared_ptr<VNMFile> file = bundle.get_vnm_file();
  ASSERT_TRUE(file);
  file->document()["elements"] = elements;
  file->mark_modified();
  VNErrorPtr error = bundle.write_vnm_file();
  ASSERT_FALSE(error) << error->get_message();
}

std::shared_ptr<AnnotationBundle> LibraryBundles::reopen(const Path& folder) {
  DataCache::get_instance().remove_subtree(Path());
  auto opened = AnnotationBundle::open_folder(folder);
  EXPECT_TRUE(opened.ok()) << opened.get_error()->get_message();
  return opened.ok() ? opened.value() : nullptr;
}
