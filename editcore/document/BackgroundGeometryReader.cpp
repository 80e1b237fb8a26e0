#include "editcore/document/BackgroundGeometryReader.h"

#include "base/core/Path.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"

namespace {

// The image geometry through the background factory, reading only the
// header of the image file.
VNResult<BackgroundGeometry> read_geometry(JsonParser& parser, const Path& folder) {
  VNResult<std::shared_ptr<GLBackgroundImage>> background =
      GLBackgroundImage::create_from_json(parser, folder, BkgImageLoadMode::Header);
  if (!background.ok()) return background.get_error();
  BackgroundGeometry geometry;
  geometry.has_size = true;
  geometry.content_area = background.value()->get_content_area();
  geometry.pixels_per_unit = background.value()->get_pixels_per_unit();
  return geometry;
}

// The background's files, without opening the image file.
VNResult<std::vector<AuxiliaryFile>> read_files(JsonParser& parser) {
  VNResult<std::shared_ptr<GLBackgroundImage>> background =
      GLBackgroundImage::create_from_json(parser, Path(), BkgImageLoadMode::NoImage);
  if (!background.ok()) return background.get_error();
  return background.value()->get_auxiliary_files();
}

BackgroundGeometryReader& reader_slot() {
  static BackgroundGeometryReader reader = read_geometry;
  return reader;
}
BackgroundFilesReader& files_slot() {
  static BackgroundFilesReader reader = read_files;
  return reader;
}

}  // namespace

void set_background_geometry_reader(BackgroundGeometryReader reader) {
  reader_slot() = reader ? std::move(reader) : BackgroundGeometryReader(read_geometry);
}

const BackgroundGeometryReader& get_background_geometry_reader() { return reader_slot(); }

void set_background_files_reader(BackgroundFilesReader reader) {
  files_slot() = reader ? std::move(reader) : BackgroundFilesReader(read_files);
}

const BackgroundFilesReader& get_background_files_reader() { return files_slot(); }
