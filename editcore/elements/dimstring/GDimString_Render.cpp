// GDimString: style setters, the snapshot, the united polygon set built on
// the render workers, and drawing.

#include <algorithm>
#include <cmath>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "editcore/element/ElementHost.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/elements/dimstring/GChainRenderData.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/style/LinePattern.h"

namespace {

// Carries a dimension string from its settings to the screen in a snapshot cycle.
// create_render_data copies the state under mutex_, renderGraphics turns that copy into one united
// polygon set without taking mutex_, take_render_results stores the outcome under the mutex again,
// and draw paints what was stored. The change counter ties the steps together: a snapshot rebuilds
// the polygons only if its counter differs from the last one taken back. The font setters change
// the labels under the same mutex and ask for a redraw afterwards.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// A shape as a positively turning Clipper path; false when a point is not
// finite or beyond the fixed-point range.
bool to_path(const std::vector<GPoint>& points, ClipperLib::Path& path) {
  // On a false return the path is only partly filled, so the caller has to discard it.
  path.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    if (!ClipperDrawData::to_clipper(points[i], path[i])) return false;
  // The union uses the non-zero rule: two overlapping paths of opposite turn would add up to 0 and
  // leave a hole, while with equal turns the overlap counts 2 and stays filled.
  if (!ClipperLib::Orientation(path)) ClipperLib::ReversePath(path);
  return true;
}

bool usable(const GPoint& p) {
  ClipperLib::IntPoint q;
  return ClipperDrawData::to_clipper(p, q);
}

}  // namespace

// ---------------------------------------------------------------- style

// A width that is not a positive finite number would give no lines at all.
bool GDimString::accepts_style_value(StyleField, double value) const { return std::isfinite(value) && value > 0; }

// Takes no lock while walking chains_, so the caller must hold mutex_.
void GDimString::follow_style_color_locked(const ElementColor& color) {
  for (auto& c : chains_)
    for (auto& s : c.segments) s.label->follow_element_color(color);
  label_style_prototype_->follow_element_color(color);
}

const GElement* GDimString::style_font_label_locked() const { return label_style_prototype_.get(); }

namespace {
// Labels of retired segments are included, so a style change reaches them as well.
std::vector<std::shared_ptr<Label_Dimension>> labels_of(const std::vector<GDimString::Chain>& chains) {
  std::vector<std::shared_ptr<Label_Dimension>> out;
  for (const auto& c : chains)
    for (const auto& s : c.segments) out.push_back(s.label);
  return out;
}
}  // namespace

// The values are gathered under the lock and evaluated after it is released. Retired segments
// count too, and without segments the list is empty.
MultiValue GDimString::get_font_magnification_multi() const {
  std::vector<double> values;
  {
    Lock lock(mutex_);
    for (const auto& c : chains_)
      for (const auto& s : c.segments) values.push_back(s.label->get_font_magnification());
  }
  return MultiValue::uniform_median(std::move(values));
}

// The labels are drawn under the element mutex, so their setters run under
// it too; the labels' own steps are quiet inside this element's step.
bool GDimString::set_font_base_size(double size) {
  UndoOp step = begin_undo_step("dimstring:font-size", 1);
  const bool changed = locked([&] {
    bool any = false;
    // The setter stands left of the ||, otherwise the first label that changes would short-circuit
    // the calls for all later ones.
    for (auto& l : labels_of(chains_)) any = l->set_font_base_size(size) || any;
    any = label_style_prototype_->set_font_base_size(size) || any;
    if (any) layout_segment_labels();
    return any;
  });
  step.set_changed(changed);
  if (changed) needs_redraw();
  return changed;
}

bool GDimString::set_font_magnification(double factor) {
  UndoOp step = begin_undo_step("dimstring:font-magnification", 1);
  bool proto_changed = false;
  const bool segments_changed = locked([&] {
    bool any = false;
    for (auto& l : labels_of(chains_)) any = l->set_font_magnification(factor) || any;
    // A change of the prototype alone shows in the return value but neither marks the step as
    // changed nor triggers a redraw, since no label of a segment looks different.
    proto_changed = label_style_prototype_->set_font_magnification(factor);
    if (any) layout_segment_labels();
    return any;
  });
  step.set_changed(segments_changed);
  if (segments_changed) {
    needs_redraw();
    change_listeners().dispatch();
  }
  return segments_changed || proto_changed;
}

// ---------------------------------------------------------------- render cycle

