/*
 * Turns two image points and an entered length into a measuring plane, and lays out the labels
 * along the bar between them. The main label holds the length; its listeners lead to
 * on_label_changed(), which refreshes the subdivision labels and the plane transform. Moving an
 * end or transforming the bar runs the label layout and then the transform, which also notifies
 * the document. The measuring methods read that transform and return undefined values while
 * is_valid() fails. Reading JSON fills the fields piece by piece and therefore repeats these
 * updates at its end.
 */
#include "editcore/elements/flatref/GFlatRef.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "base/core/VNError_ParseError.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/LabelType.h"

namespace {

// Label settings copied from the main label to the subdivision labels.
constexpr uint32_t kLabelCopyMask = 0x470;

// The 0 is a filler, not a measurement: callers have to test the undefined flag before they use
// the value.
DimensionValue undefined_of(UnitClass c) {
  DimensionValue v;
  v.unit_class = c;
  v.value = 0;
  v.undefined = true;
  return v;
}

DimensionValue defined_of(UnitClass c, double value) {
  DimensionValue v;
  v.unit_class = c;
  v.value = value;
  v.undefined = false;
  return v;
}

// Ends exactly kMinLength apart are still too close.
bool long_enough(const GPoint& a, const GPoint& b) { return point_distance(a, b) > GFlatRef::kMinLength; }

}  // namespace

const std::map<int, std::string>& flatref_label_mode_names() {
  static const std::map<int, std::string> names{{0, "none"}, {1, "only-end"}, {2, "all"}, {3, "every-2nd"}};
  // The keys are the integer values of FlatRefLabelMode, and the strings are what JSON stores, so
  // changing either one changes how stored elements are read.
  return names;
}

const std::map<int, std::string>& flatref_label_placement_names() {
  static const std::map<int, std::string> names{
      {0, "above"}, {1, "below"}, {2, "alternating-end-above"}, {3, "alternating-end-below"}};
  return names;
}

double GFlatRef::clamp_subdivisions(double n) {
  // Infinity counts as unusable rather than as large, so it gives the default 5, as do NaN, 0 and
  // negative counts. A finite 250 is cut to 100, and a fraction such as 2.5 is kept.
  if (!std::isfinite(n) || !(n > 0)) return kDefaultSubdivisions;
  return std::min(n, kMaxSubdivisions);
}

GFlatRef::GFlatRef()
    : select_(this), drag_point0_(this, 0), drag_point1_(this, 1), drag_line_(this, 0, 1) {
  plane_transform_.set_valid(0, 0);
  activate_.element = this;
  edit_text_.set_label(this, 0);
  label_ = std::make_shared<Label_Dimension>(label_types().length);
  // Formats the undefined length at once, as reading the element back does,
  // so that a new reference writes what it reads.
  if (const auto d = label_->get_dimension(0)) d->set_format(DimensionFormat(d->format()));
  init_label();
  set_outline_width(1.0);
  // The stored width is 1 already, so the label takes it here.
  label_->set_outline_width(outline_width_);
}

GFlatRef::~GFlatRef() {
  // The listeners capture this, and the shared label may outlive the element, so they are released
  // before the members they reach are destroyed.
  label_event_listener_.reset();
  label_change_listener_.reset();
}

std::shared_ptr<GElement> GFlatRef::new_instance() const { return std::make_shared<GFlatRef>(); }

void GFlatRef::init_label() {
  if (!label_) return;
  // Assigning the handles replaces earlier subscriptions, so this can be called again after label_
  // has changed. A plain change is passed on as code 4, which copies settings to the subdivision
  // labels without recomputing values or the plane.
  label_event_listener_ = label_->label_listeners().subscribe([this](int flags) { on_label_changed(flags); });
  label_change_listener_ = label_->change_listeners().subscribe([this]() { on_label_changed(4); });
}

// ---------------------------------------------------------------- reference

bool GFlatRef::is_valid() const {
  if (!long_enough(a_, b_) || !label_) return false;
  const auto d = label_->get_dimension(0);
  // A length of 0 (or none finite), as a file may hold, would map the
  // plane onto a point.
  return d && !d->value().undefined && !d->value().illegal && std::isfinite(d->value().value) &&
         d->value().value > 0;
}

