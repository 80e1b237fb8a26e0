// GText: construction, geometry, points, arrows and the owned interactions.

#include "editcore/elements/textbox/GText.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/core/CrashLog.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/ElementHost.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/snapping/SnapElementList.h"

namespace {

// Keeps a text box as a centre, two border distances along its axis, an angle and a list of
// arrows, and derives the handle positions from them. Point indexes tie the parts together: 2i+1
// is the tip of arrow i and 2i+2 its start, while named indexes stand for the centre, the borders
// and the rotation handle. Point edits take the document's mutex before the box's own, change the
// fields, bring the interactions in line and ask for a redraw after both are released. What is
// shown comes from the last layout, which may lag behind the edited fields.
constexpr double kPi = 3.14159265358979323846;
// The rotation handle sits this far beyond the middle of the top edge.
constexpr double kRotationHandleDistance = 50.0;
// A rotation handle nearer the centre than this gives no direction.
constexpr double kRotationMinDistanceSq = 900.0;
// New arrow tips keep this distance from every other tip.
constexpr double kArrowTipSpacing = 30.0;
constexpr double kSpiralStepDegrees = 16.047197551196597;

// Unit vector along the text lines, angle in radians: 0 gives (1, 0), a quarter turn (0, 1).
GVector box_axis(double angle) { return GVector(std::cos(angle), std::sin(angle)); }

// A vector of the image in the box's frame (turned by -angle).
GVector to_box_frame(double dx, double dy, double angle) {
  // Undoes the box's rotation, so borders and touches can be compared along plain x and y. At a
  // quarter turn the image vector (0, 10) becomes (10, 0), ten units along the text.
  const double c = std::cos(angle), s = std::sin(angle);
  return GVector(dx * c + dy * s, -dx * s + dy * c);
}

}  // namespace

GText::GText()
    : GElement_Styled(&mutex_, make_style_steps("gtext", kFollowNotify | kFollowListeners, kFollowRedraw, kFollowRedraw | kFollowListeners)),
      rotation_drag_(this, kPointRotation),
      left_drag_(this, kPointLeftBorder),
      right_drag_(this, kPointRightBorder),
      move_drag_(this, kPointCenter) {
  move_drag_.magnifier = false;
  move_drag_.handles_shown = false;
  // Below the handles: a press on a border or an arrow's start grabs that.
  move_drag_.set_priority_weight(0.9f);
  rotation_drag_.magnifier = false;
  left_drag_.magnifier = false;
  right_drag_.magnifier = false;
  rotation_drag_.handle_hook = [this](EditCoreGraphics* g, const GPoint& p) {
    // Three quarter turns further than the text direction is the direction from the centre to the
    // handle: at angle 0 it is (0, -1), towards the top edge.
    if (g) g->draw_default_rotate_handle(p.x, p.y, get_angle() + 3 * kPi / 2);
  };
  for (Interaction_DragVBorder* d : {&left_drag_, &right_drag_}) {
    d->handle_hook = [this](EditCoreGraphics* g, const GPoint& p) {
      Interaction_DragVBorder::draw_indicator(g, p, 3.0, box_axis(get_angle()));
    };
  }
  // The button keeps its listener weakly: the box owns the action.
  play_action_ = play_button_.click_listeners().subscribe([this] { toggle_audio_playback(); });
  activate_.element = this;
  activate_.closed = true;
  // update_interactions switches this on once there are arrows to follow.
  activate_.use_element_points = false;
  edit_text_.element = this;
  edit_text_.use_element_points = false;
  // min(1, line width x magnification x 0.3) in single precision.
  set_outline_rule({true, true});
  update_outline_width();
}

GText::~GText() = default;

// Accepts a bare file name and nothing that could lead to another folder: "a.m4a" passes,
// "../a.m4a" fails on its slash. Both kinds of slash are refused whatever the platform, and so is
// an embedded zero byte, at which C file functions would cut the name short.
bool GText::is_safe_attachment_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// An empty name means that there is no attachment and passes without a message. An unusable one is
// logged and becomes empty, so the box then behaves as if it had none.
std::string GText::usable_attachment_name(const std::string& name, const char* what) {
  if (name.empty() || is_safe_attachment_name(name)) return name;
  crash_log_message("warn GText", std::string("unusable ") + what + " file name: " + name);
  return std::string();
}

