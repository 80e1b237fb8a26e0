/*
 * Turns a drag of a measure's label into a label mode, an end and a position along the line, all
 * stored in the measure itself. begin_drag opens the undo step and notes these three values,
 * move_to rewrites them with each movement, and end_drag compares them so that a drag without
 * effect counts as unchanged.
 */
#include "editcore/elements/measure/DragLabel_Glue.h"

#include <cmath>
#include <limits>

#include "editcore/editor/EditCore.h"
#include "editcore/undo/UndoHistory.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/Segment.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/labels/Label_Dimension.h"

DragLabel_Glue::~DragLabel_Glue() { undo_op_.close(); }

Interaction_DragNew::GrabDistance DragLabel_Glue::get_grab_distance(const GPoint& press) {
  Interaction_DragNew::GrabDistance out;
  out.distance = std::numeric_limits<double>::max();
  out.grab_position = GPoint(0, 0);
  const auto label = measure_->get_label_dimension(0);
  if (!label) return out;
  label->update_layout();
  const double stroke = distance_point_to_segment(press, label->get_capsule_p0(), label->get_capsule_p1());
  const double inside = std::max(0.0, stroke - label->get_capsule_radius());
  const double f = label->get_font_size();
  // Without a usable font size the distance is the largest double, as for a missing label, so the
  // division is never by zero.
  out.distance = f > 0 ? inside / f : std::numeric_limits<double>::max();
  out.grab_position = label->get_anchor_position();
  return out;
}

void DragLabel_Glue::move_to(const GPoint& q, const GPoint& p) {
  const GPoint p0 = measure_->get_point(0), p1 = measure_->get_point(1);
  const double len = std::hypot(p1.x - p0.x, p1.y - p0.y);
  double t = 0;
  // A label that does not fit leaves the track of an earlier layout behind, so the track is
  // ignored then and t stays 0.
  if (measure_->get_label_fits()) {
    const auto track = measure_->get_label_track();
    const double track_len = std::hypot(track[1].x - track[0].x, track[1].y - track[0].y);
    if (track_len > 0) t = projection_parameter(q, track[0], track[1]) / track_len;
  }
  // The pointer, not the label anchor, decides about the ends: projected at 250 on a line of
  // length 200 it gives m = 1.25, and the label goes beyond point 1.
  double m = projection_parameter(p, p0, p1);
  if (len != 0) m /= len;
  GMeasure::LabelMode mode = GMeasure::along_line;
  if (m < 0) {
    mode = GMeasure::at_end;
    measure_->set_end_at_point(0);
  } else if (m > 1) {
    mode = GMeasure::at_end;
    measure_->set_end_at_point(1);
  } else {
    if (t < 0) t = 0;
    else if (t > 1) t = 1;
    const auto label = measure_->get_label_dimension(0);
    double f = 0;
    if (label) {
      label->update_layout();
      f = label->get_font_size();
    }
    // At font size 20 an anchor more than 60 units off the line returns the label to the middle.
    if (distance_point_to_line(q, p0, p1) > 3 * f) t = 0.5;
  }
  measure_->set_label_mode(mode);
  measure_->set_position_along_line(t);
  measure_->update_label_layout();
  measure_->needs_redraw();
}

void DragLabel_Glue::begin_drag() {
  // Without a document no step is opened, but the start values are still noted for end_drag.
  if (auto* host = measure_->get_edit_core())
    undo_op_ = host->get_undo_history().begin_step(true, "measure:drag-label", nullptr);
  start_position_ = measure_->get_position_along_line();
  start_mode_ = measure_->get_label_mode();
  start_end_ = measure_->get_end_at_point();
}

void DragLabel_Glue::end_drag() {
  // A drag past an end changes the mode while the position may stay: that
  // is a change too, or the document would differ from its last step.
  undo_op_.set_changed(measure_->get_position_along_line() != start_position_ ||
                       measure_->get_label_mode() != start_mode_ || measure_->get_end_at_point() != start_end_);
  undo_op_.close();
}

void DragLabel_Glue::draw_grab_area(EditCoreGraphics* graphics) {
  const auto label = measure_->get_label_dimension(0);
  if (!graphics || !label) return;
  graphics->draw_segment_box(0xFFFF0000u, Segment(label->get_capsule_p0(), label->get_capsule_p1()),
                             label->get_capsule_radius());
}
