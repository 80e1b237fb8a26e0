/*
 * Keeps a closed polygon together with one length label per edge, an area label and a perimeter
 * label. Border changes feed three derived results: the self-intersection flag, the label layout
 * around the centre, and the measurements, taken from the reference element or, without one,
 * summed from the edge labels. The recursive mutex_ guards points and labels, and is released
 * before the reference is looked up. While the area writes to its labels it raises
 * updating_labels_, so their listeners do not call back into it, and it suppresses their undo
 * steps. Index 0 names the area label, -1 the perimeter label or, for points, the centre; other
 * indices are point ids.
 */
#include "editcore/elements/area/GArea.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/elements/area/AreaEditMode.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/geometry/Polygon.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/LabelType.h"

namespace {

// Marks an unknown point or a centre that does not exist. NaN is unequal even to itself, so test
// for it with std::isnan, not with ==.
constexpr GPoint kNoPoint(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());

DimensionValue length_value(double v) {
  DimensionValue d;
  d.unit_class = UnitClass::Length;
  d.value = v;
  d.undefined = false;
  d.error_radius = 0;
  return d;
}

// Whether setting v would leave d as it is: its own value, bit for bit, from
// which its displayed value was made.
bool holds_value(const Dimension& d, const DimensionValue& v) {
  // Comparing bytes treats equal NaN patterns as the same value and tells 0.0 from -0.0, which ==
  // would not. A dimension whose value is not the master never matches, so it is set anew.
  const DimensionValue held = d.get_value();
  const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  return d.value_is_master() && d.get_unit_class() == v.unit_class && held.unit_class == v.unit_class &&
         held.undefined == v.undefined && held.illegal == v.illegal && same(held.value, v.value) &&
         same(held.error_radius, v.error_radius);
}

}  // namespace

// The fill is changed under the element mutex, which snapshots and frames hold while they read it.
GArea::GArea() : GElement_Styled(&mutex_, make_style_steps("area", kFollowNotify | kFollowListeners, kFollowRedraw, kFollowRedraw, {"set-color"})),
      MixinGElementFillColor(this, &mutex_), add_point_interaction_(this), move_interaction_(this, -1) {
  // The prototype belongs to no edge; it supplies the settings for new edge labels that have no
  // neighbour to copy from.
  edge_label_prototype_ = new_label(label_types().edge);
  area_label_ = new_label(label_types().area);
  perimeter_label_ = new_label(label_types().perimeter);
  const CorePrefs_DrawingTools& prefs = EditCorePreferences::drawing_tools_prefs();
  area_label_->set_prefix_text(prefs.get_prefix_text(PrefixText_GeneralArea));
  perimeter_label_->set_prefix_text(prefs.get_prefix_text(PrefixText_GeneralPerimeter));
  area_label_edit_interaction_.set_label(this, 0);
  perimeter_label_edit_interaction_.set_label(this, -1);
  move_interaction_.draw_hook = [this](EditCoreGraphics* graphics, int32_t) { draw_move_handle(graphics); };
  // Must follow the creation of both main labels, because it binds them to their listeners and
  // edit interactions.
  initLabel();
}

GArea::~GArea() {
  // The labels hold the listeners weakly; dropping them first ends every call back.
  for (auto& p : points_) p.label_listener.reset();
  area_label_listener_.reset();
  perimeter_label_listener_.reset();
}

std::shared_ptr<GElement> GArea::new_instance() const { return std::make_shared<GArea>(); }

std::shared_ptr<Label_Dimension> GArea::new_label(LabelType type) {
  auto label = std::make_shared<Label_Dimension>(type);
  if (const auto d = label->get_dimension(0)) d->set_format(DimensionFormat(d->format()));
  return label;
}

// The labels record their own changes as undo steps; made while this
// element's mutex is held, an outermost one would snapshot the document
// under its lock. Their changes follow from the area's own, which the
// caller's step records, so they stay quiet.
UndoOp GArea::quiet_label_steps() {
  // Without a host there is no history to quiet, and an empty operation is returned. Callers hold
  // the result in a local while they write to labels. Declared before the lock guard, it is
  // destroyed after that guard has let go.
  ElementHost* host = get_edit_core();
  return host ? host->get_undo_history().suppress() : UndoOp();
}

// ---------------------------------------------------------------- labels and points