// The offset is in half box sizes, so -1 and 1 are the edges and the start keeps its relative
// place when the box is resized. With a box of 200 x 100 the offset (1, 0) lies 100 right of the
// centre at angle 0 and 100 below it after a quarter turn.
GPoint GText::arrow_start_point(const GVector& offset, const BoundingBox& rect, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double u = offset.x * rect.width / 2, v = offset.y * rect.height / 2;
  return GPoint(rect.x + rect.width / 2 + u * c - v * s, rect.y + rect.height / 2 + u * s + v * c);
}

std::shared_ptr<GElement> GText::new_instance() const { return std::make_shared<GText>(); }

void GText::setEditCore(ElementHost* host) {
  // Goes first because later code, such as lock_document, asks the base class for the host.
  GElement::setEditCore(host);
  EditCore* core = dynamic_cast<EditCore*>(host);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (Interaction* i : std::initializer_list<Interaction*>{&rotation_drag_, &left_drag_, &right_drag_, &move_drag_,
                                                           &activate_, &edit_text_, &play_button_})
    i->setEditCore(core);
  // Arrows may have been created before the box had a host, so their interactions are told as
  // well. A host that is no EditCore reaches them as null.
  for (auto& a : arrows_) {
    if (a.end_drag) a.end_drag->setEditCore(core);
    if (a.toggle) a.toggle->setEditCore(core);
  }
  if (start_drag_) start_drag_->setEditCore(core);
}

// The caller must keep the returned lock for as long as it works and take it before mutex_; the
// reverse order could deadlock with a thread that holds the document and wants the box. Without an
// EditCore the lock is empty and holds nothing.
std::unique_lock<std::recursive_mutex> GText::lock_document() const {
  EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
  return core ? std::unique_lock<std::recursive_mutex>(core->get_main_mutex()) : std::unique_lock<std::recursive_mutex>();
}

// ---------------------------------------------------------------- state

GPoint GText::get_center() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return center_;
}
float GText::get_left_border() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return left_border_;
}
float GText::get_right_border() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return right_border_;
}
float GText::get_angle() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return angle_;
}
size_t GText::get_num_arrows() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return arrows_.size();
}
GText::ArrowGeometry GText::get_arrow(size_t index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // An index out of range gives a default geometry, so callers that must tell the difference
  // compare with get_num_arrows first.
  if (index >= arrows_.size()) return ArrowGeometry{};
  return ArrowGeometry{arrows_[index].end_point, arrows_[index].start_offset};
}
int GText::get_selected_arrow() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return selected_arrow_;
}
BoundingBox GText::get_layout_rect() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return layout_rect_;
}
std::shared_ptr<ClipperDrawData> GText::get_polygon_draw_data() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return polygon_draw_data_;
}
TextLayout GText::get_text_layout() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return text_layout_;
}
int GText::get_num_points() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return static_cast<int>(2 * arrows_.size() + 3);
}

// ---------------------------------------------------------------- points

GText::Arrow GText::make_arrow() const {
  Arrow a;
  return a;
}

// Grows the list and never shrinks it; the caller holds the mutex. New arrows get a tip handle
// here, while their toggle waits for update_interactions.
void GText::ensure_arrows_locked(size_t count) {
  EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
  while (arrows_.size() < count) {
    Arrow a = make_arrow();
    // The size before the push is the new arrow's index: the third arrow is created at size 2 and
    // its tip is point 5.
    a.end_drag = std::make_unique<Interaction_DragPoint>(this, static_cast<int32_t>(2 * arrows_.size() + 1));
    a.end_drag->setEditCore(core);
    arrows_.push_back(std::move(a));
  }
}

GPoint GText::get_point_locked(int index) const {
  const double a = angle_;
  if (index == kPointCenter) return center_;
  if (index == kPointLeftBorder || index == kPointRightBorder) {
    // Borders are signed distances along the text axis, so a left border of -50 at angle 0 lies 50
    // left of the centre.
    const double b = index == kPointLeftBorder ? left_border_ : right_border_;
    return center_ + box_axis(a) * b;
  }
  if (index == kPointRotation) {
    // Height 40 puts the handle 20 + 50 = 70 from the centre; at angle 0 that is straight above
    // it.
    const double d = layout_rect_.height / 2 + kRotationHandleDistance;
    return GPoint(center_.x + d * std::sin(a), center_.y - d * std::cos(a));
  }
  if (index < 1) return GPoint(0, 0);
  // Points 1 and 2 belong to arrow 0, 3 and 4 to arrow 1. An index without an arrow reads as (0,
  // 0), whereas set_point_locked creates the arrow.
  const size_t i = static_cast<size_t>((index - 1) / 2);
  if (i >= arrows_.size()) return GPoint(0, 0);
  if (index % 2 == 1) return arrows_[i].end_point;
  return arrow_start_point(arrows_[i].start_offset, layout_rect_, a);
}