std::shared_ptr<GElementRenderData> GDimString::create_render_data() {
  Lock lock(mutex_);
  // Read under the same lock as the fields, so the number matches the copied state. Example: 5 was
  // taken back and a snapshot at 7 is dropped; the next one at 7 still counts as changed, because
  // 7 differs from 5.
  const int32_t counter = get_change_counter();
  // Against what was taken back: an earlier snapshot may be superseded unrendered.
  auto data = std::make_shared<GChainRenderData>(counter, counter != get_taken_counter());
  snapshot_counter_ = counter;
  // Removed markers travel along with their flag: renderGraphics skips their lines, but
  // take_render_results still refreshes their display ends.
  for (const auto& m : markers_)
    data->markers.push_back({m.id, m.removed, m.top_end_plane, m.bottom_end_plane, m.top_end, m.bottom_end});
  data->base_line = {base_line_[0], base_line_[1], offset_handle_};
  data->intersections = intersections_;
  for (const auto& c : chains_)
    for (const auto& s : c.segments) {
      if (s.retired) continue;
      data->segments.push_back({s.id, c.mode, s.start, s.end});
      // The layout has to be current before the label makes its own snapshot on the next line.
      s.label->update_layout();
      data->label_results.push_back({s.id, s.label, s.label->create_render_data()});
    }
  data->pixel_along = pixel_along_;
  data->pixel_across = pixel_across_;
  data->transform = transform_;
  data->geometry_valid = geometry_valid_;
  data->line_width = line_width_;
  data->line_width_magnification = line_width_magnification_;
  data->outline_width = outline_width_;
  data->show_marks = show_marks_;
  data->size_factor = size_factor_;
  data->tick_size = tick_size_;
  data->intersection_mark_size = intersection_mark_size_;
  data->origin_mark_size = origin_mark_size_;
  return data;
}

bool GDimString::has_changed_since_render() const {
  Lock lock(mutex_);
  return get_change_counter() != snapshot_counter_;
}

void GDimString::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) {
  CrashLogContext context("GDimString");
  auto* snap = dynamic_cast<GChainRenderData*>(data.get());
  if (!snap) return;
  // Labels come before the early return below, so they are rendered even when the chain geometry
  // is invalid or unchanged.
  for (auto& r : snap->label_results)
    if (r.label && r.data) r.label->renderGraphics(graphics, r.data, flag);
  if (!snap->geometry_valid || !snap->changed) return;
  const std::shared_ptr<ClipperDrawData> d = graphics.createPolygonDrawData();
  if (!d) return;
  const double w = snap->line_width * snap->line_width_magnification;
  const bool strokes = std::isfinite(w) && w > 0;
  const PlaneTransform& t = snap->transform;
  ClipperLib::Paths S;
  // A line with an end outside the fixed-point range is left out on its own; the rest of the
  // picture is still built.
  const auto stroke = [&](const GPoint& a, const GPoint& b) {
    if (!strokes || !usable(a) || !usable(b)) return;
    for (auto& path : LinePattern::apply({a, b}, LinePattern(), true, true, w)) {
      if (!ClipperLib::Orientation(path)) ClipperLib::ReversePath(path);
      S.push_back(std::move(path));
    }
  };
  const auto shape = [&](const std::vector<GPoint>& points) {
    ClipperLib::Path path;
    if (to_path(points, path)) S.push_back(std::move(path));
  };

  for (const auto& s : snap->segments) {
    GPoint b = s.end;
    if (s.mode == Cumulative && snap->show_marks) {
      // Pulls the line back from the arrow tip so that its blunt end does not stick out. With w =
      // 2, size_factor = 1 and a mark size of 5, k is 9 while the kind 2 arrow is 10 long, so line
      // and arrow overlap by 1.
      const double k = 0.9 * w * snap->size_factor * snap->intersection_mark_size;
      b = t.plane_to_image(t.image_to_plane(b) - k * snap->pixel_along);
    }
    stroke(s.start, b);
  }
  for (const auto& m : snap->markers)
    if (!m.removed) stroke(m.top_end, m.bottom_end);
  if (snap->show_marks) {
    const GVector u = snap->pixel_along, n = snap->pixel_across;
    const double f = w * snap->size_factor;
    for (const auto& x : snap->intersections) {
      const GPoint P = x.point_plane;
      if (x.kind == 1) {
        // A diagonal tick centred on the crossing: with tick_size 3 and f = 2 it runs from 6 along
        // and 6 across to the opposite corner.
        const GVector tt = snap->tick_size * f * (u + n);
        stroke(t.plane_to_image(P + tt), t.plane_to_image(P - tt));
      } else if (x.kind == 2) {
        const double m = snap->intersection_mark_size * f;
        // An arrowhead with its tip on the crossing. For m = 10 the base lies 10 back along the
        // chain and reaches 5 to either side.
        shape({x.point, t.plane_to_image(P - m * (u + 0.5 * n)), t.plane_to_image(P - m * (u - 0.5 * n))});
      } else if (x.kind == 3) {
        // A diamond whose corners lie r from the origin, along and across the chain.
        const double r = snap->origin_mark_size * w;
        shape({t.plane_to_image(P - r * u), t.plane_to_image(P - r * n), t.plane_to_image(P + r * u),
               t.plane_to_image(P + r * n)});
      }
    }
  }

  ClipperLib::Paths united;
  try {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(S, ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  } catch (const ClipperLib::clipperException& e) {
    // This render gives no new picture; the previous one stays.
    crash_log_message("GDimString", std::string("clipper: ") + e.what());
    return;
  }
  // Also reached with an empty union, in which case the empty set replaces the old picture.
  d->setPolygonsWithBorder(united, 1, 2, "GDimString", 1, snap->outline_width);
  snap->draw_data = d;
}

void GDimString::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  auto* snap = dynamic_cast<GChainRenderData*>(data.get());
  if (!snap) return;
  Lock lock(mutex_);
  // These copies describe the picture on screen, which may lag behind the live geometry.
  display_base_line_ = snap->base_line;
  display_intersections_ = snap->intersections;
  for (auto& c : chains_)
    for (auto& s : c.segments)
      for (auto& r : snap->label_results)
        if (r.segment_id == s.id && r.label == s.label && r.data) s.label->take_render_results(r.data);
  // An unchanged snapshot carries no polygons, so the cache and the marker ends stay as they are.
  if (!snap->changed) return;
  for (const auto& m : snap->markers)
    if (Marker* live = find_marker(m.id))
      live->display_ends = {m.top_end_plane, m.bottom_end_plane, m.top_end, m.bottom_end};
  if (snap->draw_data) render_cache_ = snap->draw_data;
  // Stored even if no draw data came back, so the same state is not built again until the next
  // change.
  set_taken_counter(snap->change_counter);
}

