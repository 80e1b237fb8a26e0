// GRectRef: snapshots, the outline built on the render workers, drawing and the grid.

#include <algorithm>
#include <cmath>
#include <sstream>

#include <clipper.hpp>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/flatref/PlaneGrid.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/elements/rectref/GRectRefRenderData.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/labels/Label_Dimension.h"

namespace {

// Takes a rectangle from its editable state to the screen. create_render_data copies corners and
// style under mutex_, renderGraphics offsets the edges of that copy into an outline,
// take_render_results stores corners and outline, and draw and draw_grid use what was stored.
// Snapshots must therefore be taken back before a change shows. The change counter links the
// steps, telling a snapshot whether its outline has to be built. kScale turns image-unit widths
// into Clipper's integer units.
constexpr double kScale = 4096.0;

// A zero-length or non-finite vector gives (0, 0), so the gap ends of a collapsed edge fall on its
// midpoint instead of becoming NaN.
GVector unit(const GVector& d) {
  const double l = vector_length(d);
  return l > 0 && std::isfinite(l) ? d / l : GVector(0, 0);
}

// Each segment of the polyline as a path of its own: the first and the last
// end with end_type (butt or round), all others round. False when a point
// cannot be held in Clipper's integers.
bool add_segments_to_offsetter(ClipperLib::ClipperOffset& offsetter, const std::vector<GPoint>& polyline,
                               ClipperLib::EndType end_type) {
  // Fewer than two points make no segment; that counts as success and adds nothing.
  const size_t n = polyline.size();
  if (n < 2) return true;
  // All points are converted before the first path is added, so a failure leaves no part of this
  // polyline in the offsetter.
  std::vector<ClipperLib::IntPoint> points(n);
  for (size_t i = 0; i < n; ++i)
    if (!ClipperDrawData::to_clipper(polyline[i], points[i])) return false;
  for (size_t i = 0; i + 1 < n; ++i) {
    // With 5 points there are segments 0 to 3, and 0 and 3 get end_type. With 2 points the single
    // segment gets it. The end type applies to both ends of a segment, so a butt segment is also
    // cut flat where it meets its neighbour.
    const bool end = i == 0 || i + 2 == n;
    ClipperLib::Path path{points[i], points[i + 1]};
    offsetter.AddPath(path, ClipperLib::jtRound, end ? end_type : ClipperLib::etOpenRound);
  }
  return true;
}

}  // namespace

std::shared_ptr<ClipperDrawData> GRectRef::get_rendered_outline() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return rendered_outline_;
}

std::shared_ptr<GElementRenderData> GRectRef::create_render_data() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int32_t counter = get_change_counter();
  // Against what was taken back: an earlier snapshot may be superseded unrendered.
  auto data = std::make_shared<GRectRefRenderData>(counter, counter != get_taken_counter());
  // Two counters are kept: this one records the last snapshot made, the taken counter the last one
  // brought back. If a snapshot at counter 7 is dropped while 5 was the last taken, the next one
  // at 7 still has changed set.
  snapshot_counter_ = counter;
  data->corners = corners_;
  data->stroke_width = line_width_ * line_width_magnification_;
  data->outline_width = outline_width_;
  // Margin on each side of a label's text, from the first label's font for both gaps. Font size 20
  // at magnification 1 gives 6, so a text 50 wide opens a gap of 62.
  const double m = labels_[0]->get_font_size() * labels_[0]->get_font_magnification() * 0.3;
  for (size_t i = 0; i < 2; ++i) {
    data->side_hidden[i] = labels_[i]->is_hidden();
    data->within_line[i] = label_within_line_[i];
    // The layout is refreshed before the text widths are read for the gaps below.
    labels_[i]->update_layout();
  }
  data->gap_h = 2 * m + labels_[0]->get_text_width();
  data->gap_v = 2 * m + labels_[1]->get_text_width();
  // Label snapshots are made under the same lock as the corners, so rectangle and labels describe
  // one state.
  for (size_t i = 0; i < 3; ++i) data->label_data[i] = labels_[i]->create_render_data();
  return data;
}

