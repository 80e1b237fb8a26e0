// GDimString: everything that follows from the stored state, in the plane
// of the reference: base line, chain lines, offset handle, marker spans and
// ends, segment points and values, intersections and label places.

#include <algorithm>
#include <cmath>

#include "editcore/elements/dimstring/DimStringReport.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"

namespace {

// The length of v as std::hypot gives it within an ulp, without hypot's
// care for magnitudes that image and plane coordinates never reach (those
// and non-finite parts still go to hypot): every segment asks for its
// length at every pointer move.
double dimstring_length(const GVector& v) {
  const double r = std::sqrt(v.x * v.x + v.y * v.y);
  return r > 1e-150 && r < 1e150 ? r : std::hypot(v.x, v.y);
}

}  // namespace

void GDimString::update_plane_base_line() {
  Lock lock(mutex_);
  base_line_plane_[0] = transform_.image_to_plane(base_line_[0]);
  base_line_plane_[1] = transform_.image_to_plane(base_line_[1]);
  base_length_plane_ = point_distance(base_line_plane_[0], base_line_plane_[1]);
}

void GDimString::normalize_marker_positions() {
  {
    Lock lock(mutex_);
    const Marker* first = nullptr;
    const Marker* last = nullptr;
    int live = 0;
    for (const auto& m : markers_) {
      if (m.removed) continue;
      if (!first) first = &m;
      last = &m;
      ++live;
    }
    if (live < 2 || first->position == last->position) return;
    const double b = first->position, a = last->position;
    const GPoint q0 = base_line_plane_[0];
    const GVector B = base_line_plane_[1] - base_line_plane_[0];
    base_line_plane_ = {q0 + b * B, q0 + a * B};
    base_line_[0] = transform_.plane_to_image(base_line_plane_[0]);
    base_line_[1] = transform_.plane_to_image(base_line_plane_[1]);
    for (auto& m : markers_) m.position = (m.position - b) / (a - b);
    base_length_plane_ = point_distance(base_line_plane_[0], base_line_plane_[1]);
  }
  needs_redraw();
}

void GDimString::update_chain_lines() {
  Lock lock(mutex_);
  const GPoint p0 = base_line_[0], p1 = base_line_[1];
  const GPoint m = midpoint(p0, p1);
  GVector n_img(-(p1.y - p0.y), p1.x - p0.x);
  normalize_vector(n_img);
  const double g = point_distance(transform_.image_to_plane(m + n_img), transform_.image_to_plane(m));
  const GPoint q0 = base_line_plane_[0], q1 = base_line_plane_[1];
  const GVector n = normalized(GVector(-(q1.y - q0.y), q1.x - q0.x));
  GVector offset(0, 0);
  for (auto& c : chains_) {
    offset = c.distance_to_base * g * n;
    for (int i = 0; i < 2; ++i) {
      c.line_plane[i] = base_line_plane_[i] + offset;
      c.line[i] = transform_.plane_to_image(c.line_plane[i]);
    }
  }
  if (chains_.empty()) return;
  const GPoint c = transform_.plane_to_image(midpoint(q0, q1) + offset);
  offset_handle_ = c + 75.0 * n_img;
  offset_handle_plane_ = transform_.image_to_plane(offset_handle_);
  base_offsets_plane_ = {q0 - offset_handle_plane_, q1 - offset_handle_plane_};
}

void GDimString::computeMarkerAndSegmentDisplayPositions() {
  const bool measuring = resolve_measuring();
  Lock lock(mutex_);
  compute_locked(measuring);
}

