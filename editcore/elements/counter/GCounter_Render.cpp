// GCounter: the mark's polygons on the render workers, and drawing.

#include <cmath>
#include <string>
#include <vector>

#include <clipper.hpp>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "base/core/SinglePrecision.h"
#include "editcore/element/ElementHost.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/counter/GCounterRenderData.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/FontManager.h"
#include "editcore/graphics/TextStyle.h"
#include "editcore/units/OutlineWidths.h"

namespace {

// A round join of at most about this many points per full turn, whatever the
// stroke width: beyond a stroke of some thousand image units the fixed arc
// tolerance would give millions of points.
constexpr double kMaxJoinPointsPerTurn = 1000.0;
constexpr double kBaseArcTolerance = 40.0;

// The shape's path around the centre as offsets; empty for an unknown shape.
std::vector<GPoint> counter_shape_offsets(int32_t shape, float s, float h) {
  // s is the mark's size and h half the line width. Except for the dot, h is added to the
  // dimensions so that the stroke, centred on this path, grows outwards instead of covering the
  // number. Circle with s = 20 and h = 2: radius 18, stroke from 16 to 20.
  std::vector<GPoint> out;
  const auto add = [&out](float x, float y) { out.emplace_back(double(x), double(y)); };
  switch (shape) {
    case 0: {
      const float r = 0.8f * s + h;
      for (int k = 0; k < 50; ++k) {
        const float a = float(k * 2.0 * M_PI / 50.0);
        add(r * std::cos(a), r * std::sin(a));
      }
      break;
    }
    case 1: {
      const float a = 0.8f * s + h;
      add(-a, -a);
      add(a, -a);
      add(a, a);
      add(-a, a);
      break;
    }
    case 2:
    case 3: {
      // An equilateral triangle around its centroid: R is half the base, k (about the square root
      // of 3) times R the height, split into two thirds towards the tip (H2) and one third towards
      // the base (H1). With s = 10 and h = 0, H2 is 11.55 and H1 5.77. The k * h in R moves each
      // side outwards by h.
      const float k = 1.7321f;
      const float R = s + k * h;
      const float H2 = (k * R + k * R) / 3.0f;
      const float H1 = k * R - H2;
      const float up = shape == 2 ? 1.0f : -1.0f;
      add(0, -up * H2);
      add(R, up * H1);
      add(-R, up * H1);
      break;
    }
    case 4: {
      // The dot ignores h, so the line width has no effect on it.
      const float r = 0.5f * s;
      for (int k = 0; k < 24; ++k) {
        const float a = float(k * 2.0 * M_PI / 24.0);
        add(r * std::cos(a), r * std::sin(a));
      }
      break;
    }
    case 5: {
      const float r = 0.9f * s + h;
      // Corners are 72 degrees apart, starting at the top, because y grows downwards.
      for (const double deg : {-90.0, -18.0, 54.0, 126.0, 198.0}) {
        const double t = deg * M_PI / 180.0;
        add(float(r * std::cos(t)), float(r * std::sin(t)));
      }
      break;
    }
    case 6: {
      // Inner and outer corners alternate every 36 degrees, starting with an inner one at the
      // bottom; i = 5 gives 270 degrees, an outer tip pointing straight up.
      const float ri = 0.7f * s + h;
      const float ro = 1.5f * s + h;
      for (int i = 0; i < 10; ++i) {
        const double t = (90.0 + 36.0 * i) * M_PI / 180.0;
        const float r = i % 2 == 0 ? ri : ro;
        add(float(r * std::cos(t)), float(r * std::sin(t)));
      }
      break;
    }
    default: break;
  }
  return out;
}

}  // namespace