GPoint GText::get_point(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return get_point_locked(index);
}

GPoint GText::get_display_point(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Until polygons exist there is no drawn state to match, so the edited geometry answers.
  // Afterwards the handles follow the last layout and sit on the box as it is seen.
  if (!polygon_draw_data_) return get_point_locked(index);
  const double a = angle_;
  const BoundingBox& r = layout_rect_;
  const GPoint l(r.x + r.width / 2, r.y + r.height / 2);
  const GVector axis = box_axis(a);
  switch (index) {
    case kPointCenter:
      return l;
    case kPointLeftBorder:
      return l - axis * (r.width / 2);
    case kPointRightBorder:
      return l + axis * (r.width / 2);
    case kPointRotation: {
      const double d = r.height / 2 + kRotationHandleDistance;
      return GPoint(l.x + d * std::sin(a), l.y - d * std::cos(a));
    }
    default:
      break;
  }
  if (index >= 1) {
    const size_t i = static_cast<size_t>((index - 1) / 2);
    // An arrow added since the last layout has no line yet and falls through to its edited
    // position.
    if (i < arrow_lines_.size()) return index % 2 == 1 ? arrow_lines_[i].end : arrow_lines_[i].start;
  }
  return get_point_locked(index);
}

void GText::set_point_locked(int index, const GPoint& p) {
  const double a = angle_;
  if (index == kPointCenter) {
    center_ = p;
  } else if (index == kPointLeftBorder || index == kPointRightBorder) {
    // Moving a border counts along the text axis alone; the part of the drag across it is dropped.
    const GVector q = to_box_frame(p.x - center_.x, p.y - center_.y, a);
    (index == kPointLeftBorder ? left_border_ : right_border_) = static_cast<float>(q.x);
    if (right_border_ != -left_border_) {
      // Keep the other border where it was and the box symmetric about its centre.
      const double m = (static_cast<double>(left_border_) + right_border_) / 2;
      left_border_ = static_cast<float>(left_border_ - m);
      right_border_ = static_cast<float>(right_border_ - m);
      center_ = center_ + box_axis(a) * m;
    }
  } else if (index == kPointRotation) {
    const double dx = center_.x - p.x, dy = center_.y - p.y;
    // Squared, this is a distance of 30. Closer in, a tiny movement would swing the box wildly, so
    // the angle stays.
    if (dx * dx + dy * dy > kRotationMinDistanceSq) {
      const double l = std::sqrt(dx * dx + dy * dy);
      // The handle lies a quarter turn away from the text direction, hence the subtraction. A
      // handle 70 above the centre gives atan2(1, 0) - pi/2 = 0, and one 70 to the right gives pi
      // - pi/2, a quarter turn.
      angle_ = static_cast<float>(std::atan2(dy / l, dx / l) - kPi / 2);
    }
  } else if (index >= 1) {
    const size_t i = static_cast<size_t>((index - 1) / 2);
    // Setting a point past the end creates the missing arrows: point 5 with one arrow present
    // makes three, and the one between keeps default values.
    ensure_arrows_locked(i + 1);
    if (index % 2 == 1) {
      arrows_[i].end_point = p;
    } else {
      const GVector q = to_box_frame(p.x - center_.x, p.y - center_.y, a);
      const double half_w = (static_cast<double>(right_border_) - left_border_) / 2;
      const double half_h = layout_rect_.height / 2;
      // Clamping keeps the start inside the box: with a half width of 100, 50 gives 0.5 and 150
      // gives 1. A box of no size yields 0 and avoids a division by zero.
      auto ratio = [](double v, double half) { return half > 0 ? std::clamp(v / half, -1.0, 1.0) : 0.0; };
      arrows_[i].start_offset = GVector(ratio(q.x, half_w), ratio(q.y, half_h));
    }
  }
}

