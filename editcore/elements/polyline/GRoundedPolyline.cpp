#include "editcore/elements/polyline/GRoundedPolyline.h"

#include <cmath>

#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/elements/polyline/GRoundedPolyline_DragCorner.h"
#include "editcore/elements/polyline/Interaction_RoundedPolyline_AddPoint.h"
#include "editcore/elements/polyline/Interaction_RoundedPolyline_DeletePoint.h"
#include "editcore/elements/polyline/Interaction_RoundedPolyline_OpenContour.h"
#include "editcore/elements/polyline/Interaction_RoundedPolyline_Rotate.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/interaction/TapDistance.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/LabelType.h"

namespace {

// The label style bits of a settings copy.
constexpr uint32_t kLabelStyleFlags = 0x670;
// The rotate handle's distance from the box centre, display millimetres.
constexpr double kRotateHandleMM = 20;

std::shared_ptr<Label_Dimension> make_label(LabelType type) {
  auto label = std::make_shared<Label_Dimension>(type);
  // The undefined value is formatted at once, as reading it back does, so
  // that a new label writes what it reads.
  if (const auto d = label->get_dimension(0)) d->set_format(DimensionFormat(d->format()));
  label->set_show_unit(EditCorePreferences::label_shows_unit());
  return label;
}

}  // namespace

// ---------------------------------------------------------------- corner

GRoundedPolyline::Corner::Corner(GRoundedPolyline* element, bool create_labels) {
  id = element->take_point_id();
  radius_label_position = element->radius_label_position_;
  angle_label_position = element->angle_label_position_;
  move_interaction = std::make_shared<Interaction_DragPoint>(element, static_cast<int32_t>(id));
  drag_corner_interaction = std::make_shared<Interaction_DragCorner>(element, id);
  toggle_interaction = std::make_unique<Interaction_ToggleRoundedPolylineCornerOrientation>(element, id);
  if (EditCore* core = dynamic_cast<EditCore*>(element->get_edit_core())) {
    move_interaction->setEditCore(core);
    drag_corner_interaction->setEditCore(core);
    toggle_interaction->setEditCore(core);
  }
  if (create_labels) element->make_corner_labels(*this);
}

GRoundedPolyline::Corner::Corner(Corner&&) noexcept = default;
GRoundedPolyline::Corner& GRoundedPolyline::Corner::operator=(Corner&&) noexcept = default;
GRoundedPolyline::Corner::~Corner() = default;

void GRoundedPolyline::make_corner_labels(Corner& corner) {
  ElementHost* host = get_edit_core();
  struct Slot {
    std::shared_ptr<Label_Dimension>& label;
    std::shared_ptr<Interaction_EditText>& editor;
    LabelType type;
    const std::shared_ptr<Label_Dimension>& prototype;
    uint8_t h, v;
  };
  const RegisteredLabelTypes& types = label_types();
  Slot slots[] = {{corner.edge_label, corner.edge_label_editor, types.edge, side_label_prototype_, 1, 3},
                  {corner.radius_label, corner.radius_label_editor, types.radius, radius_label_prototype_, 0, 1},
                  {corner.angle_label, corner.angle_label_editor, types.angle, angle_label_prototype_, 0, 1}};
  for (Slot& s : slots) {
    s.label = make_label(s.type);
    s.label->setEditCore(host);
    s.label->set_parent(this);
    s.label->set_id(static_cast<int32_t>(take_point_id()));
    s.editor = std::make_shared<Interaction_EditText>();
    s.editor->set_label(this, s.label->get_id());
    s.editor->setEditCore(dynamic_cast<EditCore*>(host));
    s.label->set_parent_edit_text_interaction(s.editor.get());
    s.label->copy_settings_from(s.prototype, kLabelStyleFlags, {});
    s.label->set_h_alignment(s.h, false);
    s.label->set_v_alignment(s.v, false);
  }
}

// ---------------------------------------------------------------- element

