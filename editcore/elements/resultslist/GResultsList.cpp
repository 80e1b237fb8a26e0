// GResultsList: placement, style setters and the element slots.

#include "editcore/elements/resultslist/GResultsList.h"

#include <algorithm>

#include "editcore/editor/EditCore.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/snapping/SnapElementList.h"

// Keeps the box's place and style. anchor_ is the outer box's bottom-right corner and position_
// its centre, half the outer size apart; a method that moves one recomputes the other. Movers
// write under mutex_, then lay out again and ask for a redraw. Once an editor is attached, its
// element events start the same layout. drawn_position_ is kept apart from position_ because the
// picture can lag behind the state. The mutex is recursive, so methods holding it can call getters
// that lock again.
GResultsList::GResultsList() : GElement_Styled(&mutex_, make_style_steps("results-list", kFollowNotify | kFollowListeners, kFollowRedraw, kFollowRedraw, {"color", "line-width", "line-width-magnification", false, true}), 3.0, 0, 1.0),
      drag_interaction_(this, 0) {
  activate_interaction_.element = this;
  activate_interaction_.use_element_points = false;
  // No editor is attached yet, so there are no rows to collect. A virtual call in a constructor
  // runs this class's own version.
  update_label_layout();
  // min(1, line width x 0.3) in single precision; the magnification does not enter.
  set_outline_rule({false, true});
  update_outline_width();
}

// The subscriptions go first, so that no event reaches a list on its way out.
GResultsList::~GResultsList() {
  counter_subscription_.reset();
  added_subscription_.reset();
  removed_subscription_.reset();
}

// Null for a host that is not an EditCore; setEditCore then treats the list as detached.
EditCore* GResultsList::editcore() const { return dynamic_cast<EditCore*>(get_edit_core()); }

void GResultsList::setEditCore(ElementHost* host) {
  // The base stores the host first, because editcore() on the next line reads it back.
  GElement::setEditCore(host);
  EditCore* core = editcore();
  drag_interaction_.setEditCore(core);
  activate_interaction_.setEditCore(core);
  if (!core) {
    counter_subscription_.reset();
    added_subscription_.reset();
    removed_subscription_.reset();
    return;
  }
  // The callback holds a bare this, so the subscriptions must not outlive the list. The event's
  // element is ignored: any change lays out the whole list.
  const auto relayout = [this](std::shared_ptr<GElement>) { update_label_layout(); };
  // Assigning replaces a subscription to an earlier editor.
  counter_subscription_ = core->element_changed_listeners().subscribe(relayout);
  added_subscription_ = core->element_added_listeners().subscribe(relayout);
  removed_subscription_ = core->element_removed_listeners().subscribe(relayout);
}

std::shared_ptr<GElement> GResultsList::new_instance() const { return std::make_shared<GResultsList>(); }

void GResultsList::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                      const std::set<std::string>& keys) {
  const auto src = std::dynamic_pointer_cast<GResultsList>(other);
  // Another kind of element, or none, has no list fields to offer; the base class copies what it
  // can.
  if (!src) {
    GElement::copy_settings_from(other, flags, keys);
    return;
  }
  if (flags & 1) {
    // The source is read before this list's mutex is taken, so the two locks are not held together
    // and two lists copying from each other cannot deadlock here.
    const GPoint anchor = src->get_anchor();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    anchor_ = anchor;
  }
  // Any of the bits 2, 4 and 8 also brings the font settings and the symbol switch; the base class
  // gets just these three bits.
  if (flags & (2 | 4 | 8)) {
    GElement::copy_settings_from(other, flags & (2 | 4 | 8), keys);
    set_font_base_size(src->get_font_base_size());
    set_font_magnification(src->get_font_magnification());
    const bool show = src->get_show_symbols();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    show_symbols_ = show;
  }
}

void GResultsList::set_active(bool active) { GElement::set_active(active); }

GPoint GResultsList::outer_size() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The outline counts on both sides, the line with half its width on each. A 100 x 40 box with
  // outline 1 and line width 3 measures 105 x 45.
  return GPoint(box_.width + 2 * outline_width_ + line_width_, box_.height + 2 * outline_width_ + line_width_);
}

void GResultsList::place_from_anchor() {
  const GPoint outer = outer_size();
  // With the anchor at (800, 600) and an outer size of 105 x 45 the centre is (747.5, 577.5). A
  // larger box moves the centre up and left while the anchor stays.
  position_ = GPoint(anchor_.x - outer.x / 2, anchor_.y - outer.y / 2);
}

void GResultsList::set_anchor(const GPoint& anchor) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    anchor_ = anchor;
    place_from_anchor();
    drawn_position_ = position_;
    // A box that differs from every measured one: the next layout places anew.
    box_.x = position_.x - box_.width / 2;
    box_.y = position_.y - box_.height / 2;
  }
  // The lock's scope has ended, so layout and redraw are not called with the mutex held by this
  // method.
  update_label_layout();
  needs_redraw();
}

