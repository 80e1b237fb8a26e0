/*
 * Stores a resolved render spec as encoded JSON, reads it back and decides whether two specs
 * describe the same picture. to_json and from_json share their keys, so a key changed in one must
 * change in the other. A cached render is reused only if operator== holds, so a new field that
 * affects the picture belongs in all three.
 */
#include "render/background/RenderSpec.h"

#include <nlohmann/json.hpp>

#include "base/files/StoredTextCodec.h"
#include "base/json/JsonParser.h"

namespace {

// Not in the older form: a ".spec" without it never matches, which costs one render.
const char* const kBackgroundColorKey = "background-color";

}  // namespace

VNResult<std::vector<uint8_t>> RenderSpec::to_json() const {
  nlohmann::json form = nlohmann::json::object();
  form["mime"] = mime_type;
  form["imageQuality"] = image_quality;
  form["customCanvasSize-width"] = custom_canvas_width;
  form["customCanvasSize-height"] = custom_canvas_height;
  form["outputSize-width"] = output_width;
  form["outputSize-height"] = output_height;
  form["msaa-samples"] = msaa_samples;
  form["canvasSizeMode"] = canvas_size_mode_name(canvas_size_mode);
  form["imageFitMode"] = image_fit_mode_name(image_fit_mode);
  form["show-company-logo"] = show_company_logo;
  form["company-logo"] = company_logo.writeJson();
  form["hide-all-measurement-labels"] = hide_all_measurement_labels;
  form["showTitle"] = show_title;
  // from_json reads these two members under the same condition, so a hidden title leaves no
  // required key missing.
  if (show_title) {
    form["title"] = title;
    form["text-overlay-expr"] = text_overlay_expr;
  }
  form[kBackgroundColorKey] = background_color;
  std::string text;
  try {
    text = form.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception&) {
    // A failed dump gives the encoded form of an empty text instead of an error.
    return StoredTextCodec::encode("", 1);
  }
  return StoredTextCodec::encode(text, 1);
}

VNErrorPtr RenderSpec::from_json(const std::vector<uint8_t>& bytes) {
  VNResult<std::string> text = StoredTextCodec::decode(bytes);
  if (!text.ok()) return text.get_error();
  JsonParser parser(text.value());
  parser.read_string(mime_type, "mime", true);
  parser.read_int(image_quality, "imageQuality", true);
  parser.read_int(output_width, "outputSize-width", true);
  parser.read_int(output_height, "outputSize-height", true);
  parser.read_int(msaa_samples, "msaa-samples", false, 1);
  parser.read_int(custom_canvas_width, "customCanvasSize-width");
  parser.read_int(custom_canvas_height, "customCanvasSize-height");
  // Has to be read before the title, since it decides whether a title is expected.
  parser.read_bool(show_title, "showTitle", true);
  if (show_title) {
    parser.read_string(title, "title", true);
    parser.read_string(text_overlay_expr, "text-overlay-expr");
  } else {
    // Drops a title this object may have held before, so the field is empty whenever none is
    // shown.
    title.clear();
  }
  parser.read_bool(show_company_logo, "show-company-logo", false, false);
  if (parser.has_member("company-logo")) (void)company_logo.readJson(parser.current_node()["company-logo"]);
  parser.read_enum(canvas_size_mode, "canvasSizeMode", false, std::optional<int32_t>(0), canvas_size_mode_names());
  parser.read_enum(image_fit_mode, "imageFitMode", false, std::optional<int32_t>(1), image_fit_mode_names());
  parser.read_bool(hide_all_measurement_labels, "hide-all-measurement-labels", false, false);
  // Without the key the colour the render was cleared with is unknown.
  has_background_color_ = parser.has_member(kBackgroundColorKey) &&
                          parser.read_uint32(background_color, kBackgroundColorKey);
  return nullptr;
}

bool RenderSpec::equals(const CachedRenderSpec& other) const {
  const RenderSpec* o = dynamic_cast<const RenderSpec*>(&other);
  return o && *this == *o;
}

// Title and logo settings count only when shown: two specs with hidden titles "A" and "B" can be
// equal. The custom canvas size and the title expression are not compared; the resolved output
// size and title are.
bool RenderSpec::operator==(const RenderSpec& o) const {
  if (mime_type != o.mime_type || image_quality != o.image_quality || output_width != o.output_width ||
      output_height != o.output_height || canvas_size_mode != o.canvas_size_mode ||
      image_fit_mode != o.image_fit_mode)
    return false;
  if (show_title != o.show_title || (show_title && title != o.title)) return false;
  if (show_company_logo != o.show_company_logo || (show_company_logo && !(company_logo == o.company_logo)))
    return false;
  if (msaa_samples != o.msaa_samples || hide_all_measurement_labels != o.hide_all_measurement_labels) return false;
  // The colour shows wherever the image leaves the canvas uncovered.
  return has_background_color_ && o.has_background_color_ && background_color == o.background_color;
}

// The factory makes a new object on each call, so records do not share one spec.
void RenderSpec::install_as_default() {
  CachedRenderSpec::set_default_factory([] { return std::make_shared<RenderSpec>(); });
}