GRoundedPolyline::GRoundedPolyline() : GElement_Styled(&mutex_, make_style_steps("rounded-polyline", kFollowNotify | kFollowListeners, kFollowRedraw | kFollowLabelLayout, kFollowRedraw | kFollowListeners | kFollowLabelLayout,
                                        {"color", "line-width", "line-width-magnification", false, false,
                                         "font-size", "font-size-magnification"},
                                        kFollowLabelLayout, kFollowListeners | kFollowLabelLayout)),
      move_interaction_(this, 0) {
  next_point_id_ = 2;
  move_interaction_.magnifier = false;
  move_interaction_.handle_hook = [](EditCoreGraphics* graphics, const GPoint& p) {
    graphics->draw_default_motion_handle(p.x, p.y);
  };
  activate_interaction_.element = this;
  rotate_interaction_ = std::make_unique<Interaction_RoundedPolyline_Rotate>(this, static_cast<int32_t>(rotate_point_id_));
  add_point_interaction_ = std::make_unique<Interaction_RoundedPolyline_AddPoint>(this);
  delete_point_interaction_ = std::make_unique<Interaction_RoundedPolyline_DeletePoint>(this);
  open_contour_interaction_ = std::make_unique<Interaction_RoundedPolyline_OpenContour>(this);
  const RegisteredLabelTypes& types = label_types();
  side_label_prototype_ = make_label(types.edge);
  radius_label_prototype_ = make_label(types.radius);
  angle_label_prototype_ = make_label(types.angle);
  set_color(ElementColor::from_index(1));
  set_font_base_size(24);
  set_line_width(24);
  update_outline_width();
}

GRoundedPolyline::~GRoundedPolyline() = default;

std::shared_ptr<GElement> GRoundedPolyline::new_instance() const { return std::make_shared<GRoundedPolyline>(); }

// The labels record their own changes as undo steps; made while this
// element's mutex is held, an outermost one would snapshot the document
// under its lock. They follow from the element's own change, which the
// caller's step records.
UndoOp GRoundedPolyline::quiet_label_steps() {
  ElementHost* host = get_edit_core();
  return host ? host->get_undo_history().suppress() : UndoOp();
}

double GRoundedPolyline::tap_distance(double image_distance, const EditCoreGraphics* graphics) {
  const InteractionConstants& k = InteractionConstants::get();
  return image_length_to_display_mm(image_distance, graphics) / (k.touch_radius * k.handle_reach_factor);
}

uint32_t GRoundedPolyline::take_point_id() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return next_point_id_++;
}

void GRoundedPolyline::refresh_reference_transform() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  PlaneTransform t = get_reference_transform();
  // A reference that cannot map leaves the image as the plane, so that no
  // point becomes a NaN.
  if (!t.is_valid()) t.set_identity();
  reference_transform_ = t;
  reference_transform_cached_ = get_edit_core() != nullptr;
}

void GRoundedPolyline::recompute_all() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int n = static_cast<int>(corners_.size());
  for (int i = 0; i < n; ++i) update_corner_geometry(i);
  for (int i = 0; i < n; ++i) update_corner_values(i);
  update_bounding_box();
}

std::unique_lock<std::recursive_mutex> GRoundedPolyline::lock_document() const {
  EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
  return core ? std::unique_lock<std::recursive_mutex>(core->get_main_mutex()) : std::unique_lock<std::recursive_mutex>();
}

void GRoundedPolyline::CornerListLock::lock() {
  document = owner.lock_document();
  owner.mutex_.lock();
}

void GRoundedPolyline::CornerListLock::unlock() {
  owner.mutex_.unlock();
  if (document.owns_lock()) document.unlock();
}