void GArea::bind_main_label(const std::shared_ptr<Label_Dimension>& label, int index,
                            std::shared_ptr<std::function<void(int)>>& listener, Interaction_EditText& edit) {
  label->set_parent_edit_text_interaction(&edit);
  label->set_parent(this);
  label->set_h_alignment(1, true);
  label->set_v_alignment(1, true);
  label->set_id(index);
  // The label refers to the listener weakly, so the member assigned here is what keeps it alive;
  // resetting that member ends the calls.
  listener = std::make_shared<std::function<void(int)>>([this](int) {
    // Changes that the area makes itself are dropped here. Without this check, writing a
    // measurement would start another layout and measurement.
    if (updating_labels_ > 0) return;
    on_label_changed();
    change_listeners().dispatch();
  });
  label->label_listeners().add_listener(listener);
}

void GArea::initLabel() {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ++updating_labels_;
  bind_main_label(area_label_, 0, area_label_listener_, area_label_edit_interaction_);
  bind_main_label(perimeter_label_, -1, perimeter_label_listener_, perimeter_label_edit_interaction_);
  --updating_labels_;
}

void GArea::attach_callbacks(CtrlPoint& point) {
  // Unlike the main labels' listener, this one also dispatches the label set listeners.
  point.label_listener = std::make_shared<std::function<void(int)>>([this](int) {
    if (updating_labels_ > 0) return;
    on_label_changed();
    change_listeners().dispatch();
    label_set_listeners().dispatch();
  });
  point.edge_label->label_listeners().add_listener(point.label_listener);
}

void GArea::bind_point(CtrlPoint& point) {
  // Null while the area has no host or the host is not an EditCore. The interactions are then
  // bound without an editor, and setEditCore supplies it later.
  EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
  point.drag_interaction = std::make_shared<Interaction_DragAreaPoint>(this, point.id);
  point.toggle_edge_label = std::make_shared<Interaction_ToggleEdgeLabel>(this);
  point.toggle_edge_label->setEditCore(core);
  point.drag_interaction->setEditCore(core);
  point.edge_label->setEditCore(get_edit_core());
  point.edge_label->set_parent(this);
  point.edge_label->set_id(point.id);
  point.edge_label_edit = std::make_shared<Interaction_EditText>();
  point.edge_label_edit->set_label(this, point.id);
  point.edge_label_edit->setEditCore(core);
  point.edge_label->set_own_edit_text_interaction(point.edge_label_edit);
  point.edge_label->set_upright_text(false);
  // Attached last, so the setup above cannot reach this new listener.
  attach_callbacks(point);
}

GArea::CtrlPoint GArea::make_point(const GPoint& position, const std::shared_ptr<Label_Dimension>& style_source) {
  CtrlPoint point;
  // Ids come from a counter that remove_point does not lower, so the id of a removed point is not
  // reused for the next one.
  point.id = next_new_point_id_++;
  point.pos = position;
  point.edge_label = new_label(label_types().edge);
  point.edge_label->setEditCore(get_edit_core());
  // The settings come from a given label, such as the one of the edge being split, or else from
  // the prototype.
  point.edge_label->copy_settings_from(style_source ? style_source : edge_label_prototype_, 0x670, {});
  point.edge_label->set_hidden(get_edge_labels_check_state() == 0);
  bind_point(point);
  return point;
}

// As with the other _locked methods, the caller holds mutex_. Ids do not follow border order once
// a point has been inserted, hence the search.
int GArea::index_of_point_locked(int id) const {
  for (size_t i = 0; i < points_.size(); ++i)
    if (points_[i].id == id) return static_cast<int>(i);
  return -1;
}

int GArea::index_of_point(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return index_of_point_locked(id);
}

int GArea::previous_point_id(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int i = index_of_point_locked(id);
  if (i < 0) return -1;
  const size_t n = points_.size();
  // Adding n before subtracting keeps the unsigned index from wrapping below zero: with four
  // points, index 0 gives (0 + 4 - 1) % 4 = 3.
  return points_[(static_cast<size_t>(i) + n - 1) % n].id;
}

int GArea::next_point_id(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int i = index_of_point_locked(id);
  if (i < 0) return -1;
  return points_[(static_cast<size_t>(i) + 1) % points_.size()].id;
}

