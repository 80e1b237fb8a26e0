#include "media/camera/CameraId.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Devices.h"
#include "base/json/JsonParser.h"

bool CameraId::operator==(const CameraId& other) const { return backend == other.backend && id == other.id; }

int CameraId::match_score(const CameraId& other) const {
  using T = CameraBackendType;
  const bool same_id = id == other.id;
  const bool same_name = name == other.name;
  if (backend == T::qt_linux && other.backend == T::qt_linux) return !same_name ? 0 : same_id ? 100 : 50;
  if (backend == T::qt_windows && other.backend == T::qt_windows) return same_id ? 100 : same_name ? 50 : 0;
  const bool linux_and_windows = (backend == T::qt_linux && other.backend == T::qt_windows) ||
                                 (backend == T::qt_windows && other.backend == T::qt_linux);
  if (linux_and_windows) return same_name ? 50 : 0;
  if (backend == other.backend) return same_id ? 100 : 0;
  return 0;
}

nlohmann::json CameraId::writeJson() const {
  return {{"backend", enum_to_string(enum_names::camera_backend_type(), backend)}, {"id", id}, {"name", name}};
}

void CameraId::readJson(JsonParser& parser) {
  parser.read_enum(backend, "backend", false, std::optional(CameraBackendType::undefined),
                   enum_names::camera_backend_type());
  parser.read_required_string(id, "id");
  parser.read_required_string(name, "name");
}
