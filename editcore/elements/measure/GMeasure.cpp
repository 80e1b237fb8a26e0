/*
 * Holds a measure: two end points, two line caps, a line style and one dimension label whose place
 * depends on all of them. Changes to the ends, caps or label lead to update_label_layout, which
 * decides whether the label fits, stores the outcome in layout_ and places the label. Drawing then
 * takes three stages: create_render_data copies the state under the mutex, renderGraphics builds
 * polygons from that copy alone, and take_render_results installs them for draw. The change,
 * snapshot and taken counters tell which stage is behind. With a reference set, the label's value
 * is computed from the ends and measured again when either changes.
 */
#include "editcore/elements/measure/GMeasure.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/measure/DragLabel_Glue.h"
#include "editcore/elements/measure/GMeasureRenderData.h"
#include "editcore/elements/measure/Interaction_NewMeasure.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/style/LineCap_Arrow.h"
#include "editcore/style/LineCap_FilledCircle.h"
#include "editcore/style/LineCap_Flat.h"
#include "editcore/style/LineCap_Ortho.h"
#include "editcore/style/LineCap_Square45.h"
#include "editcore/units/Dimension.h"

// One switch shared by all measures, and atomic because the static setter and getter use it
// without any measure's mutex. While it is off, collect_interactions leaves the label drag out.
std::atomic<bool> GMeasure::label_move_mode_{false};

namespace {

// The largest magnitude setPoint accepts for a coordinate; anything beyond it, infinite or NaN is
// reported and replaced by 0.
constexpr double kMaxCoordinate = 1e10;

// These tables serve both directions, so a changed text would no longer match saved documents.
// writeJson looks names up with at(), which throws for a value without an entry: a new enum value
// needs its name here first.
const std::map<int, std::string>& mode_names() {
  static const std::map<int, std::string> t{{0, "along-line"}, {1, "at-end"}, {2, "detached"}};
  return t;
}
const std::map<int, std::string>& placement_names() {
  static const std::map<int, std::string> t{{0, "above-line"}, {1, "within-line"}, {2, "below-line"}};
  return t;
}
const std::map<int, std::string>& orientation_names() {
  static const std::map<int, std::string> t{{0, "rotated"}, {1, "horizontal"}};
  return t;
}
const std::map<int, std::string>& alternative_names() {
  static const std::map<int, std::string> t{{0, "above"}, {1, "at-end"}};
  return t;
}
// Used for reading alone: readJson translates these values into a label mode and a small-measure
// alternative, and writeJson writes those two instead.
const std::map<int, std::string>& inverted_names() {
  static const std::map<int, std::string> t{{0, "never"}, {1, "always"}, {2, "when-too-narrow"}};
  return t;
}

// The unit vector of d, so (3, 4) gives (0.6, 0.8). Coinciding ends have no direction and get the
// x axis, which keeps NaN out of the layout and the polygons; the negated comparison catches a NaN
// length as well as 0.
GVector unit_or_x(const GVector& d) {
  const double l = std::hypot(d.x, d.y);
  if (!(l > 0) || !std::isfinite(l)) return GVector(1, 0);
  return GVector(d.x / l, d.y / l);
}

bool is_flat(const LineCap& cap) { return cap.get_type() == LineCap::flat; }

// Lets writeJson leave the caps out of the file: readJson answers a missing list with two new
// arrows, so exactly this state survives the round trip unwritten.
bool is_default_arrow(const std::shared_ptr<LineCap>& cap) {
  return cap && cap->get_type() == LineCap::arrow && dynamic_cast<const LineCap_Arrow*>(cap.get()) &&
         cap->has_default_values();
}

// A copy of a cap, so that a change never reaches an owner that shares it.
std::shared_ptr<LineCap> clone_cap(const std::shared_ptr<LineCap>& cap) {
  // Stands in for a missing cap with an arrow, the constructor's default.
  if (!cap) return std::make_shared<LineCap_Arrow>();
  if (auto* c = dynamic_cast<const LineCap_Arrow*>(cap.get())) return std::make_shared<LineCap_Arrow>(*c);
  if (auto* c = dynamic_cast<const LineCap_Ortho*>(cap.get())) return std::make_shared<LineCap_Ortho>(*c);
  if (auto* c = dynamic_cast<const LineCap_Square45*>(cap.get())) return std::make_shared<LineCap_Square45>(*c);
  if (auto* c = dynamic_cast<const LineCap_FilledCircle*>(cap.get()))
    return std::make_shared<LineCap_FilledCircle>(*c);
  // Any type not tested above ends up as a flat cap. A new cap class needs its own line here, or
  // changing its magnification would replace it with a flat one.
  return std::make_shared<LineCap_Flat>();
}

// As printf's "%.17g", which it matches digit for digit, at a fraction of its
// cost: the render's trace text holds a dozen of these per measure.
std::string num(double v) {
  // The longest result has a sign, 17 digits, a point and an exponent such as e-308, 24 characters
  // in all, so the buffer holds every double and the error code needs no check.
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17).ptr;
  return std::string(buf, end);
}

std::string pt(const GPoint& p) { return num(p.x) + ";" + num(p.y); }

// Appends num(v) without a temporary string.
void append_num(std::string& text, double v) {
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17).ptr;
  text.append(buf, end);
}


// Appends "PATH" and one "X Y" line per point for each path, written in place:
// a dashed line lists thousands of numbers per render.
void append_path_listing(std::string& text, const ClipperLib::Paths& paths) {
  constexpr std::size_t kMaxLine = 2 * 20 + 2;  // two 64-bit integers, a blank, a line break
  std::size_t most = 0;
  // Reserves the worst case first, so that the loops below write without growing the string: a
  // path of 4 points counts 5 + 4 * 42 = 173 bytes, although a line such as "10 -20" takes 7 with
  // its break.
  for (const auto& path : paths) most += 5 + path.size() * kMaxLine;
  const std::size_t start = text.size();
  text.resize(start + most);
  char* out = text.data() + start;
  char* const limit = text.data() + text.size();
  for (const auto& path : paths) {
    std::memcpy(out, "PATH\n", 5);
    out += 5;
    for (const auto& q : path) {
      out = std::to_chars(out, limit, static_cast<long long>(q.X)).ptr;
      *out++ = ' ';
      out = std::to_chars(out, limit, static_cast<long long>(q.Y)).ptr;
      *out++ = '\n';
    }
  }
  // Cuts off the part of the reservation that was not written; without this the text would end in
  // zero bytes.
  text.resize(static_cast<std::size_t>(out - text.data()));
}

// The render's trace text (its crash-log context and the union's name), kept
// as its parts and written out only when a report reads it: printing its
// numbers costs more than building the polygons.
class TraceText {
 public:
  TraceText() { parts_.reserve(48); }
  // A literal of static storage.
  void lit(const char* s) { parts_.push_back({s, 0.0, false}); }
  // A number as "%.17g".
  void num(double v) { parts_.push_back({nullptr, v, false}); }
  void pt(const GPoint& p) {
    num(p.x);
    lit(";");
    num(p.y);
  }
  // The listing of paths, which must stay unchanged while the text may be read.
  void listing(const ClipperLib::Paths& paths) {
    // There is one pointer for the whole text, so a second listing would redirect the first one
    // too. The paths are not copied and must outlive the last call of str().
    listed_ = &paths;
    parts_.push_back({nullptr, 0.0, true});
  }
  std::string str() const {
    std::string text;
    for (const Part& p : parts_) {
      // The literal pointer tells the kinds apart: a part without one is the listing or a number.
      if (p.literal)
        text += p.literal;
      else if (p.is_listing)
        append_path_listing(text, *listed_);
      else
        append_num(text, p.number);
    }
    return text;
  }

 private:
  // One piece of the text: a literal when the pointer is set, else the path listing when
  // is_listing is set, else the number.
  struct Part {
    const char* literal;
    double number;
    bool is_listing;
  };
  std::vector<Part> parts_;
  const ClipperLib::Paths* listed_ = nullptr;
};