DimensionValue GFlatRef::measure_length(const GPoint& p, const GPoint& q) const {
  if (!is_valid()) return undefined_of(UnitClass::Length);
  return defined_of(UnitClass::Length, plane_transform_.measure_length(p, q));
}

DimensionValue GFlatRef::measure_angle(const GPoint& p, const GPoint& q, const GPoint& r) const {
  if (!is_valid()) return undefined_of(UnitClass::Angle);
  return defined_of(UnitClass::Angle, plane_transform_.measure_angle(p, r, q));
}

DimensionValue GFlatRef::measure_area(const std::vector<GPoint>& polygon) const {
  if (!is_valid()) return undefined_of(UnitClass::Area);
  // The sign of an area depends on the direction of the polygon and on whether the plane is
  // flipped; the absolute value removes both.
  return defined_of(UnitClass::Area, std::abs(plane_transform_.measure_area(polygon)));
}

GPoint GFlatRef::image_to_plane(double x, double y) const { return plane_transform_.image_to_plane(GPoint(x, y)); }

GPoint GFlatRef::plane_to_image(double x, double y) const { return plane_transform_.plane_to_image(GPoint(x, y)); }

// ---------------------------------------------------------------- setters

void GFlatRef::set_subdiv_fixed_number(double n) {
  n = clamp_subdivisions(n);
  set_undoable("flatref:subdiv-fixedNumber", mutex_, kFollowLabelLayout | kFollowRedraw, [&] {
    // Mode and count are compared and set together, so the same count still is a change if the
    // mode was a different one.
    if (subdivision_mode_ == FlatRefSubdivisionMode::FixedNumber && n == n_subdiv_) return false;
    subdivision_mode_ = FlatRefSubdivisionMode::FixedNumber;
    n_subdiv_ = n;
    return true;
  });
}

void GFlatRef::set_subdiv_labelmode(FlatRefLabelMode mode) {
  set_undoable("flatref:subdiv-labelmode", mutex_, label_mode_, mode, kFollowLabelLayout | kFollowRedraw);
}

void GFlatRef::set_subdiv_label_placement(FlatRefLabelPlacement placement) {
  set_undoable("flatref:subdiv-label-placement", mutex_, label_placement_, placement,
               kFollowLabelLayout | kFollowRedraw);
}

void GFlatRef::set_color(const ElementColor& c) {
  // The labels are told first and regardless of whether the colour differs from color_, which
  // brings them into line even when the element itself does not change.
  if (label_) label_->follow_element_color(c);
  for (const auto& l : subdivision_labels_) l->follow_element_color(c);
  set_undoable("flatref:color", mutex_, color_, c, kFollowListeners | kFollowNotify);
}

void GFlatRef::set_secondary_color(const ElementColor& c) {
  set_undoable("flatref:2nd-color", mutex_, kFollowListeners | kFollowNotify, [&] {
    // The flag is part of the test: choosing the colour that is already stored still is a change
    // while the second colour is automatic.
    if (has_secondary_color_ && c == secondary_color_) return false;
    has_secondary_color_ = true;
    secondary_color_ = c;
    return true;
  });
}

void GFlatRef::set_auto_secondary_color() {
  // Clears just the flag; secondary_color_ keeps its last value.
  set_undoable("flatref:auto-2nd-color", mutex_, has_secondary_color_, false, kFollowListeners | kFollowNotify);
}

void GFlatRef::set_border_color(const ElementColor& c) {
  set_undoable("flatref:border-color", mutex_, kFollowListeners | kFollowNotify, [&] {
    if (has_border_color_ && c == border_color_) return false;
    has_border_color_ = true;
    border_color_ = c;
    return true;
  });
}

void GFlatRef::set_auto_border_color() {
  set_undoable("flatref:auto-border-color", mutex_, has_border_color_, false, kFollowListeners | kFollowNotify);
}

bool GFlatRef::set_font_magnification(double factor) {
  NoElementLock labels_lock_themselves;
  return set_undoable("flatref:font-magnification", labels_lock_themselves,
                      kFollowLabelLayout | kFollowRedraw | kFollowListeners, [&] {
                        bool changed = label_ && label_->set_font_magnification(factor);
                        // The call stands before "|| changed" on purpose: the other way round, the
                        // first label that changed would stop the rest from being set.
                        for (const auto& l : subdivision_labels_)
                          changed = l->set_font_magnification(factor) || changed;
                        return changed;
                      });
}