void GRoundedPolyline::add_corners(const std::vector<CornerShape>& shapes, bool closed) {
  CornerListLock corners_lock{*this, {}};
  set_undoable("rounded-polyline:add-corners", corners_lock, kFollowRedraw | kFollowListeners, [&] {
    UndoOp quiet = quiet_label_steps();
    if (!reference_transform_cached_) refresh_reference_transform();
    for (const CornerShape& s : shapes) {
      Corner c(this, true);
      c.center = s.center;
      c.radius = s.radius;
      c.right_turn = s.right_turn;
      corners_.push_back(std::move(c));
    }
    closed_ = closed;
    recompute_all();
  });
}

void GRoundedPolyline::set_side_length_mode(int32_t mode) {
  set_undoable("rounded-polyline:side-length-mode", mutex_, kFollowRedraw | kFollowListeners, [&] {
    if (mode == side_length_mode_) return false;
    UndoOp quiet = quiet_label_steps();
    side_length_mode_ = mode;
    recompute_all();
    return true;
  });
}

void GRoundedPolyline::set_subclass(int32_t subclass) {
  UndoOp step = begin_undo_step("rounded-polyline:sub-class", 1);
  const bool changed = set_undoable("rounded-polyline:sub-class", mutex_, kFollowRedraw | kFollowListeners, [&] {
    if (subclass == subclass_) return false;
    UndoOp quiet = quiet_label_steps();
    subclass_ = subclass;
    recompute_all();
    return true;
  });
  step.set_changed(changed);
  // The file reader makes every element with a bar diameter a bar, and
  // gives any other the default diameter: one that stops being a bar drops
  // its diameter, or it would be another element when read.
  if (!changed || subclass == SubClass_Rebar) return;
  if (has_property("bar-diameter")) remove_property("bar-diameter");
  set_bar_diameter_field(kDefaultBarDiameter);
}

void GRoundedPolyline::set_bar_diameter(double diameter) {
  UndoOp step = begin_undo_step("rounded-polyline:bar-diameter", 1);
  step.set_changed(set_bar_diameter_field(diameter));
  // Held by the file as the property, which makes the element a bar.
  MetaProperty bar;
  bar.set_id("bar-diameter");
  bar.set_double(diameter);
  set_property(bar);
  set_subclass(SubClass_Rebar);
}

bool GRoundedPolyline::set_bar_diameter_field(double diameter) {
  return set_undoable("rounded-polyline:bar-diameter", mutex_, kFollowRedraw | kFollowListeners, [&] {
    if (diameter == bar_diameter_) return false;
    UndoOp quiet = quiet_label_steps();
    bar_diameter_ = diameter;
    recompute_all();
    return true;
  });
}

void GRoundedPolyline::set_label_positions(int32_t edge, int32_t radius, int32_t angle) {
  set_undoable("rounded-polyline:label-positions", mutex_, kFollowListeners, [&] {
    if (edge == edge_label_position_ && radius == radius_label_position_ && angle == angle_label_position_)
      return false;
    edge_label_position_ = edge;
    radius_label_position_ = radius;
    angle_label_position_ = angle;
    return true;
  });
}

int GRoundedPolyline::corner_index(uint32_t id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (size_t i = 0; i < corners_.size(); ++i)
    if (corners_[i].id == id) return static_cast<int>(i);
  return -1;
}

GPoint GRoundedPolyline::corner_handle_point(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Corner& c = corners_.at(static_cast<size_t>(index));
  return to_image(c.center - c.bisector * c.radius);
}

bool GRoundedPolyline::is_rebar() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return subclass_ == SubClass_Rebar;
}

double GRoundedPolyline::display_line_width() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (subclass_ == SubClass_Rebar) {
    const GVector v = reference_transform_.plane_vector_to_image(GVector(bar_diameter_, 0), centroid_);
    const double w = std::hypot(v.x, v.y);
    return std::isfinite(w) ? w : 0;
  }
  return line_width_ * line_width_magnification_;
}

void GRoundedPolyline::apply_dimension_format(const DimensionFormat& format) {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const auto& p : {side_label_prototype_, radius_label_prototype_, angle_label_prototype_})
    p->set_dimformat(format);
}

