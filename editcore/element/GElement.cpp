/*
 * Keeps the state that elements share and answers the virtual operations with neutral defaults,
 * which concrete classes override where they differ. Changes reach the screen by two routes:
 * notify_changed has the host redraw from existing results, while needs_redraw raises the change
 * counter, so that has_changed_since_render reports a new snapshot as due. Undoable changes open
 * their step through begin_undo_step before they touch a field, and tell it whether anything
 * changed. Reference, snapping and tag queries go through host_ and give a neutral answer for an
 * element without one.
 */
#include "editcore/element/GElement.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/fileformat/AuxiliaryFile.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/element/ElementHost.h"
#include "editcore/undo/UndoHistory.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/element/MetaPropertySpec.h"
#include "editcore/prefs/EditCorePreferences.h"

namespace {

// Shifts t down to 0 and moves bit up once per shift that leaves something: 1011 gives 1000. An
// argument of 0 gives 1, not 0, so get_label_by_type stops before it passes 0.
constexpr LabelType highest_bit(LabelType t) {
  LabelType bit = 1;
  while (t >>= 1) bit <<= 1;
  return bit;
}

// The round-length step in millimetres when it can be used; snapping is
// off for an undefined step and for one that is not a positive number.
std::optional<double> usable_snap_step() {
  // The preference is asked on every call, so a changed step applies to the next length that is
  // rounded.
  const DimensionValue step = EditCorePreferences::round_length_step();
  if (step.undefined || !std::isfinite(step.value) || !(step.value > 0)) return std::nullopt;
  return step.value;
}

}  // namespace

GElement::GElement() = default;

GElement::~GElement() = default;

// The element keeps the one shared_ptr and hands out weak ones only, so they expire with the
// element. The char's value means nothing; only its lifetime counts.
std::weak_ptr<void> GElement::liveness() {
  if (!liveness_) liveness_ = std::make_shared<char>(0);
  return liveness_;
}

// ---------------------------------------------------------------- virtual operations

void GElement::setEditCore(ElementHost* host) { host_ = host; }

bool GElement::reserved_query_3() const { return true; }

int GElement::get_kind_code() const { return kKindCodeOther; }

std::string GElement::get_class_name() const { return std::string(); }

std::shared_ptr<GElement> GElement::new_instance() const { return nullptr; }

void GElement::on_pasted() {}

// Takes the notify_changed route: the change counter stays as it is, so activity alone does not
// make the element due for a new snapshot.
void GElement::set_active(bool active) {
  active_ = active;
  notify_changed();
}

bool GElement::has_selection() const { return option_flag_; }

void GElement::on_removing() {}

// A class that supports fewer locks overrides this; set_locks and can_lock both ask it, so they
// follow without changes of their own.
uint8_t GElement::get_lockable_flags() const { return kLockGeometry | kLockValue; }

void GElement::set_locks(uint8_t mask, bool set) {
  // Opened before lock_bits_ is touched, so that the step begins from the old state.
  UndoOp step = begin_undo_step("element:locks", 1);
  const uint8_t before = lock_bits_;
  // Unsupported bits are dropped silently: with only geometry lockable, a mask of 3 becomes 1.
  mask &= get_lockable_flags();
  if (set) {
    // Compares with the whole mask, so a partly locked element still counts as a change: bits 1
    // with mask 3 become 3. Unlocking needs just one common bit.
    if ((lock_bits_ & mask) != mask) {
      lock_bits_ |= mask;
      notify_changed();
    }
  } else if (lock_bits_ & mask) {
    lock_bits_ &= static_cast<uint8_t>(~mask);
    notify_changed();
  }
  step.set_changed(lock_bits_ != before);
}

// One locked bit of mask is enough here, whereas can_lock wants every bit of its mask.
bool GElement::is_locked(uint8_t mask) const { return mask ? (lock_bits_ & mask) != 0 : lock_bits_ != 0; }

void GElement::apply_transform(const AffineTransform& /*transform*/) {}

void GElement::confirm() {}

bool GElement::delete_selection() { return false; }

bool GElement::is_reference() const { return false; }

bool GElement::can_attach_to_reference() const { return true; }