bool GFlatRef::set_font_base_size(double size) { return label_ && label_->set_font_base_size(size); }

double GFlatRef::get_font_size() const { return label_ ? label_->get_font_size() : 0; }
double GFlatRef::get_font_base_size() const { return label_ ? label_->get_font_base_size() : 0; }
double GFlatRef::get_font_magnification() const { return label_ ? label_->get_font_magnification() : 1; }

void GFlatRef::set_outline_width(double width) {
  // An equal width returns before the label is looked at, so a label with a different width is not
  // corrected here; update_label_layout() does that.
  if (width == outline_width_) return;
  outline_width_ = width;
  needs_redraw();
  if (label_ && label_->get_outline_width() != width) {
    label_->set_outline_width(width);
    label_->needs_redraw();
  }
}

// ---------------------------------------------------------------- GElement

void GFlatRef::setEditCore(ElementHost* host) {
  GElement::setEditCore(host);
  // The interactions need a full EditCore and get null when the host is of another kind, while the
  // labels take the host as it is.
  EditCore* core = dynamic_cast<EditCore*>(host);
  for (Interaction* i : std::initializer_list<Interaction*>{&drag_point0_, &drag_point1_, &drag_line_, &activate_,
                                                            &select_, &edit_text_})
    i->setEditCore(core);
  if (label_) label_->setEditCore(host);
  for (const auto& l : subdivision_labels_) l->setEditCore(host);
}

void GFlatRef::set_active(bool active) {
  GElement::set_active(active);
  if (label_) label_->set_active(active);
}

void GFlatRef::collect_interactions(std::vector<InteractionEntry>& entries) {
  // An inactive bar, or one with locked geometry, can be activated but offers no dragging. The
  // label adds its own entries in either case.
  if (!is_active() || is_locked(kLockGeometry)) {
    entries.push_back(InteractionEntry{&activate_});
  } else {
    entries.push_back(InteractionEntry{&drag_point0_});
    entries.push_back(InteractionEntry{&drag_point1_});
    entries.push_back(InteractionEntry{&drag_line_});
    entries.push_back(InteractionEntry{&select_});
  }
  if (label_) label_->collect_interactions(entries);
}

GPoint GFlatRef::get_point(int index) const { return index == 0 ? a_ : b_; }

GPoint GFlatRef::get_display_point(int index) const {
  // The display points are read under mutex_, unlike a_ and b_ in get_point().
  std::lock_guard<std::mutex> lock(mutex_);
  return display_points_[index == 0 ? 0 : 1];
}

void GFlatRef::set_point(int index, const GPoint& point) {
  if (index != 0 && index != 1) return;
  point_ref(index) = point;
  // A bar attached to another reference has a measured length instead of an entered one, so moving
  // an end measures it anew and takes the label out of text mode. The test against this keeps the
  // bar from measuring itself by its own plane.
  if (get_reference_id() != 0 && get_edit_core()) {
    const auto element = get_edit_core()->get_element_by_id(get_reference_id());
    if (const auto* reference = dynamic_cast<const GElement_Reference*>(element.get());
        reference && element.get() != this && label_) {
      if (const auto d = label_->get_dimension(0)) d->set_value(reference->measure_length(a_, b_));
      label_->set_text_mode(false);
    }
  }
  // This comes after the new length is set, because both the subdivision values and the plane
  // scale are derived from it.
  update_label_layout();
  update_plane_transform();
  needs_redraw();
}

// The entered length is left alone, so enlarging the bar changes the scale of the plane: a bar of
// length 4 stretched from 200 to 400 image units goes from 50 to 100 image units per unit.
// Mirroring twice restores flipped_.
void GFlatRef::apply_transform(const AffineTransform& transform) {
  a_ = transform.apply(a_);
  b_ = transform.apply(b_);
  if (transform.is_mirroring()) flipped_ = !flipped_;
  update_label_layout();
  update_plane_transform();
  needs_redraw();
}

void GFlatRef::add_snap_elements(SnapElementList& list, int index) {
  // Earlier entries are dropped, so the dragged end snaps to nothing but the lines through the
  // opposite end.
  list.clear();
  list.add_axis_lines(index == 0 ? b_ : a_);
}

