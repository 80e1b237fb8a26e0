// GFreehand: each stroke becomes two polygon parts, the dashed stroke (2k)
// and its contrast outline (2k + 1); colours are applied when drawing, so a
// colour or selection change needs no new render.

#include <clipper.hpp>

#include "base/core/CrashLogContext.h"
#include "editcore/element/ElementHost.h"
#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/elements/freehand/GFreehandRenderData.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"

namespace {

// What a render needs of one stroke.
struct FreehandRenderStroke {
  std::vector<GPoint> polyline;
  double line_width;
  double outline_width;
  LinePattern line_pattern;
  ElementColor color;
};

// Clears the top byte, the alpha, so that draw() can put 0x80 there, about half opacity.
constexpr uint32_t kHalfOpacityMask = 0x00ffffffu;

}  // namespace

void GFreehand::needs_redraw() {
  GElement::needs_redraw();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Read after the base call. draw() takes the polygons as current only while the taken counter
  // equals this value.
  drawn_change_counter_ = get_change_counter();
}

std::shared_ptr<GElementRenderData> GFreehand::create_render_data() {
  // The counter is fixed before the strokes are copied, so a change made during the render leaves
  // the finished result marked as older.
  return std::make_shared<GFreehandRenderData>(get_change_counter(), true);
}

// Works in three steps: copy the strokes under the mutex, build the polygons without it, then swap
// the result in under it. The slow clipping thus never blocks other users of the element, and
// draw() sees either the old pair of polygons and colours or the new one.
void GFreehand::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool quick) {
  if (!data) return;
  CrashLogContext context("GFreehand");
  std::vector<FreehandRenderStroke> strokes;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    strokes.reserve(strokes_.size());
    for (const Stroke& s : strokes_)
      strokes.push_back({s.polyline, s.line_width, s.outline_width, s.line_pattern, s.color});
  }
  std::shared_ptr<ClipperDrawData> draw_data = graphics.createPolygonDrawData();
  std::vector<RenderedColor> colors;
  for (size_t k = 0; k < strokes.size(); ++k) {
    const FreehandRenderStroke& s = strokes[k];
    const int32_t part = static_cast<int32_t>(2 * k);
    if (draw_data) {
      // A quick pass drops the line pattern and, below, the outline width, which saves most of the
      // polygon work.
      const ClipperLib::Paths polygons =
          LinePattern::apply(s.polyline, quick ? LinePattern() : s.line_pattern, true, true, s.line_width);
      draw_data->setPolygonsWithBorder(polygons, part, part + 1, "GFreehand", 1, quick ? 0.0 : s.outline_width);
    }
    // Only the stroke part is listed, not its outline: the third stroke, k = 2, adds part 4 and
    // leaves out part 5.
    colors.push_back({part, s.color});
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  draw_data_ = std::move(draw_data);
  rendered_colors_ = std::move(colors);
  // A quick pass leaves the element unrendered until the full pass ends.
  if (!quick) set_taken_counter(data->change_counter);
}

void GFreehand::draw(EditCoreGraphics& /*graphics*/, uint64_t flags) {
  ElementHost* host = get_edit_core();
  const bool active = is_active();
  // The document's display modes, asked before the element mutex is taken.
  const bool outlines = !host || host->shows_alternative_unit_label(flags, active);
  const bool strokes = !host || host->shows_primary_unit_label(flags, active);
  const bool pending_strokes = !host || host->shows_primary_unit_label(flags, false);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!draw_data_) return;
  // Equal counters mean that strokes_ still has the order the parts were built from, so an index
  // gives its part. Unselected strokes come first and selected ones on top, with the outlines
  // below the strokes in both rounds. For i = 1 the outline is part 3 and the stroke part 2.
  if (get_taken_counter() == drawn_change_counter_) {
    for (int r = 0; r < 2; ++r) {
      const bool selected = r == 1;
      for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0 ? !outlines : !strokes) continue;
        for (size_t i = 0; i < strokes_.size(); ++i) {
          const Stroke& s = strokes_[i];
          if (s.selected != selected) continue;
          const int32_t part = static_cast<int32_t>(2 * i) + (pass == 0 ? 1 : 0);
          draw_data_->setLayerColor(part, s.color.to_rgba(pass == 0, flags, s.selected && active));
          draw_data_->drawLayer(part);
        }
      }
    }
    return;
  }
  if (!pending_strokes) return;
  // The strokes may have changed since the parts were built, so the colours saved with the parts
  // are used here and not strokes_.
  for (const RenderedColor& c : rendered_colors_) {
    const uint32_t rgba = (c.color.to_rgba(false, flags, active) & kHalfOpacityMask) | 0x80000000u;
    draw_data_->setLayerColor(c.part, rgba);
    draw_data_->drawLayer(c.part);
  }
}

std::shared_ptr<ClipperDrawData> GFreehand::get_draw_data() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A later render stores a new object, so a caller's pointer keeps the older polygons alive.
  return draw_data_;
}

std::vector<GFreehand::RenderedColor> GFreehand::get_rendered_colors() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return rendered_colors_;
}