void GText::set_point(int index, const GPoint& point) {
  {
    auto document = lock_document();
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      set_point_locked(index, point);
    }
    // The point may have created arrows, whose toggles and activation pairs are made here. The
    // document lock is still held so that the change and its interactions appear together; the
    // nested locking relies on recursive mutexes.
    update_interactions();
  }
  needs_redraw();
}

void GText::apply_transform(const AffineTransform& transform) {
  {
    auto document = lock_document();
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      // Centre and tips move, but angle, borders and start offsets stay: a scaling transform moves
      // the box without enlarging it, and the arrow starts follow the box.
      center_ = transform.apply(center_);
      for (auto& a : arrows_) a.end_point = transform.apply(a.end_point);
    }
    update_interactions();
  }
  needs_redraw();
}

void GText::set_point_drag_state(int index, bool dragged) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index == kPointCenter || index == kPointRotation) {
    // Moving or turning the box moves both borders, so it is recorded as a drag of both. Ending
    // such a drag clears both flags too, and the getter reports true when either is set.
    left_dragged_ = right_dragged_ = dragged;
  } else if (index == kPointLeftBorder) {
    left_dragged_ = dragged;
  } else if (index == kPointRightBorder) {
    right_dragged_ = dragged;
  } else if (index >= 1) {
    const size_t i = static_cast<size_t>((index - 1) / 2);
    // A drag flag for an arrow that does not exist is ignored; unlike set_point, this creates
    // nothing.
    if (i < arrows_.size()) arrows_[i].dragged = dragged;
  }
}

bool GText::get_point_drag_state(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index == kPointCenter || index == kPointRotation) return left_dragged_ || right_dragged_;
  if (index == kPointLeftBorder) return left_dragged_;
  if (index == kPointRightBorder) return right_dragged_;
  if (index >= 1) {
    const size_t i = static_cast<size_t>((index - 1) / 2);
    if (i < arrows_.size()) return arrows_[i].dragged;
  }
  return false;
}

// Replaces the list for the rotation handle and for arrow points and leaves it alone for other
// indexes. The axis lines run through the opposite point, so a turning box snaps relative to its
// centre and a dragged tip lines up with the arrow's own start.
void GText::add_snap_elements(SnapElementList& list, int index) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index == kPointRotation) {
    list.clear();
    list.add_axis_lines(get_display_point(kPointCenter));
  } else if (index >= 1 && static_cast<size_t>((index - 1) / 2) < arrows_.size()) {
    list.clear();
    // The partner of tip 3 is start 4, and the reverse.
    list.add_axis_lines(get_display_point(index % 2 == 1 ? index + 1 : index - 1));
  }
}

OptionalBoundingBox GText::get_bounding_box() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const double w = line_width_ * line_width_magnification_;
  // Half the stroke lies outside the rectangle and the outline beyond it: a line of 4 with an
  // outline of 1 adds 3 on each side.
  const double p = w / 2 + outline_width_;
  const BoundingBox& r = layout_rect_;
  const GPoint l(r.x + r.width / 2, r.y + r.height / 2);
  // layout_rect_ is turned by the angle kept with the layout and not by angle_, which a drag may
  // already have changed.
  const double c = std::cos(layout_angle_), s = std::sin(layout_angle_);
  BoundingBox box;
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {
      const double u = sx * (r.width / 2 + p), v = sy * (r.height / 2 + p);
      box.add_point(l.x + u * c - v * s, l.y + u * s + v * c);
    }
  if (show_arrows_)
    for (const auto& a : arrows_) box.add_point(a.end_point);
  return OptionalBoundingBox{box, true};
}

ActivationDistance GText::get_activation_distance(int32_t /*mode*/, const GPoint& touch) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const double w = line_width_ * line_width_magnification_;
  const BoundingBox& r = layout_rect_;
  const GPoint l(r.x + r.width / 2, r.y + r.height / 2);
  // In the box's frame the hit test is a plain comparison with the half sizes. With a line width
  // of 4 and a width of 200, touches up to 102 from the centre along the text are inside.
  const GVector q = to_box_frame(touch.x - l.x, touch.y - l.y, angle_);
  ActivationDistance d;
  d.priority = 2;
  if (std::fabs(q.x) <= (w + r.width) / 2 && std::fabs(q.y) <= (w + r.height) / 2) {
    d.distance = 0;
    return d;
  }
  if (show_arrows_)
    for (const auto& a : arrows_)
      d.take_min(distance_point_to_segment(touch, arrow_start_point(a.start_offset, r, angle_), a.end_point) - w);
  return d;
}