void GElement::set_reference_id(int32_t id) {
  // An unchanged id returns early, so on_reference_changed runs for real changes only. The new id
  // is stored before the call, so an override already reads it through get_reference_id.
  if (id == reference_id_) return;
  reference_id_ = id;
  on_reference_changed(id);
}

// A class that overrides apply_transform gets this move with it; with the base's empty
// apply_transform the element stays where it is.
void GElement::move_by_image_offset(const GVector& offset) {
  apply_transform(AffineTransform::translation(offset.x, offset.y));
}

int32_t GElement::get_reference_id() const { return reference_id_; }

void GElement::on_reference_changed(int32_t /*id*/) {}

namespace {

// The element whose base set_point is forwarding to set_point_ext on this
// thread. A class that overrides neither of the two would otherwise bounce
// between them until the stack runs out.
thread_local const GElement* element_forwarding_set_point = nullptr;

}  // namespace

// Marks this element as forwarding while set_point_ext runs. With neither method overridden, the
// base set_point_ext finds the mark and returns, which ends the cycle after one round. The
// destructor puts the outer mark back, also on an exception, so a set_point on another element
// from inside an override does not lose it.
void GElement::set_point(int index, const GPoint& point) {
  struct Forwarding {
    const GElement* outer;
    explicit Forwarding(const GElement* e) : outer(element_forwarding_set_point) { element_forwarding_set_point = e; }
    ~Forwarding() { element_forwarding_set_point = outer; }
  } forwarding(this);
  set_point_ext(index, 0, point);
}

void GElement::set_point_ext(int index, int /*mode*/, const GPoint& point) {
  // Reached from the base set_point: the class moves no point.
  if (element_forwarding_set_point == this) return;
  // Reached when set_point_ext is called directly. A class that overrides only set_point gets its
  // point here, without the mode.
  set_point(index, point);
}

void GElement::set_points(const std::map<int, GPoint>& points) {
  for (const auto& [index, point] : points) set_point(index, point);
}

GPoint GElement::get_point(int /*index*/) const { return GPoint(0, 0); }

// The display and extended getters fall back on each other down to get_point, so a class that
// overrides get_point alone answers all of them consistently.
GPoint GElement::get_display_point(int index) const { return get_point(index); }

GPoint GElement::get_point_ext(int index, int /*mode*/) const { return get_point(index); }

GPoint GElement::get_display_point_ext(int index, int /*mode*/) const { return get_display_point(index); }

std::vector<GPoint> GElement::get_points() const {
  std::vector<GPoint> points;
  const int n = get_num_points();
  for (int i = 0; i < n; ++i) points.push_back(get_point(i));
  return points;
}

int GElement::get_num_points() const { return 0; }

bool GElement::reserved_query_33() const { return false; }

void GElement::add_snap_elements(SnapElementList& /*list*/, int /*index*/) {}

void GElement::prepare_line_drag_snapping(SnapElementList& /*list*/) {}

PointFilterResult GElement::filter_point_a(const GPoint& point) { return {false, point}; }

PointFilterResult GElement::filter_point_b(const GPoint& point) { return {false, point}; }

void GElement::set_point_drag_state(int /*index*/, bool /*dragged*/) {}

bool GElement::get_point_drag_state(int /*index*/) const { return false; }

OptionalBoundingBox GElement::get_bounding_box() const { return {}; }

ActivationDistance GElement::get_activation_distance(int32_t /*mode*/, const GPoint& /*touch*/) const { return {}; }

TriState GElement::get_tristate_option() const { return kTriStateFalse; }

int GElement::get_num_dimensions() const { return 0; }

std::shared_ptr<Dimension> GElement::get_dimension(int /*index*/) const { return nullptr; }

void GElement::set_dimension(int /*index*/, const std::shared_ptr<Dimension>& /*dimension*/) {}

void GElement::on_dimension_replaced(int /*index*/) {}

int GElement::get_editable_dimension_index() const { return 0; }

void GElement::on_dimension_value_set() {}

void GElement::nudge(int /*direction*/) {}

std::shared_ptr<Label> GElement::get_label(int /*index*/) const { return nullptr; }

std::shared_ptr<Label_Dimension> GElement::get_label_dimension(int /*index*/) const { return nullptr; }

std::vector<std::shared_ptr<Label>> GElement::get_labels(LabelType /*mask*/, bool /*include_hidden*/) const {
  return {};
}