bool GRectRef::has_changed_since_render() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Compared with the last snapshot, not the last taken render, so a change already handed to a
  // worker does not ask for another snapshot.
  if (get_change_counter() != snapshot_counter_) return true;
  for (const auto& l : labels_)
    if (l->has_changed_since_render()) return true;
  return false;
}

void GRectRef::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) {
  // Data of another kind, or none, is ignored; take_render_results makes the same test.
  auto* snap = dynamic_cast<GRectRefRenderData*>(data.get());
  if (!snap) return;
  CrashLogContext context("GRectRef");
  std::ostringstream text;
  text << "GRectRef lineWidth=" << snap->stroke_width;
  for (size_t i = 0; i < 4; ++i) text << " p[" << i << "]=" << snap->corners[i].x << ";" << snap->corners[i].y;
  text << " hidden[0]=" << snap->side_hidden[0] << " hidden[1]=" << snap->side_hidden[1]
       << " within-computed[0]=" << snap->within_line[0] << " within-computed[1]=" << snap->within_line[1];
  if (snap->changed) {
    const std::array<GPoint, 4>& c = snap->corners;
    const double w = snap->stroke_width;
    // A stroke that is not a finite number gives no offset (its delta would be
    // NaN), nor one whose sides would leave the clipping library's integers.
    bool ok = std::isfinite(w);
    for (const GPoint& p : c) {
      ClipperLib::IntPoint unused;
      // The stroke reaches half its width past a corner, so testing with the full width leaves
      // room. A corner at x = -100 with w = 10 is tested as 110, while the offset ends at -105.
      ok = ok && ClipperDrawData::to_clipper(GPoint(std::fabs(p.x) + std::fabs(w), std::fabs(p.y) + std::fabs(w)),
                                             unused);
    }
    // The miter limit has no effect because every join is round, and the arc tolerance is replaced
    // before Execute.
    ClipperLib::ClipperOffset offsetter(2.0, 0.25);
    // The outline stays unbroken when neither label sits in its line or when both sides are
    // hidden; otherwise it is built as two pieces that end at the midpoints of edges 0–1 and 0–3.
    const bool case_a = (!snap->within_line[0] && !snap->within_line[1]) ||
                        (snap->side_hidden[0] && snap->side_hidden[1]);
    if (ok && case_a) {
      text << "case-A";
      // Repeating c[0] closes the rectangle. Each of the four edges has round ends, which fill the
      // corners.
      ok = add_segments_to_offsetter(offsetter, {c[0], c[1], c[2], c[3], c[0]}, ClipperLib::etOpenRound);
    } else if (ok) {
      text << " case-B";
      // An edge without a gap gets a negative one, so the two pieces overlap there and merge. With
      // w = 4, each runs 2 past the midpoint and they share 4 units.
      const double gap_h = snap->within_line[0] ? snap->gap_h : -w;
      const double gap_v = snap->within_line[1] ? snap->gap_v : -w;
      text << " labelH-width:" << snap->gap_h << " labelV-width:" << snap->gap_v;
      const GVector u01 = unit(c[1] - c[0]);
      const GVector u30 = unit(c[0] - c[3]);
      const GPoint mh = midpoint(c[0], c[1]);
      const GPoint mv = midpoint(c[0], c[3]);
      // c[0] is given twice on purpose: the zero-length middle segment has round ends and becomes
      // a disc that fills the corner between the two butt-ended segments. In the second piece the
      // round-ended edges 1–2 and 2–3 already cover corners 1, 2 and 3.
      ok = add_segments_to_offsetter(offsetter, {mv + u30 * (gap_v / 2), c[0], c[0], mh - u01 * (gap_h / 2)},
                                     ClipperLib::etOpenButt) &&
           add_segments_to_offsetter(offsetter, {mh + u01 * (gap_h / 2), c[1], c[2], c[3], mv - u30 * (gap_v / 2)},
                                     ClipperLib::etOpenButt);
    }
    // The description is handed to the crash context before Clipper runs, so it is in place if the
    // offsetting fails hard.
    context.add(text.str());
    if (ok) {
      ClipperLib::Paths polygons;
      try {
        // The round ends of a very wide stroke are rounded relative to its
        // width, which bounds their number of points.
        offsetter.ArcTolerance = std::max(40.0, std::fabs(w * 0.5 * kScale) * 1e-4);
        offsetter.Execute(polygons, w * 0.5 * kScale);
        std::shared_ptr<ClipperDrawData> outline = graphics.createPolygonDrawData();
        if (outline) {
          // Layers 1 and 2 are the ones draw colours and draws separately.
          outline->setPolygonsWithBorder(polygons, 1, 2, text.str(), 1, snap->outline_width);
          snap->outline = std::move(outline);
        }
      } catch (const ClipperLib::clipperException& e) {
        // The previous outline stays in use.
        crash_log_message("GRectRef", text.str() + " clipper: " + e.what());
      }
    }
  }
  // Labels are handled even when the rectangle itself is unchanged, since a label can change
  // alone.
  for (size_t i = 0; i < 3; ++i)
    if (snap->label_data[i]) labels_[i]->renderGraphics(graphics, snap->label_data[i], flag);
}