// Turns the shape's offsets into an integer Clipper path, widens that path into the stroke and
// stores the parts. It uses no member state, so a render worker can call it with snapshot values.
// Each early return comes before the first part is set, leaving target as it was passed in.
void GCounter::render_symbol(std::shared_ptr<ClipperDrawData>& target, int32_t base, int32_t shape,
                             double outline_width, double cx, double cy, float size, float line_width) {
  if (!target) return;
  // Damaged sizes, widths or positions give an empty mark, not undefined
  // conversions or clipper exceptions.
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(size) || !std::isfinite(line_width) ||
      !std::isfinite(outline_width))
    return;
  const float h = line_width * 0.5f;
  const std::vector<GPoint> offsets = counter_shape_offsets(shape, size, h);
  if (offsets.empty()) return;
  // How far stroke and border can extend beyond the path. Each point is also tested pushed out by
  // this much: x = 100 with h = 2 and a border of 1 is tested as 103, so the offsetting further
  // down stays in range too.
  const double reach = std::fabs(double(h)) + std::fabs(outline_width);
  ClipperLib::Path path;
  for (const GPoint& o : offsets) {
    const GPoint p(cx + o.x, cy + o.y);
    ClipperLib::IntPoint q, unused;
    if (!ClipperDrawData::to_clipper(p, q) ||
        !ClipperDrawData::to_clipper(GPoint(std::fabs(p.x) + reach, std::fabs(p.y) + reach), unused))
      return;
    path.push_back(q);
  }
  const ClipperLib::Paths inside{path};
  // The dot has no separate stroke: its filled inside takes the stroke's part, and base + 2 gets
  // nothing.
  if (shape == kDot) {
    target->setPolygonsWithBorder(inside, base, base + 1, "GCounter", 1, outline_width);
    return;
  }
  // Half the line width in Clipper units; a closed line is offset to both sides, which gives the
  // full width.
  const double delta = widen_single(h * float(ClipperDrawData::kScale));
  // Clipper uses about pi / acos(1 - tolerance / delta) points per turn. The fixed 40 wins up to a
  // delta of roughly 8.1 million units; beyond that the tolerance grows with delta and the count
  // stays just under 1000.
  const double tolerance =
      std::max(kBaseArcTolerance, std::fabs(delta) * (1.0 - std::cos(M_PI / kMaxJoinPointsPerTurn)) * 1.001);
  ClipperLib::ClipperOffset offsetter(2.0, 0.25);
  offsetter.ArcTolerance = tolerance;
  offsetter.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedLine);
  ClipperLib::Paths stroke;
  offsetter.Execute(stroke, delta);
  target->setPolygons(inside, base + 2, "GCounter-bkg");
  target->setPolygonsWithBorder(stroke, base, base + 1, "GCounter", 1, outline_width);
}

void GCounter::render_symbol(std::shared_ptr<ClipperDrawData>& target, int32_t base, double cx, double cy,
                             float size, float line_width) const {
  int32_t shape = 0;
  double outline = 0;
  {
    // Only the copy needs the mutex; the polygons are built without it.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    shape = shape_;
    outline = outline_width_;
  }
  render_symbol(target, base, shape, outline, cx, cy, size, line_width);
}

void GCounter::draw_symbol(std::shared_ptr<ClipperDrawData>& target, int32_t base, bool with_background) const {
  if (!target) return;
  ElementColor color;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    color = color_;
  }
  // Later layers cover earlier ones, so the fill goes first and the contrast border last. Fill and
  // border share the contrast colour, and the active look is never used here.
  if (with_background) {
    target->setLayerColor(base + 2, color.to_rgba(true, 0, false));
    target->drawLayer(base + 2);
  }
  target->setLayerColor(base, color.to_rgba(false, 0, false));
  target->drawLayer(base);
  target->setLayerColor(base + 1, color.to_rgba(true, 0, false));
  target->drawLayer(base + 1);
}

std::shared_ptr<ClipperDrawData> GCounter::get_draw_data() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return draw_data_;
}

std::shared_ptr<GElementRenderData> GCounter::create_render_data() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int32_t counter = get_change_counter();
  // Against what was taken back: an earlier snapshot may be superseded unrendered.
  auto data = std::make_shared<GCounterRenderData>(counter, counter != get_taken_counter());
  // Marks this change as handed out, so has_changed_since_render stays false until the next
  // change, even while the worker is still busy.
  snapshot_counter_ = counter;
  data->position = position_;
  data->shape = shape_;
  data->outline_width = outline_width_;
  data->stroke_width = float(line_width_ * line_width_magnification_);
  data->size = float(font_base_size_ * font_magnification_);
  return data;
}

