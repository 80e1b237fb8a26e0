#include "editcore/document/ImageSettings.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/VNError_ParseError.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "base/json/JsonParser.h"
#include "base/platform/AppDirectories.h"
#include "editcore/fileformat/CoreVersion.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/document/VNError_ImageSettings_CannotLoad.h"
#include "editcore/document/VNError_ImageSettings_CannotSave.h"
#include "editcore/element/GElement.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/LabelType.h"

namespace {
const char* const kDefaultsFileName = "image-settings.dat";

// Chooses the label's template again, rebuilds its second value and its text.
void refresh(Label_Dimension& label) {
  label.update_template();
  label.update_second_dimension(label.get_dimension(0));
  label.update_text(-1);
}

}  // namespace

void ImageSettings::set_mode(int32_t mode) {
  switch (mode) {
    case ImageSettingsMode_None:
      enable_scaling = false;
      enable_alternative_length_units = enable_alternative_area_units = enable_alternative_angle_units = false;
      break;
    case ImageSettingsMode_ModelScale:
      enable_scaling = true;
      enable_alternative_length_units = enable_alternative_area_units = enable_alternative_angle_units = false;
      break;
    case ImageSettingsMode_AlternativeUnit:
      enable_scaling = false;
      enable_alternative_length_units = enable_alternative_area_units = true;
      enable_alternative_angle_units = false;
      break;
    default:
      break;
  }
}

int32_t ImageSettings::get_mode() const {
  int32_t mode = ImageSettingsMode_None;
  bool consistent = true;
  if (enable_scaling) {
    mode = ImageSettingsMode_ModelScale;
    consistent = !enable_alternative_length_units && !enable_alternative_area_units && !enable_alternative_angle_units;
  } else if (enable_alternative_length_units) {
    mode = ImageSettingsMode_AlternativeUnit;
    consistent = enable_alternative_area_units && !enable_alternative_angle_units;
  } else {
    consistent = !enable_alternative_area_units && !enable_alternative_angle_units;
  }
  if (!consistent) crash_log_message("ImageSettings::get_mode", describe_mode());
  return mode;
}

std::string ImageSettings::describe_mode() const {
  return std::string(enable_scaling ? "scaling" : "-") + (enable_alternative_length_units ? "lengths" : "-") +
         (enable_alternative_area_units ? "areas" : "-") + (enable_alternative_angle_units ? "angles" : "-");
}

void ImageSettings::set_dual_label_units_based_on_length_template(uint8_t t) {
  const auto length_template = static_cast<DimensionTemplate>(t);
  alternative_dimformat.LengthTemplate = length_template;
  switch (length_template) {
    case DimensionTemplate::LengthDecimalMetric:
      alternative_dimformat.AreaTemplate = DimensionTemplate::AreaDecimalMetric;
      break;
    case DimensionTemplate::LengthDecimalImperial:
    case DimensionTemplate::LengthImperialFractionalInches:
    case DimensionTemplate::LengthImperialInterleaved:
      alternative_dimformat.AreaTemplate = DimensionTemplate::AreaDecimalImperial;
      break;
    default:
      alternative_dimformat.AreaTemplate = DimensionTemplate::AreaDecimalMetric;
      crash_log_message("warn ImageSettings::set_dual_label_units_based_on_length_template", "invalid template");
      break;
  }
}

void ImageSettings::apply_to_element(const std::shared_ptr<GElement>& element) const {
  if (!element) return;
  if (!element->is_reference()) {
    // Length types include their sub-types (edges, radii, sides ...); each label once.
    std::vector<std::shared_ptr<Label_Dimension>> labels;
    std::set<const Label_Dimension*> seen;
    for (LabelType type : {label_types().length, label_types().area}) {
      for (const std::shared_ptr<Label>& label : element->get_labels(type, true)) {
        auto dimension_label = std::dynamic_pointer_cast<Label_Dimension>(label);
        if (dimension_label && seen.insert(dimension_label.get()).second) labels.push_back(dimension_label);
      }
    }
    for (const std::shared_ptr<Label_Dimension>& label : labels) {
      const std::shared_ptr<Dimension> value = label->get_dimension(0);
      const UnitClass unit_class = value ? value->get_unit_class() : UnitClass::Undefined;
      const bool length = unit_class == UnitClass::Length;
      const bool area = unit_class == UnitClass::Area;
      if (enable_scaling && (length || area)) {
        label->dual_label_mode = Label_Dimension::DualLabelMode_Scale;
        label->scaling_factor = scaling_factor;
        refresh(*label);
      } else if (!enable_scaling && ((enable_alternative_length_units && length) || (enable_alternative_area_units && area))) {
        label->dual_label_mode = Label_Dimension::DualLabelMode_Units;
        refresh(*label);
        label->set_alternative_dimformat(alternative_dimformat);
      } else if (label->dual_label_mode != Label_Dimension::DualLabelMode_MultiMeasurement) {
        label->dual_label_mode = Label_Dimension::DualLabelMode_Off;
        refresh(*label);
      }
    }
  }
  element->set_line_width(line_base_width);
  element->set_font_base_size(font_base_size);
}

namespace {

// A size no float holds would draw new elements infinitely wide, and JSON
// has no text for it.
bool is_usable_base_size(double size) {
  return std::isfinite(size) && size > 0 && size <= std::numeric_limits<float>::max();
}

// Reads a base size into size; one out of range counts as not set.
bool read_base_size(JsonParser& parser, const char* name, float& size) {
  double value = size;
  if (!parser.read(value, name)) return false;
  if (!is_usable_base_size(value)) return false;
  size = static_cast<float>(value);
  return true;
}

}  // namespace