void GFlatRef::set_point_drag_state(int index, bool dragged) {
  if (index == 0 || index == 1) drag_states_[static_cast<size_t>(index)] = dragged ? 1 : 0;
}

bool GFlatRef::get_point_drag_state(int index) const {
  return (index == 0 || index == 1) && drag_states_[static_cast<size_t>(index)] != 0;
}

OptionalBoundingBox GFlatRef::get_bounding_box() const {
  OptionalBoundingBox box;
  // The box spans the two end points alone; the bar's width and the labels may reach beyond it.
  box.box = BoundingBox(std::min(a_.x, b_.x), std::min(a_.y, b_.y), std::abs(a_.x - b_.x), std::abs(a_.y - b_.y));
  box.present = true;
  return box;
}

std::shared_ptr<Dimension> GFlatRef::get_dimension(int /*index*/) const {
  return label_ ? label_->get_dimension(0) : nullptr;
}

void GFlatRef::set_dimension(int /*index*/, const std::shared_ptr<Dimension>& dimension) {
  if (label_) label_->set_dimension(0, dimension);
}

int GFlatRef::get_editable_dimension_index() const { return get_reference_id() != 0 ? -99999 : 0; }

std::shared_ptr<Label> GFlatRef::get_label(int /*index*/) const { return label_; }

std::shared_ptr<Label_Dimension> GFlatRef::get_label_dimension(int /*index*/) const { return label_; }

std::vector<std::shared_ptr<Label>> GFlatRef::get_labels(LabelType mask, bool /*include_hidden*/) const {
  if (label_ && (label_->get_label_type() & mask) == mask) return {label_};
  return {};
}

void GFlatRef::replace_label(const std::shared_ptr<Label>& label) {
  // Returning early for the same label keeps its subscriptions as they are.
  if (label == label_) return;
  // Labels live inside their element, never in the document's list of
  // elements: the new one only gets the document.
  label_ = std::dynamic_pointer_cast<Label_Dimension>(label);
  label_event_listener_.reset();
  label_change_listener_.reset();
  if (!label_) return;
  label_->setEditCore(get_edit_core());
  init_label();
  update_label_layout();
}

void GFlatRef::request_value_entry(int index) {
  if (!label_ || !get_edit_core()) return;
  EditCoreUIControl* ui = get_edit_core()->get_ui_control();
  if (!ui) return;
  // Option bytes from the lowest: the length unit class, not attached, no
  // lone zero (a reference's length must not be 0), no sign.
  const uint32_t options = 2u;
  ui->open_value_entry(get_id(), index, 0, options);
}

MagnifierDirection GFlatRef::get_magnifier_direction(int index) const {
  const GPoint& p = index == 0 ? a_ : b_;
  const GPoint& q = index == 0 ? b_ : a_;
  // Rounding comes before the sign, so a difference of less than half an image unit counts as
  // none. With ends (100, 50) and (300, 50.3), index 0 gives (-1, 0): away from the other end,
  // horizontally.
  auto sign = [](double v) -> int16_t {
    const double r = std::round(v);
    return static_cast<int16_t>(r > 0 ? 1 : r < 0 ? -1 : 0);
  };
  return MagnifierDirection(sign(p.x - q.x), sign(p.y - q.y));
}

// ---------------------------------------------------------------- geometry

void GFlatRef::update_plane_transform() {
  // An undefined length counts as 1, which gives the homography a usable square before the user
  // has entered anything; is_valid() keeps results from that plane from being reported.
  double length = 1;
  if (label_) {
    if (const auto d = label_->get_dimension(0); d && !d->value().undefined) length = d->value().value;
  }
  const double h = flipped_ ? -length : length;
  const GVector d = b_ - a_;
  // p is the bar turned by a quarter and just as long, so the four image corners form a square.
  // For a = (0, 0), b = (200, 0) and length 4 the corners (0, 0), (200, 0), (200, 200), (0, 200)
  // map to (0, 0), (4, 0), (4, 4), (0, 4). Flipped, the last two map to (4, -4) and (0, -4).
  const GVector p(-d.y, d.x);
  compute_homography(plane_transform_, a_, b_, b_ + p, a_ + p, GPoint(0, 0), GPoint(length, 0), GPoint(length, h),
                     GPoint(0, h));
  if (EditCore* core = dynamic_cast<EditCore*>(get_edit_core())) core->notify_reference_changed(get_id());
}

