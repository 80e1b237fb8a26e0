#include "media/camera/CameraId.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Devices.h"
#include "base/json/JsonParser.h"

bool CameraId::operator==(const CameraId& other) const { return backend == other.backend && id == other.id; }

nlohmann::json CameraId::writeJson() const {
  return {{"backend", enum_to_string(enum_names::camera_backend_type(), backend)}, {"id", id}, {"name", name}};
}

void CameraId::readJson(JsonParser& parser) {
  parser.read_enum(backend, "backend", false, std::optional(CameraBackendType::undefined),
                   enum_names::camera_backend_type());
  parser.read_required_string(id, "id");
  parser.read_required_string(name, "name");
}