GPoint GResultsList::get_anchor() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return anchor_;
}

BoundingBox GResultsList::get_box() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return box_;
}

GPoint GResultsList::get_text_offset() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return text_offset_;
}

double GResultsList::get_line_height() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return line_height_;
}

void GResultsList::apply_transform(const AffineTransform& transform) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    position_ = transform.apply(position_);
    const GPoint outer = outer_size();
    // The reverse of place_from_anchor. Without it the next placement from the anchor would pull
    // the box back to where it was.
    anchor_ = GPoint(position_.x + outer.x / 2, position_.y + outer.y / 2);
    if (draw_data_) draw_data_->transformAll(transform);
  }
  update_label_layout();
  needs_redraw();
}

void GResultsList::collect_interactions(std::vector<InteractionEntry>& entries) {
  // Dragging is offered just for an active list whose geometry is unlocked; activation is offered
  // in every state.
  if (is_active() && !is_locked(kLockGeometry)) entries.emplace_back(static_cast<Interaction*>(&drag_interaction_));
  entries.emplace_back(static_cast<Interaction*>(&activate_interaction_));
}

void GResultsList::set_point(int /*index*/, const GPoint& point) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The shift must be computed before position_ is overwritten.
    const AffineTransform move = AffineTransform::translation(point.x - position_.x, point.y - position_.y);
    position_ = point;
    const GPoint outer = outer_size();
    // A centre of (100, 100) with an outer size of 105 x 45 puts the anchor at (152.5, 122.5).
    anchor_ = GPoint(point.x + outer.x / 2, point.y + outer.y / 2);
    // Existing polygons are shifted at once, so the picture follows a drag without waiting for a
    // render, and the drawn position moves with them.
    if (draw_data_) {
      draw_data_->transformAll(move);
      drawn_position_ = point;
    }
  }
  update_label_layout();
  needs_redraw();
}

GPoint GResultsList::get_point(int /*index*/) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return position_;
}

GPoint GResultsList::get_display_point(int /*index*/) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The position of what is on screen, which can differ from get_point until a render is taken.
  return drawn_position_;
}

void GResultsList::add_snap_elements(SnapElementList& list, int /*index*/) {
  // Drops whatever the caller had collected and leaves intersections alone.
  list.clear();
  list.add_intersections();
}

void GResultsList::set_point_drag_state(int /*index*/, bool dragged) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  drag_state_ = dragged;
}

bool GResultsList::get_point_drag_state(int /*index*/) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return drag_state_;
}

OptionalBoundingBox GResultsList::get_bounding_box() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // box_ is relative to the position, so it is shifted into image coordinates first. The box then
  // grows by half the magnified line width: 1.5 for width 3 at magnification 1.
  BoundingBox b(position_.x + box_.x, position_.y + box_.y, box_.width, box_.height);
  b.grow(float(line_width_ * line_width_magnification_ * 0.5));
  return {b, true};
}

void GResultsList::hide_value_labels() { set_hidden(true); }

// ---------------------------------------------------------------- style

bool GResultsList::set_background_color(const ElementColor& color) {
  return set_undoable("results-list:background-color", mutex_, kFollowNotify | kFollowListeners, [&] {
    // Setting the colour already stored still counts as a change while the background is
    // automatic, because it becomes explicit.
    if (explicit_background_ && background_color_ == color) return false;
    explicit_background_ = true;
    background_color_ = color;
    return true;
  });
}

bool GResultsList::set_auto_background_color() {
  return set_undoable("results-list:auto-background-color", mutex_, kFollowNotify | kFollowListeners, [&] {
    if (!explicit_background_) return false;
    explicit_background_ = false;
    return true;
  });
}

ElementColor GResultsList::get_background_color() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The automatic colour is derived at each call, so it follows later changes of the list colour.
  return explicit_background_ ? background_color_ : color_.resolved(true, 0, false);
}

bool GResultsList::has_explicit_background_color() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return explicit_background_;
}

bool GResultsList::set_font_base_size(double size) {
  // Text size changes the box, so a layout follows; the background setters need none.
  return set_undoable("results-list:font-base-size", mutex_, font_base_size_, size,
                      kFollowLabelLayout | kFollowRedraw | kFollowListeners);
}

bool GResultsList::set_font_magnification(double factor) {
  return set_undoable("results-list:font-magnification", mutex_, font_magnification_, factor,
                      kFollowLabelLayout | kFollowRedraw | kFollowListeners);
}

bool GResultsList::set_show_symbols(bool show) {
  // The mark column is part of the measured text block, so switching the symbols also needs a new
  // layout.
  return set_undoable("results-list:show-symbols", mutex_, show_symbols_, show,
                      kFollowLabelLayout | kFollowRedraw | kFollowListeners);
}

bool GResultsList::get_show_symbols() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return show_symbols_;
}

std::shared_ptr<ClipperDrawData> GResultsList::get_draw_data() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return draw_data_;
}
