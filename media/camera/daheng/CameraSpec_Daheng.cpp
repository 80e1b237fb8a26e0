/*
 * Converts a camera's exposure settings and crop margins to JSON and back, and derives the
 * delivered image size from the margins. In both JSON directions the base class handles its
 * members first. Exposure then counts as an extra that without_extras leaves out, while the
 * margins are handled either way. Writing omits margins of 0 and reading starts from 0, so a
 * missing margin means the same on both sides.
 */
#include "media/camera/daheng/CameraSpec_Daheng.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Devices.h"
#include "base/json/JsonParser.h"

std::shared_ptr<CameraSpec> CameraSpec_Daheng::clone() const {
  // The copy constructor is protected, so std::make_shared could not call it; new inside this
  // member can.
  return std::shared_ptr<CameraSpec>(new CameraSpec_Daheng(*this));
}

int32_t CameraSpec_Daheng::cropped(int32_t full, int32_t first, int32_t second) {
  // Widening full first makes the whole subtraction 64-bit. A width of 1920 with margins 100 and
  // 20 gives 1800; margins wider than the sensor give a negative size, which is passed on as it
  // is.
  const int64_t size = int64_t(full) - first - second;
  return static_cast<int32_t>(std::clamp<int64_t>(size, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

PixelSize CameraSpec_Daheng::get_image_size() const {
  return PixelSize{cropped(width, roi_left, roi_right), cropped(height, roi_top, roi_bottom)};
}

nlohmann::json CameraSpec_Daheng::writeJson(bool without_extras) const {
  nlohmann::json out = CameraSpec::writeJson(without_extras);
  if (!without_extras) {
    const auto& names = enum_names::daheng_exposure_mode();
    const auto name = names.find(static_cast<int32_t>(exposure_mode));
    // A mode without an entry in the name table is written as an empty string, so the member is
    // present whenever extras are written.
    out["exposure-mode"] = name != names.end() ? name->second : std::string();
    if (exposure_mode == ExposureMode::timed) out["exposure-time"] = exposure_time;
    if (exposure_mode == ExposureMode::auto_grey_level) out["exposure-target-grey-level"] = unsigned(target_grey_level);
  }
  if (roi_left || roi_right || roi_top || roi_bottom) {
    nlohmann::json roi = nlohmann::json::object();
    if (roi_left) roi["left"] = roi_left;
    if (roi_right) roi["right"] = roi_right;
    if (roi_top) roi["top"] = roi_top;
    if (roi_bottom) roi["bottom"] = roi_bottom;
    out["roi"] = roi;
  }
  return out;
}

void CameraSpec_Daheng::readJson(JsonParser& parser, bool without_extras) {
  CameraSpec::readJson(parser, without_extras);
  if (!without_extras) {
    parser.read_enum(exposure_mode, "exposure-mode", false, std::optional<ExposureMode>(ExposureMode::auto_grey_level),
                     enum_names::daheng_exposure_mode());
    // The mode has to be read before this point, because it decides which exposure member is
    // looked up. The other mode's setting keeps the value it had.
    if (exposure_mode == ExposureMode::timed) {
      parser.read_double(exposure_time, "exposure-time");
    } else if (exposure_mode == ExposureMode::auto_grey_level) {
      // Only the low 8 bits count: 300 is 44.
      uint64_t level = 0;
      if (parser.read_uint64(level, "exposure-target-grey-level")) target_grey_level = uint8_t(level & 0xff);
    }
  }
  // Cleared first so that JSON without "roi" does not leave margins from the object's earlier
  // contents.
  roi_left = roi_right = roi_top = roi_bottom = 0;
  if (JsonParserScopePtr roi = parser.enter_optional("roi")) {
    // A margin beyond 32 bits is refused rather than cut to its low bits.
    parser.read_in_range(roi_left, "left", false, std::optional<int32_t>(0));
    parser.read_in_range(roi_right, "right", false, std::optional<int32_t>(0));
    parser.read_in_range(roi_top, "top", false, std::optional<int32_t>(0));
    parser.read_in_range(roi_bottom, "bottom", false, std::optional<int32_t>(0));
  }
}
