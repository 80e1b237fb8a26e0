// The measurement point's label placement around its marker, the marker
// polygons built on the render workers from the snapshot alone, and the
// drawing of marker, tilt letters, magnifier cross and label.

#include <algorithm>
#include <cmath>

#include <clipper.hpp>

#include "base/core/CrashLogContext.h"
#include "base/core/SinglePrecision.h"
#include "base/core/TextLookup.h"
#include "editcore/element/ElementHost.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/elements/measurementpoint/GSinglePointRenderData.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/FontManager.h"
#include "editcore/labels/Label_Dimension.h"

namespace {

// Places the label, turns the marker symbol into polygons and draws both. For the marker,
// create_render_data copies position and style under the lock, renderGraphics builds polygons from
// that copy, take_render_results stores them in the element under the lock, and draw shows the set
// stored last. The change counter in the snapshot links these steps and spares an unchanged marker
// the rebuild. Label layout works on the live element instead and repeats the marker's sizes, so a
// size changed in marker_geometry needs the same change in update_label_layout. Image y grows
// downwards, so up is negative.
constexpr double kSqrt2 = 1.4142135623730951;
// The float nearest to the square root of 2, widened again: 1.41421354 against 1.41421356 in
// kSqrt2. The label layout uses both, so swapping them can shift results in the last digits.
constexpr double kSqrt2Single = double(1.4142135f);
constexpr uint64_t kPointMagnifierPass = 2;

double single(double v) { return round_to_single(v); }

// Relies on the tilt shapes having adjacent numbers, 6 to 9; a symbol numbered between them would
// count as a tilt symbol.
bool is_tilt(int shape) { return shape >= GMeasurementPoint::Shape_TiltLeft && shape <= GMeasurementPoint::Shape_VTiltRight; }
// Tells only which letter the symbol carries; the side the line leans to depends on the value's
// sign as well.
bool leans_left_name(int shape) {
  return shape == GMeasurementPoint::Shape_TiltLeft || shape == GMeasurementPoint::Shape_VTiltLeft;
}

// The strokes and filled areas of one marker, in image units.
struct MarkerGeometry {
  std::vector<std::vector<GPoint>> open_strokes;
  std::vector<std::vector<GPoint>> closed_strokes;
  std::vector<std::vector<GPoint>> fills;
};

// Splits the 45 * m above the point into eighths: dashes of two eighths, gaps of one. With m = 1,
// d is 5.625 and the dashes cover 0 to 11.25, 16.875 to 28.125 and 33.75 to 45.
void add_dashes(MarkerGeometry& g, double x, double y, double m) {
  const double d = single(45 * m * 0.125);
  g.open_strokes.push_back({{x, y}, {x, y - 2 * d}});
  g.open_strokes.push_back({{x, y - 3 * d}, {x, y - 5 * d}});
  g.open_strokes.push_back({{x, y - 6 * d}, {x, y - 8 * d}});
}

// Strokes are centre lines without thickness, which marker_paths widens later; fills are finished
// outlines that get no line width there.
MarkerGeometry marker_geometry(const GSinglePointRenderData& s) {
  MarkerGeometry g;
  const double x = s.position.x;
  const double y = s.position.y;
  const double m = s.shape_magnification;
  switch (s.shape) {
    case GMeasurementPoint::Shape_EncircledCross0: {
      g.open_strokes.push_back({{x - 30 * m, y}, {x + 30 * m, y}});
      g.open_strokes.push_back({{x, y - 30 * m}, {x, y + 30 * m}});
      std::vector<GPoint> circle;
      // The first point is not repeated at the end, because the path is later offset as a closed
      // loop.
      for (int i = 0; i < 50; ++i) {
        const float alpha = float(i) * 6.28318530717958647692f / 50.0f;
        circle.emplace_back(x + 20 * m * std::cos(double(alpha)), y + 20 * m * std::sin(double(alpha)));
      }
      g.closed_strokes.push_back(circle);
      break;
    }
    case GMeasurementPoint::Shape_Cross0:
      g.open_strokes.push_back({{x - 15 * m, y}, {x + 15 * m, y}});
      g.open_strokes.push_back({{x, y - 15 * m}, {x, y + 15 * m}});
      break;
    case GMeasurementPoint::Shape_Cross45: {
      // Keeps each diagonal arm 15 * m long: with m = 1 it reaches 10.607 along either axis.
      const double v = single(15 * m * kSqrt2 * 0.5);
      g.open_strokes.push_back({{x - v, y - v}, {x + v, y + v}});
      g.open_strokes.push_back({{x - v, y + v}, {x + v, y - v}});
      break;
    }
    case GMeasurementPoint::Shape_Dot: {
      std::vector<GPoint> disc;
      for (int k = 0; k < 40; ++k) {
        const float beta = float(k) * 3.14159265358979323846f / 20.0f;
        disc.emplace_back(x + 5 * m * std::cos(double(beta)), y + 5 * m * std::sin(double(beta)));
      }
      g.fills.push_back(disc);
      break;
    }
    case GMeasurementPoint::Shape_ElevationUp:
    case GMeasurementPoint::Shape_ElevationDown: {
      const double c = single(s.line_width * s.line_width_magnification * 0.5);
      const double b = single(20 * m);
      const double sign = s.shape == GMeasurementPoint::Shape_ElevationUp ? 1 : -1;
      // One outline for bar and wedge, relative to the point. With line width 3 and m = 1, c is
      // 1.5 and b is 20: the bar is 40 wide and 3 high, and the wedge widens from 3 to 40 between
      // 1.5 and 20 below the point. The line width has to enter through c, since fills are not
      // offset. A sign of -1 flips both axes, which is a half turn.
      const double pq[8][2] = {{c, c}, {b, b}, {-b, b}, {-c, c}, {-b, c}, {-b, -c}, {b, -c}, {b, c}};
      std::vector<GPoint> wedge;
      for (const auto& p : pq) wedge.emplace_back(x + sign * p[0], y + sign * p[1]);
      g.fills.push_back(wedge);
      break;
    }
    case GMeasurementPoint::Shape_TiltLeft:
    case GMeasurementPoint::Shape_TiltRight:
      if (s.has_value && s.value != 0) {
        // Letter and sign decide together: with TiltLeft a value of -2 leans right and 2 leans
        // left, with TiltRight the other way round. update_label_layout makes the same test to put
        // the label over the line's end, so the two must agree. Without a value, or at 0, only the
        // dashes remain.
        const bool to_right = leans_left_name(s.shape) == (s.value < 0);
        g.open_strokes.push_back({{x, y}, {x + (to_right ? 15 : -15) * m, y - 45 * m}});
      }
      add_dashes(g, x, y, m);
      break;
    case GMeasurementPoint::Shape_VTiltLeft:
    case GMeasurementPoint::Shape_VTiltRight:
      g.open_strokes.push_back({{x - 15 * m, y - 45 * m}, {x, y}, {x + 15 * m, y - 45 * m}});
      add_dashes(g, x, y, m);
      break;
    default:
      break;  // "no-symbol" and unknown numbers draw nothing
  }
  return g;
}

// Stops at the first point that cannot be converted and leaves out partly filled, so the caller
// has to discard it on false.
bool to_clipper_path(const std::vector<GPoint>& points, ClipperLib::Path& out) {
  out.clear();
  for (const GPoint& p : points) {
    ClipperLib::IntPoint q;
    if (!ClipperDrawData::to_clipper(p, q)) return false;
    out.push_back(q);
  }
  return true;
}

// The marker as paths in 1/4096 image units: strokes offset by half the
// line width with round joins, fills as they are. False when a coordinate or
// the offset cannot be represented.
bool marker_paths(const GSinglePointRenderData& s, ClipperLib::Paths& out) {
  out.clear();
  const MarkerGeometry g = marker_geometry(s);
  const double w = single(s.line_width * s.line_width_magnification);
  const double delta = w / 2 * ClipperDrawData::kScale;
  // The second argument is the arc tolerance in path units: 40 lets round joins deviate by about
  // 0.01 image units. The first, the miter limit, plays no part with round joins.
  ClipperLib::ClipperOffset offset(2.0, 40.0);
  bool any_stroke = false;
  for (const auto& stroke : g.open_strokes) {
    ClipperLib::Path path;
    if (!to_clipper_path(stroke, path)) return false;
    // Butt ends stop at the stroke's end points, so a wider line does not lengthen arms or dashes.
    // The round join matters only at inner points, such as the foot of the V.
    offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etOpenButt);
    any_stroke = true;
  }
  for (const auto& stroke : g.closed_strokes) {
    ClipperLib::Path path;
    if (!to_clipper_path(stroke, path)) return false;
    // Widens the loop to both sides and so yields a ring: radius 20 with line width 3 covers 18.5
    // to 21.5.
    offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedLine);
    any_stroke = true;
  }
  if (any_stroke) {
    // The offset moves every coordinate by delta; it must stay representable.
    if (!std::isfinite(delta) || std::fabs(delta) > 1e15) return false;
    // Execute replaces what is in out, so the fills must be appended after it.
    offset.Execute(out, delta);
  }
  for (const auto& fill : g.fills) {
    ClipperLib::Path path;
    if (!to_clipper_path(fill, path)) return false;
    out.push_back(path);
  }
  return true;
}

}  // namespace

