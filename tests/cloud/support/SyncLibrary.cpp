#include "cloud/support/SyncLibrary.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/files/FileIO.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/VNMFile.h"
#include "editcore/element/ElementClassTable.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/TestImageLibrary.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageWriter.h"

SyncLibrary::SyncLibrary() {
  DataCache::get_instance().remove_subtree(Path());
  TestImageLibrary::install().set_root(scratch_.path());
}

SyncLibrary::~SyncLibrary() {
  DataCache::get_instance().remove_subtree(Path());
  TestImageLibrary::install().set_root(Path(), 0);
}

std::shared_ptr<ProjectFolder> SyncLibrary::make_folder(const std::string& rel, const std::string& title) {
  VNResult<std::shared_ptr<ProjectFolder>> made = ProjectFolder::create(scratch_ / rel, title);
  EXPECT_TRUE(made.ok()) << rel;
  return made.ok() ? made.value() : nullptr;
}

std::shared_ptr<DataBundle> SyncLibrary::import_photo(const std::shared_ptr<ProjectFolder>& folder,
                                                      const std::string& title) {
  VNResult<std::shared_ptr<BitmapImage>> image = BitmapImage::create(8, 6, PixelFormat::RGBA8);
  EXPECT_TRUE(image.ok());
  if (!image.ok()) return nullptr;
  const std::vector<uint8_t> bytes = ImageWriter::create_for_mime_type("image/jpeg")->write(image.value(), nullptr);
  const Path photo = scratch_ / (".photo-" + std::to_string(++photos_) + ".jpg");
  EXPECT_TRUE(LocalFile::overwrite(photo, bytes).ok());
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::in_folder;
  logic.target_folder = folder;
  auto made = logic.import_image_file(photo.to_string(), title);
  std::remove(photo.to_string().c_str());
  EXPECT_TRUE(made.ok()) << made.get_error()->get_full_message();
  return made.ok() ? made.value() : nullptr;
}

void SyncLibrary::add_audio_note(const std::shared_ptr<DataBundle>& bundle, const std::string& name) {
  ASSERT_TRUE(LocalFile::overwrite(bundle->get_path() / name, std::vector<uint8_t>{1, 2, 3}).ok());
  std::shared_ptr<GElement> box = ElementClassTable::create("textbox");
  ASSERT_TRUE(box);
  ASSERT_TRUE(bundle->update_vnm_file([&](VNMFile& vnm) {
    nlohmann::json written = gelements_to_json({box}, vnm.version_info());
    written[0]["audio-recording"] = {{"recording-filename", name}, {"recording-duration-msecs", 500}};
    nlohmann::json& elements = vnm.document()["elements"];
    if (!elements.is_array()) elements = nlohmann::json::array();
    elements.push_back(written[0]);
    vnm.mark_modified();
  }));
  ASSERT_FALSE(bundle->write_vnm_file());
}