std::vector<GPoint> GArea::positions_locked() const {
  std::vector<GPoint> out;
  out.reserve(points_.size());
  for (const auto& p : points_) out.push_back(p.pos);
  return out;
}

std::vector<GArea::CtrlPoint> GArea::get_ctrl_points() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The copies hold positions and flags as of now, but their labels and interactions are shared
  // with the area, so changes to those act on the live objects.
  return points_;
}

int GArea::get_next_new_point_id() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return next_new_point_id_;
}

bool GArea::is_self_intersecting() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return self_intersecting_;
}

bool GArea::is_clockwise() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return Polygon::area(positions_locked()) > 0;
}

GPoint GArea::get_center() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return center_;
}

// The intersection flag must be updated before the layout, because compute_center reads it to
// choose its method. Measuring and telling listeners are left to the callers; insert_point and
// remove_point do both after releasing the lock.
void GArea::after_border_change_locked() {
  update_self_intersection();
  layout_labels();
  needs_redraw();
}

void GArea::set_border_points(const std::vector<GPoint>& points) {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ++updating_labels_;
  // Old labels may still be held elsewhere; without their listeners they no longer call this area.
  for (auto& p : points_) p.label_listener.reset();
  points_.clear();
  // The new points get fresh ids, so ids taken from the earlier border no longer find a point.
  for (const GPoint& position : points) points_.push_back(make_point(position, nullptr));
  --updating_labels_;
  after_border_change_locked();
}

int GArea::insert_point(int after_id, const GPoint& position) {
  int id = -1;
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const int i = index_of_point_locked(after_id);
    if (i < 0) return -1;
    ++updating_labels_;
    // The new point lies on the edge that starts at after_id, so its label copies the settings of
    // that edge's label.
    CtrlPoint point = make_point(position, points_[static_cast<size_t>(i)].edge_label);
    id = point.id;
    // Inserting after id 2 in the border 1, 2, 3 gives 1, 2, 4, 3 if the next id is 4. Edge 2-4
    // keeps the old label and edge 4-3 gets the new one.
    points_.insert(points_.begin() + i + 1, std::move(point));
    --updating_labels_;
    after_border_change_locked();
  }
  // From here on the lock is released, since update_measurements asks the document for the
  // reference and listeners may run other code.
  notify_changed();
  update_measurements();
  change_listeners().dispatch();
  return id;
}

bool GArea::remove_point(int id) {
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const int i = index_of_point_locked(id);
    // Three points are the minimum, whatever the caller has checked before; an unknown id is
    // refused in the same way.
    if (i < 0 || points_.size() <= 3) return false;
    CtrlPoint& point = points_[static_cast<size_t>(i)];
    point.label_listener.reset();
    // The removal may run inside this point's own drag.
    removed_drag_interaction_ = point.drag_interaction;
    // The reference point must not be used after this erase. The previous point's label now
    // belongs to the joined edge: removing B from A, B, C, D leaves A's label on edge A-C.
    points_.erase(points_.begin() + i);
    // At the minimum no point can be removed any more.
    if (points_.size() == 3)
      for (auto& p : points_) p.remove_flag = false;
    after_border_change_locked();
  }
  update_measurements();
  change_listeners().dispatch();
  label_set_listeners().dispatch();
  return true;
}

bool GArea::has_point(int id) const { return index_of_point(id) >= 0; }

bool GArea::is_edge_dragged(int first_id, int second_id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int i = index_of_point_locked(first_id);
  if (i < 0 || index_of_point_locked(second_id) < 0) return false;
  const size_t k = static_cast<size_t>(i);
  // The edge meant is the one that starts at first_id; its other end is the next point in the
  // border. second_id only has to exist.
  return points_[k].dragged || points_[(k + 1) % points_.size()].dragged;
}

std::shared_ptr<Interaction_DragAreaPoint> GArea::get_drag(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int i = index_of_point_locked(id);
  return i < 0 ? nullptr : points_[static_cast<size_t>(i)].drag_interaction;
}