void GMeasurementPoint::update_label_layout() {
  if (!label_) return;
  const double F = get_font_size();
  const double m = shape_magnification_;
  const double a = single(double(0.3f) * F);
  const double c = single(double(0.2f) * F);
  const double t = single(15 * m);
  // Distances from point to anchor: e sideways, h up or down, g along both axes at the corners; a
  // and c are gaps that grow with the font. Cross0 with font size 20 and m = 1 has a = 6 and c =
  // 4, giving e = 21, h = 19 and g = 7.5.
  double e = 0, h = 0, g = 0;
  switch (shape_) {
    case Shape_EncircledCross0:
      e = a + 30 * m;
      h = 30 * m + c;
      g = c * 0.5 + 20 * m * kSqrt2 * 0.5;
      break;
    case Shape_Cross0:
      e = a + t;
      h = c + t;
      g = t * 0.5;
      break;
    case Shape_Cross45: {
      const double v = t * kSqrt2Single * 0.5;
      // Small fonts would bring the label closer than 15 * m, so that is the minimum. With m = 1,
      // font size 10 gives 13.6 and is raised to 15, while size 20 gives 16.6.
      e = std::max(t, a + v);
      h = v + c;
      g = c * 0.5 + v;
      break;
    }
    case Shape_Dot:
      e = a + 5 * m;
      h = c + 5 * m;
      g = c * 0.5 + 5 * m * kSqrt2Single * 0.5;
      break;
    case Shape_ElevationUp:
    case Shape_ElevationDown:
      h = 20 * m;
      break;
    case Shape_NoSymbol:
      e = a;
      break;
    default:
      break;
  }
  e = single(e);
  h = single(h);
  g = single(g);

  double dx = 0, dy = 0;
  uint8_t ha = 0, va = 1;
  // Tilt symbols ignore label_placement_. The label is centred above the leaning line's end or one
  // arm of the V, and above the dashes when the value is 0 or absent.
  if (is_tilt(shape_)) {
    double v = 0;
    if (label_value(v) && v != 0) dx = ((v < 0) == leans_left_name(shape_)) ? 15 * m : -15 * m;
    dy = single(-45 * m);
    ha = 1;
    va = 3;
  } else {
    // The alignment codes follow the side: ha is 0, 1 or 2 for right, centred and left placements,
    // va is 3, 1 or 4 for above, level and below. An offset changed without its codes would
    // misplace the text.
    switch (label_placement_) {
      case Placement_Top: dx = 0, dy = -h, ha = 1, va = 3; break;
      case Placement_TopRight: dx = g, dy = -g, ha = 0, va = 3; break;
      case Placement_Right: dx = e, dy = 0, ha = 0, va = 1; break;
      case Placement_BottomRight: dx = g, dy = g, ha = 0, va = 4; break;
      case Placement_Bottom: dx = 0, dy = h, ha = 1, va = 4; break;
      case Placement_BottomLeft: dx = -g, dy = g, ha = 2, va = 4; break;
      case Placement_Left: dx = -e, dy = 0, ha = 2, va = 1; break;
      case Placement_TopLeft: dx = -g, dy = -g, ha = 2, va = 3; break;
      default: break;
    }
  }
  label_->set_h_alignment(ha, true);
  label_->set_v_alignment(va, true);
  const GPoint p = get_point(0);
  label_->set_anchor(GPoint(p.x + dx, p.y + dy), GVector(1, 0));
  label_->update_label_layout();
}