bool GRoundedPolyline::closed_state() const { return is_closed() && has_valid_reference(); }

bool GRoundedPolyline::can_expand_by(double) const { return closed_state(); }

bool GRoundedPolyline::edge_labels_shown() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return !corners_.empty() && !corners_.front().edge_label->is_hidden();
}

void GRoundedPolyline::show_edge_lengths(bool show) {
  set_undoable("rectangle:show-edge-lengths", mutex_, kFollowRedraw, [&] {
    UndoOp quiet = quiet_label_steps();
    bool changed = false;
    for (Corner& c : corners_) {
      if (c.edge_label->is_hidden() != show) continue;
      c.edge_label->set_hidden(!show);
      changed = true;
    }
    return changed;
  });
}

int32_t GRoundedPolyline::common_edge_label_position() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const Corner& c : corners_)
    if (c.edge_label_position != edge_label_position_) return 2;
  return edge_label_position_;
}

int32_t GRoundedPolyline::common_radius_label_position() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const Corner& c : corners_)
    if (c.radius_label_position != radius_label_position_) return 4;
  return radius_label_position_;
}

int32_t GRoundedPolyline::common_angle_label_position() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const Corner& c : corners_)
    if (c.angle_label_position != angle_label_position_) return 4;
  return angle_label_position_;
}

std::shared_ptr<ClipperDrawData> GRoundedPolyline::add_degenerate_markers(
    EditCoreGraphics& graphics, const std::vector<GPoint>& image_centers) const {
  return degenerate_markers(graphics, image_centers, display_line_width(), get_outline_width());
}

std::shared_ptr<ClipperDrawData> GRoundedPolyline::degenerate_markers(EditCoreGraphics& graphics,
                                                                      const std::vector<GPoint>& image_centers,
                                                                      double line_width, double outline) {
  std::shared_ptr<ClipperDrawData> data = graphics.createPolygonDrawData();
  if (!data) return data;
  double r = 2 * line_width;
  if (r == 0 || !std::isfinite(r)) r = 8;
  constexpr int kPoints = 27;
  for (size_t m = 0; m < image_centers.size() && m < 4; ++m) {
    ClipperLib::Path path;
    bool ok = true;
    for (int k = 0; k < kPoints; ++k) {
      const double a = k * (2 * M_PI / kPoints);
      ClipperLib::IntPoint p;
      ok = ok && ClipperDrawData::to_clipper(image_centers[m] + GVector(std::cos(a), std::sin(a)) * r, p);
      path.push_back(p);
    }
    // A centre the clipping library cannot take gets no ring.
    if (!ok) continue;
    const int32_t part = static_cast<int32_t>(2 * m + 1);
    data->setPolygonsWithBorder({path}, part, part + 1, "GRoundedPolyline(illegal)", 1, outline);
  }
  return data;
}

size_t GRoundedPolyline::corner_count() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return corners_.size();
}

bool GRoundedPolyline::is_closed() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return closed_;
}

int32_t GRoundedPolyline::get_subclass() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return subclass_;
}

int32_t GRoundedPolyline::get_side_length_mode() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return side_length_mode_;
}

double GRoundedPolyline::get_bar_diameter() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return bar_diameter_;
}

double GRoundedPolyline::get_rotation_angle() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return rotation_angle_;
}

GPoint GRoundedPolyline::get_centroid() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return centroid_;
}

int32_t GRoundedPolyline::get_edge_label_position() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return edge_label_position_;
}

int32_t GRoundedPolyline::get_radius_label_position() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return radius_label_position_;
}

int32_t GRoundedPolyline::get_angle_label_position() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return angle_label_position_;
}

// ---------------------------------------------------------------- GElement

