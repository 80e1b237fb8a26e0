/*
 * Turns touches on an area's border into changes of its points and edge labels, naming points by
 * id because indices shift when the border changes. A press near an edge is first only remembered;
 * on activation it becomes a new point, and that point's drag takes over the touch and the undo
 * step. The drag checks on its moves whether the point lies close to the line through its
 * neighbours, and its end removes the point if the last check said so. Double taps look up the
 * nearest edge and toggle the label of the point that starts it.
 */
#include "editcore/elements/area/AreaInteractions.h"

#include <cmath>
#include <limits>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/area/AreaEditMode.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/input/InteractionConstants.h"

// ---------------------------------------------------------------- the drag of a point

Interaction_DragAreaPoint::Interaction_DragAreaPoint(GArea* area, int32_t point_id)
    : Interaction_DragPoint(area, point_id), area_(area) {}

// The neighbours are fixed by id here, while onDragMove reads their current positions. The start
// position is kept so that a point which has not moved is not flagged.
void Interaction_DragAreaPoint::startDrag(const GPoint& view_position) {
  Interaction_DragPoint::startDrag(view_position);
  previous_id_ = area_->previous_point_id(point_index_);
  next_id_ = area_->next_point_id(point_index_);
  start_ = area_->get_point(point_index_);
  remove_on_release_ = false;
}

// The base class runs first, so the point position and snap state read below are those after this
// move. The flag is worked out afresh on each call, so moving away from the line takes it back.
void Interaction_DragAreaPoint::onDragMove(EditCoreGraphics* graphics, const GPoint& target,
                                           const GPoint& view_position) {
  Interaction_DragPoint::onDragMove(graphics, target, view_position);
  bool remove = false;
  // A point not moved from where the drag took it stays: a point just
  // inserted on its edge lies on its neighbours' line.
  if (area_edit_mode_may_delete_points.load() && area_->get_num_points() > 3 && !(target == start_)) {
    const GPoint a = area_->get_point(previous_id_);
    const GPoint b = area_->get_point(next_id_);
    // Two neighbours at the same spot define no line, so the distance to that spot is measured
    // instead.
    const double d = a == b ? point_distance(target, a) : distance_point_to_line(target, a, b);
    const double mm = InteractionConstants::get().area_drag_distance_mm;
    // The limit is a length on the display, so in image units it varies with the zoom. Without
    // graphics the millimetre number is used as image units.
    const double reach = graphics ? graphics->convertLength_DisplayMMToNorm(mm) : mm;
    remove = d < reach;
    // Snapped onto a neighbour: the user joins two corners, not one edge.
    const GPoint p = area_->get_point(point_index_);
    constexpr double kSame = static_cast<double>(0.01f);
    if (remove && is_snapped() && point_distance(p, a) < kSame && point_distance(p, b) < kSame) remove = false;
  }
  remove_on_release_ = remove;
  area_->set_remove_flag(point_index_, remove);
}

// The removal must come before the base class ends the drag. This object survives it because
// GArea::remove_point keeps the removed point's drag.
bool Interaction_DragAreaPoint::endDrag(bool released, const GPoint& start, const GPoint& end) {
  // Inside the drag's step: one undo brings back the drag and the point together.
  bool removed = false;
  if (remove_on_release_ && area_->get_num_points() > 3) removed = area_->remove_point(point_index_);
  remove_on_release_ = false;
  if (!removed) area_->set_remove_flag(point_index_, false);
  const bool moved = Interaction_DragPoint::endDrag(released, start, end);
  // A removal counts as a change even when the base class reports no move.
  return moved || removed;
}

// ---------------------------------------------------------------- inserting a point

Interaction_AddAreaBorderPoint::~Interaction_AddAreaBorderPoint() { undo_op_.close(); }

// Returns a distance in units of the tolerance: 1 mm from the edge gives 0.5, 3 mm gives 1.5, and
// 1.0 is the limit. On a tie the earlier edge stays.
std::pair<std::pair<int, int>, double> Interaction_AddAreaBorderPoint::find_nearest_edge(
    const EditCoreGraphics* graphics, const GPoint& p) const {
  const std::vector<int> edges = area_->get_insert_edges();
  std::pair<int, int> best{-1, -1};
  double nearest = std::numeric_limits<double>::max();
  bool found = false;
  for (size_t i = 0; i + 1 < edges.size(); i += 2) {
    const double d = distance_point_to_segment(p, area_->get_point(edges[i]), area_->get_point(edges[i + 1]));
    if (!found || d < nearest) {
      nearest = d;
      best = {edges[i], edges[i + 1]};
      found = true;
    }
  }
  // The largest double is returned undivided, so touchDown cannot accept it.
  if (!found) return {best, nearest};
  const double mm = graphics ? graphics->convertLength_NormToDisplayMM(nearest) : nearest;
  return {best, mm / kToleranceMM};
}