// The outline of a whole measure from its two caps, or a square for a line too short for them.
void outline_of(const GPoint& a, const GPoint& b, double w, const LineCap& cap0, const LineCap& cap1,
                std::vector<GPoint>& out) {
  const GVector u = unit_or_x(b - a);
  // Each cap may take half the line less 2 units, so a line of length 100 leaves 48 per side. At
  // length 4 or less nothing remains, and the square below is drawn instead.
  const double l = std::hypot(b.x - a.x, b.y - a.y) / 2 - 2;
  if (l > 0) {
    cap0.append_geometry(out, a, -u, w, l);
    cap1.append_geometry(out, b, u, w, l);
    return;
  }
  const GPoint m = midpoint(a, b);
  // n is perpendicular to u, and the corners go round the square in order so that its edges do not
  // cross. For m = (10, 10), u = (1, 0) and w = 4 they are (8, 8), (12, 8), (12, 12) and (8, 12).
  const GVector n(u.y, -u.x);
  const double h = w / 2;
  out.push_back(m - h * u + h * n);
  out.push_back(m + h * u + h * n);
  out.push_back(m + h * u - h * n);
  out.push_back(m - h * u - h * n);
}

// Clipper path of image points; false when a point cannot be held.
bool to_path(const std::vector<GPoint>& points, ClipperLib::Path& path) {
  // The path gets its full length before converting. After a failure the points behind the failing
  // one are not converted, and report_cap_error prints them as they stand.
  path.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    if (!ClipperDrawData::to_clipper(points[i], path[i])) return false;
  return true;
}

void report_cap_error(const GPoint& a, const GPoint& b, const GPoint& p, const GVector& d, double w, double tl,
                      const std::vector<GPoint>& points, const ClipperLib::Path& path) {
  std::string text = "line: " + pt(a) + " " + pt(b) + " cap:" + pt(p) + " " + num(d.x) + ";" + num(d.y) +
                     " lw:" + num(w) + " tl:" + num(tl) + "\n";
  // Lists each image point beside its clipper coordinates, so the report shows which point could
  // not be converted. A path shorter than the points leaves the right side blank.
  for (size_t i = 0; i < points.size(); ++i) {
    text += "p[" + std::to_string(i) + "]=" + pt(points[i]) + " = ";
    if (i < path.size()) text += std::to_string(path[i].X) + ";" + std::to_string(path[i].Y);
    text += "\n";
  }
  crash_log_message("GMeasure", text);
}

}  // namespace

// ---------------------------------------------------------------- set-up

GMeasure::GMeasure(const std::string& preset)
    : GElement_Styled(&mutex_, make_style_steps("gmeasure", kFollowNotify, kFollowRedraw, kFollowRedraw | kFollowProperties, {"color", "line-width", "set-line-width-magnification", true, true}), 4.0, 1.0),
      drag_point_0_(this, 0), drag_point_1_(this, 1), drag_line_(this, 0, 1) {
  // The preset is stored first because setPoint, new_instance and copy_settings_from go by it,
  // while its effects on caps and label are applied at the very end.
  set_preset(preset);
  edit_text_.set_label(this, 0);
  drag_label_.set_glue(std::make_unique<DragLabel_Glue>(this));
  line_caps_ = {std::make_shared<LineCap_Arrow>(), std::make_shared<LineCap_Arrow>()};
  label_ = std::make_shared<Label_Dimension>(label_types().length);
  // The value's text is built once the dimension has a format.
  if (auto d = label_->get_dimension(0)) d->set_format(DimensionFormat(d->format()));
  // Needs label_ to exist, as it returns at once without one, so it follows the creation of the
  // label.
  initLabel();
  line_width_ = 4.0;
  line_pattern_ = LinePattern();
  // Comes last because it replaces the arrows set above with flat caps and hides the label, which
  // has to exist by then.
  if (preset == kLinePreset) apply_line_preset();
}

GMeasure::~GMeasure() = default;

void GMeasure::set_label_move_mode(bool on) { label_move_mode_ = on; }
bool GMeasure::get_label_move_mode() { return label_move_mode_; }

// Ties the current label to this measure: parent, text interaction, start alignment and change
// listener. It must run again whenever label_ is replaced, as replace_label and readJson do, or
// the new label's changes would not reach the layout.
void GMeasure::initLabel() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!label_) return;
  label_->set_parent_edit_text_interaction(&edit_text_);
  label_->set_parent(this);
  label_->set_h_alignment(1, true);
  label_->set_v_alignment(3, true);
  label_listener_ = std::make_shared<std::function<void(int)>>([this](int) {
    // A new text changes the width and with it the place of the label. While
    // measure_through_reference_and_lay_out sets a value the flag holds this back, since that
    // method lays out once itself at the end.
    if (!label_layout_follows_) update_label_layout();
    needs_redraw();
  });
  label_->label_listeners().add_listener(label_listener_);
}

void GMeasure::apply_line_preset() {
  {
    // The lock covers just the caps and is released before set_label_hidden opens its undo step.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    line_caps_ = {std::make_shared<LineCap_Flat>(), std::make_shared<LineCap_Flat>()};
  }
  set_label_hidden(true);
}

// Null without a document and also when the host is some other kind of ElementHost, so callers
// have to test it.
EditCore* GMeasure::editcore() const { return dynamic_cast<EditCore*>(get_edit_core()); }

// ---------------------------------------------------------------- geometry

void GMeasure::setPoint(int index, bool snap, double x, double y) {
  if (index < 0 || index > 1) return;
  // The comparison with the limit alone would reject infinity and NaN too; isfinite states it
  // plainly.
  const auto usable = [](double v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; };
  if (!usable(x) || !usable(y)) {
    std::string text = "invalid input coordinate " + std::to_string(index) + ": " + num(x) + ";" + num(y);
    if (EditCore* core = editcore()) {
      if (const auto& g = core->get_graphics()) {
        const BoundingBox v = g->getViewRect();
        text += " viewSize: " + num(v.width) + "x" + num(v.height);
      }
    }
    crash_log_message("GMeasure::setPoint", text);
    // Each coordinate is replaced on its own: (NaN, 5) becomes (0, 5), and the point is still set.
    if (!usable(x)) x = 0;
    if (!usable(y)) y = 0;
  }
  // Opened before the mutex is taken and declared before the lock, so on return the mutex is
  // released first and the step is destroyed afterwards.
  const UndoOp step = open_reference_step();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  GPoint p(x, y);
  // Rounds the length seen from the other end, which stays where it is. The line preset is exempt,
  // and so are callers that pass false because they need the exact coordinates.
  if (snap && get_preset() != kLinePreset) p = snap_point_to_round_length(p, points_[1 - index]);
  points_[static_cast<size_t>(index)] = p;
  // The measured value depends on the ends, and its text width decides the layout, so with a
  // reference the measuring comes before the layout.
  if (get_reference_id() != 0)
    measure_through_reference_and_lay_out();
  else
    update_label_layout();
  needs_redraw();
}

// Sets the ends one after the other without snapping. After the first call the measure briefly
// joins the new first end to the old second one, and a reference measures that pair too; the
// second call corrects both value and layout.
void GMeasure::set_end_points(double x0, double y0, double x1, double y1) {
  setPoint(0, false, x0, y0);
  setPoint(1, false, x1, y1);
}

bool GMeasure::swap_endpoints() {
  // Only the coordinates trade places: the caps and end_at_point_ keep their index. A false result
  // from the block reports that nothing changed.
  return set_undoable("measure:swap-endpoints", mutex_, kFollowLabelLayout | kFollowRedraw, [&] {
    // A point drag is bound to an index, so swapping during it would leave the finger moving the
    // opposite end.
    if (point_dragged_[0] || point_dragged_[1]) return false;
    std::swap(points_[0], points_[1]);
    // The label side stays with its end.
    if (get_reference_id() != 0) measure_through_reference();
    return true;
  });
}

// Null without a document, a label or a reference id, and when the id names no element or one that
// is not a reference. The pointer does not own the element: the shared pointer ends with the
// return, so use the result at once and do not store it.
const GElement_Reference* GMeasure::measuring_reference() const {
  ElementHost* host = get_edit_core();
  if (!host || !label_ || get_reference_id() == 0) return nullptr;
  return dynamic_cast<const GElement_Reference*>(host->get_element_by_id(get_reference_id()).get());
}

void GMeasure::measure_through_reference() {
  const GElement_Reference* reference = measuring_reference();
  if (!reference) return;
  DimensionValue v = reference->measure_length(points_[0], points_[1]);
  // The unit class is set here whatever the reference filled in, because the label shows a length.
  v.unit_class = UnitClass::Length;
  // An invalid reference, such as one without a usable scale yet, still delivers a value; marking
  // it undefined keeps that number from passing as a measurement.
  if (!reference->is_valid()) v.undefined = true;
  if (auto d = label_->get_dimension(0)) d->set_value(v);
  // A text typed earlier would hide the measured value, so the label goes back to showing its
  // dimension.
  if (label_->is_text_mode()) label_->set_text_mode(false);
}