bool GCounter::has_changed_since_render() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return get_change_counter() != snapshot_counter_;
}

void GCounter::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool /*flag*/) {
  auto* snap = dynamic_cast<GCounterRenderData*>(data.get());
  if (!snap || !snap->changed) return;
  CrashLogContext context("GCounters");
  std::shared_ptr<ClipperDrawData> target = graphics.createPolygonDrawData();
  try {
    render_symbol(target, kOwnBasePart, snap->shape, snap->outline_width, snap->position.x, snap->position.y,
                  snap->size, snap->stroke_width);
    // Reached only when no exception was thrown. A mark refused for its numbers still gets here
    // and replaces the old picture with empty parts.
    snap->draw_data = target;
  } catch (const ClipperLib::clipperException& e) {
    // The previous picture stays.
    crash_log_message("GCounter", std::string("clipper: ") + e.what());
  }
}

void GCounter::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  auto* snap = dynamic_cast<GCounterRenderData*>(data.get());
  if (!snap || !snap->changed) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Recorded for a failed build as well, so the same change is not built again; the next change
  // brings a new attempt.
  set_taken_counter(snap->change_counter);
  if (!snap->draw_data) return;
  draw_data_ = snap->draw_data;
  // Kept together with the parts, so the number is drawn where the polygons are even if position_
  // has moved on.
  display_position_ = snap->position;
}

// Polygons and their position come from the last taken render, while colours, draw mode, number
// and font size are read live; a new number or colour therefore shows without new polygons.
void GCounter::draw(EditCoreGraphics& graphics, uint64_t flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!draw_data_) return;
  const bool active = is_active();
  ElementHost* host = get_edit_core();
  // The first query governs fill and stroke, the second the contrast border; without a host both
  // are drawn.
  if (!host || host->shows_primary_unit_label(flags, active)) {
    if (draw_mode_ == kModeFilledBkgColor) {
      draw_data_->setLayerColor(kOwnBasePart + 2, color_.to_rgba(true, flags, false));
      draw_data_->drawLayer(kOwnBasePart + 2);
    }
    draw_data_->setLayerColor(kOwnBasePart, color_.to_rgba(false, flags, active));
    draw_data_->drawLayer(kOwnBasePart);
  }
  if (!host || host->shows_alternative_unit_label(flags, active)) {
    draw_data_->setLayerColor(kOwnBasePart + 1, color_.to_rgba(true, flags, active));
    draw_data_->drawLayer(kOwnBasePart + 1);
  }
  if (shape_ == kDot) return;
  const std::shared_ptr<FontManager> fonts = graphics.getFontManager();
  if (!fonts) return;
  const std::string text = std::to_string(number_);
  // Takes one byte of a colour with alpha in the top byte and scales it to 0..1: 0x80 becomes 128
  // / 255, about 0.502.
  const auto channel = [](uint32_t argb, int shift) { return double(float((argb >> shift) & 0xFFu) / 255.0f); };
  const uint32_t fill = color_.to_rgba(false, flags, active);
  const uint32_t outline = color_.to_rgba(true, flags, active);
  TextStyle style;
  style.size = font_base_size_ * font_magnification_;
  style.outline_width = outline_width_for_text(font_base_size_, font_magnification_);
  style.text_red = channel(fill, 16);
  style.text_green = channel(fill, 8);
  style.text_blue = channel(fill, 0);
  style.text_alpha = channel(fill, 24);
  style.outline_red = channel(outline, 16);
  style.outline_green = channel(outline, 8);
  style.outline_blue = channel(outline, 0);
  style.outline_alpha = channel(outline, 24);
  const BoundingBox box = fonts->getBoundingBox(&graphics, text.c_str(), style, nullptr);
  // Puts the middle of the text box on the mark's centre. With box.x = 1, width 10 and centre 100
  // the text starts at 94 and covers 95 to 105. Vertically, a box.y of -14 puts the origin 7 below
  // the centre.
  fonts->renderString(&graphics, text.c_str(), style, 1, display_position_.x - (box.x + box.width * 0.5),
                      display_position_.y - box.y * 0.5, 1.0, 0.0);
}
