#pragma once
// How the pictures of a PDF report are rendered: the fields of an image
// export spec that the report carries to each picture's render request.
// Nothing the user sets changes them.

#include <cstdint>
#include <string>

class PdfImageRenderSettings {
 public:
  std::string mime_type = "image/jpeg";  // format of the rendered picture file
  int32_t image_quality = 85;            // encoder quality
  int32_t image_fit_mode = 1;            // an ImageFitMode value
  int32_t canvas_size_mode = 0;          // a CanvasSizeMode value
  int32_t custom_canvas_width = 1920;    // pixels, for the custom modes
  int32_t custom_canvas_height = 1080;   // pixels, for the custom modes
  int32_t background_color = -1;         // the export spec's background colour bits (white)
  int32_t msaa_samples = 1;              // sample count of the off-screen framebuffer
  int32_t supersampling_factor = 2;      // above 1: drawn larger, halved once
  bool show_title = false;               // draw the title overlay
  std::string text_overlay_expr = "{image.title}";  // script expression of the overlay
  bool show_company_logo = true;         // draw the company logo

  // Field by field.
  bool operator==(const PdfImageRenderSettings& o) const {
    return mime_type == o.mime_type && image_quality == o.image_quality &&
           image_fit_mode == o.image_fit_mode && canvas_size_mode == o.canvas_size_mode &&
           custom_canvas_width == o.custom_canvas_width &&
           custom_canvas_height == o.custom_canvas_height &&
           background_color == o.background_color && msaa_samples == o.msaa_samples &&
           supersampling_factor == o.supersampling_factor && show_title == o.show_title &&
           text_overlay_expr == o.text_overlay_expr && show_company_logo == o.show_company_logo;
  }
  bool operator!=(const PdfImageRenderSettings& o) const { return !(*this == o); }
};