// ---------------------------------------------------------------- arrows

int GText::add_arrow() {
  UndoOp step = begin_undo_step("gtext:add-arrow", 0);
  int index = 0;
  {
    auto document = lock_document();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const double w = layout_rect_.width, h = layout_rect_.height;
    GPoint candidate = center_;
    double phi = 0;
    // Bounded: a box of size 0 puts every candidate on the centre.
    for (int tries = 0; tries < kMaxArrowCandidates; ++tries, phi += kSpiralStepDegrees) {
      // The factor grows by a quarter after each full turn: 1.5 box sizes on the first, 1.75 on
      // the second. The step does not divide 360 evenly, so the first candidate of the second turn
      // lies at about 9 degrees and not at 0 again.
      const float turns = static_cast<float>(std::floor(phi / 360.0));
      const float f = 1.5f + 0.25f * turns;
      const double rad = phi * kPi / 180.0;
      candidate = GPoint(center_.x + std::sin(rad) * f * w, center_.y + std::cos(rad) * f * h);
      const bool free = std::none_of(arrows_.begin(), arrows_.end(), [&](const Arrow& a) {
        // A tip exactly 30 away still counts as free.
        return point_distance(a.end_point, candidate) < kArrowTipSpacing;
      });
      if (free) break;
    }
    // One arrow past the end, so set_point_locked creates it.
    index = static_cast<int>(2 * arrows_.size() + 1);
    set_point_locked(index, candidate);
  }
  step.set_changed(true);
  update_interactions();
  needs_redraw();
  return index;
}

void GText::delete_arrow() {
  UndoOp step = begin_undo_step("gtext:delete-arrow", 0);
  bool changed = false;
  {
    auto document = lock_document();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!arrows_.empty()) {
      changed = true;
      // The last arrow's geometry moves into the freed place, and the last entry is removed. The
      // handles of the remaining arrows thus keep their point indexes: with A, B, C and A
      // selected, C and B remain. If the selected arrow is itself the last one, the copy changes
      // nothing.
      const int s = selected_arrow_;
      if (s >= 0 && static_cast<size_t>(s) < arrows_.size()) {
        Arrow& target = arrows_[static_cast<size_t>(s)];
        const Arrow& last = arrows_.back();
        target.end_point = last.end_point;
        target.start_offset = last.start_offset;
        target.dragged = last.dragged;
        arrows_.pop_back();
        // Removing the last arrow while it is selected selects the one before it; with a single
        // arrow s is 0 and the result is -1, no selection.
        if (static_cast<size_t>(s) >= arrows_.size()) selected_arrow_ = s - 1;
      } else {
        // Without a valid selection the newest arrow at the end goes.
        arrows_.pop_back();
        selected_arrow_ = -1;
      }
      bind_start_drag_locked();
    }
  }
  step.set_changed(changed);
  // With no arrows the step is closed as unchanged and no redraw is asked for.
  if (!changed) return;
  update_interactions();
  needs_redraw();
}

void GText::bind_start_drag_locked() {
  if (selected_arrow_ < 0) {
    // A drag in progress keeps its interaction until it ends.
    if (start_drag_ && !start_drag_->is_pressed()) start_drag_.reset();
    return;
  }
  const int32_t index = 2 * selected_arrow_ + 2;
  // Keeping the object when the index matches matters during a drag: replacing it would destroy
  // the interaction that holds the press.
  if (start_drag_ && start_drag_->get_point_index() == index) return;
  start_drag_ = std::make_unique<Interaction_DragPoint>(this, index);
  start_drag_->setEditCore(dynamic_cast<EditCore*>(get_edit_core()));
}

void GText::set_selected_arrow(int index) {
  {
    auto document = lock_document();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Choosing the selected arrow again deselects it, which makes this call a toggle. An index out
    // of range deselects as well.
    if (index == selected_arrow_ || index < 0 || static_cast<size_t>(index) >= arrows_.size()) {
      selected_arrow_ = -1;
      bind_start_drag_locked();
    } else {
      selected_arrow_ = index;
      bind_start_drag_locked();
    }
  }
  needs_redraw();
}

