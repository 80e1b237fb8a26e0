/*
 * Implements an element made of a single point with a marker symbol and a dimension label. Most
 * style setters go through set_undoable with flags that name the follow-up work, while geometry
 * changes are made under mutex_ and then followed by update_label_layout and needs_redraw. The
 * label reports its own changes through label_listener_, which starts the same two calls. Many
 * methods accept an empty label_. readJson writes most style fields directly, so it must itself
 * bring the outline, the label clearance and the layout up to date.
 */
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/SinglePrecision.h"
#include "base/enums/EnumNames_Elements.h"
#include "base/enums/EnumNames_Values.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/units/Dimension.h"

namespace {

// JSON flag bits.
constexpr uint32_t kJsonGeometry = 1;
constexpr uint32_t kJsonStyle = 2;
// Flag bits of copy_settings_from.
constexpr uint32_t kCopyPoint = 1;
// Three bits that open one branch: a flags value of 4 alone passes 4 to the base class, yet copies
// shape, magnification and placement in full.
constexpr uint32_t kCopyStyle = 2 | 4 | 8;
constexpr uint32_t kCopyLabelHidden = 128;
// The largest factor whose marker coordinates (at most 45 factors from the
// point) stay far inside the clipping library's 62-bit range after × 4096.
constexpr double kLargestFactor = 1e12;
// Half the side of the box around the point.
constexpr double kBoxHalf = 15.0;

// The options word of the value entry: the length class, then 0, 1, 1.
constexpr uint32_t kValueEntryOptions = 2u | (0u << 8) | (1u << 16) | (1u << 24);

}  // namespace

GMeasurementPoint::GMeasurementPoint() : GElement_Styled(&mutex_, make_style_steps("measurement-point", kFollowNotify, kFollowRedraw, kFollowRedraw, {"color", "line-width", "line-width-magnification", false, true}), 3.0),
      drag_point_(this, 0) {
  edit_text_.set_label(this, 0);
  // Measured from display_position_, not from position_, so a click is judged against the place
  // where the point is shown.
  click_.distance_function = [this](const GPoint& p) {
    return round_to_single(std::hypot(p.x - display_position_.x, p.y - display_position_.y));
  };
  // A click on an inactive point only reports it to the editor. A click on an active one asks for
  // a value, unless the value is locked.
  click_.click_function = [this] {
    ElementHost* host = get_edit_core();
    if (!is_active()) {
      if (auto* core = dynamic_cast<EditCore*>(host)) core->on_element_clicked(get_id());
      return;
    }
    if (is_locked(kLockValue)) return;
    request_value_entry(0);
  };
  label_ = std::make_shared<Label_Dimension>(label_types().length);
  // Formatted now, as the reader formats it, so that a new point and its
  // stored copy read back alike.
  if (const std::shared_ptr<Dimension> d = label_->get_dimension(0)) d->set_format(DimensionFormat(d->format()));
  // Needs the label created above; with an empty label_ it would return without connecting
  // anything.
  initLabel();
  update_label_layout();
  // min(1, line width x 0.3) in single precision; the magnification does not enter.
  set_outline_rule({false, true});
  // The rule must be set before the width is computed, and the clearance comes last because it
  // reads outline_width_.
  update_outline_width();
  update_label_clearance();
}

GMeasurementPoint::~GMeasurementPoint() {
  // The callback holds a bare this, so the listener is let go before the label it listens to.
  label_listener_.reset();
  label_.reset();
}

// Connects the current label_ to this point. It has to run again for a label created later, as
// readJson does, because the listener and parent are set on the label object itself. The new
// listener replaces the one held in label_listener_.
void GMeasurementPoint::initLabel() {
  if (!label_) return;
  label_->set_parent_edit_text_interaction(&edit_text_);
  label_->set_parent(this);
  label_listener_ = std::make_shared<std::function<void(int)>>([this](int) {
    update_label_layout();
    needs_redraw();
  });
  label_->label_listeners().add_listener(label_listener_);
}

// Nothing while the line width is fixed, nor for a value that is not a usable factor.
bool GMeasurementPoint::accepts_style_value(StyleField field, double value) const {
  // Only the width itself is refused here; the magnification can still be changed while the width
  // is fixed.
  if (field == StyleField::line_width && line_width_bug_fallback_) return false;
  return is_usable_factor(value);
}