void GMeasure::measure_through_reference_and_lay_out() {
  // Setting the value and leaving text mode can each call the label listener. The flag keeps those
  // calls from laying out, and it is cleared before the one layout that counts.
  label_layout_follows_ = true;
  measure_through_reference();
  label_layout_follows_ = false;
  update_label_layout();
}

// Gives the changes made through a reference one enclosing undo step. The mutex is held just for
// the look at the reference and is released before the step opens; without a reference the
// returned UndoOp is empty.
UndoOp GMeasure::open_reference_step() {
  bool measures = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    measures = measuring_reference() != nullptr;
  }
  // No verdict of its own: the label's steps inside it give theirs.
  return measures ? begin_undo_step("measure:through-reference", 1) : UndoOp();
}

void GMeasure::on_reference_changed(int32_t id) {
  // Id 0 stands for no reference, so it is refused before the comparison, where it would match
  // every measure without one.
  if (id == 0 || id != get_reference_id()) return;
  const UndoOp step = open_reference_step();
  bool gap_follows_text = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    measure_through_reference_and_lay_out();
    // Reads layout_ after the new layout, since the fit rules may have moved the label. Only a
    // visible label within the line cuts a gap into it, and that gap grows with the text, so the
    // polygons have to be built again; in other places a notification is enough.
    gap_follows_text =
        layout_.mode == along_line && layout_.placement == within_line && label_ && !label_->is_hidden();
  }
  // The document is told only once the mutex is released.
  if (gap_follows_text)
    needs_redraw();
  else
    notify_changed();
}

// The collectors read the other elements under their own locks: this
// measure's lock is held only to copy its ends, so that two measures snapping
// to each other never take their locks in opposite orders.
std::array<GPoint, 2> GMeasure::locked_points() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return points_;
}

void GMeasure::add_snap_elements(SnapElementList& list, int index) {
  list.clear();
  EditCore* core = editcore();
  if (!core) return;
  const std::array<GPoint, 2> ends = locked_points();
  // The end that stays put while the other is dragged: for index 0 it is end 1, for any other
  // index end 0. Perpendicular and horizontal or vertical snaps are taken from it.
  const GPoint fixed = ends[index == 0 ? 1 : 0];
  list.add_object_corner_snaps(*core, this);
  list.add_object_outline_snaps(*core, this, 0, false, GPoint(0, 0));
  list.add_circle_outline_snaps(*core, this);
  list.add_perpendicular_to_lines_snaps(*core, this, fixed);
  list.add_perpendicular_to_circles_snaps(*core, this, fixed);
  list.add_hv_orientation_snaps(*core, this, {midpoint(ends[0], ends[1]), ends[0], ends[1]}, fixed);
  // Follows the other collectors, so that the list already holds what they found.
  list.add_intersections();
}

// A measure being created has no fixed end yet, so the snaps that start from one, perpendicular
// and horizontal or vertical, are left out here.
void GMeasure::add_new_element_snaps(SnapElementList& list) {
  list.clear();
  EditCore* core = editcore();
  if (!core) return;
  list.add_object_corner_snaps(*core, this);
  list.add_object_outline_snaps(*core, this, 0, false, GPoint(0, 0));
  list.add_circle_outline_snaps(*core, this);
  list.add_intersections();
}

// Moving the whole line keeps neither end fixed; object corners and outlines are the only targets.
void GMeasure::prepare_line_drag_snapping(SnapElementList& list) {
  list.clear();
  EditCore* core = editcore();
  if (!core) return;
  list.add_object_corner_snaps(*core, this);
  list.add_object_outline_snaps(*core, this, 0, false, GPoint(0, 0));
}

void GMeasure::append_outline(std::vector<GPoint>& points) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The same outline that renderGraphics falls back to for short lines, here from the current ends
  // instead of a snapshot.
  outline_of(points_[0], points_[1], line_width_ * line_width_magnification_, *line_caps_[0], *line_caps_[1],
             points);
}

// ---------------------------------------------------------------- style

void GMeasure::set_line_pattern(const LinePattern& pattern) {
  set_undoable("measure:line-pattern", mutex_, kFollowNotify | kFollowRedraw, [&] {
    // The two force flags are compared beside the pattern itself, so that switching one of them
    // alone also counts as a change.
    const bool changed = pattern != line_pattern_ ||
                         pattern.force_extend_to_endpoint != line_pattern_.force_extend_to_endpoint ||
                         pattern.force_end_to_flat != line_pattern_.force_end_to_flat;
    if (!changed) return false;
    line_pattern_ = pattern;
    return true;
  });
}

LinePattern GMeasure::get_line_pattern() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return line_pattern_;
}

void GMeasure::set_line_cap(int index, std::shared_ptr<LineCap> cap) {
  // A null cap is refused because the outline, layout and render code dereference both caps
  // without a test.
  if (index < 0 || index > 1 || !cap) return;
  set_undoable("gmeasure:line-cap", mutex_, line_caps_[static_cast<size_t>(index)], cap,
               kFollowLabelLayout | kFollowRedraw);
}

std::shared_ptr<LineCap> GMeasure::get_line_cap(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index < 0 || index > 1) return nullptr;
  return line_caps_[static_cast<size_t>(index)];
}

void GMeasure::set_line_cap_magnification(int index, double magnification) {
  // Left without a verdict: the history decides from the snapshots.
  set_undoable("measure:line-cap-magnification", mutex_, kFollowRedraw, [&] {
    // A cap may be shared with a render snapshot or another element: it is
    // replaced by a changed copy, never changed in place.
    for (int i = 0; i < 2; ++i) {
      // Index -1 changes both caps, 0 or 1 that cap, and any other index neither.
      if (index != -1 && index != i) continue;
      auto copy = clone_cap(line_caps_[static_cast<size_t>(i)]);
      copy->set_magnification(magnification);
      line_caps_[static_cast<size_t>(i)] = std::move(copy);
    }
  });
}

double GMeasure::get_line_cap_magnification(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index == 0 || index == 1) return line_caps_[static_cast<size_t>(index)]->get_magnification();
  // Any index but 0 and 1 asks for one value for both caps. A flat first cap gives way to the
  // second: flat followed by an arrow of magnification 1.5 yields 1.5.
  if (is_flat(*line_caps_[0])) return line_caps_[1]->get_magnification();
  return line_caps_[0]->get_magnification();
}

void GMeasure::set_label_placement(LabelPlacement placement) {
  set_undoable("measure:label-placement", mutex_, label_placement_, placement, kFollowLabelLayout);
}

void GMeasure::set_label_orientation(LabelOrientation orientation) {
  set_undoable("measure:label-orientation", mutex_, label_orientation_, orientation, kFollowLabelLayout);
}

void GMeasure::set_label_hidden(bool hidden) {
  set_undoable("elem:hidden", mutex_, kFollowLabelLayout | kFollowRedraw, [&] {
    // Hiding a hidden label, or any call without a label, reports no change.
    if (!label_ || label_->is_hidden() == hidden) return false;
    label_->set_hidden(hidden);
    return true;
  });
}

bool GMeasure::is_label_hidden() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return !label_ || label_->is_hidden();
}

// Setters made by this macro open no undo step: a caller that wants one must open it, as the label
// drag does. The layout runs while the lock is held, which works because the mutex is recursive.
#define GMEASURE_FIELD(getter, setter, type, field)            \
  type GMeasure::getter() const {                              \
    std::lock_guard<std::recursive_mutex> lock(mutex_);        \
    return field;                                              \
  }                                                            \
  void GMeasure::setter(type v) {                              \
    std::lock_guard<std::recursive_mutex> lock(mutex_);        \
    field = v;                                                 \
    update_label_layout();                                     \
  }
GMEASURE_FIELD(get_label_mode, set_label_mode, GMeasure::LabelMode, label_mode_)
GMEASURE_FIELD(get_end_at_point, set_end_at_point, int, end_at_point_)
GMEASURE_FIELD(get_position_along_line, set_position_along_line, double, position_along_line_)
GMEASURE_FIELD(get_small_measure_alternative, set_small_measure_alternative, GMeasure::SmallMeasureAlternative,
               small_measure_alternative_)
GMEASURE_FIELD(get_keep_label_in_image, set_keep_label_in_image, bool, keep_label_in_image_)
#undef GMEASURE_FIELD

GMeasure::LabelPlacement GMeasure::get_label_placement() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return label_placement_;
}

GMeasure::LabelOrientation GMeasure::get_label_orientation() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return label_orientation_;
}