void GRoundedPolyline::setEditCore(ElementHost* host) {
  GElement::setEditCore(host);
  EditCore* core = dynamic_cast<EditCore*>(host);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (Corner& c : corners_) {
    c.move_interaction->setEditCore(core);
    c.drag_corner_interaction->setEditCore(core);
    c.toggle_interaction->setEditCore(core);
    for (const auto& e : {c.edge_label_editor, c.radius_label_editor, c.angle_label_editor}) e->setEditCore(core);
    for (const auto& l : {c.edge_label, c.radius_label, c.angle_label}) l->setEditCore(host);
  }
  activate_interaction_.setEditCore(core);
  reference_transform_cached_ = false;
}

void GRoundedPolyline::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                          const std::set<std::string>& keys) {
  const auto source = std::dynamic_pointer_cast<GRoundedPolyline>(other);
  if (!source) {
    GElement::copy_settings_from(other, flags, keys);
    return;
  }
  GElement::copy_settings_from(other, flags & ~kLabelStyleFlags, keys);
  if ((flags & 1) && source.get() != this) copy_geometry_from(*source, flags & kLabelStyleFlags);
  if (flags & 0xe) show_edge_lengths(source->edge_labels_shown());
  // The element stays with its own document: a source of another document
  // would bind it to a foreign history, one without a document would detach it.
  if (flags & 1) needs_redraw();
}

void GRoundedPolyline::copy_geometry_from(const GRoundedPolyline& source, uint32_t label_flags) {
  struct Copied {
    CornerShape shape;
    int32_t edge, radius, angle;
    std::shared_ptr<Label_Dimension> labels[3];
  };
  std::vector<Copied> copied;
  bool closed;
  int32_t subclass, mode;
  double bar, rotation;
  {
    std::lock_guard<std::recursive_mutex> lock(source.mutex_);
    for (const Corner& c : source.corners_)
      copied.push_back({{c.center, c.radius, c.right_turn},
                        c.edge_label_position,
                        c.radius_label_position,
                        c.angle_label_position,
                        {c.edge_label, c.radius_label, c.angle_label}});
    closed = source.closed_;
    subclass = source.subclass_;
    mode = source.side_length_mode_;
    bar = source.bar_diameter_;
    rotation = source.rotation_angle_;
  }
  UndoOp quiet = quiet_label_steps();
  auto document = lock_document();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  corners_.clear();
  for (const Copied& k : copied) {
    Corner c(this, true);
    c.center = k.shape.center;
    c.radius = k.shape.radius;
    c.right_turn = k.shape.right_turn;
    c.edge_label_position = k.edge;
    c.radius_label_position = k.radius;
    c.angle_label_position = k.angle;
    if (label_flags) {
      c.edge_label->copy_settings_from(k.labels[0], label_flags, {});
      c.radius_label->copy_settings_from(k.labels[1], label_flags, {});
      c.angle_label->copy_settings_from(k.labels[2], label_flags, {});
    }
    corners_.push_back(std::move(c));
  }
  closed_ = closed;
  subclass_ = subclass;
  side_length_mode_ = mode;
  bar_diameter_ = bar;
  rotation_angle_ = rotation;
  refresh_reference_transform();
  recompute_all();
}

void GRoundedPolyline::set_active(bool active) {
  GElement::set_active(active);
  notify_changed();
}

void GRoundedPolyline::apply_transform(const AffineTransform& transform) {
  // Attached, the element follows its reference, whose change it takes over.
  if (get_reference_id() != 0) return;
  UndoOp quiet = quiet_label_steps();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const double scale = transform.scale_factor();
    const bool mirror = transform.is_mirroring();
    for (Corner& c : corners_) {
      c.center = transform.apply(c.center);
      c.radius *= scale;
      if (mirror) c.right_turn = !c.right_turn;
    }
    const GVector d = transform.apply_linear(GVector(std::cos(rotation_angle_), std::sin(rotation_angle_)));
    if (d.x != 0 || d.y != 0) rotation_angle_ = std::atan2(d.y, d.x);
    recompute_all();
  }
  needs_redraw();
}

