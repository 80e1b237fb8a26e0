#include "library/support/TaggedPhotos.h"

#include <gtest/gtest.h>

#include <fstream>

#include "editcore/document/EntityTemplate.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"

std::shared_ptr<DataBundle> import_tagged_photo(const Path& file, const std::shared_ptr<ProjectFolder>& folder,
                                                const std::string& title, const Bytes& jpeg,
                                                const std::vector<std::shared_ptr<GElement>>& elements,
                                                const std::shared_ptr<EntityTemplate>& t,
                                                const std::function<void(VNMFile&)>& change) {
  {
    std::ofstream out(file.to_string(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  }
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::in_folder;
  logic.target_folder = folder;
  auto made = logic.import_image_file(file.to_string(), title);
  EXPECT_TRUE(made.ok()) << title;
  if (!made.ok()) return nullptr;
  auto bundle = made.value();
  EXPECT_TRUE(bundle->update_vnm_file([&](VNMFile& f) {
    f.document()["elements"] = gelements_to_json(elements, f.version_info());
    if (t) f.set_template(t);
    if (change) change(f);
  }));
  EXPECT_EQ(bundle->write_vnm_file(), nullptr);
  return bundle;
}
