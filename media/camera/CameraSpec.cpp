#include "media/camera/CameraSpec.h"

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "media/camera/CameraBackend.h"
#include "media/camera/VNError_UnknownCameraBackend.h"

std::shared_ptr<CameraSpec> CameraSpec::clone() const { return std::shared_ptr<CameraSpec>(new CameraSpec(*this)); }

PixelSize CameraSpec::get_image_size() const { return PixelSize{width, height}; }

nlohmann::json CameraSpec::writeJson(bool without_extras) const {
  nlohmann::json out = camera.writeJson();
  out["width"] = width;
  out["height"] = height;
  if (framerate && !without_extras) out["framerate"] = static_cast<double>(*framerate);
  return out;
}

void CameraSpec::readJson(JsonParser& parser, bool without_extras) {
  parser.read_int(width, "width", true);
  parser.read_int(height, "height", true);
  if (without_extras) return;
  // A null rate is no rate: the back end chooses, as when it is absent.
  if (!parser.has_member("framerate") || parser.current_node().at("framerate").is_null()) return;
  float rate = 0;
  if (parser.read_float(rate, "framerate")) framerate = rate;
}

bool CameraSpec::equals(const std::shared_ptr<const CameraSpec>& other) const {
  return other && camera == other->camera && width == other->width && height == other->height;
}

VNResult<std::shared_ptr<CameraSpec>> CameraSpec::create_from_json(JsonParser& parser, bool without_extras) {
  CameraId id;
  id.readJson(parser);
  CameraBackend* backend = get_global_camera_backend();
  if (!backend || !backend->handles_backend(id.backend))
    return VNErrorPtr(std::make_shared<VNError_UnknownCameraBackend>());
  std::shared_ptr<CameraSpec> spec = backend->create_camera_spec(id.backend);
  if (!spec) return VNErrorPtr(std::make_shared<VNError_UnknownCameraBackend>());
  spec->camera = id;
  spec->readJson(parser, without_extras);
  if (VNErrorPtr error = parser.get_error()) return error;
  return spec;
}