std::shared_ptr<GElementRenderData> GMeasurementPoint::create_render_data() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int32_t counter = get_change_counter();
  // The second argument marks the snapshot as changed when the counter differs from the one last
  // taken.
  auto data = std::make_shared<GSinglePointRenderData>(counter, counter != get_taken_counter());
  data->position = position_;
  if (label_) {
    // Kept beside its data so that the results go back to the label that made them, even if the
    // element has been given another one meanwhile.
    data->label = label_;
    data->label_data = label_->create_render_data();
  }
  data->shape = shape_;
  data->shape_magnification = shape_magnification_;
  data->line_width = line_width_;
  data->line_width_magnification = line_width_magnification_;
  data->outline_width = outline_width_;
  double v = 0;
  data->has_value = label_value(v);
  data->value = v;
  return data;
}

void GMeasurementPoint::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data,
                                       bool flag) {
  CrashLogContext context("GMeasurementPoints");
  auto* snapshot = dynamic_cast<GSinglePointRenderData*>(data.get());
  if (!snapshot) return;
  // Comes before the test for changes because the label has its own snapshot, which is handled
  // even when the marker stays as it is.
  if (snapshot->label && snapshot->label_data) snapshot->label->renderGraphics(graphics, snapshot->label_data, flag);
  if (!snapshot->changed) return;
  ClipperLib::Paths paths;
  // On failure paths may hold part of the marker, so it is emptied and nothing is shown instead of
  // a fragment.
  if (!marker_paths(*snapshot, paths)) paths.clear();
  std::shared_ptr<ClipperDrawData> drawer = graphics.createPolygonDrawData();
  if (drawer && !paths.empty())
    drawer->setPolygonsWithBorder(paths, 1, 2, "GMeasurementPoint", 1, snapshot->outline_width);
  // Null on a changed snapshot makes take_render_results drop the previous marker; this is how a
  // switch to "no-symbol" removes the old polygons.
  snapshot->draw_data = paths.empty() ? nullptr : drawer;
}

