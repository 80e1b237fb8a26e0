// GCounter: identity, numbering, groups, style and the element slots.

#include "editcore/elements/counter/GCounter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editcore/document/AnnotationBundle.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/elements/counter/CounterGroups.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/undo/UndoHistory.h"

namespace {

// Numbers and start values come from files as any 32-bit integers; their
// sums and differences are taken in 64 bits and kept in range.
int32_t clamp_to_int32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The half-size of the box that stands for a counter, whatever its mark.
constexpr double kBoxHalf = 15.0;

}  // namespace

GCounter::GCounter() : GElement_Styled(&mutex_, make_style_steps("counter", kFollowNotify | kFollowListeners, kFollowRedraw, kFollowRedraw | kFollowListeners), 3.0, 0, 1.0),
      drag_interaction_(this, 0) {
  // min(1, line width x 0.3) in single precision; the magnification does not enter.
  set_outline_rule({false, true});
  // Must follow the rule above, so that the first outline width is already derived from it: a line
  // width of 3 gives 0.9, one of 4 gives 1.
  update_outline_width();
}

GCounter::~GCounter() = default;

EditCore* GCounter::editcore() const { return dynamic_cast<EditCore*>(get_edit_core()); }

// Tells the EditCore's listeners that this counter changed. Callers in this file release mutex_
// first, so listeners run without the lock. Nothing is sent without an EditCore, or when no
// shared_ptr owns the counter.
void GCounter::tell_changed() {
  EditCore* core = editcore();
  if (!core) return;
  if (auto self = weak_from_this().lock()) core->element_changed_listeners().dispatch(self);
}

// ---------------------------------------------------------------- identity

std::string GCounter::get_tag_property_key() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return tag_property_key_;
}

// The display text is resolved on demand: an empty text triggers update_tag(), outside this lock.
// If the text is still empty afterwards, the next call tries again.
CounterTag GCounter::get_counter_tag() {
  bool empty = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    empty = counter_tag_.tag.empty();
    if (!empty) return counter_tag_;
  }
  update_tag();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return counter_tag_;
}

// Works in three stages: copy the identity under the lock, look the text up without it, then store
// the result under the lock again. A named group shows its name; other groups ask the templates.
void GCounter::update_tag() {
  EditCore* core = editcore();
  if (!core) return;
  CounterTag t;
  std::string key;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    t = counter_tag_;
    key = tag_property_key_;
  }
  std::string text = t.tag;
  if (t.id_type == kIdName) {
    text = t.id_name;
  } else if (const std::shared_ptr<AnnotationBundle> bundle = core->get_data_bundle()) {
    const std::shared_ptr<GElement> self = weak_from_this().lock();
    // There is no break, so if several templates have an enum for the key, the last one supplies
    // the text. With none, the old text stays.
    for (const auto& tmpl : bundle->get_templates()) {
      if (!tmpl) continue;
      if (auto spec = std::dynamic_pointer_cast<MetaPropertySpec_Enum>(tmpl->get_property_spec(key, self)))
        text = spec->get_display_text(t.id_name);
    }
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The identity may have changed while the lock was free; the text found would then belong to
  // another group and is dropped.
  if (counter_tag_.same_identity(t)) counter_tag_.tag = text;
}

bool GCounter::has_identity(const CounterTag& t) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return counter_tag_.same_identity(t);
}

// Returns the document's counters with this counter's identity, except itself. *listed tells
// whether this counter is in the document too, which lets callers tell a lone member from a
// counter not yet added; without an EditCore it is false.
std::vector<std::shared_ptr<GCounter>> GCounter::other_members(bool* listed) {
  *listed = false;
  EditCore* core = editcore();
  if (!core) return {};
  CounterTag identity;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    identity = counter_tag_;
  }
  std::vector<std::shared_ptr<GCounter>> members = collect_counters_with_identity(*core, identity);
  const auto it = std::find_if(members.begin(), members.end(), [this](const auto& m) { return m.get() == this; });
  *listed = it != members.end();
  if (*listed) members.erase(it);
  return members;
}