void GArea::toggle_edge_label(int id) {
  UndoOp step = begin_undo_step("area:toggle-edge-label", 1);
  CtrlPoint point;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const int i = index_of_point_locked(id);
    // For an unknown id the copy keeps its empty label pointer. The block below is then skipped,
    // but the change listeners are still told.
    if (i >= 0) point = points_[static_cast<size_t>(i)];
  }
  if (point.edge_label) {
    bool hide = false;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      hide = !point.edge_label->is_hidden();
      point.edge_label->set_hidden(hide);
    }
    if (hide) {
      // A hidden label must not keep a half-finished tap, edit or drag. The copied shared pointers
      // keep these objects alive outside the lock, even if the point is removed meanwhile.
      point.toggle_edge_label->reset();
      point.edge_label_edit->reset();
      point.drag_interaction->reset();
    }
    layout_labels();
    needs_redraw();
  }
  change_listeners().dispatch();
}

void GArea::set_remove_flag(int id, bool flag) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const int i = index_of_point_locked(id);
    // A drag calls this on every move, so an unchanged flag returns early and asks for no redraw.
    if (i < 0 || points_[static_cast<size_t>(i)].remove_flag == flag) return;
    points_[static_cast<size_t>(i)].remove_flag = flag;
  }
  needs_redraw();
}

// ---------------------------------------------------------------- derived state

void GArea::update_self_intersection() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The tested positions are stored with the result, so that update_self_intersection_after_move
  // can tell whether the result still applies to the other corners.
  intersection_checked_ = positions_locked();
  // The edges of a triangle cannot cross one another, so the test starts at four points.
  self_intersecting_ = points_.size() > 3 && Polygon::is_self_intersecting(intersection_checked_);
}

void GArea::update_self_intersection_after_move(size_t corner) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const size_t n = points_.size();
  // The short test holds only if the last result was free of crossings and just this corner has
  // moved since. If edges did cross, moving one corner may leave a crossing elsewhere, so the full
  // test runs.
  bool from_checked = !self_intersecting_ && n > 3 && corner < n && intersection_checked_.size() == n;
  for (size_t i = 0; from_checked && i < n; ++i)
    from_checked = i == corner || intersection_checked_[i] == points_[i].pos;
  if (!from_checked) {
    update_self_intersection();
    return;
  }
  // The edges away from the corner did not meet before and have not moved.
  intersection_checked_[corner] = points_[corner].pos;
  // Only the two edges that meet at the corner are new: with five corners and corner 2 moved,
  // these are 1-2 and 2-3.
  self_intersecting_ = Polygon::corner_edges_intersect(intersection_checked_, corner);
}

// Also stores the result in center_, which get_center and get_point(-1) return. Without points it
// is NaN.
GPoint GArea::compute_center() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (points_.empty()) {
    center_ = kNoPoint;
    return center_;
  }
  const std::vector<GPoint> p = positions_locked();
  // A crossing border, or a centroid that comes back as NaN, falls back to the mean of the
  // corners. For (0,0), (4,0), (4,2), (0,2) that mean is (2,1).
  GPoint c = self_intersecting_ ? kNoPoint : Polygon::centroid(p);
  if (std::isnan(c.x) || std::isnan(c.y)) {
    double x = 0, y = 0;
    for (const auto& q : p) {
      x += q.x;
      y += q.y;
    }
    c = GPoint(x / static_cast<double>(p.size()), y / static_cast<double>(p.size()));
  }
  center_ = c;
  return c;
}

void GArea::layout_labels() {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ++updating_labels_;
  const GPoint c = compute_center();
  double b = 0;
  // With both main labels visible they move apart around the centre: a font size of 20 puts the
  // anchors 10 above and 10 below c.y. If one is hidden, the other sits on the centre itself.
  if (!area_label_->is_hidden() && !perimeter_label_->is_hidden()) b = area_label_->get_font_size() / 2;
  area_label_->set_anchor(GPoint(c.x, c.y - b), GVector(1, 0));
  perimeter_label_->set_anchor(GPoint(c.x, c.y + b), GVector(1, 0));
  const size_t n = points_.size();
  const double s = Polygon::area(positions_locked());
  for (size_t i = 0; i < n; ++i) {
    const GPoint& pi = points_[i].pos;
    const GPoint& pj = points_[(i + 1) % n].pos;
    GVector d = pj - pi;
    normalize_vector(d);
    const double m = s < 0 ? -1 : 1;
    // The label's direction runs along the edge or against it, whichever has x at or above zero.
    // For s >= 0, an edge with d = (1,0) gives h = -1 and direction (1,0) with alignment 3, while
    // d = (-1,0) gives h = 1 and again (1,0), but with alignment 4. Reversing the order of the
    // border flips both s and d, so h, direction and alignment stay the same.
    const double h = s < 0 ? d.x : -d.x;
    auto& label = points_[i].edge_label;
    if (h > 0) {
      label->set_anchor(midpoint(pi, pj), GVector(h, -m * d.y));
      label->set_v_alignment(4, true);
    } else {
      label->set_anchor(midpoint(pi, pj), GVector(-h, m * d.y));
      label->set_v_alignment(3, true);
    }
    label->set_upright_text(false);
  }
  --updating_labels_;
  // Runs after the counter is lowered, since it raises the counter for its own label changes.
  update_label_distances();
}