void GMeasurementPoint::follow_style_color_locked(const ElementColor& color) {
  if (label_) label_->follow_element_color(color);
}

// The outline follows a set line width, changed or not; the label's gap follows both.
void GMeasurementPoint::style_changed_locked(StyleField) { update_label_clearance(); }

void GMeasurementPoint::update_label_clearance() {
  // One formula for every caller, so that a call that changes nothing never moves the label.
  if (label_) label_->set_line_clearance(line_width_ * line_width_magnification_ * 0.5 + outline_width_);
}

// Zero and negative factors pass, NaN and infinities do not. At the limit a coordinate reaches 45
// * 1e12 * 4096, about 1.8e17, while 62 bits hold about 4.6e18.
bool GMeasurementPoint::is_usable_factor(double factor) {
  return std::isfinite(factor) && std::fabs(factor) <= kLargestFactor;
}

void GMeasurementPoint::set_shape(Shape shape) {
  set_undoable("measurement-point:shape", mutex_, shape_, shape, kFollowLabelLayout | kFollowRedraw);
}

void GMeasurementPoint::set_shape_magnification(double factor) {
  // An unusable factor is dropped silently and the old value stays; readJson uses the default
  // instead.
  if (!is_usable_factor(factor)) return;
  set_undoable("measurement-point:shape-magnification", mutex_, shape_magnification_, factor,
               kFollowLabelLayout | kFollowRedraw);
}

void GMeasurementPoint::set_label_placement(LabelPlacement placement) {
  set_undoable("measurement-point:label-placement", mutex_, label_placement_, placement,
               kFollowLabelLayout | kFollowRedraw);
}

// Some symbols fix the side on which the label stands. The result overrules label_placement_
// without changing it, so writeJson still stores the chosen placement: with Shape_NoSymbol this
// returns Placement_Right even if Placement_Bottom is stored. An empty result means that the
// symbol fixes no side.
std::optional<GMeasurementPoint::LabelPlacement> GMeasurementPoint::forced_label_placement() const {
  switch (shape_) {
    case Shape_ElevationUp: return Placement_Bottom;
    case Shape_ElevationDown:
    case Shape_TiltLeft:
    case Shape_TiltRight:
    case Shape_VTiltLeft:
    case Shape_VTiltRight: return Placement_Top;
    case Shape_NoSymbol: return Placement_Right;
    default: return std::nullopt;
  }
}

// The lock covers only the copying of the pointer. The caller shares the object, which
// apply_transform changes in place.
std::shared_ptr<ClipperDrawData> GMeasurementPoint::get_marker_draw_data() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return marker_draw_data_;
}

// Takes the number from the stored value when that is the master, otherwise from the displayed
// one. On false, value is left untouched, so callers must test the result first.
bool GMeasurementPoint::label_value(double& value) const {
  if (!label_) return false;
  const std::shared_ptr<Dimension> d = label_->get_dimension(0);
  if (!d) return false;
  if (d->value_is_master()) {
    if (d->value().undefined) return false;
    value = d->value().value;
    return true;
  }
  if (d->displayed_value().string_format == DisplayedValueStyle::Undefined) return false;
  value = d->displayed_value().to_value().value;
  return true;
}

// ---------------------------------------------------------------- GElement

std::string GMeasurementPoint::get_class_name() const { return "measurement-point"; }

void GMeasurementPoint::setEditCore(ElementHost* host) {
  GElement::setEditCore(host);
  // The cast gives null for a null host or one that is not an EditCore, and the three interactions
  // then get null. The label receives the host as it came.
  auto* core = dynamic_cast<EditCore*>(host);
  edit_text_.setEditCore(core);
  drag_point_.setEditCore(core);
  click_.setEditCore(core);
  if (label_) label_->setEditCore(host);
}

std::shared_ptr<GElement> GMeasurementPoint::new_instance() const { return std::make_shared<GMeasurementPoint>(); }

int GMeasurementPoint::get_category() const { return kCategoryMarker; }