// The layout in effect, which may differ from the label settings: a label within the line that
// does not fit is placed above it or at an end here, while label_mode_ and label_placement_ keep
// what was chosen.
GMeasure::LayoutCache GMeasure::get_layout_cache() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return layout_;
}

bool GMeasure::get_label_fits() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return label_fits_;
}

// The first and last place of the label's centre on the line. It is refreshed only while the label
// fits, so check get_label_fits before using it.
std::array<GPoint, 2> GMeasure::get_label_track() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return label_track_;
}

std::shared_ptr<ClipperDrawData> GMeasure::get_draw_data() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return draw_data_;
}

// The label follows even an unchanged colour.
void GMeasure::follow_style_color_locked(const ElementColor& color) {
  if (label_) label_->follow_element_color(color);
}

// Within the step, even for an unchanged line width: the outline width is
// stored, and the block derives it again first.
void GMeasure::style_changed_locked(StyleField) { update_label_gap_locked(); }

// The label keeps its own gap to the line; it is laid out again with the
// new line width.
void GMeasure::update_label_gap_locked() {
  if (label_) label_->update_label_layout();
}

// ---------------------------------------------------------------- GElement

void GMeasure::setEditCore(ElementHost* host) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  GElement::setEditCore(host);
  // Interactions need the full EditCore and get null from any other host, while the label takes
  // the host as it is.
  EditCore* core = dynamic_cast<EditCore*>(host);
  edit_text_.setEditCore(core);
  drag_point_0_.setEditCore(core);
  drag_point_1_.setEditCore(core);
  drag_line_.setEditCore(core);
  drag_label_.setEditCore(core);
  if (label_) label_->setEditCore(host);
}

// The preset is passed on so that the new measure starts with the same caps and label visibility
// rules.
std::shared_ptr<GElement> GMeasure::new_instance() const { return std::make_shared<GMeasure>(get_preset()); }

// A measure whose label is hidden counts as an annotation, so the category changes whenever the
// label is hidden or shown.
int GMeasure::get_category() const { return is_label_hidden() ? kCategoryAnnotation : kCategoryMeasurement; }

void GMeasure::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                  const std::set<std::string>& keys) {
  auto source = std::dynamic_pointer_cast<GMeasure>(other);
  // A source of another class or preset supplies just what the base class copies: caps, label
  // settings and ends stay.
  if (!source || source->get_preset() != get_preset()) {
    GElement::copy_settings_from(other, flags, keys);
    return;
  }
  if (source.get() == this) return;
  // The bits in 0x470 are kept from the base class, while the label further down receives the
  // flags unchanged.
  GElement::copy_settings_from(other, flags & ~0x470u, keys);
  if (flags & 0xe) {
    set_line_pattern(source->get_line_pattern());
    {
      // Takes both mutexes together, so that two measures copying from each other at the same time
      // cannot each hold one and wait for the other. Both are released before the setters that
      // follow, which open undo steps.
      std::lock(mutex_, source->mutex_);
      std::lock_guard<std::recursive_mutex> a(mutex_, std::adopt_lock);
      std::lock_guard<std::recursive_mutex> b(source->mutex_, std::adopt_lock);
      label_mode_ = source->label_mode_;
      label_placement_ = source->label_placement_;
      label_orientation_ = source->label_orientation_;
      end_at_point_ = source->end_at_point_;
      position_along_line_ = source->position_along_line_;
      keep_label_in_image_ = source->keep_label_in_image_;
      small_measure_alternative_ = source->small_measure_alternative_;
    }
    set_label_hidden(source->is_label_hidden());
    set_line_cap(0, source->get_line_cap(0));
    set_line_cap(1, source->get_line_cap(1));
  }
  if (label_ && source->label_) label_->copy_settings_from(source->label_, flags, keys);
  // The ends are copied just with flag 1, through set_end_points, so they are not snapped and a
  // reference measures them again.
  if (flags & 1) {
    CrashLogContext context("copy_from");
    const GPoint a = source->get_point(0), b = source->get_point(1);
    set_end_points(a.x, a.y, b.x, b.y);
  }
  update_label_layout();
}

void GMeasure::set_active(bool active) {
  GElement::set_active(active);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (label_) label_->set_active(active);
}

void GMeasure::apply_transform(const AffineTransform& transform) {
  const UndoOp step = open_reference_step();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& p : points_) p = transform.apply(p);
  // A transform can change the length between the ends, and the label's text must be right before
  // it is laid out.
  if (get_reference_id() != 0) measure_through_reference();
  update_label_layout();
  // Moves the finished polygons along, so the picture matches the new ends without waiting for a
  // render.
  if (draw_data_) draw_data_->transformAll(transform);
  // The moved polygons suffice if the last change was already rendered and taken. Otherwise the
  // picture lacks that change, and a new render is requested.
  if (get_change_counter() != get_taken_counter()) needs_redraw();
}

void GMeasure::collect_interactions(std::vector<InteractionEntry>& entries) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The drags need an active measure with unlocked geometry, but the label adds its own
  // interactions further down in either case.
  if (is_active() && !is_locked(kLockGeometry)) {
    entries.emplace_back(static_cast<Interaction*>(&drag_point_0_));
    entries.emplace_back(static_cast<Interaction*>(&drag_point_1_));
    entries.emplace_back(static_cast<Interaction*>(&drag_line_));
    if (label_move_mode_) entries.emplace_back(static_cast<Interaction*>(&drag_label_));
  }
  if (label_) label_->collect_interactions(entries);
}

void GMeasure::confirm() { request_value_entry(0); }

// Snaps to a round length, unlike set_end_points.
void GMeasure::set_point(int index, const GPoint& point) { setPoint(index, true, point.x, point.y); }

// An index other than 0 and 1 gives the origin instead of an error, so a caller cannot tell it
// from a real end there.
GPoint GMeasure::get_point(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return index == 0 || index == 1 ? points_[static_cast<size_t>(index)] : GPoint(0, 0);
}

// The end as the last taken render shows it, which lags behind get_point while a newer change
// waits for its render.
GPoint GMeasure::get_display_point(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return index == 0 || index == 1 ? display_points_[static_cast<size_t>(index)] : GPoint(0, 0);
}

void GMeasure::set_point_drag_state(int index, bool dragged) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index == 0 || index == 1) point_dragged_[static_cast<size_t>(index)] = dragged;
}

bool GMeasure::get_point_drag_state(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return (index == 0 || index == 1) && point_dragged_[static_cast<size_t>(index)];
}

OptionalBoundingBox GMeasure::get_bounding_box() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  OptionalBoundingBox out;
  out.box = BoundingBox::from_points(points_[0], points_[1]);
  // The box made from two points can have a negative width or height when the second lies left of
  // or above the first.
  out.box.width = std::fabs(out.box.width);
  out.box.height = std::fabs(out.box.height);
  out.present = true;
  if (label_ && !label_->is_hidden()) {
    label_->update_layout();
    // The label's box is relative to its anchor and has to be moved there before it can be joined
    // with the line's box.
    BoundingBox b = label_->get_box();
    b.x += label_->get_anchor_position().x;
    b.y += label_->get_anchor_position().y;
    if (!b.is_empty()) out.box.add_box(b);
  }
  return out;
}

ActivationDistance GMeasure::get_activation_distance(int32_t /*mode*/, const GPoint& touch) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ActivationDistance d;
  d.priority = 2;
  // The full line width is taken off, not half of it: at width 4 a touch 6 units from the line is
  // at distance 2, and anything within 4 units is at 0.
  d.distance = std::max(0.0, distance_point_to_segment(touch, points_[0], points_[1]) -
                                 line_width_ * line_width_magnification_);
  return d;
}

std::shared_ptr<Dimension> GMeasure::get_dimension(int /*index*/) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return label_ ? label_->get_dimension(0) : nullptr;
}

void GMeasure::set_dimension(int /*index*/, const std::shared_ptr<Dimension>& dimension) {
  // The label's own step is left without a verdict, and so is this one.
  set_undoable("label:set-dimension", mutex_, kFollowNone, [&] {
    if (label_) label_->set_dimension(0, dimension);
  });
}

// A value measured through a reference would be overwritten by the next measuring, so no dimension
// is offered for editing then.
int GMeasure::get_editable_dimension_index() const { return get_reference_id() != 0 ? -99999 : 0; }

std::shared_ptr<Label> GMeasure::get_label(int /*index*/) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return label_;
}

std::shared_ptr<Label_Dimension> GMeasure::get_label_dimension(int /*index*/) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return label_;
}