bool GArea::has_no_value(const Label_Dimension& label) {
  const auto d = label.get_dimension(0);
  if (!d) return true;
  // A master value is judged by its undefined flag; otherwise the displayed text decides, and an
  // empty text counts as no value.
  if (d->value_is_master()) return d->get_value().undefined;
  return d->displayed_value().text.empty();
}

// Works in two parts: it copies positions and label pointers under the lock, then measures without
// it and takes it again to write the results. Without a host it does nothing.
void GArea::update_measurements() {
  ElementHost* host = get_edit_core();
  if (!host) return;
  std::vector<GPoint> p;
  std::vector<std::shared_ptr<Label_Dimension>> edges;
  std::shared_ptr<Label_Dimension> area_label, perimeter_label;
  {
    // Positions and edge labels are copied under one lock, so both lists have the same length and
    // index i means the same edge in both.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    p = positions_locked();
    for (const auto& q : points_) edges.push_back(q.edge_label);
    area_label = area_label_;
    perimeter_label = perimeter_label_;
  }
  const int32_t reference_id = get_reference_id();
  UndoOp quiet = quiet_label_steps();
  if (reference_id != 0) {
    // Looked up without this element's mutex: the document takes its own lock.
    const auto element = host->get_element_by_id(reference_id);
    const auto* reference = dynamic_cast<const GElement_Reference*>(element.get());
    // If the id leads to no element, or to one that is not a reference, the labels keep the values
    // they have.
    if (!reference) return;
    const DimensionValue area = reference->measure_area(p);
    std::vector<DimensionValue> lengths;
    DimensionValue perimeter = length_value(0);
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
      lengths.push_back(reference->measure_length(p[i], p[(i + 1) % n]));
      if (lengths.back().undefined)
        perimeter.undefined = true;
      else
        perimeter.value += lengths.back().value;
    }
    // One undefined edge makes the perimeter undefined, and the partial sum is dropped: 3, 4 and
    // an undefined length give an undefined value of 0, not 7.
    if (perimeter.undefined) perimeter.value = 0;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++updating_labels_;
    if (const auto d = area_label->get_dimension(0)) d->set_value(area);
    area_label->set_text_mode(false);
    if (const auto d = perimeter_label->get_dimension(0)) d->set_value(perimeter);
    perimeter_label->set_text_mode(false);
    for (size_t i = 0; i < n; ++i) {
      // A corner move changes two edges; the others keep their texts.
      if (const auto d = edges[i]->get_dimension(0); d && !holds_value(*d, lengths[i])) d->set_value(lengths[i]);
      // Runs even for an edge whose value was kept, so that a label in text mode shows its
      // measurement again.
      edges[i]->set_text_mode(false);
    }
    --updating_labels_;
    return;
  }
  // Without a reference the perimeter follows from the edge labels, and the area label is left
  // alone because lengths by themselves do not fix an area.
  if (p.empty()) return;
  DimensionValue sum = length_value(0);
  for (const auto& e : edges) {
    // One missing length leaves the perimeter label as it was: 2, 3 and 4 set it to 9, but 2, none
    // and 4 do not touch it. Passing this test also means that dimension 0 exists for the next
    // line.
    if (has_no_value(*e)) return;
    const DimensionValue v = e->get_dimension(0)->get_value();
    if (v.undefined) return;
    sum.value += v.value;
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ++updating_labels_;
  if (const auto d = perimeter_label->get_dimension(0)) d->set_value(sum);
  --updating_labels_;
}