void GMeasurementPoint::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                           const std::set<std::string>& keys) {
  const auto source = std::dynamic_pointer_cast<GMeasurementPoint>(other);
  // An element of another class shares only what the base class can copy.
  if (!source) {
    GElement::copy_settings_from(other, flags, keys);
    return;
  }
  if (flags & kCopyPoint) set_point(0, source->get_point(0));
  if (flags & kCopyStyle) {
    // The flags are narrowed to the style bits, so the base class is not asked here for geometry
    // or label state.
    GElement::copy_settings_from(other, flags & kCopyStyle, keys);
    // Shape, magnification and placement go through the setters, so each change is undoable and
    // brings its own layout and redraw.
    set_shape(source->shape_);
    set_shape_magnification(source->shape_magnification_);
    set_label_placement(source->label_placement_);
  }
  if ((flags & kCopyLabelHidden) && label_ && source->label_) label_->set_hidden(source->label_->is_hidden());
  // The caller's flags, not all of them: copying a style must not carry the
  // source's value into this point.
  if (label_ && source->label_) label_->copy_settings_from(source->label_, flags, {});
}

void GMeasurementPoint::set_active(bool active) {
  GElement::set_active(active);
  notify_changed();
  if (label_) label_->set_active(active);
}

void GMeasurementPoint::apply_transform(const AffineTransform& transform) {
  {
    // The position and the marker paths already built move under one lock, so no holder of the
    // lock finds one moved and the other not. The layout update follows after the lock is
    // released.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    position_ = transform.apply(position_);
    if (marker_draw_data_) marker_draw_data_->transformAll(transform);
  }
  update_label_layout();
  needs_redraw();
}

void GMeasurementPoint::collect_interactions(std::vector<InteractionEntry>& entries) {
  // Dragging is offered only on an active point with unlocked geometry. The click entry is always
  // added, since it is also how an inactive point reports that it was clicked.
  if (is_active() && !is_locked(kLockGeometry)) entries.emplace_back(static_cast<Interaction*>(&drag_point_));
  entries.emplace_back(static_cast<Interaction*>(&click_));
  if (label_) label_->collect_interactions(entries);
}

bool GMeasurementPoint::is_reference() const { return false; }

bool GMeasurementPoint::can_attach_to_reference() const { return false; }

void GMeasurementPoint::set_point(int /*index*/, const GPoint& point) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    position_ = point;
  }
  update_label_layout();
  needs_redraw();
}

GPoint GMeasurementPoint::get_point(int /*index*/) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return position_;
}

GPoint GMeasurementPoint::get_display_point(int /*index*/) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return display_position_;
}

int GMeasurementPoint::get_num_points() const { return 1; }

void GMeasurementPoint::add_snap_elements(SnapElementList& list, int /*index*/) {
  // The list is emptied first, so without an EditCore the caller gets no snaps rather than old
  // ones.
  list.clear();
  auto* core = dynamic_cast<EditCore*>(get_edit_core());
  if (!core) return;
  list.add_object_corner_snaps(*core, this);
  list.add_object_outline_snaps(*core, this, 0, false, GPoint());
  list.add_circle_outline_snaps(*core, this);
  // Takes no element of its own and works with what the list holds, so it comes after the
  // outlines.
  list.add_intersections();
}

void GMeasurementPoint::set_point_drag_state(int /*index*/, bool dragged) { point_drag_state_ = dragged ? 1 : 0; }

bool GMeasurementPoint::get_point_drag_state(int /*index*/) const { return point_drag_state_ != 0; }

OptionalBoundingBox GMeasurementPoint::get_bounding_box() const {
  OptionalBoundingBox b;
  const GPoint p = get_point(0);
  // A point at (100, 50) gives a box from (85, 35) that is 30 wide and 30 high.
  b.box = BoundingBox(p.x - kBoxHalf, p.y - kBoxHalf, 2 * kBoxHalf, 2 * kBoxHalf);
  b.present = true;
  if (label_ && !label_->is_hidden()) {
    // The layout must be current before the text box is read.
    label_->update_layout();
    const BoundingBox& text = label_->get_box();
    if (!text.is_empty()) {
      const GPoint& a = label_->get_anchor_position();
      // The text box is relative to the anchor: a box at (-20, -5) with the anchor at (100, 30)
      // lands at (80, 25).
      b.box.add_box(BoundingBox(text.x + a.x, text.y + a.y, text.width, text.height));
    }
  }
  return b;
}