std::vector<std::shared_ptr<Label>> GMeasure::get_labels(LabelType mask, bool include_hidden) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!label_) return {};
  // All bits of the mask must be present in the label's type; sharing one of them is not enough.
  if ((label_->get_label_type() & mask) != mask) return {};
  if (!include_hidden && label_->is_hidden()) return {};
  return {label_};
}

void GMeasure::replace_label(const std::shared_ptr<Label>& label) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (label == label_) return;
  // Labels live inside their element here, never in the document's list of
  // elements: the new one only gets the document.
  label_ = std::dynamic_pointer_cast<Label_Dimension>(label);
  // Drops the old label's listener before a new one is made. A label that is null or not a
  // Label_Dimension leaves the measure without a label, a state the other methods allow for.
  label_listener_.reset();
  if (!label_) return;
  label_->setEditCore(get_edit_core());
  initLabel();
  update_label_layout();
}

void GMeasure::request_value_entry(int index) {
  ElementHost* host = get_edit_core();
  if (!host || !get_label(0)) return;
  EditCoreUIControl* ui = host->get_ui_control();
  if (!ui) return;
  // Four byte-sized options packed into one word, from the lowest 2, 0, 1 and 0, which makes
  // 0x00010002.
  const uint32_t options = 2u | (0u << 8) | (1u << 16) | (0u << 24);
  ui->open_value_entry(get_id(), index, 0, options);
}

std::optional<int> GMeasure::get_active_label() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // An active measure alone is not enough: its label has to be visible and active itself.
  if (!is_active() || !label_ || label_->is_hidden() || !label_->is_active()) return std::nullopt;
  return 0;
}

const GElement* GMeasure::style_font_label_locked() const { return label_.get(); }

bool GMeasure::set_font_base_size(double size) {
  return set_undoable("gmeasure:font-size", mutex_, kFollowLabelLayout | kFollowRedraw,
                      [&] { return label_ && label_->set_font_base_size(size); });
}

bool GMeasure::set_font_magnification(double factor) {
  return set_undoable("gmeasure:set-font-magnification", mutex_, kFollowLabelLayout | kFollowRedraw | kFollowProperties,
                      [&] {
                        // An unchanged factor reports false, so the call leaves no change to undo.
                        if (!label_ || factor == label_->get_font_magnification()) return false;
                        label_->set_font_magnification(factor);
                        return true;
                      });
}

void GMeasure::draw_drag_marker(EditCoreGraphics& /*graphics*/, const GPoint& /*point*/) {}

MagnifierDirection GMeasure::get_magnifier_direction(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index != 0 && index != 1) return MagnifierDirection();
  // Points from the other end towards this one, one sign per axis. For this end at (100, 50) and
  // the other at (20, 50.3) the differences 80 and -0.3 give (1, 0), as less than half a unit
  // counts as level.
  const GVector d = points_[static_cast<size_t>(index)] - points_[static_cast<size_t>(1 - index)];
  const auto sign_rounded = [](double v) -> int16_t {
    const double r = std::round(v);  // halves away from zero
    return r > 0 ? 1 : (r < 0 ? -1 : 0);
  };
  return MagnifierDirection(sign_rounded(d.x), sign_rounded(d.y));
}

double GMeasure::get_size_limit() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The magnified line width is one limit and the label's own the other; the smaller one wins.
  const double own = line_width_ * line_width_magnification_;
  return label_ ? std::min(label_->get_size_limit(), own) : own;
}

// ---------------------------------------------------------------- label layout

double GMeasure::keep_in_image(double s, double L, double w, double gap, double T, double c0, double c1) const {
  const BoundingBox box = label_->get_box();
  // Without a bounded background the area reaches 500000 units from the origin each way, so the
  // checks below need no special case.
  BoundingBox r(-500000, -500000, 1000000, 1000000);
  if (EditCore* core = editcore()) {
    const auto background = core->get_background();
    if (background && background->is_bounded()) r = background->get_image_area();
  }
  // The range the anchor may take so that the label's box stays 10 units inside the area. In an
  // image 800 wide, a box from -50 with width 100 gives 60 to 740.
  const double lower[2] = {r.x + 10 - box.x, r.y + 10 - box.y};
  const double upper[2] = {r.x + r.width - 10 - box.x - box.width, r.y + r.height - 10 - box.y - box.height};
  const GPoint& p0 = points_[0];
  const GPoint& p1 = points_[1];
  const double d[2] = {p1.x - p0.x, p1.y - p0.y};
  const double a0[2] = {p0.x, p0.y};
  const double a1[2] = {p1.x, p1.y};
  double lo = 0, hi = 1;
  if (layout_.placement == within_line) {
    // A label within the line also has to stay clear of the ends. With L = 200, w = 4, factor 3, a
    // tip of 10, a gap of 6 and T = 40, lo is (12 + 6 + 20) / 200 = 0.19, and hi likewise 0.81.
    const double clearance = layout_.end_clearance_factor * w;
    lo = (std::max(clearance, c0) + gap + T / 2) / L;
    hi = 1 - (std::max(clearance, c1) + gap + T / 2) / L;
  }
  for (int k = 0; k < 2; ++k) {
    // Sliding along the line does not change this coordinate, so it sets no bound, and the
    // division by d[k] is avoided.
    if (d[k] == 0) continue;
    // Moves lo up to where the line enters the allowed range: from 0 with a lower bound of 60 and
    // a run of 400 it becomes 0.15. The lines for a1 do the same for hi from the far end.
    if (a0[k] < lower[k]) lo = std::max(lo, (lower[k] - a0[k]) / d[k]);
    if (a0[k] > upper[k]) lo = std::max(lo, (upper[k] - a0[k]) / d[k]);
    if (a1[k] < lower[k]) hi = std::min(hi, 1 + (lower[k] - a1[k]) / d[k]);
    if (a1[k] > upper[k]) hi = std::min(hi, 1 + (upper[k] - a1[k]) / d[k]);
  }
  // lo and hi bound the anchor as a fraction of the line; the label centre
  // sits at s·(L − b) + (1 − s)·a, so the middle and the bound chosen are
  // converted between the two. Taking the bound as s itself would put the
  // text past the edge whenever the cap margins a and b differ from zero.
  const double a = c0 + 2 + layout_.label_space / 2;
  const double b = c1 + 2 + layout_.label_space / 2;
  // The length the label centre can travel. When cap tips and text leave none, position_of returns
  // the fraction as it is instead of dividing by zero or turning the direction round.
  const double span = L - a - b;
  const auto anchor_of = [&](double position) { return L > 0 ? (position * (L - b) + (1 - position) * a) / L : 0.5; };
  const auto position_of = [&](double r) { return span > 0 ? (r * L - a) / span : r; };
  const double middle = anchor_of(0.5);
  // The middle of the line decides, not s: while it is within the bounds, s is returned unchanged,
  // and otherwise the bound nearer to the middle replaces it. An empty range, or one off the line,
  // also leaves s alone.
  if (lo <= hi && lo <= 1 && hi >= 0 && (middle < lo || middle > hi))
    return position_of(std::fabs(lo - middle) < std::fabs(hi - middle) ? lo : hi);
  return s;
}