void GElement::replace_label(const std::shared_ptr<Label>& /*label*/) {}

void GElement::request_value_entry(int /*index*/) {}

void GElement::activate_label(int /*index*/) {}

ElementColor GElement::get_color() const { return ElementColor::from_index(0); }

void GElement::set_color(const ElementColor& /*color*/) {}

bool GElement::has_line_width() const { return false; }

double GElement::get_line_width() const { return 0; }

void GElement::set_line_width(double /*width*/) {}

double GElement::get_line_width_magnification() const { return 1; }

void GElement::set_line_width_magnification(double /*factor*/) {}

double GElement::get_outline_width() const { return 0; }

void GElement::set_outline_width(double /*width*/) {}

bool GElement::has_font() const { return false; }

// Multiplies the two virtual factors, so a class overrides those and not the product. The base
// values give 0 × 1 = 0.
double GElement::get_font_size() const { return get_font_base_size() * get_font_magnification(); }

double GElement::get_font_base_size() const { return 0; }

double GElement::get_font_magnification() const { return 1; }

MultiValue GElement::get_font_magnification_multi() const { return {true, get_font_magnification()}; }

bool GElement::set_font_base_size(double /*size*/) { return false; }

bool GElement::set_font_magnification(double /*factor*/) { return false; }

void GElement::update_label_layout() {}

void GElement::needs_redraw() {
  // Raised even without a host, so a change made outside a document still shows as pending once
  // the element is in one.
  ++change_counter_;
  if (!host_) return;
  if (EditCoreUIControl* control = host_->get_ui_control()) control->issueRendering();
}

std::shared_ptr<GElementRenderData> GElement::create_render_data() {
  // The snapshot carries the counter as it stands now; a later needs_redraw raises the element's
  // counter past it.
  return std::make_shared<GElementRenderData>(change_counter_, true);
}

VNResult<void> GElement::request_auxiliary_textures(AutoTextureManager& /*textures*/) { return {}; }

void GElement::reset_auxiliary_textures() {}

// The counters start at 2 and 1, so a new element counts as changed before its first snapshot is
// queued.
bool GElement::has_changed_since_render() const { return change_counter_ != issued_counter_; }

void GElement::renderGraphics(EditCoreGraphics& /*graphics*/, std::shared_ptr<GElementRenderData>& /*data*/,
                              bool /*flag*/) {}

void GElement::take_render_results(std::shared_ptr<GElementRenderData>& /*data*/) {}

void GElement::draw_overlay(EditCoreGraphics& /*graphics*/, uint64_t /*flags*/) {}

void GElement::draw_drag_marker(EditCoreGraphics& /*graphics*/, const GPoint& /*point*/) {}

MagnifierDirection GElement::get_magnifier_direction(int /*index*/) const { return MagnifierDirection(); }

GPoint GElement::get_magnifier_center(int32_t index) const { return get_display_point_ext(index, 1); }

double GElement::get_size_limit() const { return 99.99; }

bool GElement::needs_animation() const { return false; }

void GElement::set_being_transformed(bool /*transformed*/) {}

void GElement::set_property(const MetaProperty& p) {
  const auto same_id = [&](const MetaProperty& q) { return q.get_id() == p.get_id(); };
  const auto first = std::find_if(properties_.begin(), properties_.end(), same_id);
  // Leaves before the undo step opens, so storing an equal value adds nothing to the history and
  // calls no listener.
  if (first != properties_.end() && *first == p) return;
  UndoOp step = begin_undo_step("element:set-property", 1);
  // Removes every entry with the id and appends p, which keeps ids unique but moves the property
  // to the end: a=1, b=2 with a set to 3 becomes b=2, a=3.
  properties_.erase(std::remove_if(properties_.begin(), properties_.end(), same_id), properties_.end());
  properties_.push_back(p);
  needs_redraw();
  property_listeners_.dispatch(p);
}

void GElement::remove_property(const std::string& id) {
  UndoOp step = begin_undo_step("element:remove-property", 1);
  // Only moves the kept entries to the front. Whether anything matched is read from end before the
  // erase below, which invalidates that iterator.
  const auto end = std::remove_if(properties_.begin(), properties_.end(),
                                  [&](const MetaProperty& q) { return q.get_id() == id; });
  // Removing nothing is no undo step.
  step.set_changed(end != properties_.end());
  properties_.erase(end, properties_.end());
}