void Interaction_AddAreaBorderPoint::touchDown(const Touch& touch) {
  // Searched into local values: a touch that is not accepted changes nothing.
  const auto [edge, d] = find_nearest_edge(touch.graphics, touch.image_position);
  // A further touch takes over only if it is nearer than the stored one. After a press at 1.5 mm
  // (0.75), one at 0.4 mm (0.2) replaces it and one at 1.8 mm (0.9) does not.
  const bool accepted = (state_ == InteractionState::Inactive && d <= 1.0) ||
                        ((state_ == InteractionState::Attention || state_ == InteractionState::Ready) &&
                         d < hit_distance_);
  if (!accepted || edge.first == -1) return;
  hit_edge_ = edge;
  hit_found_ = true;
  down_touch_ = touch;
  state_ = InteractionState::Ready;
  released_ = false;
  hit_distance_ = d;
  if (editcore_) editcore_->needsRedraw(1);
}

void Interaction_AddAreaBorderPoint::touchUp(const Touch&) { released_ = true; }

void Interaction_AddAreaBorderPoint::touchCancel(const Touch&) {
  state_ = InteractionState::Inactive;
  hit_found_ = false;
}

bool Interaction_AddAreaBorderPoint::can_activate() const {
  if (!hit_found_ || area_->is_locked(GElement::kLockGeometry)) return false;
  return !area_->is_edge_dragged(hit_edge_.first, hit_edge_.second);
}

// The state is reset before anything else, so the early returns leave no edge hit behind.
TouchIdSet Interaction_AddAreaBorderPoint::activate() {
  state_ = InteractionState::Inactive;
  hit_found_ = false;
  if (!editcore_) return {};
  EditCore& core = *editcore_;
  // A tap that ended before the arbitration inserts nothing.
  if (released_) {
    core.unregister_interaction(this, true);
    return {};
  }
  undo_op_ = core.get_undo_history().begin_step(false, "area:add-border-point", nullptr);
  // The border changed since the press: the edge is gone, nothing is inserted.
  const int id = area_->has_point(hit_edge_.second) ? area_->insert_point(hit_edge_.first, down_touch_.image_position)
                                                    : -1;
  // insert_point also returns -1 when the first end is gone. No drag is found for that id, so both
  // failures close the step as unchanged below.
  const auto drag = area_->get_drag(id);
  if (!drag) {
    undo_op_.set_changed(false);
    undo_op_.close();
    core.unregister_interaction(this, true);
    return {};
  }
  {
    // The insertion is a change of its own: a drag that does not move keeps it.
    UndoOp inserted = core.get_undo_history().begin_step(false, "area:add-border-point", nullptr);
    inserted.set_changed(true);
  }
  // The drag starts from the stored press, where the point was inserted, not from the latest touch
  // position.
  drag->touchDown(down_touch_);
  // The open step moves into the drag, which puts the insertion and the drag into one undo.
  const TouchIdSet ids = drag->activate_in_step(std::move(undo_op_));
  undo_op_.close();
  core.register_interaction(drag.get());
  core.unregister_interaction(this, true);
  return ids;
}

// ---------------------------------------------------------------- toggling an edge label

bool Interaction_ToggleEdgeLabel::DoubleClickPosition_Edge::equals(const DoubleClickPosition& other) const {
  const auto* edge = dynamic_cast<const DoubleClickPosition_Edge*>(&other);
  return edge && edge->point_id == point_id;
}

Interaction_DoubleClick_Base::Hit Interaction_ToggleEdgeLabel::hit_test(const GPoint& point,
                                                                          const EditCoreGraphics* graphics) {
  const std::vector<GPoint> p = area_->get_points();
  const auto points = area_->get_ctrl_points();
  const size_t n = p.size();
  if (n == 0) return {std::numeric_limits<double>::max(), std::make_shared<DoubleClickPosition_Edge>(0)};
  double nearest = std::numeric_limits<double>::max();
  int id = 0;
  // The closing edge first, then the others in border order.
  for (size_t k = 0; k < n; ++k) {
    // With four points the order is 3, 0, 1, 2. A tap exactly on point 0 is equally near to edges
    // 3 and 0, and the strict comparison keeps edge 3.
    const size_t i = (k + n - 1) % n;
    const double d = distance_point_to_segment(point, p[i], p[(i + 1) % n]);
    if (k == 0 || d < nearest) {
      nearest = d;
      id = points[i].id;
    }
  }
  const double mm = graphics ? graphics->convertLength_NormToDisplayMM(nearest) : nearest;
  return {mm / kReachMM, std::make_shared<DoubleClickPosition_Edge>(id)};
}

void Interaction_ToggleEdgeLabel::on_double_click(const std::shared_ptr<DoubleClickPosition>& position) {
  // The cast yields null for a null position or one of another kind, and then nothing is toggled.
  if (const auto* edge = dynamic_cast<const DoubleClickPosition_Edge*>(position.get()))
    area_->toggle_edge_label(edge->point_id);
}