nlohmann::json ImageSettings::to_json(FileVersionInfo& /*version*/) const {
  nlohmann::json j = unknown_members ? *unknown_members : nlohmann::json::object();
  if (is_usable_base_size(line_base_width)) j["line-base-width"] = line_base_width;
  if (is_usable_base_size(font_base_size)) j["font-base-size"] = font_base_size;
  const bool any_alternative =
      enable_alternative_length_units || enable_alternative_area_units || enable_alternative_angle_units;
  if (enable_scaling || any_alternative) {
    nlohmann::json dual = nlohmann::json::object();
    if (enable_scaling) {
      dual["enable-scaling"] = true;
      dual["scaling-factor"] = scaling_factor;
    }
    if (enable_alternative_length_units) dual["enable-alternative-length-units"] = true;
    if (enable_alternative_area_units) dual["enable-alternative-area-units"] = true;
    if (enable_alternative_angle_units) dual["enable-alternative-angle-units"] = true;
    if (any_alternative) dual["alternative-dimformat"] = alternative_dimformat.writeJson();
    j["dual-label"] = std::move(dual);
  }
  return j;
}

void ImageSettings::from_json(JsonParser& parser) {
  unknown_members.reset();
  if (parser.current_node().is_object()) {
    auto unknown = std::make_shared<nlohmann::json>(nlohmann::json::object());
    for (const auto& [key, value] : parser.current_node().items())
      if (key != "dual-label" && key != "line-base-width" && key != "font-base-size") (*unknown)[key] = value;
    if (!unknown->empty()) unknown_members = std::move(unknown);
  }
  if (JsonParserScopePtr dual = parser.enter_optional("dual-label")) {
    if (parser.has_member("enable-scaling")) parser.read(enable_scaling, "enable-scaling");
    if (enable_scaling) {
      double factor = scaling_factor;
      parser.read(factor, "scaling-factor", 1.0);
      // A model scale of 0 (or one that is no number) would make every second value infinite.
      if (std::isfinite(factor) && factor > 0) {
        scaling_factor = factor;
      } else {
        crash_log_message("warn ImageSettings", "scaling factor is no positive number");
        parser.add_error_detail(std::make_shared<VNError_ParseError>("scaling-factor is no positive number"));
      }
    }
    parser.read(enable_alternative_length_units, "enable-alternative-length-units");
    parser.read(enable_alternative_area_units, "enable-alternative-area-units");
    parser.read(enable_alternative_angle_units, "enable-alternative-angle-units");
    if (enable_alternative_length_units || enable_alternative_area_units || enable_alternative_angle_units) {
      if (JsonParserScopePtr format = parser.enter("alternative-dimformat")) alternative_dimformat.readJson(parser);
    }
  }
  line_base_width_loaded = read_base_size(parser, "line-base-width", line_base_width);
  font_base_size_loaded = read_base_size(parser, "font-base-size", font_base_size);
}

void ImageSettings::read_member(JsonParser& parser) {
  if (JsonParserScopePtr member = parser.enter_optional("image-settings")) from_json(parser);
}

Path ImageSettings::defaults_path() {
  AppDirectories* directories = AppDirectories::get_instance();
  return directories ? Path(directories->get_settings_directory()) / kDefaultsFileName : Path(kDefaultsFileName);
}

VNResult<void> ImageSettings::save_defaults() const {
  FileVersionInfo version;
  const std::string text = to_json(version).dump();
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(text, 1);
  if (!bytes.ok()) return VNError_ImageSettings_CannotSave::with_cause(bytes.get_error());
  // Replaced whole: a crash or a concurrent reader never sees half a file.
  // The settings folder is the program's own.
  VNResult<void> written = write_with_backup(defaults_path(), bytes.value(), TemporarySweep::whole_directory);
  if (!written.ok()) return VNError_ImageSettings_CannotSave::with_cause(written.get_error());
  return {};
}

VNResult<void> ImageSettings::load_defaults() {
  const Path path = defaults_path();
  if (!file_exists(path) && !file_exists(backup_path_of(path)))
    return VNError_ImageSettings_CannotLoad::with_cause(
        std::make_shared<VNError_Files_FileDoesNotExist>(path.to_string()));
  // A file that does not decode (cut short by a crash) falls back to the
  // backup an older version may have left beside it.
  auto decodes = [](const std::vector<uint8_t>& content) -> VNErrorPtr {
    return StoredTextCodec::decode(content).get_error();
  };
  VNResult<std::vector<uint8_t>> bytes = read_file_with_backup_fallback(path, decodes);
  if (!bytes.ok()) return VNError_ImageSettings_CannotLoad::with_cause(bytes.get_error());
  VNResult<std::string> text = StoredTextCodec::decode(bytes.value());
  if (!text.ok()) return VNError_ImageSettings_CannotLoad::with_cause(text.get_error());
  JsonParser parser(text.value());
  if (parser.depth() > 0 && !parser.current_node().is_object()) {
    parser.add_error(JsonParser::kind_wrong_type);
  } else {
    from_json(parser);
  }
  if (VNErrorPtr error = parser.get_error()) return error;
  return {};
}

void ImageSettings::derive_missing_base_sizes(const std::vector<std::shared_ptr<GElement>>& elements) {
  if (line_base_width_loaded && font_base_size_loaded) return;
  double line_sum = 0;
  double font_sum = 0;
  int lines = 0;
  int fonts = 0;
  for (const auto& element : elements) {
    if (element->has_line_width()) {
      line_sum += element->get_line_width();
      ++lines;
    }
    if (element->has_font()) {
      font_sum += element->get_font_base_size();
      ++fonts;
    }
  }
  if (!line_base_width_loaded && lines > 0) line_base_width = static_cast<float>(line_sum / lines);
  if (!font_base_size_loaded && fonts > 0) font_base_size = static_cast<float>(font_sum / fonts);
}