// With include_self the counter is in the result even before it joins the document: it is then
// appended at the end, provided a shared_ptr owns it.
std::vector<std::shared_ptr<GCounter>> GCounter::get_group_members(bool include_self) {
  bool listed = false;
  if (!include_self) return other_members(&listed);
  const std::shared_ptr<GCounter> self = std::static_pointer_cast<GCounter>(weak_from_this().lock());
  EditCore* core = editcore();
  std::vector<std::shared_ptr<GCounter>> members;
  if (core) {
    CounterTag identity;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      identity = counter_tag_;
    }
    members = collect_counters_with_identity(*core, identity);
  }
  listed = std::any_of(members.begin(), members.end(), [this](const auto& m) { return m.get() == this; });
  if (!listed && self) members.push_back(self);
  return members;
}

// The members a change on this counter may spread to. A counter outside the document, such as the
// one from create_for_dialog(), gets an empty list, so setting it up leaves the real group alone.
std::vector<std::shared_ptr<GCounter>> GCounter::members_to_change() {
  bool listed = false;
  std::vector<std::shared_ptr<GCounter>> others = other_members(&listed);
  if (!listed) return {};
  return others;
}

// ---------------------------------------------------------------- numbering

int32_t GCounter::get_number() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return number_;
}

int32_t GCounter::get_start_value() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return start_value_;
}

// Creates no undo step of its own. An equal number returns early and notifies nobody.
void GCounter::set_number(int32_t n) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (n == number_) return;
    number_ = n;
  }
  tell_changed();
  notify_changed();
}

void GCounter::number_in_group(bool take_start) {
  bool listed = false;
  number_after(other_members(&listed), take_start);
}

// Gives this counter the number after the highest in others. With take_start it first adopts the
// group's start value; a counter that is alone begins at its own.
void GCounter::number_after(const std::vector<std::shared_ptr<GCounter>>& others, bool take_start) {
  if (others.empty()) {
    set_number(get_start_value());
    return;
  }
  // The group's start value, so that every member carries the same one.
  if (take_start) {
    const int32_t start = others.front()->get_start_value();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    start_value_ = start;
  }
  int64_t highest = std::numeric_limits<int64_t>::min();
  for (const auto& o : others) highest = std::max<int64_t>(highest, o->get_number());
  // Start 5 with members 5, 6 and 9 gives max(4, 9) + 1 = 10, so gaps are not refilled. Start 1
  // with a single member at -3 gives max(0, -3) + 1 = 1, never below the start value. At the top
  // of the 32-bit range the number stays at the maximum and may repeat.
  set_number(clamp_to_int32(std::max<int64_t>(int64_t(get_start_value()) - 1, highest) + 1));
}

void GCounter::on_added() { number_in_group(true); }

// Differs from on_added() in keeping this counter's own start value when the group has other
// members.
void GCounter::take_next_number() { number_in_group(false); }

// Moves the members above this one down by one: with 1, 2, 3, 4 and this counter at 2, 3 becomes 2
// and 4 becomes 3. Its own number stays. Call it while the counter is still in the document and
// still has the old identity, since the members are found through both.
void GCounter::close_number_gap() {
  const int32_t mine = get_number();
  for (const auto& o : members_to_change()) {
    const int32_t n = o->get_number();
    if (n > mine) o->set_number(clamp_to_int32(int64_t(n) - 1));
  }
}

// Derived from the highest number and not from a tally: start 5 and highest 8 give 8 - 5 + 1 = 4,
// even if a number between is missing. Without an EditCore the counter counts as one.
int32_t GCounter::count_in_group() {
  if (!editcore()) return 1;
  int64_t highest = std::numeric_limits<int64_t>::min();
  for (const auto& m : get_group_members(true)) highest = std::max<int64_t>(highest, m->get_number());
  // Numbers below the start value (from a file) still count the counter.
  return clamp_to_int32(std::max<int64_t>(1, highest - get_start_value() + 1));
}

// Shifts the whole group by the difference, which keeps order and gaps: going from 1 to 10 turns
// 1, 2, 4 into 10, 11, 13.
void GCounter::set_start_value(int32_t v) {
  int32_t old = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    old = start_value_;
  }
  if (v == old) return;
  UndoOp step = begin_undo_step("gcounter-start-value", 1);
  step.set_changed(true);
  const int64_t d = int64_t(v) - old;
  const std::vector<std::shared_ptr<GCounter>> others = members_to_change();
  for (const auto& o : others) {
    // Each member is locked by itself, so no two counters' locks are held at once. The fields are
    // written directly because calling set_start_value() on a member would shift the group again.
    std::lock_guard<std::recursive_mutex> lock(o->mutex_);
    o->number_ = clamp_to_int32(o->number_ + d);
    o->start_value_ = v;
  }
  for (const auto& o : others) o->tell_changed();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    number_ = clamp_to_int32(number_ + d);
    start_value_ = v;
  }
  tell_changed();
  // The numbers are drawn at every frame; one frame shows them.
  notify_changed();
}