void GDimString::compute_locked(bool measuring) {
  const GPoint p0 = base_line_[0], p1 = base_line_[1];
  if (p0.x == p1.x && p0.y == p1.y) {
    geometry_valid_ = false;
    return;
  }
  geometry_valid_ = true;
  const GVector B = base_line_plane_[1] - base_line_plane_[0];
  const GVector d = normalized(B);
  const GPoint m = midpoint(p0, p1);
  const double z = point_distance(transform_.image_to_plane(m + GVector(1, 0)), transform_.image_to_plane(m));
  pixel_along_ = z * d;
  pixel_across_ = GVector(z * d.y, -z * d.x);
  if (chains_.empty()) {
    dimstring_report(1739, "L1611");
    return;
  }

  // Markers by id for the loops below: ids are small and dense.
  std::vector<int>& index_of = scratch_.index_of;
  index_of.assign(static_cast<size_t>(std::max(next_marker_id_, 1)), -1);
  for (size_t i = 0; i < markers_.size(); ++i) {
    const int32_t id = markers_[i].id;
    if (id >= 0 && id < next_marker_id_) index_of[static_cast<size_t>(id)] = static_cast<int>(i);
  }
  const auto marker = [&](int32_t id) -> Marker* {
    if (id >= 0 && id < next_marker_id_ && index_of[static_cast<size_t>(id)] >= 0)
      return &markers_[static_cast<size_t>(index_of[static_cast<size_t>(id)])];
    return find_marker(id);  // an id beyond the counter, as only a damaged file has
  };

  // Marker spans over the chains.
  if (markers_extend_at_top_side_) {
    for (auto& mk : markers_) mk.first_chain = mk.last_chain = chains_.front().id;
    for (const auto& c : chains_)
      for (const auto& s : c.segments) {
        if (s.retired) continue;
        Marker* f = marker(s.from_marker);
        Marker* t = marker(s.to_marker);
        if (!f) dimstring_report(1762, "L1613");
        if (!t) dimstring_report(1763, "L1614");
        if (f) f->last_chain = c.id;
        if (t) t->last_chain = c.id;
      }
  } else {
    for (auto& mk : markers_) mk.first_chain = mk.last_chain = chains_.back().id;
    for (auto c = chains_.rbegin(); c != chains_.rend(); ++c)
      for (const auto& s : c->segments) {
        if (s.retired) continue;
        Marker* f = marker(s.from_marker);
        Marker* t = marker(s.to_marker);
        if (!f) dimstring_report(1783, "L1637");
        if (!t) dimstring_report(1784, "L1638");
        if (f) f->first_chain = c->id;
        if (t) t->first_chain = c->id;
      }
  }

  // Where each live marker crosses each chain, in the plane and the image:
  // mapped once here for the segment ends and the intersections alike.
  const size_t n_markers = markers_.size();
  std::vector<GPoint>& crossing_plane = scratch_.crossing_plane;
  std::vector<GPoint>& crossing_image = scratch_.crossing_image;
  crossing_plane.resize(chains_.size() * n_markers);
  crossing_image.resize(chains_.size() * n_markers);
  for (size_t ci = 0; ci < chains_.size(); ++ci)
    for (size_t i = 0; i < n_markers; ++i) {
      if (markers_[i].removed) continue;
      const size_t k = ci * n_markers + i;
      crossing_plane[k] = chains_[ci].line_plane[0] + markers_[i].position * B;
      crossing_image[k] = transform_.plane_to_image(crossing_plane[k]);
    }
  const auto crossing = [&](size_t ci, const Marker* mk, GPoint& plane) {
    const size_t i = static_cast<size_t>(mk - markers_.data());
    if (mk->removed) {
      plane = chains_[ci].line_plane[0] + mk->position * B;
      return transform_.plane_to_image(plane);
    }
    plane = crossing_plane[ci * n_markers + i];
    return crossing_image[ci * n_markers + i];
  };

  // Segment points and values.
  for (size_t ci = 0; ci < chains_.size(); ++ci) {
    Chain& c = chains_[ci];
    for (auto& s : c.segments) {
      if (s.retired) continue;
      const Marker* f = marker(s.from_marker);
      const Marker* t = marker(s.to_marker);
      if (!f) dimstring_report(1807, "L1661");
      if (!t) dimstring_report(1808, "L1662");
      if (!f || !t) continue;
      GPoint sp, ep;
      s.start = crossing(ci, f, sp);
      s.end = crossing(ci, t, ep);
      if (!measuring) continue;
      const double value = dimstring_length(c.mode == Segments ? ep - sp : ep - c.line_plane[0]);
      if (!s.label) {
        dimstring_report(1844, "L1688");
        continue;
      }
      // Not shared: the segment's label holds it, and no value change replaces it.
      Dimension* const dim = s.label->get_formatter().peek_dimension(0);
      if (!dim) {
        dimstring_report(1845, "L1689");
        continue;
      }
      DimensionValue v;
      v.unit_class = UnitClass::Length;
      v.value = value;
      v.undefined = false;
      v.illegal = false;
      v.error_radius = 0;
      // A label that shows only this value's text is told only when the
      // text changes: at a drag most values move by rounding noise alone.
      const bool shows_text_only = !s.label->is_text_mode() &&
                                   s.label->dual_label_mode != Label_Dimension::DualLabelMode_Scale &&
                                   s.label->dual_label_mode != Label_Dimension::DualLabelMode_Units;
      if (shows_text_only)
        dim->set_value_if_shown_changes(v);
      else
        dim->set_value(v);
      s.label->set_text_mode(false);
    }
  }

  // Marker ends.
  for (auto& mk : markers_) {
    if (mk.removed) continue;
    const Chain* top = find_chain(mk.first_chain);
    const Chain* bottom = find_chain(mk.last_chain);
    if (!top) dimstring_report(1875, "L1719");
    if (!bottom) dimstring_report(1876, "L1720");
    if (!top || !bottom) continue;
    mk.top_anchor_plane = top->line_plane[0] + mk.position * B;
    mk.bottom_anchor_plane = bottom->line_plane[0] + mk.position * B;
    mk.top_end_plane = mk.top_anchor_plane + mk.length_top * pixel_across_;
    mk.bottom_end_plane = mk.bottom_anchor_plane - mk.length_bottom * pixel_across_;
    mk.top_end = transform_.plane_to_image(mk.top_end_plane);
    mk.bottom_end = transform_.plane_to_image(mk.bottom_end_plane);
  }

  // Intersections, written over the previous ones: every field is set, and
  // a pointer move keeps their number.
  size_t live_markers = 0;
  for (const auto& mk : markers_) live_markers += mk.removed ? 0 : 1;
  intersections_.resize(chains_.size() * live_markers);
  size_t next = 0;
  // Per chain, which markers a live segment starts or ends at: one pass over
  // the segments instead of one per marker.
  std::vector<char>& touched = scratch_.touched;
  touched.resize(markers_.size());
  for (size_t ci = 0; ci < chains_.size(); ++ci) {
    const Chain& c = chains_[ci];
    std::fill(touched.begin(), touched.end(), 0);
    for (const auto& s : c.segments) {
      if (s.retired) continue;
      for (const int32_t id : {s.from_marker, s.to_marker})
        if (const Marker* mk = marker(id)) touched[static_cast<size_t>(mk - markers_.data())] = 1;
    }
    for (size_t i = 0; i < markers_.size(); ++i) {
      const Marker& mk = markers_[i];
      if (mk.removed) continue;
      // Filled in place: a copy of a local, written field by field, makes
      // the processor wait for the stores at every one of them.
      Intersection& x = intersections_[next++];
      x.marker_id = mk.id;
      x.chain_id = c.id;
      x.point_plane = crossing_plane[ci * n_markers + i];
      x.point = crossing_image[ci * n_markers + i];
      x.kind = !touched[i] ? 0 : c.mode == Segments ? 1 : (i == 0 ? 3 : 2);
      x.on_chain = x.kind != 0 ? 1 : 0;
      x.not_on_chain = x.kind == 0 ? 1 : 0;
    }
  }
}