// Returns a flat list of id pairs, two per edge, with the closing edge last: points 1, 2, 3 give
// 1, 2, 2, 3, 3, 1.
std::vector<int> GArea::get_insert_edges() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<int> out;
  const size_t n = points_.size();
  for (size_t i = 0; i < n; ++i) {
    out.push_back(points_[i].id);
    out.push_back(points_[(i + 1) % n].id);
  }
  return out;
}

void GArea::update_label_distances() {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ++updating_labels_;
  // A changed width is drawn by the caller's own rendering: the style
  // setters', the layout's after a change of the border, the reader's.
  (void)derive_outline_width_locked();
  // Half of the drawn line plus the outline: width 6 with magnification 2 and an outline of 1
  // gives 6 + 1 = 7. The outline width must be derived first, as the line above does.
  const double clearance = line_width_ * line_width_magnification_ * 0.5 + outline_width_;
  area_label_->set_line_clearance(clearance);
  perimeter_label_->set_line_clearance(clearance);
  for (auto& p : points_) p.edge_label->set_line_clearance(clearance);
  --updating_labels_;
}

// The layout is redone because a label's font size and visibility move the main labels apart or
// together. The measuring follows because an edited edge length changes the sum.
void GArea::on_label_changed() {
  layout_labels();
  needs_redraw();
  update_measurements();
}

// ---------------------------------------------------------------- label queries

std::shared_ptr<Label_Dimension> GArea::get_area_label() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return area_label_;
}

std::shared_ptr<Label_Dimension> GArea::get_perimeter_label() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return perimeter_label_;
}

std::shared_ptr<Label_Dimension> GArea::get_edge_label_prototype() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return edge_label_prototype_;
}

std::shared_ptr<Label_Dimension> GArea::get_edge_label(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int i = index_of_point_locked(id);
  return i < 0 ? nullptr : points_[static_cast<size_t>(i)].edge_label;
}

// Point ids share this index space with the two main labels, so 0 and -1 are tested before the
// points are searched.
std::shared_ptr<Label_Dimension> GArea::label_locked(int index) const {
  if (index == 0) return area_label_;
  if (index == -1) return perimeter_label_;
  const int i = index_of_point_locked(index);
  return i < 0 ? nullptr : points_[static_cast<size_t>(i)].edge_label;
}

std::vector<std::shared_ptr<Label_Dimension>> GArea::all_labels() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The prototype is left out, as it belongs to no edge.
  std::vector<std::shared_ptr<Label_Dimension>> out{area_label_, perimeter_label_};
  for (const auto& p : points_) out.push_back(p.edge_label);
  return out;
}

int GArea::get_active_label_index() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return active_label_;
}

int GArea::get_last_edge_label() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return last_edge_label_;
}

// ---------------------------------------------------------------- GElement

void GArea::setEditCore(ElementHost* host) {
  GElement::setEditCore(host);
  EditCore* core = dynamic_cast<EditCore*>(host);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  move_interaction_.setEditCore(core);
  add_point_interaction_.setEditCore(core);
  area_label_edit_interaction_.setEditCore(core);
  perimeter_label_edit_interaction_.setEditCore(core);
  area_label_->setEditCore(host);
  perimeter_label_->setEditCore(host);
  edge_label_prototype_->setEditCore(host);
  // Points made before the area joined an editor were bound without one, so their labels and
  // interactions receive it here.
  for (auto& p : points_) {
    p.edge_label->setEditCore(host);
    p.drag_interaction->setEditCore(core);
    p.edge_label_edit->setEditCore(core);
    p.toggle_edge_label->setEditCore(core);
  }
}

void GArea::set_active(bool active) {
  GElement::set_active(active);
  if (!active) {
    for (const auto& l : all_labels()) l->set_active(false);
    return;
  }
  // The active index is not reset on deactivation here, so activation asks for the index that was
  // last active.
  activate_label(get_active_label_index());
}

void GArea::apply_transform(const AffineTransform& transform) {
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& p : points_) p.pos = transform.apply(p.pos);
    center_ = transform.apply(center_);
    // Every corner has moved, so the one-corner shortcut cannot be used and the full test runs.
    update_self_intersection();
    layout_labels();
  }
  update_measurements();
  needs_redraw();
}

