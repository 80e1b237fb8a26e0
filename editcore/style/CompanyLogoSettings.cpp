/*
 * Stores a logo record as JSON, resolves its file name inside the logo folder, imports pictures
 * into that folder and works out the logo's box. The record holds a bare file name rather than a
 * path, so import and lookup both go through logo_folder and must agree on it. Layout has two
 * steps: fit_logo_size turns a relative size into a width and height, and place_logo_box puts such
 * a box in the area by the record's alignments.
 */
#include "editcore/style/CompanyLogoSettings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/enums/EnumNames_Library.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/json/JsonParser.h"
#include "base/platform/AppDirectories.h"

namespace {

// An alignment as stored: a number (or a bool) made a whole number in [−1, 1].
// Out-of-range numbers are clamped before the conversion; other types are
// recorded and leave the value as it was, as does a missing member.
void read_alignment(JsonParser& parser, const char* name, double& out) {
  if (!parser.has_member(name)) return;
  const nlohmann::json& v = parser.current_node()[name];
  if (v.is_boolean()) {
    out = v.get<bool>() ? 1.0 : 0.0;
  } else if (v.is_number() && !std::isnan(v.get<double>())) {
    // Clamping comes first because converting a double outside the int8_t range is undefined. The
    // cast then drops the fraction, so 0.9 and -0.7 both become 0, while 3.5 becomes 1.
    const double d = std::clamp(v.get<double>(), -1.0, 1.0);
    out = static_cast<double>(static_cast<int8_t>(d));
  } else {
    parser.add_error(JsonParser::kind_wrong_type, name);
  }
}

// An empty path stands for "no folder"; both callers test for it before appending a name.
Path logo_folder() {
  AppDirectories* directories = AppDirectories::get_instance();
  if (!directories) return Path();
  const std::string settings = directories->get_settings_directory();
  if (settings.empty()) return Path();
  return Path(settings) / kCompanyLogosFolderName;
}

}  // namespace

nlohmann::json CompanyLogoSettings::writeJson() const {
  nlohmann::json j = nlohmann::json::object();
  j["align-h"] = alignH;
  j["align-v"] = alignV;
  j["size"] = static_cast<double>(size);
  j["filename"] = filename.to_string();
  // A member left out from here on is one that readJson fills with the same default, so the two
  // must change together. A negative autoBorderSize is not written and reads back as 0.
  if (enabled) j["enabled"] = true;
  if (opacity != 100) j["opacity"] = static_cast<double>(opacity);
  if (autoRemoveBackground) j["auto-remove-background"] = true;
  if (autoBorderSize > 0) j["auto-border-size"] = autoBorderSize;
  if (borderColor != 0xFFFFFFFFu) j["border-color"] = borderColor;
  return j;
}

VNErrorPtr CompanyLogoSettings::readJson(const nlohmann::json& value) {
  JsonParser parser(value, "logo");
  if (!value.is_object()) {
    parser.add_error(JsonParser::kind_wrong_type);
    return parser.get_error();
  }
  parser.read(enabled, "enabled", false);
  parser.read(opacity, "opacity", 100.0f);
  parser.read(autoRemoveBackground, "auto-remove-background", false);
  parser.read_in_range(autoBorderSize, "auto-border-size", false, std::optional<int32_t>(0));
  parser.read(borderColor, "border-color", uint32_t(0xFFFFFFFFu));
  // The always-written members keep the field when they are missing.
  read_alignment(parser, "align-h", alignH);
  read_alignment(parser, "align-v", alignV);
  parser.read(size, "size");
  std::string name;
  if (parser.read(name, "filename")) filename = Path(name);
  return parser.get_error();
}

bool CompanyLogoSettings::operator==(const CompanyLogoSettings& o) const {
  if (enabled != o.enabled) return false;
  // Two disabled records are equal even when their file names differ, so a change test built on
  // this operator does not notice edits to a disabled logo.
  if (!enabled) return true;
  return size == o.size && alignH == o.alignH && alignV == o.alignV && filename == o.filename &&
         opacity == o.opacity && autoRemoveBackground == o.autoRemoveBackground &&
         autoBorderSize == o.autoBorderSize && borderColor == o.borderColor;
}

Path CompanyLogoSettings::get_logo_path() const {
  if (filename.empty()) return Path();
  // The name comes from preferences and from export specifications that
  // other clients send: only a bare file name stays inside the logo folder.
  if (!is_safe_path_part(filename.to_string())) {
    soft_warn(false, "CompanyLogoSettings::get_logo_path", "logo file name is not a bare file name");
    return Path();
  }
  const Path folder = logo_folder();
  if (folder.empty()) return Path();
  return folder / filename.to_string();
}

VNErrorPtr import_company_logo(CompanyLogoSettings& record, const Path& source) {
  if (source.empty()) {
    record.filename = Path();
    return nullptr;
  }
  const std::string name = source.get_last_part();
  // The name check and the folder steps run before record is touched, so an error from them leaves
  // the old file name in place.
  if (!is_safe_path_part(name)) return std::make_shared<VNError_Files_CannotReadFile>(source.to_string());
  const Path folder = logo_folder();
  if (folder.empty()) return std::make_shared<VNError_Files_DirectoryDoesNotExist>(kCompanyLogosFolderName);
  VNResult<std::string> made = ensure_directory(folder, false);
  if (VNErrorPtr error = made.get_error()) return error;
  VNResult<void> copied = copy_file(source, folder / name);
  record.filename = Path(name);
  return copied.get_error();
}

std::pair<double, double> fit_logo_size(double area_width, double area_height, float aspect, float relative_size) {
  const double a = aspect;
  const double s = relative_size;
  // Solves width × height = s² × area with width = a × height, so the aspect must be above 0. For
  // an area of 200 × 100, aspect 2 and s = 0.25, the height is 0.25 × 100 = 25 and the width 50.
  const double height = s * std::sqrt(area_width * area_height / a);
  const double width = a * height;
  return {std::min(area_width, width), std::min(area_height, height)};
}

BoundingBox align_box(double width, double height, double align_h, double align_v, const BoundingBox& area) {
  // (align + 1) / 2 is the share of the free space that goes before the box. With area.x = 10,
  // area.width = 200 and width = 50, alignments -1, 0 and 1 give x = 10, 85 and 160.
  return BoundingBox(area.x + (align_h + 1) * (area.width - width) / 2,
                     area.y + (align_v + 1) * (area.height - height) / 2, width, height);
}

BoundingBox place_logo_box(const CompanyLogoSettings& record, double width, double height, const BoundingBox& area) {
  return align_box(width, height, record.alignH, record.alignV, area);
}
