#include "library/export/ImageExportSpec.h"

#include <cstdint>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/core/VNError_ParseError.h"
#include "library/export/VNError_UnknownImageExportFormat.h"

namespace {

const char* const kDefaultTitleExpr = "{image.title}";

std::string name_of(const std::map<int, std::string>& table, int32_t value) {
  const auto it = table.find(value);
  return it == table.end() ? std::string() : it->second;
}

int32_t value_of(const std::map<int, std::string>& table, const std::string& name, int32_t fallback) {
  for (const auto& entry : table)
    if (name == entry.second) return entry.first;
  return fallback;
}

VNErrorPtr wrong_member(const char* key, const char* expected) {
  return std::make_shared<VNError_ParseError>(std::string("image export options: \"") + key + "\" is not " +
                                              expected);
}

// Typed reads that record the first problem instead of throwing.
struct PrefsReader {
  const nlohmann::json& form;
  VNErrorPtr problem;

  const nlohmann::json* find(const char* key) {
    const auto it = form.find(key);
    return it == form.end() ? nullptr : &*it;
  }
  void note(VNErrorPtr error) {
    if (!problem) problem = std::move(error);
  }
  void read_int(const char* key, int32_t& out) {
    const nlohmann::json* v = find(key);
    if (!v) return;
    if (v->is_number_unsigned()) {
      if (v->get<uint64_t>() <= INT32_MAX) out = static_cast<int32_t>(v->get<uint64_t>());
      else note(wrong_member(key, "a whole number in range"));
    } else if (v->is_number_integer() && v->get<int64_t>() >= INT32_MIN && v->get<int64_t>() <= INT32_MAX) {
      out = static_cast<int32_t>(v->get<int64_t>());
    } else
      note(wrong_member(key, "a whole number"));
  }
  void read_bool(const char* key, bool& out, std::optional<bool> missing = std::nullopt) {
    const nlohmann::json* v = find(key);
    if (!v) {
      if (missing) out = *missing;
      return;
    }
    if (v->is_boolean()) out = v->get<bool>();
    else note(wrong_member(key, "true or false"));
  }
  void read_string(const char* key, std::string& out) {
    const nlohmann::json* v = find(key);
    if (!v) return;
    if (v->is_string()) out = v->get<std::string>();
    else note(wrong_member(key, "a string"));
  }
};

}  // namespace

const std::map<int, std::string>& ImageExportSpec::canvas_size_mode_names() {
  static const std::map<int, std::string> names = {
      {0, "original"}, {1, "suggested"}, {2, "custom"}, {3, "customfit"}, {4, "customfit-expand"}};
  return names;
}

const std::map<int, std::string>& ImageExportSpec::image_fit_mode_names() {
  static const std::map<int, std::string> names = {{0, "fit"}, {1, "fill"}, {2, "geometricMean"}};
  return names;
}

std::string ImageExportSpec::canvas_size_mode_name(int32_t mode) { return name_of(canvas_size_mode_names(), mode); }

int32_t ImageExportSpec::canvas_size_mode_from_name(const std::string& name, int32_t fallback) {
  return value_of(canvas_size_mode_names(), name, fallback);
}

std::string ImageExportSpec::image_fit_mode_name(int32_t mode) { return name_of(image_fit_mode_names(), mode); }

int32_t ImageExportSpec::image_fit_mode_from_name(const std::string& name, int32_t fallback) {
  return value_of(image_fit_mode_names(), name, fallback);
}

nlohmann::json ImageExportSpec::to_prefs_json() const {
  nlohmann::json form = nlohmann::json::object();
  form["image-format"] = mime_type;
  form["image-quality"] = image_quality;
  form["canvas-size-mode"] = canvas_size_mode_name(canvas_size_mode);
  form["custom-canvas-size-width"] = custom_canvas_width;
  form["custom-canvas-size-height"] = custom_canvas_height;
  form["show-title"] = show_title;
  form["show-company-logo"] = show_company_logo;
  if (text_overlay_expr != kDefaultTitleExpr) form["text-overlay-expr"] = text_overlay_expr;
  form["hide-all-measurement-labels"] = hide_all_measurement_labels;
  return form;
}

VNResult<void> ImageExportSpec::from_prefs_json(const nlohmann::json& value) {
  if (!value.is_object()) return VNResult<void>(wrong_member("[root]", "an object"));
  PrefsReader reader{value, nullptr};
  VNErrorPtr format_error;
  if (const nlohmann::json* format = reader.find("image-format")) {
    if (!format->is_string()) {
      reader.note(wrong_member("image-format", "a string"));
      mime_type = "image/jpeg";
    } else {
      mime_type = format->get<std::string>();
      if (mime_type != "image/jpeg" && mime_type != "image/png") {
        format_error = std::make_shared<VNError_UnknownImageExportFormat>(mime_type);
        mime_type = "image/jpeg";
      }
    }
  } else {
    mime_type = "image/jpeg";
  }
  reader.read_int("image-quality", image_quality);
  const nlohmann::json* mode = reader.find("canvas-size-mode");
  const int32_t mode_fallback = static_cast<int32_t>(CanvasSizeMode::CustomFitExpand);
  canvas_size_mode = mode && mode->is_string() ? canvas_size_mode_from_name(mode->get<std::string>(), mode_fallback)
                                               : mode_fallback;
  reader.read_int("custom-canvas-size-width", custom_canvas_width);
  reader.read_int("custom-canvas-size-height", custom_canvas_height);
  reader.read_bool("show-title", show_title);
  reader.read_bool("show-company-logo", show_company_logo, true);
  reader.read_string("text-overlay-expr", text_overlay_expr);
  reader.read_bool("hide-all-measurement-labels", hide_all_measurement_labels, false);
  if (format_error) return VNResult<void>(format_error);
  if (reader.problem) return VNResult<void>(reader.problem);
  return VNResult<void>();
}

bool ImageExportSpec::operator==(const ImageExportSpec& o) const {
  return mime_type == o.mime_type && image_quality == o.image_quality && image_fit_mode == o.image_fit_mode &&
         canvas_size_mode == o.canvas_size_mode && custom_canvas_width == o.custom_canvas_width &&
         custom_canvas_height == o.custom_canvas_height && background_color == o.background_color &&
         msaa_samples == o.msaa_samples && supersampling_factor == o.supersampling_factor &&
         show_title == o.show_title && text_overlay_expr == o.text_overlay_expr &&
         show_company_logo == o.show_company_logo && hide_all_measurement_labels == o.hide_all_measurement_labels;
}