// ---------------------------------------------------------------- groups

bool GCounter::move_to_group(const CounterTag& t) {
  // Moving to the present group would close a gap that does not exist and renumber the counter, so
  // it is refused.
  if (has_identity(t)) return false;
  // Must come before the identity changes: afterwards the old group could no longer be found from
  // this counter.
  close_number_gap();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    counter_tag_ = t;
  }
  tell_changed();
  bool listed = false;
  // Looked up after the identity changed, so these are the members of the new group. Their start
  // value and next number are taken over.
  const std::vector<std::shared_ptr<GCounter>> others = other_members(&listed);
  number_after(others, true);
  // The counter takes the look of the new group's first member; in an empty group it keeps its
  // own.
  if (!others.empty()) copy_settings_from(others.front(), kGroupLookFlags, {});
  return true;
}

// Moves the counter and keeps its tag property in step with the identity. The property is written
// even if the identity already matches, which repairs a missing or different value.
void GCounter::change_id(const CounterTag& t) {
  UndoOp step;
  if (!has_identity(t)) {
    step = begin_undo_step("gcounter-change-id", 1);
    step.set_changed(true);
    move_to_group(t);
  }
  const std::string key = get_tag_property_key();
  if (t.id_type == kIdTag && !key.empty()) {
    MetaProperty p;
    p.set_id(key);
    p.set_enum(t.id_name);
    // set_property() may call back into change_id(). The identity is already set at this point, so
    // when the property's text matches it, the mutual calls end there.
    set_property(p);
  }
  step.close();
}

// Relabels this counter alone: no renumbering, no copied look and no undo step, unlike
// change_id().
void GCounter::set_group_name(const std::string& name) {
  bool changed = false;
  bool was_name = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    changed = counter_tag_.id_name != name;
    was_name = counter_tag_.id_type == kIdName;
    counter_tag_.id_name = name;
    counter_tag_.id_type = kIdName;
    counter_tag_.tag = name;
  }
  if (!editcore()) return;
  // A tag counter whose id happens to equal name has still changed its group type, so it goes on
  // to notify.
  if (was_name && !changed) return;
  tell_changed();
}

void GCounter::set_property(const MetaProperty& p) {
  const std::string id = p.get_id();
  // Compared before the base class stores the new value; afterwards the two would be equal.
  const bool differs = !has_property(id) || !(get_property(id) == p);
  // The property and the move into its tag's group are one step.
  UndoOp step = begin_undo_step("element:set-property", 1);
  step.set_changed(differs);
  GElement::set_property(p);
  const std::string key = get_tag_property_key();
  if (!key.empty() && id == key) {
    // The property's text is the tag value's id, which is what identifies a template group. The
    // display text is left empty so that get_counter_tag() looks it up.
    const CounterTag t{kIdTag, p.get_text_or(""), ""};
    if (!has_identity(t)) change_id(t);
  }
  step.close();
}

void GCounter::remove_property(const std::string& id) {
  UndoOp step = begin_undo_step("element:remove-property", 1);
  step.set_changed(false);
  // Read before the removal, so that removing an absent property does not move the counter.
  const bool had = has_property(id);
  GElement::remove_property(id);
  // Without its tag value a tag counter belongs to no tag's group.
  const std::string key = get_tag_property_key();
  // The generic identity is not a tag, so change_id() writes no property back and the removal
  // holds.
  if (had && !key.empty() && id == key && get_counter_tag().id_type == kIdTag) change_id(CounterTag{kIdUndefined, "", ""});
  step.close();
}

// ---------------------------------------------------------------- style

template <typename Store, typename After>
bool GCounter::set_group_wide(const char* step_name, Store&& store, After&& after) {
  // Shared path of the group-wide setters. store runs under the lock of the counter it changes and
  // returns whether the value differed; after runs unlocked and only for counters that changed, as
  // it may reach listeners.
  UndoOp step = begin_undo_step(step_name, 1);
  bool changed = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    changed = store(*this);
  }
  step.set_changed(changed);
  // If this counter already has the value, the members are not visited, even if one of them
  // differs.
  if (!changed) return false;
  after(*this);
  for (const auto& m : members_to_change()) {
    bool member_changed = false;
    {
      std::lock_guard<std::recursive_mutex> lock(m->mutex_);
      member_changed = store(*m);
    }
    if (member_changed) after(*m);
  }
  return true;
}