int GMeasurementPoint::get_num_dimensions() const { return 1; }

std::shared_ptr<Dimension> GMeasurementPoint::get_dimension(int /*index*/) const {
  return label_ ? label_->get_dimension(0) : nullptr;
}

void GMeasurementPoint::set_dimension(int /*index*/, const std::shared_ptr<Dimension>& dimension) {
  if (label_) label_->set_dimension(0, dimension);
}

// With a reference id set, the result is -99999, which is no valid index; callers must check
// before using it.
int GMeasurementPoint::get_editable_dimension_index() const { return get_reference_id() == 0 ? 0 : -99999; }

std::shared_ptr<Label> GMeasurementPoint::get_label(int /*index*/) const { return label_; }

std::shared_ptr<Label_Dimension> GMeasurementPoint::get_label_dimension(int /*index*/) const { return label_; }

std::vector<std::shared_ptr<Label>> GMeasurementPoint::get_labels(LabelType mask, bool /*include_hidden*/) const {
  // The label must have every bit of the mask, so a mask of 0 matches any label. A hidden label is
  // returned too, as the second argument is not used.
  if (label_ && (label_->get_label_type() & mask) == mask) return {label_};
  return {};
}

void GMeasurementPoint::replace_label(const std::shared_ptr<Label>& label) {
  // Without this test, the present label would be removed from the document and added again.
  if (label == label_) return;
  auto* core = dynamic_cast<EditCore*>(get_edit_core());
  if (core && label_) core->remove_element(label_);
  if (core && label) core->add_element(label);
  label_ = std::dynamic_pointer_cast<Label_Dimension>(label);
}

void GMeasurementPoint::request_value_entry(int index) {
  if (!label_) return;
  ElementHost* host = get_edit_core();
  EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr;
  // Does nothing when there is no label, host or UI control, and the caller is not told.
  if (ui) ui->open_value_entry(get_id(), index, 0, kValueEntryOptions);
}

std::optional<int> GMeasurementPoint::get_active_label() const { return 0; }

bool GMeasurementPoint::has_font() const { return true; }

const GElement* GMeasurementPoint::style_font_label_locked() const { return label_.get(); }

bool GMeasurementPoint::set_font_base_size(double size) { return label_ ? label_->set_font_base_size(size) : false; }

bool GMeasurementPoint::set_font_magnification(double factor) {
  // The factor belongs to the label, so the change is passed as a function whose result says
  // whether the label took it; without a label it is false.
  return set_undoable("measurement-point:font-magnification", mutex_,
                      kFollowLabelLayout | kFollowRedraw | kFollowListeners,
                      [&] { return label_ && label_->set_font_magnification(factor); });
}

bool GMeasurementPoint::has_changed_since_render() const {
  if (get_change_counter() != get_issued_counter()) return true;
  // The label counts its changes separately, so an unchanged point can still need a render.
  return label_ && label_->has_changed_since_render();
}

// ---------------------------------------------------------------- JSON

nlohmann::json GMeasurementPoint::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  nlohmann::json j = GElement::writeJson(version_info, flags);
  j["class"] = get_class_name();
  if (flags & kJsonGeometry) j["position"] = GPoint::writeJson(get_point(0));
  if (flags & kJsonStyle) {
    j["shape"] = enum_to_string(enum_names::measurement_point_symbol(), shape_);
    // Left out when it is 1.0, because readJson fills in 1.0 for a missing member; the two
    // defaults must stay equal. The line-width magnification below follows the same rule.
    if (shape_magnification_ != 1.0) j["shape-magnification"] = shape_magnification_;
    nlohmann::json style = nlohmann::json::object();
    style["color"] = color_.writeJson();
    if (line_width_magnification_ != 1.0) style["line-width-magnification"] = line_width_magnification_;
    // A missing flag is read back as true, so it is written only when false. The width is written
    // only with it; otherwise readJson takes 3.0.
    if (!line_width_bug_fallback_) {
      style["line-width-bug-fallback"] = false;
      style["line-width"] = line_width_;
    }
    j["style"] = style;
  }
  // These three symbols raise the format version the file requires to 4.
  if (shape_ == Shape_VTiltLeft || shape_ == Shape_VTiltRight || shape_ == Shape_NoSymbol)
    version_info.set_required_version(4);
  // Without a label an empty object is still made, because the placement, a field of the point, is
  // stored inside it.
  nlohmann::json label = label_ ? label_->writeJson(version_info, flags) : nlohmann::json::object();
  label["placement"] = enum_to_string(enum_names::measurement_point_label_placement(), label_placement_);
  j["label"] = label;
  return j;
}

