#pragma once
// How one data bundle is rendered: the export choices resolved for it. The
// render routine reads the multisampling samples, background colour,
// supersampling factor, title flag and expression and the label flag; the
// tasks read the rest.

#include <cstdint>
#include <string>

struct RenderSpec {
  std::string mime_type = "image/jpeg";          // format of the encoded output
  int32_t image_quality = 85;                    // encoder quality (JPEG 1 to 100)
  int32_t image_fit_mode = 1;                    // 0 "fit", 1 "fill", 2 "geometricMean"
  uint32_t background_color = 0xFFFFFFFF;        // red in the lowest byte, then green, blue; the top byte is not read
  int32_t msaa_samples = 1;                      // sample count of the off-screen framebuffer
  int32_t supersampling_factor = 2;              // above 1: drawn larger, halved once
  bool show_title = false;                       // draw the title overlay
  std::string text_overlay_expr = "{image.title}";  // script expression of the title
  bool show_company_logo = true;                 // draw the company logo
  bool hide_all_measurement_labels = false;      // render without value labels
  int32_t output_width = 0;                      // pixels of the output
  int32_t output_height = 0;                     // pixels of the output
};
