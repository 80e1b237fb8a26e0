#pragma once
// What an exported annotated image looks like, as the user chose it: format
// and quality, how the output size is found, the title overlay, the company
// logo and the measurement labels. A plain value; the preferences keep two of
// them in their JSON form.

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"

// How the output size of an export is found.
enum class CanvasSizeMode : int32_t {
  Original = 0,         // the bundle's image size
  Suggested = 1,        // the bundle's suggested size
  Custom = 2,           // the custom canvas size as it is
  CustomFit = 3,        // the image size fitted into the custom canvas, never enlarged
  CustomFitExpand = 4,  // the image size fitted into the custom canvas, enlarged as needed
};

// How the image content is scaled into the output canvas.
enum class ImageFitMode : int32_t {
  Fit = 0,            // all content visible
  Fill = 1,           // the canvas covered
  GeometricMean = 2,  // between the two
};

class ImageExportSpec {
 public:
  std::string mime_type = "image/jpeg";  // "image/jpeg" or "image/png"
  int32_t image_quality = 85;            // encoder quality
  int32_t image_fit_mode = static_cast<int32_t>(ImageFitMode::Fill);      // an ImageFitMode value
  int32_t canvas_size_mode = static_cast<int32_t>(CanvasSizeMode::Original);  // a CanvasSizeMode value
  int32_t custom_canvas_width = 1920;    // pixels, for the custom modes
  int32_t custom_canvas_height = 1080;   // pixels, for the custom modes
  uint32_t background_color = 0xFFFFFFFF;  // red in the lowest byte, then green, blue; the top byte is not read
  int32_t msaa_samples = 1;              // sample count of the off-screen framebuffer
  int32_t supersampling_factor = 2;      // above 1: drawn larger, halved once
  bool show_title = false;               // draw the title overlay
  std::string text_overlay_expr = "{image.title}";  // script expression of the title
  bool show_company_logo = true;         // draw the company logo
  bool hide_all_measurement_labels = false;  // render without value labels

  // The preferences form as a JSON object.
  nlohmann::json to_prefs_json() const;
  // Reads the preferences form into this spec; absent members keep their
  // values. An unknown format gives VNError_UnknownImageExportFormat (the
  // format becomes "image/jpeg", the other members are still read); a value
  // that is no object, or members of the wrong JSON type, give a
  // VNError_ParseError naming the member. Never throws.
  VNResult<void> from_prefs_json(const nlohmann::json& value);

  // Field by field.
  bool operator==(const ImageExportSpec& o) const;
  bool operator!=(const ImageExportSpec& o) const { return !(*this == o); }

  // Value to name of every canvas size mode, and of every fit mode.
  static const std::map<int, std::string>& canvas_size_mode_names();
  static const std::map<int, std::string>& image_fit_mode_names();
  // The name of a canvas size mode; "" for a value without one.
  static std::string canvas_size_mode_name(int32_t mode);
  // The mode of name; fallback when no name matches.
  static int32_t canvas_size_mode_from_name(const std::string& name, int32_t fallback);
  // The name of a fit mode; "" for a value without one.
  static std::string image_fit_mode_name(int32_t mode);
  // The fit mode of name; fallback when no name matches.
  static int32_t image_fit_mode_from_name(const std::string& name, int32_t fallback);
};