void GText::set_arrow_start_relative(int index, double rx, double ry) {
  {
    auto document = lock_document();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (index < 1) return;
    // The argument is a point index, so 1 and 2 both mean arrow 0. The offset is in half box sizes
    // and is stored as given, without the clamping that a drag of the start gets.
    const size_t i = static_cast<size_t>((index - 1) / 2);
    ensure_arrows_locked(i + 1);
    arrows_[i].start_offset = GVector(rx, ry);
  }
  needs_redraw();
}

void GText::update_interactions() {
  auto document = lock_document();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
  for (size_t i = 0; i < arrows_.size(); ++i) {
    Arrow& a = arrows_[i];
    const int32_t index = static_cast<int32_t>(2 * i + 1);
    // A handle is rebuilt when it is missing or bound to another point; otherwise it survives, and
    // a press on it goes on undisturbed.
    if (!a.end_drag || a.end_drag->get_point_index() != index) {
      a.end_drag = std::make_unique<Interaction_DragPoint>(this, index);
      a.end_drag->setEditCore(core);
    }
    if (!a.toggle) {
      a.toggle = std::make_unique<Interaction_ToggleGTextArrowSelection>();
      a.toggle->setEditCore(core);
      a.toggle->element = this;
      a.toggle->closed = false;
      a.toggle->pairs_given = true;
    }
    // Refreshed on each run, because the toggle finds its arrow through these numbers.
    a.toggle->arrow_index = static_cast<int>(i);
    a.toggle->index_pairs = {{index, index + 1}};
  }
  // The activation area runs along every arrow while arrows are shown.
  activate_.index_pairs.clear();
  if (show_arrows_)
    for (size_t i = 0; i < arrows_.size(); ++i)
      activate_.index_pairs.emplace_back(static_cast<int32_t>(2 * i + 1), static_cast<int32_t>(2 * i + 2));
  activate_.pairs_given = true;
  activate_.use_element_points = !activate_.index_pairs.empty();
}

// Offers what can be pressed in the present state. The entries point at interactions the box owns,
// so they must not be used after those are replaced or the box is gone.
void GText::collect_interactions(std::vector<InteractionEntry>& entries) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A note whose name is no bare file name counts as missing.
  const bool has_note = is_safe_attachment_name(recording_filename_);
  if (!is_active()) {
    entries.push_back(InteractionEntry{&activate_});
    if (has_note) entries.push_back(InteractionEntry{&play_button_});
    return;
  }
  if (!is_locked(kLockGeometry)) {
    entries.push_back(InteractionEntry{&move_drag_});
    entries.push_back(InteractionEntry{&rotation_drag_});
    if (show_arrows_)
      for (auto& a : arrows_) {
        if (a.end_drag) entries.push_back(InteractionEntry{a.end_drag.get()});
        if (a.toggle) entries.push_back(InteractionEntry{a.toggle.get()});
      }
    // With an arrow selected, the handle of its start takes the place of the border handles, and
    // text editing below is withheld too.
    if (selected_arrow_ == -1) {
      entries.push_back(InteractionEntry{&left_drag_});
      entries.push_back(InteractionEntry{&right_drag_});
    } else {
      if (start_drag_) entries.push_back(InteractionEntry{start_drag_.get()});
    }
  }
  if (!is_locked(kLockValue) && selected_arrow_ == -1) entries.push_back(InteractionEntry{&edit_text_});
  if (has_note) entries.push_back(InteractionEntry{&play_button_});
}

// The arrow keeps ownership of the toggle. The result is null for an index out of range and for an
// arrow that update_interactions has not reached yet.
Interaction_ToggleGTextArrowSelection* GText::get_arrow_toggle(size_t i) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return i < arrows_.size() ? arrows_[i].toggle.get() : nullptr;
}

void GText::set_active(bool active) {
  bool dropped_selection = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A selection belongs to the active state, so deactivation drops it. The lock ends before the
    // base class and the redraw request run.
    if (!active && selected_arrow_ != -1) {
      selected_arrow_ = -1;
      dropped_selection = true;
    }
  }
  GElement::set_active(active);
  if (dropped_selection) needs_redraw();
}

void GText::draw_drag_marker(EditCoreGraphics& graphics, const GPoint& point) {
  graphics.draw_cross(0xffffffffu, point.x, point.y, 100);
}