void GMeasurementPoint::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  auto* snapshot = dynamic_cast<GSinglePointRenderData*>(data.get());
  if (!snapshot) return;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // An unchanged snapshot carries no draw_data, so taking it over would erase a marker that is
    // still valid.
    if (snapshot->changed) {
      marker_draw_data_ = snapshot->draw_data;
      display_position_ = snapshot->position;
    }
    // Stores the snapshot's counter, not the current one. If the snapshot was made at 7 and an
    // edit has since led to 8, the next snapshot still counts as changed.
    set_taken_counter(snapshot->change_counter);
  }
  if (snapshot->label && snapshot->label_data) snapshot->label->take_render_results(snapshot->label_data);
}

const std::string& GMeasurementPoint::tilt_text(bool right) {
  std::string& text = right ? tilt_right_text_ : tilt_left_text_;
  // An empty text doubles as "not looked up yet", so a lookup that yields nothing is repeated at
  // the next call.
  if (text.empty())
    text = lookup_text(right ? "editor:styling:measurement-point:marker-symbol-text:tilt:right"
                             : "editor:styling:measurement-point:marker-symbol-text:tilt:left");
  return text;
}

void GMeasurementPoint::draw(EditCoreGraphics& graphics, uint64_t flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ElementHost* host = get_edit_core();
  const bool active = is_active();
  const bool magnifier = (flags & kPointMagnifierPass) != 0;
  // Without a host both layers are drawn, except in the magnifier pass.
  const bool primary = host ? host->shows_primary_unit_label(flags, active) : !magnifier;
  const bool alternative = host ? host->shows_alternative_unit_label(flags, active) : !magnifier;
  if (marker_draw_data_) {
    if (primary) {
      marker_draw_data_->setLayerColor(1, color_.to_rgba(false, flags, active));
      marker_draw_data_->drawLayer(1);
    }
    if (alternative) {
      marker_draw_data_->setLayerColor(2, color_.to_rgba(true, flags, active));
      marker_draw_data_->drawLayer(2);
    }
  }

  // Needs the label only for its text style, so the letters appear even while the label is hidden.
  if (is_tilt(shape_) && label_) {
    const std::shared_ptr<FontManager> fonts = graphics.getFontManager();
    if (fonts) {
      const double F = get_font_size();
      const double m = shape_magnification_;
      const double x = position_.x;
      const double y = position_.y;
      const ElementColor& text_color = label_->get_text_color();
      TextStyle style = label_->make_text_style(text_color.to_rgba(false, flags, active),
                                                text_color.to_rgba(true, flags, active));
      style.size = F;
      if (shape_ == Shape_VTiltLeft || shape_ == Shape_VTiltRight) {
        const BoundingBox box = fonts->getBoundingBox(&graphics, "0", style, nullptr);
        fonts->renderString(&graphics, "0", style, 1, x - box.width / 2, y + F, 1, 0);
      }
      // The letter grows with the marker, whereas the "0" above keeps the plain font size.
      style.size = F * m;
      const bool right = shape_ == Shape_TiltRight || shape_ == Shape_VTiltRight;
      const std::string& letter = tilt_text(right);
      if (right) {
        fonts->renderString(&graphics, letter.c_str(), style, 1, x + 15 * m, y, 1, 0);
      } else {
        // The text starts at the given x, so its width is subtracted to make it end 15 * m left of
        // the point: a width of 12 with m = 1 starts at x - 27.
        const BoundingBox box = fonts->getBoundingBox(&graphics, letter.c_str(), style, nullptr);
        fonts->renderString(&graphics, letter.c_str(), style, 1, x - box.width - 15 * m, y, 1, 0);
      }
    }
  }

  if (magnifier && active) {
    // Uses the position the current polygons were built for, so the cross stays on the visible
    // marker while a newer position awaits rendering.
    graphics.draw_centered_segment(0xFFFFFFFFu, display_position_.x, display_position_.y, 100, 0);
    graphics.draw_centered_segment(0xFFFFFFFFu, display_position_.x, display_position_.y, 0, 100);
  }
  if (label_ && !label_->is_hidden()) label_->draw(graphics, flags);
}
