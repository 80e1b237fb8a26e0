// GFlatRef: snapshots, rendering on the workers, drawing and the grid.

#include <cmath>
#include <sstream>

#include "base/core/CrashLogContext.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/flatref/GFlatRefRenderData.h"
#include "editcore/elements/flatref/PlaneGrid.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/labels/Label_Dimension.h"

namespace {

// Half the length of each arm of the cross on a dragged end, image units.
constexpr double kCrossArm = 100.0;

// Converts four corners into one integer polygon. A corner that cannot be converted clears ok but
// is still pushed, and nothing here sets ok back to true, so a caller can pass one flag through
// many quads and test it once at the end.
ClipperLib::Path quad(const GPoint& p0, const GPoint& p1, const GPoint& p2, const GPoint& p3, bool& ok) {
  ClipperLib::Path path;
  for (const GPoint& p : {p0, p1, p2, p3}) {
    ClipperLib::IntPoint q;
    if (!ClipperDrawData::to_clipper(p, q)) ok = false;
    path.push_back(q);
  }
  return path;
}

}  // namespace

std::shared_ptr<ClipperDrawData> GFlatRef::get_bar_draw_data() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bar_draw_data_;
}

// Copies the geometry and the label snapshots under the lock, so that a worker reads the snapshot
// and not fields that may be edited meanwhile.
std::shared_ptr<GElementRenderData> GFlatRef::create_render_data() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Against what was taken back: an earlier snapshot may be superseded unrendered.
  auto data = std::make_shared<GFlatRefRenderData>(get_change_counter(),
                                                   get_change_counter() != get_taken_counter());
  data->a = a_;
  data->b = b_;
  data->n_subdiv = n_subdiv_;
  data->bar_width = bar_width_;
  data->outline_width = outline_width_;
  if (label_) data->label = label_->create_render_data();
  // The order must follow subdivision_labels_, because rendering and taking back pair labels with
  // snapshots by index.
  for (const auto& l : subdivision_labels_) data->subdivision_labels.push_back(l->create_render_data());
  return data;
}

bool GFlatRef::has_changed_since_render() const {
  if (get_change_counter() != get_issued_counter()) return true;
  return label_ && label_->has_changed_since_render();
}

// Makes the bar's polygons from the snapshot alone and leaves them in the snapshot;
// take_render_results moves them into the element later. An unchanged snapshot gets no new bar,
// but its labels are still rendered.
void GFlatRef::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) {
  auto* snapshot = dynamic_cast<GFlatRefRenderData*>(data.get());
  if (!snapshot) return;
  CrashLogContext context("GFlatRef");
  if (snapshot->changed) {
    std::ostringstream text;
    text << "a:" << snapshot->a.x << ";" << snapshot->a.y << " b:" << snapshot->b.x << ";" << snapshot->b.y
         << " nSubDiv:" << snapshot->n_subdiv << " mBarWidth:" << snapshot->bar_width;
    context.add(text.str());
    const GPoint a = snapshot->a, b = snapshot->b;
    const double n = snapshot->n_subdiv;
    // NaN end points fail the length comparison too. The tests on n guard the division below and
    // keep the block loop finite.
    if (point_distance(a, b) > kMinLength && std::isfinite(n) && n > 0) {
      const GVector d = b - a;
      // This is the bar's direction turned a quarter and scaled to half the width. For a (0,0), b
      // (10,0) and width 4, h is (0,-2), so the bar's corners are (0,-2), (10,-2), (10,2) and
      // (0,2).
      const GVector h = normalized(GVector(d.y, -d.x)) * (snapshot->bar_width * 0.5);
      bool ok = true;
      ClipperLib::Paths bar{quad(a + h, b + h, b - h, a - h, ok)};
      ClipperLib::Paths blocks;
      const GVector e = d / n;
      // Every second subdivision becomes a block. With n = 5 the blocks start at 0, 2 and 4; with
      // n = 2.5 the block at 2 would pass the end, so it is cut to half a subdivision and stops at
      // b.
      for (int k = 0; k < n; k += 2) {
        const GPoint s = a + e * static_cast<double>(k);
        const GPoint end = k + 1 > n ? s + e * (n - k) : s + e;
        blocks.push_back(quad(s + h, end + h, end - h, s - h, ok));
      }
      // One corner out of range drops the whole bar, and snapshot->bar stays empty.
      if (ok) {
        std::shared_ptr<ClipperDrawData> draw_data = graphics.createPolygonDrawData();
        if (draw_data) {
          // The layer numbers are a contract with draw: 3 holds the blocks, 1 and 2 come from the
          // whole bar and its border.
          draw_data->setPolygons(blocks, 3, "GFlatRef:fgr-blocks");
          draw_data->setPolygonsWithBorder(bar, 1, 2, "GFlatRef", 1, snapshot->outline_width);
          snapshot->bar = draw_data;
        }
      }
    }
  }
  if (label_ && snapshot->label) label_->renderGraphics(graphics, snapshot->label, flag);
  for (size_t i = 0; i < subdivision_labels_.size() && i < snapshot->subdivision_labels.size(); ++i)
    subdivision_labels_[i]->renderGraphics(graphics, snapshot->subdivision_labels[i], flag);
}