void GArea::collect_interactions(std::vector<InteractionEntry>& entries) {
  // The labels are asked under this element's lock: toggling an edge label
  // shows or hides it under the same lock.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<CtrlPoint> points = get_ctrl_points();
  if (is_active() && !is_locked(kLockGeometry)) {
    // Held by the entries: a point removed while the list is walked (its
    // drag ends with the removal) keeps its interactions until the walk ends.
    for (auto& p : points) {
      entries.push_back(InteractionEntry{std::shared_ptr<Interaction>(p.drag_interaction)});
      if (!p.edge_label->is_hidden()) entries.push_back(InteractionEntry{std::shared_ptr<Interaction>(p.edge_label_edit)});
      // Offered even for a hidden label, since the double tap is also what brings the label back;
      // the text edit above needs a visible one.
      entries.push_back(InteractionEntry{std::shared_ptr<Interaction>(p.toggle_edge_label)});
    }
    entries.push_back(InteractionEntry{&move_interaction_});
  }
  // The main labels are asked even when the area is inactive or its geometry is locked.
  get_area_label()->collect_interactions(entries);
  get_perimeter_label()->collect_interactions(entries);
  // The geometry lock is not tested here; Interaction_AddAreaBorderPoint::can_activate refuses
  // while it is set.
  if (is_active() && area_edit_mode_may_add_points.load()) entries.push_back(InteractionEntry{&add_point_interaction_});
}

void GArea::confirm() { request_value_entry(get_active_label_index()); }

void GArea::on_reference_changed(int32_t id) {
  if (id != 0 && id == get_reference_id()) update_measurements();
}

void GArea::set_point(int id, const GPoint& point) {
  // Id -1 moves the whole area so that its centre lands on the point: from centre (5,5) to (8,4),
  // all corners shift by (3,-1).
  if (id == -1) {
    const GPoint c = get_center();
    apply_transform(AffineTransform::translation(point.x - c.x, point.y - c.y));
    return;
  }
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const int i = index_of_point_locked(id);
    if (i < 0) return;
    points_[static_cast<size_t>(i)].pos = point;
    update_self_intersection_after_move(static_cast<size_t>(i));
  }
  // Kept outside the block above, so the reference is looked up without this element's mutex.
  update_measurements();
  layout_labels();
  needs_redraw();
}

void GArea::set_points(const std::map<int, GPoint>& points) {
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const auto& [id, p] : points) {
      const int i = index_of_point_locked(id);
      // Unknown ids are skipped, and the other points are still moved.
      if (i >= 0) points_[static_cast<size_t>(i)].pos = p;
    }
    // Several corners may have moved at once, so one full test runs after the loop.
    update_self_intersection();
  }
  update_measurements();
  layout_labels();
  needs_redraw();
}

GPoint GArea::get_point(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (id == -1) return center_;
  const int i = index_of_point_locked(id);
  // An unknown id gives NaN coordinates, so callers cannot mistake it for a real position.
  return i < 0 ? kNoPoint : points_[static_cast<size_t>(i)].pos;
}

GPoint GArea::get_display_point(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (id == -1) return center_;
  // Positions recorded in rendered_points_ come first; a point not listed there falls back to its
  // current position.
  for (const auto& p : rendered_points_)
    if (p.id == id) return p.pos;
  return get_point(id);
}

std::vector<GPoint> GArea::get_points() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return positions_locked();
}

int GArea::get_num_points() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return static_cast<int>(points_.size());
}

void GArea::add_snap_elements(SnapElementList& list, int id) {
  // The centre returns before the list is cleared, so its snaps stay as they were; for an unknown
  // point the list ends up empty.
  if (id == -1) return;
  list.clear();
  EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
  if (!core) return;
  // The collectors read other elements under their own locks; the points are
  // copied first, and this area's lock is not held while they run.
  GPoint self, next, previous;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const int i = index_of_point_locked(id);
    if (i < 0) return;
    const size_t n = points_.size();
    const size_t k = static_cast<size_t>(i);
    self = points_[k].pos;
    next = points_[(k + 1) % n].pos;
    previous = points_[(k + n - 1) % n].pos;
  }
  list.add_object_corner_snaps(*core, this);
  list.add_object_outline_snaps(*core, this, 1, false, GPoint(0, 0));
  list.add_circle_outline_snaps(*core, this);
  // Both neighbours are given, so either edge at the moved point can snap to horizontal or
  // vertical.
  list.add_hv_orientation_snaps(*core, this, {self}, next);
  list.add_hv_orientation_snaps(*core, this, {self}, previous);
  // Comes last, when the outlines and orientations collected above are already in the list.
  list.add_intersections();
}