void GMeasure::update_label_layout() {
  // Nothing is laid out without a document, so changes made before one is set show up with the
  // first layout after it.
  if (!get_edit_core()) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!label_) return;
  // The label works out its own font size and text first, as both are read below.
  label_->update_label_layout();

  const GPoint p0 = points_[0], p1 = points_[1];
  const GVector d = p1 - p0;
  const GVector u = unit_or_x(d);
  const double L = std::hypot(d.x, d.y);
  const double w = line_width_ * line_width_magnification_;
  const double f = label_->get_font_size();
  const double gap = layout_.label_gap_factor * f;
  const double T = std::max(0.0, label_->get_text_width());
  const double c0 = line_caps_[0]->tip_length(w);
  const double c1 = line_caps_[1]->tip_length(w);

  GVector dir = u;
  double E = T;
  if (label_orientation_ == horizontal) {
    dir = GVector(1, 0);
    // The stretch of line that a horizontal text covers. At font size 20 a vertical line is
    // crossed by the text height alone, 20 units; at u.y = 0.1 it would be 200, so the text width,
    // say 80, is the limit.
    if (u.y != 0) E = std::min(T, f / std::fabs(u.y));
  }
  const double S = 2 * gap + E;
  // The least distance of the label centre from point 0: cap tip, 2 units of line and half the
  // label's space. A tip of 10 and S = 92 give 58; b is the same from point 1.
  const double a = c0 + 2 + S / 2;
  const double b = c1 + 2 + S / 2;

  LabelMode mode = label_mode_;
  LabelPlacement placement = label_placement_;
  // The same as L >= a + b: with two tips of 10 and S = 92 the line must be at least 116 long. A
  // hidden label needs no room and always fits.
  const bool fits = label_->is_hidden() || L - c0 - c1 - S - 4 >= 0;
  if (fits) {
    label_fits_ = true;
    label_track_ = {p0 + a * u, p1 - b * u};
  } else {
    label_fits_ = false;
    // Only a label within the line has to move when the room is short. The change is made to the
    // local copies, so the chosen settings apply again as soon as the line is long enough.
    if (mode == along_line && placement == within_line) {
      if (small_measure_alternative_ == alternative_at_end) mode = at_end;
      else placement = above_line;
    }
  }

  // Tells whether the stored layout still holds, which saves a redraw. An along-line layout
  // records its centre in label_center below and therefore no longer matches -1, so it is worked
  // out anew each time, while a label at an end keeps -1 and can be kept.
  const bool keep = mode == layout_.mode && label_orientation_ == layout_.orientation &&
                    placement == layout_.placement && end_at_point_ == layout_.end &&
                    position_along_line_ == layout_.position && S == layout_.label_space &&
                    layout_.label_center == -1;
  if (!keep) {
    layout_.mode = mode;
    layout_.orientation = label_orientation_;
    layout_.placement = placement;
    layout_.end = end_at_point_;
    layout_.position = position_along_line_;
    // -1 marks a centre that has not been worked out; the along-line branch replaces it.
    layout_.label_center = -1;
    layout_.label_space = S;
    layout_.end_extension_factor = 8.0f;
    layout_.label_gap_factor = 0.3f;
    layout_.end_clearance_factor = 3.0f;
  }

  // Vertical alignment of the label: 1 within the line, 3 above it and 4 below it.
  const uint8_t v = placement == within_line ? 1 : (placement == above_line ? 3 : 4);
  if (mode != at_end) {
    double s = layout_.position;
    // The position moved into the image goes to layout_ only; position_along_line_ keeps the
    // chosen one.
    if (keep_label_in_image_) s = keep_in_image(s, L, w, gap, T, c0, c1);
    layout_.position = s;
    // The position runs over the label's track, not over the whole line. With L = 300 and a = b =
    // 58, s = 0 puts the centre at 58, s = 0.5 at 150 and s = 1 at 242.
    const double t = s * (L - b) + (1 - s) * a;
    layout_.label_center = t;
    label_->set_h_alignment(1, false);
    label_->set_v_alignment(v, false);
    label_->set_anchor(p0 + t * u, dir);
  } else {
    const int end = layout_.end == 0 ? 0 : 1;
    const double c = end == 0 ? c0 : c1;
    uint8_t h = 1;
    uint8_t vv = v;
    double k;
    if (placement == within_line) {
      // renderGraphics draws a tail of two gaps beyond this end, so a third gap separates the text
      // from it. In the other placements the tail runs along the whole text, which starts one gap
      // after the cap.
      k = 3 * gap + c;
      if (label_orientation_ == rotated) {
        // The text has to extend away from the line, so the two ends use opposite alignments.
        h = end == 0 ? 2 : 0;
      } else if (std::fabs(d.y) > std::fabs(d.x)) {
        // A horizontal text at the end of a steep line is centred on it and goes below the line's
        // lower end or above its upper one.
        h = 1;
        vv = end == 0 ? (p1.y <= p0.y ? 4 : 3) : (p0.y <= p1.y ? 4 : 3);
      } else {
        // On a flatter line the text goes to the outer side, so the alignment depends on which end
        // lies further left.
        h = end == 0 ? (p0.x <= p1.x ? 2 : 0) : (p1.x <= p0.x ? 2 : 0);
      }
    } else {
      k = gap + c;
      h = end == 0 ? 2 : 0;
    }
    const GPoint anchor = end == 0 ? p0 - k * u : p1 + k * u;
    label_->set_h_alignment(h, false);
    label_->set_v_alignment(vv, false);
    label_->set_anchor(anchor, dir);
  }
  label_->update_layout();
  // A kept layout gives the same polygons, so no render is requested.
  if (!keep) needs_redraw();
}

// ---------------------------------------------------------------- rendering

std::shared_ptr<GElementRenderData> GMeasure::create_render_data() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Read once, so the snapshot, its changed flag and snapshot_counter_ all speak of the same
  // state.
  const int32_t counter = get_change_counter();
  // Against what was taken back, not the last snapshot: a snapshot queued
  // before may be superseded unrendered, and this one must then draw it all.
  auto data = std::make_shared<GMeasureRenderData>(counter, counter != get_taken_counter());
  snapshot_counter_ = counter;
  data->points = points_;
  data->layout = layout_;
  data->line_width = line_width_;
  data->line_width_magnification = line_width_magnification_;
  data->outline_width = outline_width_;
  // The caps are shared with the snapshot, not copied. That is why set_line_cap_magnification
  // replaces a cap instead of changing it: a render may be reading this one.
  data->caps = {line_caps_[0], line_caps_[1]};
  data->pattern = line_pattern_;
  if (label_) {
    // Brings the label up to date before its text width is read, since the tail under a label at
    // an end is made that long.
    label_->update_layout();
    data->label_hidden = label_->is_hidden();
    data->font_base_size = label_->get_font_base_size();
    data->font_magnification = label_->get_font_magnification();
    data->text_length = std::max(0.0, label_->get_text_width());
    data->label = label_;
    data->label_data = label_->create_render_data();
  } else {
    data->label_hidden = true;
  }
  return data;
}

bool GMeasure::has_changed_since_render() const {
  // A change of the label alone does not have to raise this measure's counter, so the label is
  // asked as well.
  if (get_change_counter() != snapshot_counter_) return true;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return label_ && label_->has_changed_since_render();
}