void GRoundedPolyline::collect_interactions(std::vector<InteractionEntry>& entries) {
  // In order, handles and labels. A label is asked under this element's
  // lock: its shown state changes under it whenever a corner is updated.
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const int n = static_cast<int>(corners_.size());
    auto push = [&](Interaction* i) { entries.push_back(InteractionEntry{i}); };
    auto share = [&](std::shared_ptr<Interaction> i) { entries.push_back(InteractionEntry{std::move(i)}); };
    auto label = [&](const std::shared_ptr<Label_Dimension>& l) { l->collect_interactions(entries); };
    if (is_active() && !is_locked(kLockGeometry)) {
      push(&move_interaction_);
      push(rotate_interaction_.get());
      for (int i = 0; i < n; ++i) {
        const Corner& c = corners_[static_cast<size_t>(i)];
        const bool last_open = !closed_ && i == n - 1;
        switch (edit_mode_) {
          case 0:
            share(c.move_interaction);
            push(c.toggle_interaction.get());
            if (!last_open) label(c.edge_label);
            break;
          case 1:
            if (!is_open_end(i)) share(c.drag_corner_interaction);
            if (!last_open) label(c.edge_label);
            break;
          case 3:
            share(c.move_interaction);
            break;
          default:
            break;
        }
      }
      if (edit_mode_ == 2 && n >= 3) push(delete_point_interaction_.get());
      if (edit_mode_ == 3) push(add_point_interaction_.get());
      if (edit_mode_ == 4) push(open_contour_interaction_.get());
    }
    if (edit_mode_ != 2)
      for (int i = 0; i < n; ++i) {
        if (is_open_end(i)) continue;
        const Corner& c = corners_[static_cast<size_t>(i)];
        label(c.radius_label);
        label(c.angle_label);
      }
  }
  entries.push_back(InteractionEntry{&activate_interaction_});
}

void GRoundedPolyline::on_reference_changed(int32_t) {
  refresh_reference_transform();
  update_label_layout();
  needs_redraw();
}

GPoint GRoundedPolyline::get_point(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const GPoint box_center(bounding_box_.x + bounding_box_.width / 2, bounding_box_.y + bounding_box_.height / 2);
  if (index == static_cast<int>(move_point_id_)) return box_center;
  if (index == static_cast<int>(rotate_point_id_)) {
    const EditCore* core = dynamic_cast<const EditCore*>(get_edit_core());
    const EditCoreGraphics* graphics = core ? core->get_graphics().get() : nullptr;
    const double l = graphics ? graphics->convertLength_DisplayMMToNorm(kRotateHandleMM) : kRotateHandleMM;
    return box_center + GVector(std::cos(rotation_angle_), std::sin(rotation_angle_)) * l;
  }
  if (!reference_transform_cached_) refresh_reference_transform();
  if (corners_.empty() || index < 0) return GPoint(0, 0);
  const int i = corner_index(static_cast<uint32_t>(index));
  return i < 0 ? GPoint(0, 0) : corner_handle_point(i);
}

GPoint GRoundedPolyline::get_display_point(int index) const {
  return has_render_results_ ? get_point(index) : GPoint(0, 0);
}

void GRoundedPolyline::add_snap_elements(SnapElementList& list, int) {
  list.clear();
  EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
  if (!core) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  list.add_object_corner_snaps(*core, this);
  list.add_object_outline_snaps(*core, this, 1, false, GPoint(0, 0));
  list.add_intersections();
}

void GRoundedPolyline::set_point_drag_state(int, bool dragged) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  point_drag_state_ = dragged ? 1 : 0;
}

bool GRoundedPolyline::get_point_drag_state(int) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return point_drag_state_ != 0;
}

OptionalBoundingBox GRoundedPolyline::get_bounding_box() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  OptionalBoundingBox out;
  out.box = bounding_box_;
  out.present = true;
  return out;
}

