#include "editcore/elements/area/Interaction_NewArea.h"

#include <cmath>

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"

namespace {

bool finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

Interaction_NewArea::~Interaction_NewArea() {
  close_magnifier();
  undo_op_.close();
}

ToolStarterMakers::Maker Interaction_NewArea::maker() {
  return [](const ToolStarterMakers::Arguments&) -> std::shared_ptr<Interaction> {
    return std::make_shared<Interaction_NewArea>();
  };
}

GPoint Interaction_NewArea::snapped(const EditCoreGraphics* graphics, const GPoint& p) {
  if (!graphics) return p;
  return snap_list_.snap(*graphics, p, EditCorePreferences::snapping_prefs().touch_snap_radius_mm).point;
}

void Interaction_NewArea::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive || !editcore_ || !finite(touch.image_position)) return;
  EditCore& core = *editcore_;
  undo_op_ = core.get_undo_history().begin_step(false, "new-area", nullptr);
  // The new area's own steps stay quiet: the stroke is one step, or none.
  UndoOp quiet = core.get_undo_history().suppress();
  new_area_ = std::make_shared<GArea>();
  new_area_->setEditCore(&core);
  core.get_element_prototypes().copy_to_new_element(new_area_);
  core.get_image_settings().apply_to_element(new_area_);
  touch_id_ = touch.id;
  stroke_points_ = {touch.image_position};
  snap_list_.clear();
  snap_list_.add_object_corner_snaps(core, new_area_.get());
  snap_list_.add_object_outline_snaps(core, new_area_.get(), 0, false, GPoint(0, 0));
  snap_list_.add_intersections();
  corners_ = {snapped(touch.graphics, touch.image_position)};
  has_enough_corners_ = false;
  view_position_ = touch.view_position;
  magnifier_id_ = -1;
  state_ = InteractionState::Ready;
}

TouchIdSet Interaction_NewArea::activate() {
  state_ = InteractionState::Active;
  if (EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr)
    magnifier_id_ = ui->open_magnifier_for_interaction(this, 0, view_position_);
  return make_touch_id_set(touch_id_);
}

void Interaction_NewArea::detect_corner(const EditCoreGraphics* graphics) {
  const size_t n = stroke_points_.size();
  if (n >= 3) {
    const GPoint p0 = stroke_points_.front();
    const GPoint pn = stroke_points_.back();
    double nx = -(pn.y - p0.y), ny = pn.x - p0.x;
    const double l = std::hypot(nx, ny);
    if (l > 0 && std::isfinite(l)) {
      nx /= l;
      ny /= l;
    } else {
      nx = ny = 0;
    }
    size_t k = 1;
    double best = -1;
    for (size_t i = 1; i + 1 < n; ++i) {
      const double d = std::fabs((stroke_points_[i].x - p0.x) * nx + (stroke_points_[i].y - p0.y) * ny);
      if (d > best) {
        best = d;
        k = i;
      }
    }
    const double mm = graphics ? graphics->convertLength_NormToDisplayMM(best) : best;
    if (mm > InteractionConstants::get().area_corner_deviation_mm) {
      corners_.push_back(snapped(graphics, stroke_points_[k]));
      stroke_points_.erase(stroke_points_.begin(), stroke_points_.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  if (corners_.size() > 2) has_enough_corners_ = true;
}

void Interaction_NewArea::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_) return;
  if (!finite(touch.image_position)) return;
  stroke_points_.push_back(touch.image_position);
  detect_corner(touch.graphics);
  if (EditCoreUIControl* ui = editcore_->get_ui_control())
    ui->move_magnifier(magnifier_id_, touch.image_position, touch.view_position);
  editcore_->needsRedraw(1);
}

void Interaction_NewArea::close_magnifier() {
  EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr;
  if (ui && magnifier_id_ != -1) ui->close_magnifier(magnifier_id_, 0);
  magnifier_id_ = -1;
}

void Interaction_NewArea::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_) return;
  EditCore& core = *editcore_;
  int32_t id = 0;
  std::shared_ptr<GArea> area = std::move(new_area_);
  if (has_enough_corners_ && area) {
    {
      UndoOp quiet = core.get_undo_history().suppress();
      area->set_id(core.get_unused_element_id());
      area->set_border_points(corners_);
      if (default_reference_ > 0) area->set_reference_id(default_reference_);
      area->update_measurements();
      area->on_dimension_value_set();
    }
    core.add_element(area);
    id = area->get_id();
  }
  undo_op_.set_changed(id != 0);
  undo_op_.close();
  state_ = InteractionState::Inactive;
  close_magnifier();
  core.needsRedraw(1);
  core.new_element_finished(id);
}

void Interaction_NewArea::touchCancel(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_) return;
  deactivate();
}

void Interaction_NewArea::deactivate() {
  state_ = InteractionState::Inactive;
  new_area_.reset();
  if (!editcore_) {
    undo_op_.set_changed(false);
    undo_op_.close();
    return;
  }
  if (EditCoreUIControl* ui = editcore_->get_ui_control()) {
    close_magnifier();
    ui->new_element_finished(false, 0);
  }
  undo_op_.set_changed(false);
  undo_op_.close();
  editcore_->needsRedraw(1);
  editcore_->unregister_interaction(this, true);
}

void Interaction_NewArea::reset() {
  stroke_points_.clear();
  corners_.clear();
}

void Interaction_NewArea::draw(EditCoreGraphics* graphics, uint64_t frame_flags) {
  if (!graphics || !new_area_ || corners_.empty()) return;
  std::vector<GPoint> line;
  for (const GPoint& p : corners_)
    if (finite(p)) line.push_back(p);
  if (!stroke_points_.empty() && finite(stroke_points_.back())) line.push_back(stroke_points_.back());
  if (line.size() < 2) return;
  graphics->drawPolyline(line, true, new_area_->get_color().to_rgba(false, frame_flags, true));
}

GPoint Interaction_NewArea::get_magnifier_center(int32_t) const {
  return stroke_points_.empty() ? GPoint(0, 0) : stroke_points_.back();
}
