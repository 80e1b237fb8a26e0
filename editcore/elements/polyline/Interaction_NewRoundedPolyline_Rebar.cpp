#include "editcore/elements/polyline/Interaction_NewRoundedPolyline_Rebar.h"

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/geometry/PointMath.h"

namespace {

// The bar the tool places: diameters in millimetres, one straight leg.
constexpr double kNewBarDiameter = 24;
constexpr double kNewBarPinDiameter = 120;
constexpr double kNewBarLength = 1000;

}  // namespace

Interaction_NewRoundedPolyline_Rebar::~Interaction_NewRoundedPolyline_Rebar() { undo_op_.close(); }

void Interaction_NewRoundedPolyline_Rebar::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive || !editcore_ || !point_finite(touch.image_position)) return;
  EditCore& core = *editcore_;
  undo_op_ = core.get_undo_history().begin_step(false, "new-rounded-polyline-rebar", nullptr);
  UndoOp quiet = core.get_undo_history().suppress();
  element_ = std::make_shared<GRoundedPolyline>();
  element_->set_subclass(GRoundedPolyline::SubClass_Rebar);
  element_->setEditCore(&core);
  core.get_image_settings().apply_to_element(element_);
  if (default_reference_ > 0) element_->set_reference_id(default_reference_);
  element_->set_radius_label(GRoundedPolyline::Corner_None);
  element_->set_angle_label(GRoundedPolyline::Corner_OutsideAlong);
  element_->set_edge_label(GRoundedPolyline::Edge_OutsideAlong);
  geometry_ = RebarGeometry();
  geometry_.bar_diameter = kNewBarDiameter;
  geometry_.bending_pin_diameter = kNewBarPinDiameter;
  geometry_.entries.emplace_back(0, kNewBarLength);
  element_->set_rebar_geometry(geometry_, touch.image_position, true);
  state_ = InteractionState::Ready;
  touch_id_ = touch.id;
  core.add_element(element_);
}

TouchIdSet Interaction_NewRoundedPolyline_Rebar::activate() {
  state_ = InteractionState::Active;
  return make_touch_id_set(touch_id_);
}

void Interaction_NewRoundedPolyline_Rebar::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !element_ || !editcore_) return;
  if (!point_finite(touch.image_position)) return;
  UndoOp quiet = editcore_->get_undo_history().suppress();
  element_->notify_changed();
  element_->set_rebar_geometry(geometry_, touch.image_position, true);
}

void Interaction_NewRoundedPolyline_Rebar::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_ || !element_) return;
  EditCore& core = *editcore_;
  const int32_t id = core.get_unused_element_id();
  element_->set_id(id);
  undo_op_.set_changed(true);
  undo_op_.close();
  element_.reset();
  state_ = InteractionState::Inactive;
  core.new_element_finished(id);
}

void Interaction_NewRoundedPolyline_Rebar::touchCancel(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_) return;
  deactivate();
}

void Interaction_NewRoundedPolyline_Rebar::deactivate() {
  state_ = InteractionState::Inactive;
  if (!editcore_) {
    element_.reset();
    undo_op_.set_changed(false);
    undo_op_.close();
    return;
  }
  EditCore& core = *editcore_;
  core.needsRedraw(1);
  if (EditCoreUIControl* ui = core.get_ui_control()) ui->new_element_finished(false, 0);
  if (element_) {
    UndoOp quiet = core.get_undo_history().suppress();
    core.remove_element(element_);
    element_.reset();
  }
  undo_op_.set_changed(false);
  undo_op_.close();
  core.unregister_interaction(this, true);
}

void Interaction_NewRoundedPolyline_Rebar::draw(EditCoreGraphics* graphics, uint64_t frame_flags) {
  if (graphics && element_) element_->draw(*graphics, frame_flags | 1);
}