void GArea::set_point_drag_state(int id, bool dragged) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& p : points_)
    if (id == -1 || p.id == id) p.dragged = dragged;
}

// A neighbour's drag counts too, because it moves one of the two edges that meet at this point. Id
// -1 asks whether any point is dragged.
bool GArea::get_point_drag_state(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (id == -1) return std::any_of(points_.begin(), points_.end(), [](const CtrlPoint& p) { return p.dragged; });
  const int i = index_of_point_locked(id);
  if (i < 0) return false;
  const size_t n = points_.size();
  const size_t k = static_cast<size_t>(i);
  return points_[k].dragged || points_[(k + 1) % n].dragged || points_[(k + n - 1) % n].dragged;
}

OptionalBoundingBox GArea::get_bounding_box() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  OptionalBoundingBox out;
  // Fewer than two points leave the box marked as absent. Otherwise it grows from the first corner
  // over the others and does not include the line width.
  if (points_.size() < 2) return out;
  BoundingBox box(points_[0].pos.x, points_[0].pos.y, 0, 0);
  for (const auto& p : points_) box.add_point(p.pos);
  out.box = box;
  out.present = true;
  return out;
}

ActivationDistance GArea::get_activation_distance(int32_t, const GPoint& touch) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ActivationDistance out;
  const std::vector<GPoint> p = positions_locked();
  if (p.empty()) return out;
  // An invisible fill does not catch the touch, so such an area is reached only near its border.
  if (!is_fill_invisible() && Polygon::contains_point(p, touch)) {
    out.distance = 0;
    return out;
  }
  const double w = line_width_ * line_width_magnification_;
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    // The full drawn width is subtracted, not half of it: with w = 4 a touch 10 from the edge
    // counts as 6 away, and one at 3 counts as a hit.
    const double d = distance_point_to_segment(touch, p[i], p[(i + 1) % n]) - w;
    if (d <= 0) {
      out.distance = 0;
      return out;
    }
    out.take_min(d);
  }
  return out;
}

std::shared_ptr<Dimension> GArea::get_dimension(int index) const {
  const auto label = get_label_dimension(index);
  return label ? label->get_dimension(0) : nullptr;
}

void GArea::set_dimension(int index, const std::shared_ptr<Dimension>& dimension) {
  // An index without a label is ignored.
  if (const auto label = get_label_dimension(index)) label->set_dimension(0, dimension);
}

int GArea::get_editable_dimension_index() const {
  // With a reference the values are measured, so no label index is offered for editing.
  return get_reference_id() != 0 ? -99999 : get_active_label_index();
}

std::shared_ptr<Label> GArea::get_label(int index) const { return get_label_dimension(index); }

std::shared_ptr<Label_Dimension> GArea::get_label_dimension(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return label_locked(index);
}

std::vector<std::shared_ptr<Label>> GArea::get_labels(LabelType mask, bool include_prototype) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<std::shared_ptr<Label>> out;
  const auto& types = label_types();
  // A label is included when its type contains every bit of the mask. A mask of bits shared by
  // several types therefore returns all of those, while extra bits narrow the choice.
  if ((mask & types.area) == mask) out.push_back(area_label_);
  if ((mask & types.perimeter) == mask) out.push_back(perimeter_label_);
  if ((mask & types.edge) == mask) {
    for (const auto& p : points_) out.push_back(p.edge_label);
    if (include_prototype) out.push_back(edge_label_prototype_);
  }
  return out;
}

void GArea::replace_label(const std::shared_ptr<Label>&) {}

void GArea::request_value_entry(int index) {
  ElementHost* host = get_edit_core();
  EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr;
  if (!ui) return;
  // The lowest byte: the unit class of the value.
  const UnitClass unit = index == 0 ? UnitClass::Area : UnitClass::Length;
  ui->open_value_entry(get_id(), index, 0, static_cast<uint32_t>(unit));
}

std::optional<int> GArea::get_active_label() const {
  // The stored index outlives deactivation, so an inactive area must answer with nothing here.
  if (!is_active()) return std::nullopt;
  return get_active_label_index();
}

// The area label stands in for the whole element when its font style is read.
const GElement* GArea::style_font_label_locked() const { return area_label_.get(); }