std::shared_ptr<Dimension> GRoundedPolyline::get_dimension(int index) const {
  const auto label = get_label_dimension(index);
  return label ? label->get_dimension(0) : nullptr;
}

void GRoundedPolyline::set_dimension(int index, const std::shared_ptr<Dimension>& dimension) {
  if (const auto label = get_label_dimension(index)) label->set_dimension(0, dimension);
}

std::shared_ptr<Label> GRoundedPolyline::get_label(int index) const { return get_label_dimension(index); }

std::shared_ptr<Label_Dimension> GRoundedPolyline::get_label_dimension(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const Corner& c : corners_)
    for (const auto& l : {c.edge_label, c.radius_label, c.angle_label})
      if (l && l->get_id() == index) return l;
  return nullptr;
}

std::vector<std::shared_ptr<Label>> GRoundedPolyline::get_labels(LabelType mask, bool) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<std::shared_ptr<Label>> out;
  auto add = [&](const std::shared_ptr<Label_Dimension>& l) {
    if (l && (l->get_label_type() & mask) == mask) out.push_back(l);
  };
  for (const Corner& c : corners_)
    for (const auto& l : {c.edge_label, c.radius_label, c.angle_label}) add(l);
  add(side_label_prototype_);
  add(radius_label_prototype_);
  add(angle_label_prototype_);
  return out;
}

void GRoundedPolyline::request_value_entry(int index) {
  ElementHost* host = get_edit_core();
  EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr;
  if (!ui) return;
  bool length = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const Corner& c : corners_)
      if (c.edge_label->get_id() == index || c.radius_label->get_id() == index) length = true;
  }
  if (length) ui->open_value_entry(get_id(), index, 0, static_cast<uint32_t>(UnitClass::Length));
}

void GRoundedPolyline::activate_label(int index) {
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const Corner& c : corners_)
      for (const auto& l : {c.edge_label, c.radius_label, c.angle_label}) l->set_active(l->get_id() == index);
  }
  notify_changed();
  ElementHost* host = get_edit_core();
  EditCoreUIControl* ui = host ? host->get_ui_control() : nullptr;
  if (!ui) return;
  if (const auto self = host->get_element_by_id(get_id())) ui->label_activated(self, index);
}

// ---------------------------------------------------------------- style

void GRoundedPolyline::follow_style_color_locked(const ElementColor&) { labels_follow_color(); }

// The prototypes first, then every corner's labels.
std::vector<GElement*> GRoundedPolyline::style_font_labels_locked() const {
  std::vector<GElement*> labels;
  for (const auto& p : {side_label_prototype_, radius_label_prototype_, angle_label_prototype_}) labels.push_back(p.get());
  for (const Corner& c : corners_)
    for (const auto& l : {c.edge_label, c.radius_label, c.angle_label}) labels.push_back(l.get());
  return labels;
}

void GRoundedPolyline::labels_follow_color() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const Corner& c : corners_)
    for (const auto& l : {c.edge_label, c.radius_label, c.angle_label})
      if (l->is_automatic_text_color()) l->follow_element_color(color_);
}

double GRoundedPolyline::get_font_size() const { return side_label_prototype_->get_font_size(); }

// The first corner's edge label speaks for all; without corners the side
// label prototype, which new corners copy.
const GElement* GRoundedPolyline::style_font_label_locked() const {
  return (corners_.empty() ? side_label_prototype_ : corners_.front().edge_label).get();
}

void GRoundedPolyline::update_label_layout() {
  if (!get_edit_core()) return;
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (int i = 0; i < static_cast<int>(corners_.size()); ++i) update_corner_values(i);
  update_bounding_box();
}

bool GRoundedPolyline::has_changed_since_render() const {
  if (GElement::has_changed_since_render()) return true;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const Corner& c : corners_)
    for (const auto& l : {c.edge_label, c.radius_label, c.angle_label})
      if (l->has_changed_since_render()) return true;
  return false;
}