void GDimString::set_marker_length_from_point(Marker& marker, bool top, const GPoint& point) {
  Lock lock(mutex_);
  const GPoint Q = transform_.image_to_plane(point);
  const GVector a = pixel_across_;
  const double k = a.x * a.x + a.y * a.y;
  // A degenerate or invalid plane would make the lengths infinite or NaN.
  if (!(k > 0) || !std::isfinite(k)) return;
  if (top) {
    const double l = std::max(0.0, (Q - marker.top_anchor_plane).dot(a)) / k;
    if (!std::isfinite(l)) return;
    marker.length_top = l;
    marker.top_end_plane = marker.top_anchor_plane + l * a;
    marker.top_end = transform_.plane_to_image(marker.top_end_plane);
  } else {
    const double l = std::max(0.0, -(Q - marker.bottom_anchor_plane).dot(a)) / k;
    if (!std::isfinite(l)) return;
    marker.length_bottom = l;
    marker.bottom_end_plane = marker.bottom_anchor_plane - l * a;
    marker.bottom_end = transform_.plane_to_image(marker.bottom_end_plane);
  }
}

void GDimString::layout_segment_labels() {
  if (!get_edit_core()) return;
  Lock lock(mutex_);
  const double w = line_width_, u = line_width_magnification_;
  for (auto& c : chains_)
    for (auto& s : c.segments) {
      if (s.retired || !s.label) continue;
      Label_Dimension& label = *s.label;
      if (c.mode == Segments) {
        const GVector along = s.end - s.start;
        const double length = dimstring_length(along);
        // As normalized() gives it, with the length kept for the fit below.
        const GVector g = length == 0.0 ? GVector(1.0, 0.0) : along / length;
        // An unchanged alignment opens no step: asked at every pointer move.
        const auto align = [&](uint8_t h, uint8_t v) {
          if (label.get_h_alignment() != h) label.set_h_alignment(h, false);
          if (label.get_v_alignment() != v) label.set_v_alignment(v, false);
        };
        // midpoint() of the ends, computed here: its result came back through
        // memory in halves that the processor then waited to read as a pair.
        const GPoint mid((s.start.x + s.end.x) * 0.5, (s.start.y + s.end.y) * 0.5);
        const auto place = [&](bool beside) {
          if (!beside) {
            label.set_anchor(mid, g);
            align(1, 3);
          } else {
            const GVector across(g.y, -g.x);
            const double k = 2 * w * u;
            label.set_anchor(GPoint(mid.x + k * across.x, mid.y + k * across.y), across);
            align(0, 1);
          }
        };
        // The text width does not depend on the place: placed as before and
        // laid out once, the label moves only when it no longer fits (or
        // now fits), which saves a second layout at every pointer move.
        const bool was_beside = label.get_h_alignment() == 0 && label.get_v_alignment() == 1;
        place(was_beside);
        label.update_layout();
        const bool beside = label.get_text_width() > length;
        if (beside != was_beside) place(beside);
      } else {
        const Marker* t = find_marker(s.to_marker);
        if (!t) continue;
        const GVector r = normalized(t->top_end - t->bottom_end);
        const double o = u * w * tick_size_ * size_factor_;
        if (markers_extend_at_top_side_) {
          label.set_h_alignment(2, false);
          label.set_anchor(s.end - o * r, r);
        } else {
          label.set_h_alignment(0, false);
          label.set_anchor(s.end + o * r, r);
        }
        label.set_v_alignment(5, false);
        label.needs_redraw();
      }
      label.update_layout();
    }
}

void GDimString::refresh_locked(bool measuring) {
  update_plane_base_line();
  update_chain_lines();
  compute_locked(measuring);
  layout_segment_labels();
}

void GDimString::update_label_layout() {
  Lock lock(mutex_);
  layout_segment_labels();
}
