#pragma once
// The report benchmarks' library: a folder "Site" below root holding count
// bundles imported from one photo, titled "Wall 1", "Wall 2", ...
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"

struct ReportLibrary {
  std::shared_ptr<ProjectFolder> folder;
  std::vector<std::shared_ptr<DataBundle>> bundles;
  std::string error;  // why the library could not be made; empty when it was
};

// Imports count bundles of photo into the new folder root/"Site".
inline ReportLibrary import_report_library(const std::filesystem::path& root, const std::string& photo, int count) {
  ReportLibrary l;
  auto folder = ProjectFolder::create(Path((root / "Site").string()), "Site");
  if (!folder.ok()) {
    l.error = folder.get_error()->get_message();
    return l;
  }
  l.folder = folder.value();
  for (int i = 0; i < count; ++i) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = l.folder;
    auto made = logic.import_image_file(photo, "Wall " + std::to_string(i + 1));
    if (!made.ok()) {
      l.error = made.get_error()->get_message();
      return l;
    }
    l.bundles.push_back(made.value());
  }
  return l;
}
