#pragma once
// A text box's snapshot for a render worker: every value the layout reads,
// copied under the element mutex, and the results the worker hands back.

#include <memory>
#include <string>
#include <vector>

#include "editcore/element/GElementRenderData.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/graphics/TextStyle.h"
#include "editcore/graphics/text/TextLayout.h"

class ClipperDrawData;

class GTextRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;

  // ------------------------------------------------------------ snapshot
  std::vector<GText::ArrowGeometry> arrows;
  float angle = 0;
  GPoint center;
  float left_border = 0;
  float right_border = 0;
  double border_size = 0;       // margin between frame and text
  double stroke_width = 0;      // line width × magnification
  double outline_width = 0;
  bool show_border = true;
  bool show_arrows = true;
  bool fill_background = false;
  int selected_arrow = -1;
  std::string text;             // what is laid out: the text, the tag text or the placeholder
  bool text_is_stored = true;   // text is the box's own text (else shown centred)
  GText::Alignment alignment = GText::align_center;
  TextStyle style;
  bool has_image = false;
  double image_ratio = 0;       // width to height as shown; 0 without a usable size

  // ------------------------------------------------------------ results
  TextLayout text_layout;
  BoundingBox layout_rect{0, 0, -1, -1};
  std::vector<GText::ArrowLine> arrow_lines;
  std::shared_ptr<ClipperDrawData> polygon_draw_data;
};