// Works from the snapshot without the mutex, so the measure may change meanwhile. The polygons
// return through snap->draw_data; each early return leaves it unset, and take_render_results then
// keeps the earlier picture.
void GMeasure::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) {
  const auto snap = std::dynamic_pointer_cast<GMeasureRenderData>(data);
  if (!snap) return;
  const BoundingBox view = graphics.get_visible_image_rect();
  TraceText text;
  text.lit("GMeasure (ft-base:");
  text.num(snap->font_base_size);
  text.lit(" ft-mag:");
  text.num(snap->font_magnification);
  text.lit(")\nviewport=");
  text.pt({view.x, view.y});
  text.lit(" ");
  text.num(view.width);
  text.lit("x");
  text.num(view.height);
  text.lit("\n");
  // Comes before the test for changes, because the label has its own snapshot and may need drawing
  // when the line does not.
  if (snap->label && snap->label_data) snap->label->renderGraphics(graphics, snap->label_data, flag);
  if (!snap->changed) return;
  const std::shared_ptr<ClipperDrawData> draw_data = graphics.createPolygonDrawData();
  if (!draw_data) return;

  const LineCap& cap0 = *snap->caps[0];
  const LineCap& cap1 = *snap->caps[1];
  const GMeasure::LayoutCache& layout = snap->layout;
  GPoint a = snap->points[0], b = snap->points[1];
  const double w = snap->line_width * snap->line_width_magnification;
  GVector u = unit_or_x(b - a);
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  const double max_tip = len / 2 - 2;
  const double gap = layout.label_gap_factor * snap->font_base_size * snap->font_magnification;
  text.lit("a:");
  text.pt(a);
  text.lit(" b:");
  text.pt(b);
  text.lit(" lineWidth:");
  text.num(w);
  text.lit(" len:");
  text.num(len);
  text.lit(" maxTipLength:");
  text.num(max_tip);
  text.lit("\n");

  // Line pieces are gathered in subject and caps in clip; the union near the end joins both into
  // one shape.
  ClipperLib::Paths subject;
  ClipperLib::Paths clip;
  const auto add_dashes = [&](const GPoint& from, const GPoint& to, bool start_flat, bool end_flat) {
    ClipperLib::Paths dashes = LinePattern::apply({from, to}, snap->pattern, start_flat, end_flat, w);
    subject.insert(subject.end(), std::make_move_iterator(dashes.begin()), std::make_move_iterator(dashes.end()));
  };
  // A cap outline with more than two points; false on a clipper error, after the report.
  const auto add_cap = [&](const LineCap& cap, const GPoint& p, const GVector& d, double tip) {
    std::vector<GPoint> points;
    points.reserve(16);  // room for every cap's outline
    cap.append_geometry(points, p, d, w, tip);
    // Two points or fewer enclose no area: the cap adds nothing, and that is no error.
    if (points.size() <= 2) return true;
    ClipperLib::Path path;
    if (!to_path(points, path)) {
      report_cap_error(snap->points[0], snap->points[1], p, d, w, tip, points, path);
      return false;
    }
    clip.push_back(std::move(path));
    return true;
  };

  // Refers to the local text, so it can be called only until this method returns. What is added to
  // the text later shows up in it.
  const auto full_text = [&text] { return text.str(); };

  const double c0 = cap0.tip_length(w), c1 = cap1.tip_length(w);
  bool ok = true;
  if (layout.mode == GMeasure::along_line) {
    // Each cap gets half the line less 2 units. On a line of length 40 that is 18, so a tip of 20
    // on either side leads to the single outline in the else branch.
    if (c0 <= max_tip && c1 <= max_tip) {
      text.lit("maxTipLength >= tailExtend\n");
      // The line starts a little before the cap's tip length is over: for a tip of 20 it begins 19
      // units in, and the overlap of 1 lets the union join line and cap without a seam.
      const GPoint a_inner = a + 0.95 * c0 * u;
      const GPoint b_inner = b - 0.95 * c1 * u;
      text.lit("aInner:");
      text.pt(a_inner);
      text.lit(" bInner:");
      text.pt(b_inner);
      text.lit("\n");
      const double S = layout.label_space;
      if (layout.placement != GMeasure::within_line || snap->label_hidden) {
        text.lit("AboveLine / BelowLine\n");
        add_dashes(a_inner, b_inner, is_flat(cap0), is_flat(cap1));
      } else if (S > 0) {
        // The gap for the label, measured from a: a centre at 150 with 92 units of space leaves it
        // open from 104 to 196.
        const double da = layout.label_center - S / 2;
        const double db = layout.label_center + S / 2;
        text.lit("WithinLine / labellabel_center_along_line:");
        text.num(layout.label_center);
        text.lit(" space_for_label:");
        text.num(S);
        text.lit(" da:");
        text.num(da);
        text.lit(" db:");
        text.num(db);
        text.lit("\n");
        // Both pieces start at their cap and run towards the label, so the line pattern looks the
        // same from either end.
        add_dashes(a_inner, a + da * u, is_flat(cap0), true);
        add_dashes(b_inner, a + db * u, is_flat(cap1), true);
      } else {
        // Without space for a label there is nothing to leave open, and the line is drawn in one
        // piece.
        add_dashes(a_inner, b_inner, is_flat(cap0), true);
      }
      // subject is not changed from here on.
      text.listing(subject);
      // Makes the trace text available to a crash report while the caps are built; the context
      // ends with this block.
      CrashLogContext context(full_text);
      ok = add_cap(cap0, a, -u, max_tip) && add_cap(cap1, b, u, max_tip);
    } else {
      std::vector<GPoint> points;
      // One closed outline replaces line and caps together, so subject stays empty here.
      outline_of(a, b, w, cap0, cap1, points);
      ClipperLib::Path path;
      if (to_path(points, path)) {
        clip.push_back(std::move(path));
      } else {
        report_cap_error(a, b, a, -u, w, max_tip, points, path);
        ok = false;
      }
    }
    snap->drawn_points = {a, b};
  } else {
    // The caps point back into the line from outside; the label end is b.
    if (layout.end == 0) std::swap(a, b);
    // a and b were swapped for end 0, so the caps are swapped with them and each stays at its own
    // point.
    const LineCap& cap_a = layout.end == 0 ? cap1 : cap0;
    const LineCap& cap_b = layout.end == 0 ? cap0 : cap1;
    const double ca = cap_a.tip_length(w), cb = cap_b.tip_length(w);
    // Coinciding ends have no direction. Moving a back by a hundredth of the line width gives the
    // next line one, too small a step to be seen.
    if (a == b) a = a - 0.01 * w * u;
    u = unit_or_x(b - a);
    // Both tips together must be shorter than the line. Otherwise the tails start right at the
    // ends, and the thin line between them is left out.
    const bool long_enough = len > ca + cb;
    const GPoint a_outer = long_enough ? a - 0.95 * ca * u : a;
    const GPoint b_outer = long_enough ? b + 0.95 * cb * u : b;
    // The tail beyond the end without the label is a multiple of the line width: factor 8 at width
    // 4 makes 32 units.
    add_dashes(a_outer, a_outer - layout.end_extension_factor * w * u, is_flat(cap_a), true);
    // Within the line the tail stops two gaps out, and the text follows after one more. Above or
    // below, the tail also runs along the text, with a gap on either side.
    const double tail = layout.placement == GMeasure::within_line ? 2 * gap : 2 * gap + snap->text_length;
    add_dashes(b_outer, b_outer + tail * u, is_flat(cap_b), true);
    if (long_enough) {
      // The measured stretch itself is drawn solid at a third of the width, whatever the pattern,
      // and goes to layers 3 and 4, apart from the union in layers 1 and 2.
      const ClipperLib::Paths thin = LinePattern::apply({a_outer, b_outer}, LinePattern(), true, true, w / 3);
      if (!thin.empty())
        draw_data->setPolygonsWithBorder(thin, 3, 4, "GMeasure:linecaps", 1, snap->outline_width / 3);
    }
    CrashLogContext context(full_text);
    // The caps lie outside the measured stretch and have room there, so they get their full tip
    // length instead of max_tip.
    ok = add_cap(cap_a, a, u, ca) && add_cap(cap_b, b, -u, cb);
  }
  if (!ok) return;

  ClipperLib::Paths solution;
  try {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    // The even-odd rule counts subject and clip separately, so a cap lying over the line is merged
    // with it. Put into one set, the doubly covered part would become a hole.
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  } catch (const ClipperLib::clipperException& e) {
    crash_log_message("GMeasure", std::string("line: ") + pt(snap->points[0]) + " " + pt(snap->points[1]) +
                                      " clipper: " + e.what());
    return;
  }
  text.lit("GMeasure:paths\n");
  draw_data->setPolygonsWithBorderNamedBy(solution, 1, 2, full_text, 1, snap->outline_width);
  snap->draw_data = draw_data;
}

void GMeasure::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  const auto snap = std::dynamic_pointer_cast<GMeasureRenderData>(data);
  if (!snap) return;
  // The label's results are taken even when the line did not change, matching the order in
  // renderGraphics.
  if (snap->label && snap->label_data) snap->label->take_render_results(snap->label_data);
  if (!snap->changed) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A render that failed keeps the previous picture.
  if (snap->draw_data) draw_data_ = snap->draw_data;
  // Drawn and draggable ends come from the snapshot, so they match the picture even if the ends
  // have moved on since.
  display_points_ = snap->points;
  drag_line_.fixed_segment = true;
  drag_line_.fixed_a = display_points_[0];
  drag_line_.fixed_b = display_points_[1];
  // Takes the snapshot's counter, not the current one: a change made during the render still
  // differs from it, and the next snapshot draws it.
  set_taken_counter(snap->change_counter);
}

void GMeasure::draw(EditCoreGraphics& graphics, uint64_t flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ElementHost* host = get_edit_core();
  const bool active = is_active();
  if (active && host && get_reference_id() != 0) {
    const auto element = host->get_element_by_id(get_reference_id());
    if (auto* reference = dynamic_cast<GElement_Reference*>(element.get())) reference->draw_grid(graphics, flags);
  }
  if (draw_data_ && host) {
    // Colours depend on the pass and on whether the measure is active, so they are set at each
    // draw, and a change of colour needs no new polygons.
    const uint32_t fill = color_.to_rgba(false, flags, active);
    const uint32_t border = color_.to_rgba(true, flags, active);
    draw_data_->setLayerColor(1, fill);
    draw_data_->setLayerColor(3, fill);
    draw_data_->setLayerColor(2, border);
    draw_data_->setLayerColor(4, border);
    const bool first = host->shows_primary_unit_label(flags, active);
    const bool second = host->shows_alternative_unit_label(flags, active);
    // The thin line in layers 3 and 4 goes below the caps and tails in layers 1 and 2. The host's
    // two answers switch the fills and the borders separately.
    if (first) draw_data_->drawLayer(3);
    if (second) draw_data_->drawLayer(4);
    if (first) draw_data_->drawLayer(1);
    if (second) draw_data_->drawLayer(2);
  }
  // Coinciding ends give the cross no direction, so it is left out for them.
  if ((flags & 2) && display_points_[0] != display_points_[1]) {
    const GVector along = unit_or_x(display_points_[0] - display_points_[1]);
    const GVector across(along.y, -along.x);
    for (int i = 0; i < 2; ++i) {
      Interaction_DragPoint& drag = i == 0 ? drag_point_0_ : drag_point_1_;
      // Only the end being dragged gets the cross, one stroke along the line and one across it.
      if (drag.get_state() != InteractionState::Active) continue;
      const GPoint& p = display_points_[static_cast<size_t>(i)];
      graphics.draw_centered_segment(0xFFFFFFFFu, p.x, p.y, 100 * along.x, 100 * along.y);
      graphics.draw_centered_segment(0xFFFFFFFFu, p.x, p.y, 100 * across.x, 100 * across.y);
    }
  }
  if (label_ && !label_->is_hidden()) label_->draw(graphics, flags);
}