int32_t GCounter::get_shape() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return shape_;
}

void GCounter::set_shape(int32_t shape) {
  set_group_wide(
      "counter:shape",
      [shape](GCounter& c) {
        if (c.shape_ == shape) return false;
        c.shape_ = shape;
        return true;
      },
      [](GCounter& c) {
        c.needs_redraw();
        c.change_listeners().dispatch();
      });
}

int32_t GCounter::get_mode() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return draw_mode_;
}

void GCounter::set_mode(int32_t mode) {
  set_group_wide(
      "counter:mode",
      [mode](GCounter& c) {
        if (c.draw_mode_ == mode) return false;
        c.draw_mode_ = mode;
        return true;
      },
      [](GCounter& c) {
        c.notify_changed();
        c.change_listeners().dispatch();
      });
}

void GCounter::set_color(const ElementColor& color) {
  set_group_wide(
      style_steps().color.step,
      [&color](GCounter& c) {
        if (c.color_ == color) return false;
        c.color_ = color;
        return true;
      },
      [](GCounter& c) {
        c.notify_changed();
        c.change_listeners().dispatch();
      });
}

// Changes this counter only, while the magnification is spread over the group.
void GCounter::set_line_width(double width) {
  UndoOp step = begin_undo_step(style_steps().line_width.step, 1);
  bool changed = false;
  bool outline_changed = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    changed = line_width_ != width;
    line_width_ = width;
    // Derived under the same lock as the width, so a reader holding the lock cannot see a new
    // width with an old outline.
    outline_changed = derive_outline_width_locked();
  }
  step.set_changed(changed);
  if (changed || outline_changed) needs_redraw();
}

void GCounter::set_line_width_magnification(double factor) {
  set_group_wide(
      style_steps().line_width_magnification.step,
      [factor](GCounter& c) {
        if (c.line_width_magnification_ == factor) return false;
        c.line_width_magnification_ = factor;
        return true;
      },
      [](GCounter& c) {
        c.needs_redraw();
        c.change_listeners().dispatch();
      });
}

// The base size belongs to this counter and the magnification to the group;
// get_activation_distance() multiplies the two.
bool GCounter::set_font_base_size(double size) {
  return set_undoable("counter:font-base-size", mutex_, font_base_size_, size, kFollowRedraw | kFollowListeners);
}

bool GCounter::set_font_magnification(double factor) {
  return set_group_wide(
      "counter:font-magnification",
      [factor](GCounter& c) {
        if (c.font_magnification_ == factor) return false;
        c.font_magnification_ = factor;
        return true;
      },
      [](GCounter& c) {
        c.needs_redraw();
        c.change_listeners().dispatch();
      });
}

// The draw modes a shape can take. A dot has only the outline mode, and an unknown shape gives an
// empty set, which callers must expect.
std::set<int32_t> GCounter::allowed_draw_modes(int32_t shape) {
  switch (shape) {
    case kCircle:
    case kSquare:
    case kTriangleUp:
    case kTriangleDown:
    case kPentagon:
    case kStar5: return {kModeOutline, kModeFilledBkgColor};
    case kDot: return {kModeOutline};
    default: return {};
  }
}

// The counter is set up but not added to the document, so its settings do not spread to a group.
// The history stays suppressed until the return. Image settings come after the prototype and so
// can override it. A null core gives a plain counter.
std::shared_ptr<GCounter> GCounter::create_for_dialog(EditCore* core) {
  auto counter = std::make_shared<GCounter>();
  if (!core) return counter;
  UndoOp quiet = core->get_undo_history().suppress();
  counter->setEditCore(core);
  counter->copy_settings_from(core->get_element_prototypes().get("counter"), kPrototypeFlags, {});
  core->get_image_settings().apply_to_element(counter);
  return counter;
}

// ---------------------------------------------------------------- GElement

void GCounter::setEditCore(ElementHost* host) {
  GElement::setEditCore(host);
  EditCore* core = editcore();
  if (core) {
    if (const std::shared_ptr<AnnotationBundle> bundle = core->get_data_bundle()) {
      const auto templates = bundle->get_templates();
      // Only the first template supplies the key. Without a bundle, or with a null first template,
      // the previous key stays.
      if (!templates.empty() && templates.front()) {
        const std::string key = templates.front()->get_tag_label_type();
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        tag_property_key_ = key;
      }
    }
  }
  // Passed on even when null, so the drag interaction does not keep a previous EditCore.
  drag_interaction_.setEditCore(core);
}