void GFlatRef::update_subdivision_labels() {
  const double n = n_subdiv_;
  // Rounding up gives a last, shorter part its own label: n = 5 makes five labels, n = 2.5 makes
  // three. The far end is not among them, as the main label stands there.
  const size_t count = n > 0 ? static_cast<size_t>(std::ceil(n)) : 0;
  while (subdivision_labels_.size() > count) subdivision_labels_.pop_back();
  while (subdivision_labels_.size() < count) {
    auto l = std::make_shared<Label_Dimension>(label_types().length);
    // setEditCore() reaches just the labels that exist when it runs, so a label made later gets
    // its host here.
    l->setEditCore(get_edit_core());
    if (label_) l->copy_settings_from(label_, kLabelCopyMask, {});
    subdivision_labels_.push_back(std::move(l));
  }
  if (!label_) return;
  const auto main = label_->get_dimension(0);
  const DimensionValue v = main ? main->get_value() : undefined_of(UnitClass::Length);
  DimensionFormat format = main ? main->format() : DimensionFormat();
  // This alters a copy of the main label's format, so the main label keeps its own trailing zeros.
  format.TrailingZeros = false;
  for (size_t i = 0; i < subdivision_labels_.size(); ++i) {
    const auto& l = subdivision_labels_[i];
    if (const auto d = l->get_dimension(0)) {
      d->set_format(format);
      // Free text on the main label gives no number to divide, so the subdivision labels become
      // undefined as well. Otherwise label i shows i * length / n: a length of 10 with n = 2.5
      // gives 0, 4 and 8.
      if (v.undefined || label_->is_text_mode())
        d->set_value(undefined_of(UnitClass::Length));
      else
        d->set_value(defined_of(UnitClass::Length, static_cast<double>(i) * v.value / n));
    }
    l->set_show_unit(false);
  }
}

void GFlatRef::on_label_changed(int flags) {
  // Bits 1 and 2 stand for changes that affect the length, bit 4 for changed settings. The two
  // tests are independent, so one call can do both.
  if (flags & 3) {
    update_subdivision_labels();
    update_plane_transform();
  }
  if (flags & 4) {
    for (const auto& l : subdivision_labels_) l->copy_settings_from(label_, kLabelCopyMask, {});
  }
}

void GFlatRef::update_label_layout() {
  // The labels are brought to the right number before the layout, because the loop below takes its
  // positions from that list.
  update_subdivision_labels();
  if (!label_) return;
  label_->set_parent_edit_text_interaction(&edit_text_);
  label_->set_parent(this);
  const GVector d = b_ - a_;
  const double length = vector_length(d);
  // With both ends on one point there is no direction, so the labels are laid out along the
  // horizontal instead of dividing by zero.
  const GVector u = length > 0 ? d / length : GVector(1, 0);
  // s is the unit normal pointing to the side called "above". It changes sides together with the
  // text flip, so that "above" stays above the text as it reads. Without a flip, u = (1, 0) gives
  // s = (0, -1).
  const GVector s = Label_TextBase::text_needs_flip(u) ? GVector(-u.y, u.x) : GVector(u.y, -u.x);
  double w = bar_width_mode_ == FlatRefBarWidthMode::RelativeWidth ? std::max(4.0, relative_bar_width_ * length)
                                                                    : fixed_bar_width_;
  // The cap ties the bar to the text size. With the relative width of 0.03 a bar 1000 long would
  // be 30 wide, but a font size of 20 at magnification 1 limits it to 14. The lower bound of 4 was
  // applied earlier, so small text can still push the width below it.
  w = std::min(w, 0.7 * label_->get_font_size() * label_->get_font_magnification());
  bar_width_ = w;

  std::vector<std::shared_ptr<Label_Dimension>> labels = subdivision_labels_;
  // The main label has to be last, because is_main and the counting from the end depend on its
  // index.
  labels.push_back(label_);
  const size_t total = labels.size();
  bool above = label_placement_ == FlatRefLabelPlacement::Above ||
               label_placement_ == FlatRefLabelPlacement::AlternatingEndAbove;
  const bool alternating = label_placement_ == FlatRefLabelPlacement::AlternatingEndAbove ||
                           label_placement_ == FlatRefLabelPlacement::AlternatingEndBelow;
  // Going from the end backwards lets the end label decide the pattern: it takes the side named by
  // the placement, and alternation proceeds towards point 0.
  for (size_t k = total; k-- > 0;) {
    const auto& l = labels[k];
    const bool is_main = k == total - 1;
    bool shown = false;
    switch (label_mode_) {
      case FlatRefLabelMode::All: shown = true; break;
      case FlatRefLabelMode::OnlyEnd: shown = is_main; break;
      // Counts from the end, so the main label is always shown. With five subdivisions there are
      // six labels, and indices 5, 3 and 1 appear.
      case FlatRefLabelMode::Every2nd: shown = (total - k) % 2 == 1; break;
      default: shown = false; break;
    }
    l->set_hidden(!shown);
    // A hidden label leaves before the side is switched, so the labels that are shown alternate
    // among themselves without gaps.
    if (!shown) continue;
    // The divisor is the count itself, not the number of labels: with n = 2.5 label 2 stands at
    // 0.8 of the bar, matching its value.
    const GPoint anchor = is_main ? b_ : a_ + d * (static_cast<double>(k) / n_subdiv_);
    l->set_v_alignment(above ? 3 : 4, true);
    l->set_anchor(above ? anchor + s * w : anchor - s * w, u);
    l->set_h_alignment(1, true);
    if (l->get_outline_width() != outline_width_) {
      l->set_outline_width(outline_width_);
      l->needs_redraw();
    }
    l->update_label_layout();
    l->set_parent(this);
    if (alternating) above = !above;
  }
}