// Apart from "id", keys are written only where they differ from the default, and readJson turns a
// missing key into that default. "preset", "hidden" and "properties" do not depend on flags.
nlohmann::json GElement::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  nlohmann::json j = nlohmann::json::object();
  if (!preset_.empty()) j["preset"] = preset_;
  if (flags & kJsonIdentity) {
    j["id"] = id_;
    if (reference_id_ != 0) j["referenceID"] = reference_id_;
    if (is_locked(0)) {
      // Names the locked bits one by one: bits 2 alone give ["value"], bits 3 give ["geometry",
      // "value"].
      nlohmann::json locks = nlohmann::json::array();
      if (is_locked(kLockGeometry)) locks.push_back("geometry");
      if (is_locked(kLockValue)) locks.push_back("value");
      j["locks"] = std::move(locks);
    }
  }
  if ((flags & kJsonActive) && active_) j["active"] = true;
  if (is_hidden()) j["hidden"] = true;
  if (!properties_.empty()) {
    nlohmann::json list = nlohmann::json::array();
    for (const MetaProperty& p : properties_) list.push_back(p.writeJson(version_info));
    j["properties"] = std::move(list);
  }
  return j;
}

// Stores into the fields directly, with no undo step, redraw or listener call. Without
// kJsonIdentity the id, reference and locks keep their values, and without kJsonActive so does the
// active flag.
bool GElement::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  // Each member is read into a fresh default, so that a member of the wrong
  // type gives the default, as a missing one does.
  std::string preset;
  parser.read(preset, "preset", "");
  preset_ = preset;

  if (flags & kJsonIdentity) {
    // Ids beyond 32 bits are damaged, not to be cut into another element's id.
    int32_t id = 0;
    parser.read_in_range(id, "id", false, std::optional<int32_t>(0));
    id_ = id;
    int32_t reference_id = 0;
    parser.read_in_range(reference_id, version == kFirstFormatVersion ? "reference" : "referenceID", false,
                         std::optional<int32_t>(0));
    reference_id_ = reference_id;
    if (auto locks = parser.enter_array_optional("locks")) {
      uint8_t bits = 0;
      const nlohmann::json& list = parser.current_node();
      for (size_t i = 0; i < list.size(); ++i) {
        std::string name;
        // An entry that is not a string is skipped, and a name other than these two sets no bit,
        // so one odd entry does not spoil the rest of the list.
        if (!parser.read_raw(list[i], std::to_string(i).c_str(), name)) continue;
        if (name == "geometry") bits |= kLockGeometry;
        else if (name == "value") bits |= kLockValue;
      }
      lock_bits_ = bits;
    } else {
      // Without the array, the single bool "locked" stands for both bits: true gives 1 | 2 = 3.
      bool locked = false;
      parser.read(locked, "locked", false);
      lock_bits_ = locked ? (kLockGeometry | kLockValue) : 0;
    }
  }

  bool hidden = false;
  if (version == kFirstFormatVersion) {
    // old_flags keeps the parser inside "flags" only until this if ends, so the read below looks
    // at the element object again.
    if (auto old_flags = parser.enter_optional("flags")) parser.read(hidden, "hidden", false);
  }
  // What "flags" gave serves as the default here: a "hidden" on the element itself wins, and
  // without one the value from "flags" stays.
  parser.read(hidden, "hidden", bool(hidden));
  hidden_ = hidden;

  if (flags & kJsonActive) {
    bool active = false;
    parser.read(active, "active", false);
    active_ = active;
  }

  if (auto list = parser.enter_array_optional("properties")) {
    const int n = parser.current_index();
    for (int i = 0; i < n; ++i) {
      auto entry = parser.enter_element(i);
      if (!entry) continue;
      MetaProperty p;
      p.readJson(parser);
      // For a repeated id the last entry wins: a=1, b=2, a=3 is read as b=2, a=3. This keeps the
      // same uniqueness as set_property.
      properties_.erase(std::remove_if(properties_.begin(), properties_.end(),
                                       [&](const MetaProperty& q) { return q.get_id() == p.get_id(); }),
                        properties_.end());
      properties_.push_back(std::move(p));
    }
  }
  return true;
}

