/*
 * Carries two pixel cuts through copying and JSON beside the base settings, and subtracts them
 * only when the image size is asked for.
 */
#include "media/support/SyntheticCameraSpec.h"

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "media/support/SyntheticCameraBackend.h"

std::shared_ptr<CameraSpec> SyntheticCameraSpec::clone() const {
  // Copying through the own type keeps the cuts when the caller holds only a base pointer.
  return std::shared_ptr<CameraSpec>(new SyntheticCameraSpec(*this));
}

// 640 x 480 with cuts 16 and 8 gives 624 x 472.
PixelSize SyntheticCameraSpec::get_image_size() const { return PixelSize{width - cut_width, height - cut_height}; }

nlohmann::json SyntheticCameraSpec::writeJson(bool without_extras) const {
  nlohmann::json out = CameraSpec::writeJson(without_extras);
  // A cut of 0 is left out; readJson's default of 0 restores it.
  if (cut_width != 0) out["cut-width"] = cut_width;
  if (cut_height != 0) out["cut-height"] = cut_height;
  return out;
}

void SyntheticCameraSpec::readJson(JsonParser& parser, bool without_extras) {
  CameraSpec::readJson(parser, without_extras);
  parser.read_int(cut_width, "cut-width", false, 0);
  parser.read_int(cut_height, "cut-height", false, 0);
}

std::shared_ptr<SyntheticCameraSpec> SyntheticCameraSpec::make(const std::string& id, int32_t width_, int32_t height_) {
  auto spec = std::make_shared<SyntheticCameraSpec>();
  spec->camera.backend = SyntheticCameraBackend::kType;
  spec->camera.id = id;
  spec->camera.name = "Synthetic " + id;
  spec->width = width_;
  spec->height = height_;
  return spec;
}