void GFlatRef::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  auto* snapshot = dynamic_cast<GFlatRefRenderData*>(data.get());
  if (!snapshot) return;
  // An unchanged snapshot carries no bar, so storing it would wipe the polygons in use. A changed
  // one replaces them even when empty, which removes a bar that became too short.
  if (snapshot->changed) {
    std::lock_guard<std::mutex> lock(mutex_);
    display_points_ = {snapshot->a, snapshot->b};
    bar_draw_data_ = snapshot->bar;
  }
  // create_render_data compares against this counter to decide whether the next snapshot must be
  // rendered.
  set_taken_counter(snapshot->change_counter);
  if (label_ && snapshot->label) label_->take_render_results(snapshot->label);
  // Both sizes are checked because the labels may have grown or shrunk since the snapshot was
  // made.
  for (size_t i = 0; i < subdivision_labels_.size() && i < snapshot->subdivision_labels.size(); ++i)
    subdivision_labels_[i]->take_render_results(snapshot->subdivision_labels[i]);
}

void GFlatRef::draw(EditCoreGraphics& graphics, uint64_t flags) {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool active = is_active();
  // Bit 1 forces the grid, as the drawing tool does for its unfinished bar; otherwise an active
  // reference shows it unless bit 2 is set.
  if ((flags & 1) || (active && !(flags & 2))) draw_grid(graphics, flags);
  ElementHost* host = get_edit_core();
  if (active && host && get_reference_id() != 0) {
    const auto other = host->get_element_by_id(get_reference_id());
    // Only a rectangle reference shows its grid for an element attached to it.
    if (other && other.get() != this && other->get_class_name() == "rectangle-reference")
      if (auto* reference = dynamic_cast<GElement_Reference*>(other.get())) reference->draw_grid(graphics, flags);
  }
  if (bar_draw_data_) {
    const bool primary = !host || host->shows_primary_unit_label(flags, active);
    const bool alternative = !host || host->shows_alternative_unit_label(flags, active);
    if (primary) {
      const uint32_t under = has_secondary_color_ ? secondary_color_.to_rgba(false, flags, false)
                                                  : color_.to_rgba(true, flags, false);
      // Layer 1 spans the whole bar and has to be drawn before the blocks of layer 3, which would
      // otherwise be covered.
      bar_draw_data_->setLayerColor(1, under);
      bar_draw_data_->drawLayer(1);
      bar_draw_data_->setLayerColor(3, color_.to_rgba(false, flags, active));
      bar_draw_data_->drawLayer(3);
    }
    if (alternative) {
      if (has_border_color_) {
        // A fully transparent border colour means no ring at all.
        if (border_color_.resolved(false, 0, false).get_alpha() != 0) {
          bar_draw_data_->setLayerColor(2, border_color_.to_rgba(false, flags, active));
          bar_draw_data_->drawLayer(2);
        }
      } else {
        bar_draw_data_->setLayerColor(2, color_.to_rgba(true, flags, active));
        bar_draw_data_->drawLayer(2);
      }
    }
  }
  if (flags & 2) {
    const GVector v0 = display_points_[0] - display_points_[1];
    // Coinciding ends have no direction to normalize, so no cross is drawn.
    if (v0.x != 0 || v0.y != 0) {
      const GVector v = normalized(v0);
      const GVector w(v.y, -v.x);
      for (int i = 0; i < 2; ++i) {
        Interaction_DragPoint& drag = i == 0 ? drag_point0_ : drag_point1_;
        if (drag.get_state() != InteractionState::Active) continue;
        const GPoint p = display_points_[static_cast<size_t>(i)];
        graphics.drawLineSegments({p - v * kCrossArm, p + v * kCrossArm, p - w * kCrossArm, p + w * kCrossArm},
                                  0xFFFFFFFFu);
      }
    }
  }
  if (labels_suppressed_) return;
  if (label_ && !label_->is_hidden()) label_->draw(graphics, flags);
  for (const auto& l : subdivision_labels_)
    if (!l->is_hidden()) l->draw(graphics, flags);
}

// Takes no lock of its own: draw calls it while holding mutex_, which is not recursive.
void GFlatRef::draw_grid(EditCoreGraphics& graphics, uint64_t flags) {
  const double n = n_subdiv_;
  const double whole = std::floor(n);
  // Fewer than one whole subdivision gives no cell to draw.
  if (!std::isfinite(n) || whole < 1 || !(point_distance(a_, b_) > kMinLength)) return;
  // The grid covers whole subdivisions only. A bar of length 100 with n = 2.5 gives v a length of
  // 80 and m = 2, so each cell is 40 long, one subdivision.
  const GVector v = (b_ - a_) * (whole / n);
  // Same length as v and at a right angle to it, which makes the cells square.
  const GVector vp(-v.y, v.x);
  const int m = static_cast<int>(whole);
  draw_plane_grid(graphics, {a_, a_ + v, a_ + v + vp, a_ + vp}, m, m, color_.to_rgba(false, flags, is_active()));
}
