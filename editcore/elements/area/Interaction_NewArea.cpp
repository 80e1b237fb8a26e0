#include "editcore/elements/area/Interaction_NewArea.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include <clipper.hpp>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "editcore/style/LinePattern.h"

namespace {

bool finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The draw flag of an element that an interaction is creating.
constexpr uint64_t kCreatingFlag = 1;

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
  outline_cache_.reset();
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
  outline_cache_.reset();
  detect_corner(touch.graphics);
  if (EditCoreUIControl* ui = editcore_->get_ui_control())
    ui->move_magnifier(magnifier_id_, touch.image_position, touch.view_position);
  editcore_->needsRedraw(1);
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

void Interaction_NewArea::reset() {
  stroke_points_.clear();
  corners_.clear();
  outline_cache_.reset();
}

void Interaction_NewArea::draw(EditCoreGraphics* graphics, uint64_t frame_flags) {
  if (!graphics || !new_area_ || !editcore_) return;
  // The colours of a new element being drawn, from its tool's prototype.
  const std::shared_ptr<GElement> prototype = editcore_->get_element_prototypes().prototype_of(*new_area_);
  const ElementColor color = prototype ? prototype->get_color() : new_area_->get_color();
  const uint32_t stroke_rgba = color.to_rgba(false, kCreatingFlag, true);
  for (size_t i = 0; i + 1 < stroke_points_.size(); ++i)
    graphics->drawPolyline({stroke_points_[i], stroke_points_[i + 1]}, false, stroke_rgba);
  if (corners_.size() >= 2) {
    if (!outline_cache_) build_outline(*graphics);
    if (outline_cache_) {
      outline_cache_->setLayerColor(1, stroke_rgba);
      outline_cache_->setLayerColor(2, color.to_rgba(true, kCreatingFlag, true));
      outline_cache_->draw();
    }
  }
  const bool own_magnifier = (frame_flags & 2) != 0 && magnifier_id_ >= 0 &&
                             static_cast<int32_t>(frame_flags >> 32) == magnifier_id_;
  if (own_magnifier && !stroke_points_.empty())
    graphics->draw_cross(0xFFFFFFFFu, stroke_points_.back().x, stroke_points_.back().y, 100);
}

void Interaction_NewArea::build_outline(EditCoreGraphics& graphics) {
  if (stroke_points_.empty()) return;
  // Made first: an outline that cannot be built stays empty until the next
  // move instead of being tried again in every frame.
  outline_cache_ = graphics.createPolygonDrawData();
  if (!outline_cache_) return;
  // The corners go into crash reports made while the outline is built.
  std::optional<CrashLogContext> context;
  std::vector<ClipperLib::IntPoint> path;
  for (const GPoint& p : corners_) {
    char line[720];
    std::snprintf(line, sizeof line, "pt %f %f", p.x, p.y);
    if (context)
      context->add(line);
    else
      context.emplace(line);
    ClipperLib::IntPoint q;
    if (ClipperDrawData::to_clipper(p, q)) path.push_back(q);
  }
  ClipperLib::IntPoint last;
  if (ClipperDrawData::to_clipper(stroke_points_.back(), last)) path.push_back(last);
  const double half_width = new_area_->get_line_width() * 0.5;
  // A width that is no finite number, or one wider than any drawn line,
  // would make the offset fail or its round ends endless: no outline then.
  if (!std::isfinite(half_width) || !(std::fabs(half_width) <= LinePattern::kMaxWidth)) return;
  ClipperLib::Paths stroke;
  try {
    ClipperLib::ClipperOffset offsetter(2.0, std::max(40.0, std::fabs(half_width * ClipperDrawData::kScale) * 1e-4));
    for (size_t i = 0; i + 1 < path.size(); ++i)
      offsetter.AddPath({path[i], path[i + 1]}, ClipperLib::jtRound, ClipperLib::etOpenRound);
    offsetter.Execute(stroke, half_width * ClipperDrawData::kScale);
  } catch (const ClipperLib::clipperException& e) {
    crash_log_message("Interaction_NewArea", std::string("clipper: ") + e.what());
    return;
  }
  outline_cache_->setPolygonsWithBorder(stroke, 1, 2, "NewArea", 1, new_area_->get_outline_width());
}

GPoint Interaction_NewArea::get_magnifier_center(int32_t) const {
  return stroke_points_.empty() ? GPoint(0, 0) : stroke_points_.back();
}

void Interaction_NewArea::settle_drawing() {
  new_area_.reset();
  undo_op_.set_changed(false);
  undo_op_.close();
}