void GFlatRef::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                  const std::set<std::string>& keys) {
  // An element of another class has no bar settings to offer, so the base class copies what is
  // common to both.
  const auto source = std::dynamic_pointer_cast<GFlatRef>(other);
  if (!source) {
    GElement::copy_settings_from(other, flags, keys);
    return;
  }
  // Bit 1 selects the geometry. Each set_point() call also redoes the layout and the transform,
  // the first one with the old second end.
  if (flags & 1) {
    set_point(0, source->a_);
    set_point(1, source->b_);
  }
  const uint32_t style = flags & (2 | 4 | 8);
  if (style) {
    GElement::copy_settings_from(other, style, keys);
    set_subdiv_labelmode(source->label_mode_);
    set_subdiv_label_placement(source->label_placement_);
    // A fractional count is rounded down when copied: 2.5 arrives as 2.
    if (source->subdivision_mode_ == FlatRefSubdivisionMode::FixedNumber)
      set_subdiv_fixed_number(std::floor(clamp_subdivisions(source->n_subdiv_)));
    has_border_color_ = source->has_border_color_;
    if (has_border_color_) border_color_ = source->border_color_;
    has_secondary_color_ = source->has_secondary_color_;
    if (has_secondary_color_) secondary_color_ = source->secondary_color_;
  }
  if (label_ && source->label_) label_->copy_settings_from(source->label_, flags, {});
  // Subdivision labels are paired by index, which makes sense just when both bars have the same
  // number of them.
  if (style && !subdivision_labels_.empty() && subdivision_labels_.size() == source->subdivision_labels_.size()) {
    for (size_t i = 0; i < subdivision_labels_.size(); ++i)
      subdivision_labels_[i]->copy_settings_from(source->subdivision_labels_[i], flags, {});
  }
}

// ---------------------------------------------------------------- JSON

nlohmann::json GFlatRef::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  nlohmann::json j = GElement::writeJson(version_info, flags);
  j["class"] = "flatref";
  if (flags & 1) {
    j["pts"] = nlohmann::json::array({GPoint::writeJson(a_), GPoint::writeJson(b_)});
    // The key is written for a flipped plane alone, and that raises a demand on the format
    // version; readJson() takes a missing key as not flipped.
    if (flipped_) {
      j["flipped"] = true;
      version_info.set_required_version(4);
    }
  }
  if (flags & 2) {
    j["number-of-subdivisions"] = n_subdiv_;
    auto name = [](const std::map<int, std::string>& names, int v) {
      // A value without a name is written as an empty string.
      const auto it = names.find(v);
      return it == names.end() ? std::string() : it->second;
    };
    j["label-mode"] = name(flatref_label_mode_names(), static_cast<int>(label_mode_));
    j["label-placement"] = name(flatref_label_placement_names(), static_cast<int>(label_placement_));
    nlohmann::json style = nlohmann::json::object();
    style["color"] = color_.writeJson();
    // An automatic colour leaves its key out, and readJson() turns that absence back into
    // automatic.
    if (has_secondary_color_) {
      style["secondary-color"] = secondary_color_.writeJson();
      version_info.set_required_version(10);
    }
    if (has_border_color_) {
      style["border-color"] = border_color_.writeJson();
      version_info.set_required_version(10);
    }
    j["style"] = style;
  }
  if (label_) j["label"] = label_->writeJson(version_info, flags);
  return j;
}