std::shared_ptr<GElement> GCounter::new_instance() const { return std::make_shared<GCounter>(); }

// A pasted counter is numbered like a new one and does not keep the number it was copied with.
void GCounter::on_pasted() { on_added(); }

void GCounter::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                  const std::set<std::string>& keys) {
  // Another kind of element gives null here; the base class still copies what it can, and the
  // counter part is skipped.
  const auto src = std::dynamic_pointer_cast<GCounter>(other);
  GElement::copy_settings_from(other, flags, keys);
  if (!src) return;
  if (flags & 1) set_point(0, src->get_point(0));
  // Any one of these flags is enough to copy shape, mode and both font values. Through the
  // group-wide setters, shape, mode and magnification also reach the other members when this
  // counter is in the document.
  if (flags & (2 | 4 | 8)) {
    set_shape(src->get_shape());
    // The draw mode is the group's as the shape is.
    set_mode(src->get_mode());
    set_font_base_size(src->get_font_base_size());
    set_font_magnification(src->get_font_magnification());
  }
  // Start value and group are copied only when every prototype flag is set; a partial copy leaves
  // the counter in its group.
  if ((flags & kPrototypeFlags) == kPrototypeFlags) {
    const int32_t start = src->get_start_value();
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      // Must precede change_id(): in a group without other members the number is taken from this
      // value. A copied start of 10 then gives number 10 and not the old start.
      start_value_ = start;
    }
    change_id(src->get_counter_tag());
  }
}

void GCounter::set_active(bool active) { GElement::set_active(active); }

// Has to run while the counter is still in the element list; once it is gone, close_number_gap()
// finds no members.
void GCounter::on_removing() { close_number_gap(); }

void GCounter::apply_transform(const AffineTransform& transform) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    position_ = transform.apply(position_);
    // The cached drawing moves together with the position, so the two stay aligned.
    if (draw_data_) draw_data_->transformAll(transform);
  }
  needs_redraw();
}

void GCounter::collect_interactions(std::vector<InteractionEntry>& entries) {
  // The drag handle is offered only while the counter is active and its geometry is not locked.
  if (is_active() && !is_locked(kLockGeometry)) entries.emplace_back(static_cast<Interaction*>(&drag_interaction_));
}

// A counter has a single point, so the index is ignored here and in the other point methods.
void GCounter::set_point(int /*index*/, const GPoint& point) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    position_ = point;
  }
  needs_redraw();
}

GPoint GCounter::get_point(int /*index*/) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return position_;
}

GPoint GCounter::get_display_point(int /*index*/) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return display_position_;
}

void GCounter::add_snap_elements(SnapElementList& list, int /*index*/) {
  // Cleared before the EditCore check, so a counter without one ends with an empty list and not
  // with stale snaps.
  list.clear();
  EditCore* core = editcore();
  if (!core) return;
  list.add_object_corner_snaps(*core, this);
  list.add_object_outline_snaps(*core, this, 0, false, GPoint());
  list.add_circle_outline_snaps(*core, this);
  list.add_intersections();
}

void GCounter::set_point_drag_state(int /*index*/, bool dragged) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  drag_state_ = dragged;
}

bool GCounter::get_point_drag_state(int /*index*/) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return drag_state_;
}

OptionalBoundingBox GCounter::get_bounding_box() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A fixed box centred on the position, whatever the font size: a counter at (100, 50) gets x 85,
  // y 35 and a size of 30 by 30.
  return {BoundingBox(position_.x - kBoxHalf, position_.y - kBoxHalf, 2 * kBoxHalf, 2 * kBoxHalf), true};
}

ActivationDistance GCounter::get_activation_distance(int32_t /*mode*/, const GPoint& touch) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The radius around the position that counts as a direct hit. Font size 20 and line width 3,
  // both with magnification 1, reach about 16 + 3 = 19.
  const double reach = font_base_size_ * font_magnification_ * double(0.8f) + line_width_ * line_width_magnification_;
  ActivationDistance d;
  d.priority = 2;
  // Measured from the edge of that radius: with a reach of 19, a touch 25 away has distance 6, and
  // one 10 away is clamped from -9 to 0.
  d.distance = std::max(0.0, std::hypot(touch.x - position_.x, touch.y - position_.y) - reach);
  return d;
}