void GDimString::draw(EditCoreGraphics& graphics, uint64_t flags) {
  Lock lock(mutex_);
  const bool active = is_active();
  ElementHost* host = get_edit_core();
  if (active && host && get_reference_id() != 0) {
    const auto element = host->get_element_by_id(get_reference_id());
    if (element && element.get() != this)
      if (auto* reference = dynamic_cast<GElement_Reference*>(element.get())) reference->draw_grid(graphics, flags);
  }
  if (render_cache_) {
    if (active) {
      for (const auto& m : markers_) {
        if (m.removed) continue;
        const GPoint A = m.display_ends[0], B = m.display_ends[1];
        const GVector d = B - A;
        // Looks for the farthest visible point beyond one marker end, trying ten marker lengths
        // first and then fewer. With A = (0,0) and B = (0,2) the first tries are (0,-20) and
        // (0,22). If none is visible, one length is used without the check.
        const auto visible = [&](bool before) {
          GPoint out;
          for (int k = 10; k >= 1; --k)
            if (transform_.plane_to_image_if_visible(before ? A - k * d : B + k * d, out)) return out;
          return transform_.plane_to_image(before ? A - d : B + d);
        };
        graphics.drawPolyline({visible(true), visible(false)}, false, kOpaqueWhite);
      }
    }
    // Colours are set at each draw rather than stored in the polygons, so activating the element
    // needs no new render.
    render_cache_->setLayerColor(1, color_.to_rgba(false, flags, active));
    render_cache_->setLayerColor(2, color_.to_rgba(true, flags, active));
    if (!host || host->shows_primary_unit_label(flags, active)) render_cache_->drawLayer(1);
    if (!host || host->shows_alternative_unit_label(flags, active)) render_cache_->drawLayer(2);
  }
  for (const auto& c : chains_)
    for (const auto& s : c.segments)
      if (!s.retired && !s.label->is_hidden()) s.label->draw(graphics, flags);
  if (edit_flags_[3] && active)
    for (const auto& x : display_intersections_) graphics.draw_cross(kOpaqueWhite, x.point.x, x.point.y, 10);
}