bool GFlatRef::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  GElement::readJson(parser, version, flags);
  if (flags & 1) {
    // Without "pts" the ends stay where they were; a point in it that cannot be read becomes (0,
    // 0).
    if (JsonParserScopePtr pts = parser.enter_array_of_size_optional("pts", 2)) {
      for (int i = 0; i < 2; ++i) {
        GPoint p(0, 0);
        if (JsonParserScopePtr element = parser.enter_element(i)) {
          if (!parser.read_raw(parser.current_node(), p)) p = GPoint(0, 0);
        }
        set_point(i, p);
      }
    }
    parser.read_bool(flipped_, "flipped", false, false);
  }
  double n = n_subdiv_;
  if (parser.read_double(n, "number-of-subdivisions", false, kDefaultSubdivisions)) {
    const double kept = clamp_subdivisions(n);
    // Only a count that cannot be kept is a problem; a large one is cut.
    if (!std::isfinite(n) || !(n > 0))
      parser.add_error_detail(std::make_shared<VNError_ParseError>("number-of-subdivisions out of range"));
    n = kept;
  }
  // The count is assigned directly, without the setter's undo step and layout; the updates at the
  // end of this method make up for the layout.
  n_subdiv_ = clamp_subdivisions(n);
  parser.read_enum(label_mode_, "label-mode", false, std::optional<FlatRefLabelMode>(FlatRefLabelMode::All),
                   flatref_label_mode_names());
  parser.read_enum(label_placement_, "label-placement", false,
                   std::optional<FlatRefLabelPlacement>(FlatRefLabelPlacement::Above),
                   flatref_label_placement_names());
  if (JsonParserScopePtr label = parser.enter_optional("label")) {
    std::string class_name;
    // A label of another class is ignored and the present one stays.
    if (parser.read_required_string(class_name, "class") && class_name == "dimension") {
      auto read = std::make_shared<Label_Dimension>(label_types().length);
      read->setEditCore(get_edit_core());
      read->readJson(parser, version, flags);
      label_ = read;
    }
  }
  // Subscribes to the label just read, or again to the old one. The subscription starts after the
  // label has been filled, so reading it does not call back into this element.
  init_label();
  // The style is read after the label because set_color() hands the colour on to label_, which by
  // then has to be the final one.
  if (JsonParserScopePtr style = parser.enter_optional("style")) {
    if (parser.has_member("color")) {
      ElementColor c = color_;
      if (JsonParserScopePtr color = parser.enter("color")) c.readJson(parser, version);
      set_color(c);
    } else if (version == kFirstFormatVersion) {
      int32_t index = 0;
      if (parser.read_in_range(index, "color-id")) set_color(ElementColor::from_index(index));
    }
    if (parser.has_member("secondary-color")) {
      ElementColor c = secondary_color_;
      if (JsonParserScopePtr color = parser.enter("secondary-color")) c.readJson(parser, version);
      set_secondary_color(c);
    } else {
      set_auto_secondary_color();
    }
    if (parser.has_member("border-color")) {
      ElementColor c = border_color_;
      if (JsonParserScopePtr color = parser.enter("border-color")) c.readJson(parser, version);
      set_border_color(c);
    } else {
      set_auto_border_color();
    }
  }
  // Ends, length and count were read at different moments, so everything derived from them is
  // computed again here. The final loop passes the main label's settings on to labels that existed
  // before it was read.
  update_subdivision_labels();
  update_label_layout();
  update_plane_transform();
  for (const auto& l : subdivision_labels_) l->copy_settings_from(label_, kLabelCopyMask, {});
  return true;
}
