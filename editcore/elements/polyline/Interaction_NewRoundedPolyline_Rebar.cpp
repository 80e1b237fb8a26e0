/*
 * Drives one touch gesture that places a bar. touchDown has creation_ begin an element, lays the
 * bar out and adds it; touchMove lays the whole bar out again from the stored geometry_ at the new
 * position; touchUp keeps it and reports its number to the core. state_ and touch_id_ decide which
 * touches count, and settle_drawing withdraws the element through creation_.
 */
#include "editcore/elements/polyline/Interaction_NewRoundedPolyline_Rebar.h"

#include "editcore/editor/EditCore.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/geometry/PointMath.h"

namespace {

// The bar the tool places: diameters in millimetres, one straight leg.
constexpr double kNewBarDiameter = 24;
constexpr double kNewBarPinDiameter = 120;
constexpr double kNewBarLength = 1000;

}  // namespace

Interaction_NewRoundedPolyline_Rebar::~Interaction_NewRoundedPolyline_Rebar() = default;

// Ignored unless the tool is idle, so a second finger cannot start another bar.
void Interaction_NewRoundedPolyline_Rebar::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive || !editcore_ || !point_finite(touch.image_position)) return;
  EditCore& core = *editcore_;
  creation_.begin(core, "new-rounded-polyline-rebar", GRoundedPolyline::SubClass_Rebar, default_reference_);
  touch_id_ = touch.id;
  {
    // The element's own steps stay quiet: the gesture is one step, or none.
    UndoOp quiet = core.get_undo_history().suppress();
    GRoundedPolyline& bar = *creation_.element();
    bar.set_radius_label(GRoundedPolyline::Corner_None);
    bar.set_angle_label(GRoundedPolyline::Corner_OutsideAlong);
    bar.set_edge_label(GRoundedPolyline::Edge_OutsideAlong);
    geometry_ = RebarGeometry();
    geometry_.bar_diameter = kNewBarDiameter;
    geometry_.bending_pin_diameter = kNewBarPinDiameter;
    // The first entry's angle is the direction of the leg itself, so 0 lays it along the plane's x
    // axis.
    geometry_.entries.emplace_back(0, kNewBarLength);
    bar.set_rebar_geometry(geometry_, touch.image_position, true);
  }
  state_ = InteractionState::Ready;
  creation_.add(core);
}

TouchIdSet Interaction_NewRoundedPolyline_Rebar::activate() {
  state_ = InteractionState::Active;
  return make_touch_id_set(touch_id_);
}

void Interaction_NewRoundedPolyline_Rebar::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || !draws_with(touch) || !editcore_) return;
  // A position that is not finite is dropped and the bar stays where it was.
  if (!point_finite(touch.image_position)) return;
  UndoOp quiet = editcore_->get_undo_history().suppress();
  creation_.element()->notify_changed();
  creation_.element()->set_rebar_geometry(geometry_, touch.image_position, true);
}

// Uses no position: the bar stays where the last move put it.
void Interaction_NewRoundedPolyline_Rebar::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || !draws_with(touch) || !editcore_) return;
  EditCore& core = *editcore_;
  const int32_t id = creation_.keep(core);
  // Set before the core is told, so that the tool is already idle when the core reacts.
  state_ = InteractionState::Inactive;
  core.new_element_finished(id);
}

void Interaction_NewRoundedPolyline_Rebar::settle_drawing() { creation_.withdraw(editcore_); }

void Interaction_NewRoundedPolyline_Rebar::draw(EditCoreGraphics* graphics, uint64_t frame_flags) {
  if (graphics && creation_.element()) creation_.element()->draw(*graphics, frame_flags | 1);
}