// Looks the reference up in the JSON without storing it in the element. An id of 0 means no
// reference and gives an empty list, not a list holding 0.
std::vector<int32_t> GElement::read_reference_ids(JsonParser& parser, CoreVersion version) {
  int32_t reference_id = 0;
  parser.read(reference_id, version == kFirstFormatVersion ? "reference" : "referenceID", int32_t(0));
  if (reference_id == 0) return {};
  return {reference_id};
}

int32_t GElement::read_id(JsonParser& parser) {
  int32_t id = 0;
  parser.read(id, "id", int32_t(0));
  return id;
}

void GElement::write_dxf(DxfSink& /*sink*/, double /*tolerance*/) const {}

std::vector<AuxiliaryFile> GElement::get_auxiliary_files() const { return {}; }

void GElement::on_audio_playback_stopped(const std::string& /*filename*/) {}

void GElement::reserved_hook_99() {}

// ---------------------------------------------------------------- state

void GElement::notify_changed() {
  if (host_) host_->needsRedraw(1);
}

// The order matters: labels are placed before listeners run, so listeners see the new layout. A
// follow_up of 9 (1 + 8) places the labels, then asks for rendering. The empty MetaProperty tells
// property listeners of a change without naming one property.
void GElement::run_follow_up(uint32_t follow_up) {
  if (follow_up & kFollowLabelLayout) update_label_layout();
  if (follow_up & kFollowListeners) change_listeners().dispatch();
  if (follow_up & kFollowNotify) notify_changed();
  if (follow_up & kFollowRedraw) needs_redraw();
  if (follow_up & kFollowProperties) property_listeners().dispatch(MetaProperty());
}

UndoOp GElement::begin_undo_step(const char* label, int merge) {
  // The passive op lets setters call set_changed in the same way with or without a document.
  if (!host_) return UndoOp();
  return host_->get_undo_history().begin_step(merge != 0, label, this);
}

void GElement::set_hidden(bool hidden) {
  UndoOp step = begin_undo_step("elem:hidden", 1);
  // exchange stores the new value and returns the old one in a single atomic step, so the
  // comparison cannot miss a write that falls between a separate load and store.
  const bool changed = hidden_.exchange(hidden) != hidden;
  step.set_changed(changed);
  if (changed) notify_changed();
}

// With only geometry lockable (1), mask 3 gives false, because 1 & 3 is not 3, while mask 0 gives
// true.
bool GElement::can_lock(uint8_t mask) const {
  const uint8_t lockable = get_lockable_flags();
  return mask ? (lockable & mask) == mask : lockable != 0;
}

void GElement::unlock(uint8_t mask) { set_locks(mask, false); }

MetaProperty GElement::get_property(const std::string& id) const {
  for (const MetaProperty& p : properties_)
    if (p.get_id() == id) return p;
  return MetaProperty();
}

bool GElement::has_property(const std::string& id) const {
  return std::any_of(properties_.begin(), properties_.end(), [&](const MetaProperty& p) { return p.get_id() == id; });
}

// The flag is stored with or without a host; only the message to the user interface needs one. No
// undo step is opened.
void GElement::set_option_flag(bool value) {
  if (value == option_flag_) return;
  option_flag_ = value;
  if (!host_) return;
  if (EditCoreUIControl* control = host_->get_ui_control()) control->on_option_flag_changed(value);
}

std::shared_ptr<Label> GElement::get_label_by_type(LabelType mask) const {
  // Every label type holds the bits of its parents, so clearing the highest
  // bit steps to the parent type. A mask without the root bit would reach 0
  // (every label matches 0, but none is of that type): the walk ends there.
  while (mask != 0) {
    // Hidden labels are left out, so a type whose labels are all hidden falls through to its
    // parent type.
    const auto labels = get_labels(mask, false);
    if (!labels.empty()) return labels.front();
    if (mask == kLabelTypeAny) break;
    // A mask with bits 1101 is tried as 1101, then 0101, then 0001.
    mask &= ~highest_bit(mask);
  }
  return nullptr;
}