namespace {

// A factor read from a file: the default, with a warning, when it could not
// reach the marker paths.
double usable_or_default(double value, double fallback, const char* name) {
  if (GMeasurementPoint::is_usable_factor(value)) return value;
  crash_log_message("warn GMeasurementPoint::readJson", std::string("unusable ") + name + "; the default is used");
  return fallback;
}

}  // namespace

bool GMeasurementPoint::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  GElement::readJson(parser, version, flags);
  if (flags & kJsonGeometry) {
    GPoint p;
    // Without a readable position the point keeps the one it had, and reading goes on.
    if (parser.read(p, "position", true, std::optional<GPoint>())) set_point(0, p);
  }
  Shape shape = Shape_EncircledCross0;
  parser.read_enum(shape, "shape", false, std::optional<Shape>(Shape_EncircledCross0),
                   enum_names::measurement_point_symbol());
  // Assigned directly rather than through set_shape, so loading records no undo step for it; the
  // layout and redraw it would have caused come at the end.
  shape_ = shape;
  double magnification = 1.0;
  parser.read(magnification, "shape-magnification", false, std::optional<double>(1.0));
  shape_magnification_ = usable_or_default(magnification, 1.0, "shape-magnification");

  // Without a style object the colour, the widths and the fallback flag keep their present values.
  if (auto style = parser.enter_optional("style")) {
    if (parser.has_member("color")) {
      if (auto color_scope = parser.enter("color")) {
        // Starts from the present colour, so whatever the reader does not set stays as it was.
        ElementColor color = color_;
        color.readJson(parser, version);
        set_color(color);
      }
    } else if (version == kFirstFormatVersion) {
      int32_t index = 0;
      if (parser.read_in_range(index, "color-id")) set_color(ElementColor::from_index(index));
    }
    double lwm = 1.0;
    parser.read(lwm, "line-width-magnification", false, std::optional<double>(1.0));
    line_width_magnification_ = usable_or_default(lwm, 1.0, "line-width-magnification");
    bool fallback = true;
    parser.read(fallback, "line-width-bug-fallback", false, std::optional<bool>(true));
    line_width_bug_fallback_ = fallback;
    double lw = 3.0;
    parser.read(lw, "line-width", false, std::optional<double>(3.0));
    line_width_ = usable_or_default(lw, 3.0, "line-width");
  }
  // The outline depends on the line width just read and the clearance on both, hence this order.
  update_outline_width();
  update_label_clearance();

  if (parser.has_member("label")) {
    if (auto label_scope = parser.enter("label")) {
      std::string label_class;
      // Only a label of class "dimension" replaces the present one. With any other class the old
      // label stays, but the placement below is still read.
      if (parser.read_required_string(label_class, "class") && label_class == "dimension") {
        auto label = std::make_shared<Label_Dimension>(label_types().length);
        label->readJson(parser, version, flags);
        label_ = label;
        // The new label has to be given the host and then connected by initLabel, as the
        // constructor's label was the one set up before.
        label_->setEditCore(get_edit_core());
        initLabel();
      }
      LabelPlacement placement = Placement_TopRight;
      parser.read_enum(placement, "placement", false, std::optional<LabelPlacement>(Placement_TopRight),
                       enum_names::measurement_point_label_placement());
      label_placement_ = placement;
    }
  }
  update_outline_width();
  // The earlier call reached the label held at that time; one created in the block above has not
  // yet been given its clearance.
  update_label_clearance();
  // Runs once shape, placement and clearance have their final values.
  update_label_layout();
  needs_redraw();
  return true;
}