// ---------------------------------------------------------------- JSON

nlohmann::json GMeasure::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  nlohmann::json j = GElement::writeJson(version_info, flags);
  j["class"] = "measure";
  // Flag 1 writes the ends and flag 2 caps and style, so settings can be written without a
  // position.
  if (flags & 1) j["pts"] = nlohmann::json::array({GPoint::writeJson(points_[0]), GPoint::writeJson(points_[1])});
  if (flags & 2) {
    // One cap that differs is enough to write both, because readJson expects a list of exactly
    // two.
    if (!is_default_arrow(line_caps_[0]) || !is_default_arrow(line_caps_[1]))
      j["linecaps"] =
          nlohmann::json::array({line_caps_[0]->writeJson(version_info), line_caps_[1]->writeJson(version_info)});
    nlohmann::json style = nlohmann::json::object();
    style["color"] = color_.writeJson();
    style["line-width"] = line_width_;
    if (line_width_magnification_ != 1) style["line-width-magnification"] = line_width_magnification_;
    style["outline-width"] = outline_width_;
    if (!line_pattern_.is_solid()) style["line-pattern"] = line_pattern_.writeJson();
    nlohmann::json position = nlohmann::json::object();
    // The chosen mode is saved, not the one in layout_, so a label moved for lack of room returns
    // to its place when the line grows.
    position["mode"] = mode_names().at(label_mode_);
    position["label-placement"] = placement_names().at(label_placement_);
    // Orientation, end and position are left out at rotated, 1 and 0.5. readJson falls back to the
    // same values, so both sides must change together.
    if (label_orientation_ != rotated) position["orientation"] = orientation_names().at(label_orientation_);
    if (end_at_point_ != 1) position["end-at-point"] = end_at_point_;
    if (position_along_line_ != 0.5) position["position-along-line"] = position_along_line_;
    position["small-measure-alternative"] = alternative_names().at(small_measure_alternative_);
    style["label-position"] = std::move(position);
    j["style"] = std::move(style);
    // A label below the line raises the format version the file asks for to 9.
    if (label_placement_ == below_line) version_info.set_required_version(9);
  }
  if (label_) j["label"] = label_->writeJson(version_info, flags);
  return j;
}

bool GMeasure::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  GElement::readJson(parser, version, flags);
  if (flags & 1) {
    if (auto pts = parser.enter_array_of_size("pts", 2)) {
      const nlohmann::json& list = parser.current_node();
      // Starts from the present ends, so one that cannot be read keeps its place.
      GPoint p[2] = {points_[0], points_[1]};
      for (int i = 0; i < 2; ++i) parser.read_raw(list[static_cast<size_t>(i)], std::to_string(i).c_str(), p[i]);
      CrashLogContext context("readJson");
      // Goes through setPoint, which replaces unusable coordinates from the file with 0 and does
      // not round the length.
      set_end_points(p[0].x, p[0].y, p[1].x, p[1].y);
    }
  }
  if (parser.has_member("linecaps")) {
    if (auto caps = parser.enter_array_of_size("linecaps", 2)) {
      for (int i = 0; i < 2; ++i) {
        auto entry = parser.enter_element(i);
        if (!entry) continue;
        line_caps_[static_cast<size_t>(i)] = LineCap::createFromJson(parser, version);
      }
    }
  } else {
    // A file without caps means two default arrows, since writeJson leaves exactly those out; the
    // caps held so far are not kept.
    line_caps_ = {std::make_shared<LineCap_Arrow>(), std::make_shared<LineCap_Arrow>()};
  }
  if (auto style = parser.enter_optional("style")) {
    if (parser.has_member("color")) {
      if (auto c = parser.enter_optional("color")) {
        ElementColor color = color_;
        color.readJson(parser, version);
        set_color(color);
      }
    } else if (version == kFirstFormatVersion && parser.has_member("color-id")) {
      int32_t id = 0;
      if (parser.read_in_range(id, "color-id")) set_color(ElementColor::from_index(id));
    }
    double width = line_width_;
    if (parser.read(width, "line-width")) line_width_ = width;
    double magnification = line_width_magnification_;
    if (parser.read(magnification, "line-width-magnification")) line_width_magnification_ = magnification;
    // Derives the outline width from the line width just read. A stored "outline-width" has to be
    // read after this, or it would be overwritten.
    update_outline_width();
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      update_label_gap_locked();
    }
    double outline = outline_width_;
    if (parser.read(outline, "outline-width")) outline_width_ = outline;
    if (auto pattern = parser.enter_optional("line-pattern")) {
      LinePattern p;
      p.readJson(parser);
      line_pattern_ = p;
    } else {
      // writeJson leaves out a solid pattern, so a missing one has to reset the pattern instead of
      // keeping the present one.
      line_pattern_ = LinePattern();
    }
    if (auto position = parser.enter_optional("label-position")) {
      parser.read_enum(label_placement_, "label-placement", false, std::optional<LabelPlacement>(within_line),
                       placement_names());
      // One value here stands for both mode and alternative: "when-too-narrow" becomes along the
      // line with the end as alternative, and "always" becomes at the end. If the key is present,
      // "mode", "small-measure-alternative" and "orientation" are not read.
      if (parser.has_member("inverted-drawing")) {
        InvertedDrawing inverted = inverted_when_too_narrow;
        if (parser.read_enum(inverted, "inverted-drawing", false,
                             std::optional<InvertedDrawing>(inverted_when_too_narrow), inverted_names())) {
          switch (inverted) {
            case inverted_when_too_narrow:
              label_mode_ = along_line;
              small_measure_alternative_ = alternative_at_end;
              break;
            case inverted_always:
              label_mode_ = at_end;
              break;
            case inverted_never:
              label_mode_ = along_line;
              small_measure_alternative_ = alternative_above;
              break;
          }
        }
      } else {
        parser.read_enum(label_mode_, "mode", false, std::optional<LabelMode>(along_line), mode_names());
        parser.read_enum(small_measure_alternative_, "small-measure-alternative", false,
                         std::optional<SmallMeasureAlternative>(alternative_above), alternative_names());
        parser.read_enum(label_orientation_, "orientation", false, std::optional<LabelOrientation>(rotated),
                         orientation_names());
      }
      int end = 1;
      if (parser.read(end, "end-at-point", 1)) end_at_point_ = end;
      double along = 0.5;
      if (parser.read(along, "position-along-line", 0.5)) position_along_line_ = along;
    }
  }
  if (auto label_object = parser.enter_optional("label")) {
    std::string cls;
    parser.read(cls, "class", "");
    std::shared_ptr<Label_Dimension> label;
    // In the first format version a label could be plain text. It becomes a dimension label in
    // text mode, so the rest of the class deals with one label type.
    if (cls == "text" && version == kFirstFormatVersion) {
      label = std::make_shared<Label_Dimension>(label_types().length);
      label->set_text_mode(true);
      std::string t;
      parser.read(t, "text", "");
      label->set_text(t);
    } else if (cls == "dimension") {
      label = std::make_shared<Label_Dimension>(label_types().length);
      label->readJson(parser, version, flags);
    }
    // A label of any other class is ignored, and the label the measure already has stays.
    if (label) {
      label_ = label;
      // The new label gets the document, the old listener is dropped, and initLabel then connects
      // the new one.
      label_->setEditCore(get_edit_core());
      label_listener_.reset();
      initLabel();
    }
  }
  // The layout made while reading the ends used the earlier caps, style and label, so it is done
  // again now that all are known.
  update_label_layout();
  return true;
}