bool GElement::has_valid_reference() const {
  if (reference_id_ == 0 || !host_) return false;
  const auto element = host_->get_element_by_id(reference_id_);
  // dynamic_cast turns a null pointer into null, so an id without an element and an id of some
  // other kind of element both end as false.
  const auto* reference = dynamic_cast<const GElement_Reference*>(element.get());
  return reference && reference->is_valid();
}

PlaneTransform GElement::get_reference_transform() const {
  PlaneTransform t;
  if (!host_ || reference_id_ == 0) {
    // No reference means that image coordinates are used as they are; a nonzero id that leads to
    // no reference gets the invalid transform below, so callers can tell the two apart.
    t.set_identity();
    return t;
  }
  const auto element = host_->get_element_by_id(reference_id_);
  if (const auto* reference = dynamic_cast<const GElement_Reference*>(element.get()))
    return reference->get_plane_transform();
  t.set_valid(0, 0);
  return t;
}

bool GElement::should_snap_lengths() const {
  return host_ && get_reference_id() != 0 && usable_snap_step().has_value();
}

// With a step of 5, 12 gives round(2.4) = 2 and so 10, and 12.5 gives round(2.5) = 3 and so 15, as
// halves round away from zero. A length of 1 would round to 0 and becomes one full step, 5; -1
// becomes -5.
double GElement::round_length_to_snap_step(double length) const {
  if (!host_ || get_reference_id() == 0) return length;
  const std::optional<double> step = usable_snap_step();
  if (!step) return length;
  const double s = *step;
  // Kept in double: huge and infinite quotients round without an integer conversion.
  const double k = std::round(length / s);
  if (k != 0) return k * s;  // NaN stays NaN
  return length > 0 ? s : -s;
}

// Rounds in the reference plane and not in the image, since under perspective equal image
// distances can be different plane lengths. With a step of 5, fixed at plane (0, 0) and moving at
// (7.2, 9.6), the length 12 becomes 10 and the point is scaled by 10/12 to (6, 8), in the same
// direction.
GPoint GElement::snap_point_to_round_length(const GPoint& moving, const GPoint& fixed) const {
  if (!should_snap_lengths()) return moving;
  const PlaneTransform t = get_reference_transform();
  const GPoint a = t.image_to_plane(fixed);
  const GPoint b = t.image_to_plane(moving);
  const GVector d = b - a;
  // Coinciding points have no direction to move along, and h would be 0 in the division below.
  if (d.x == 0 && d.y == 0) return moving;
  const double h = std::hypot(d.x, d.y);
  const double l = round_length_to_snap_step(h);
  return t.plane_to_image(a + d * (l / h));
}

std::shared_ptr<MetaPropertySpec> GElement::get_tag_property_spec() const {
  // Elements without a host leave here, before shared_from_this is reached.
  if (!host_ || !host_->templates_apply_to(*this)) return nullptr;
  // Only elements in shared ownership may be asked (throws std::bad_weak_ptr otherwise).
  const std::weak_ptr<GElement> self = std::const_pointer_cast<GElement>(shared_from_this());
  return host_->get_tag_property_spec(self);
}

std::string GElement::get_tag_display_text() const {
  const auto spec = get_tag_property_spec();
  if (!spec) return "";
  const MetaProperty p = get_property(spec->get_id());
  // An unset property gives "" without asking the description to format an empty text.
  if (!p.has_value()) return "";
  return spec->get_display_text(p.get_text_or(""));
}

std::string GElement::get_tag_value_text() const {
  const auto spec = get_tag_property_spec();
  if (!spec) return "";
  // Unlike get_tag_display_text, this returns the stored text without passing it through the
  // description.
  return get_property(spec->get_id()).get_text_or("");
}

std::string GElement::get_tag_label_type() const { return host_ ? host_->get_tag_label_type() : std::string(); }

void GElement::draw_reference_grid(EditCoreGraphics& graphics, uint64_t flags) {
  if (!is_active() || !host_ || reference_id_ == 0) return;
  const auto element = host_->get_element_by_id(reference_id_);
  // An element that names itself as its reference draws no grid here. The class name is compared
  // first because other classes may implement GElement_Reference too, and the cast alone would let
  // them through.
  if (!element || element.get() == this || element->get_class_name() != "rectangle-reference") return;
  if (auto* reference = dynamic_cast<GElement_Reference*>(element.get())) reference->draw_grid(graphics, flags);
}