void GRectRef::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  auto* snap = dynamic_cast<GRectRefRenderData*>(data.get());
  if (!snap) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (snap->changed) {
    // The corners advance even when no outline was built, so the grid and corner guides follow the
    // new geometry.
    rendered_corners_ = snap->corners;
    // A render that built nothing keeps the previous outline.
    if (snap->outline) rendered_outline_ = snap->outline;
    // A failed build counts as taken too, so the same state is not built again until the counter
    // moves.
    set_taken_counter(snap->change_counter);
  }
  for (size_t i = 0; i < 3; ++i)
    if (snap->label_data[i]) labels_[i]->take_render_results(snap->label_data[i]);
}

void GRectRef::draw_grid(EditCoreGraphics& graphics, uint64_t flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (grid_mode_ == grid_none || grid_visibility_ == grid_never) return;
  // Uses the corners of the last taken render, not corners_, so that the grid moves together with
  // the outline.
  draw_plane_grid(graphics, rendered_corners_, v_subdivisions_, h_subdivisions_,
                  color_.to_rgba(false, flags, is_active()));
}

void GRectRef::draw(EditCoreGraphics& graphics, uint64_t flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const bool active = is_active();
  // Flag 1 asks for the grid whatever its visibility test says, though draw_grid still applies its
  // own mode checks. Otherwise a visible grid is left out while the rectangle is active and flag 2
  // is set. The nested lock in draw_grid relies on the mutex being recursive.
  if ((flags & 1) || (is_grid_visible() && !(active && (flags & 2)))) draw_grid(graphics, flags);
  ElementHost* host = get_edit_core();
  if (rendered_outline_) {
    // Without a host there is nobody to ask, and both layers are drawn.
    if (!host || host->shows_primary_unit_label(flags, active)) {
      rendered_outline_->setLayerColor(1, color_.to_rgba(false, flags, active));
      rendered_outline_->drawLayer(1);
    }
    if (!host || host->shows_alternative_unit_label(flags, active)) {
      rendered_outline_->setLayerColor(2, color_.to_rgba(true, flags, active));
      rendered_outline_->drawLayer(2);
    }
  }
  if (flags & 2) {
    for (size_t n = 0; n < 4; ++n) {
      // Guides appear just for corners being dragged.
      if (corner_drags_[n].get_state() != InteractionState::Active) continue;
      const GPoint& f = rendered_corners_[n];
      const GPoint& p = rendered_corners_[(n + 3) % 4];
      const GPoint& q = rendered_corners_[(n + 1) % 4];
      // Both edges at the corner are extended by their own length at each end. With f = (0, 0) and
      // p = (0, 10) the line runs from (0, 20) to (0, -10), three times the edge.
      graphics.drawLineSegments({p + (p - f), f + (f - p), q + (q - f), f + (f - q)}, 0xFFFFFFFFu);
    }
  }
  for (const auto& l : labels_)
    if (!l->is_hidden()) l->draw(graphics, flags);
}
