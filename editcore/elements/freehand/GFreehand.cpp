// GFreehand: strokes, their selection, style setters and geometry.

#include "editcore/elements/freehand/GFreehand.h"

#include <cmath>
#include <limits>

#include "editcore/document/ElementPrototypes.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/BezierFlattening.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/interaction/InteractionEntry.h"

namespace {

// Doubles that differ, NaN counting as different from everything.
bool freehand_differs(double a, double b) { return !(a == b); }
bool freehand_differs(const LinePattern& a, const LinePattern& b) { return a != b; }

}  // namespace

// The interaction lives on the heap so that its address survives when strokes move within or
// between vectors; collect_interactions hands out that raw address.
GFreehand::Stroke::Stroke() : toggle_interaction(std::make_unique<Interaction_GFreehandToggleStrokeSelection>()) {}

// The interaction is uniquely owned, so a copy makes its own and takes over the other's settings.
// It then still names the other's owner and index, and a stroke adopted by another element needs
// set_stroke, as in copy_settings_from.
GFreehand::Stroke::Stroke(const Stroke& other)
    : segments(other.segments),
      polyline(other.polyline),
      color(other.color),
      line_width(other.line_width),
      outline_width(other.outline_width),
      line_pattern(other.line_pattern),
      selected(other.selected),
      toggle_interaction(std::make_unique<Interaction_GFreehandToggleStrokeSelection>()),
      click_pairs(other.click_pairs) {
  // A stroke whose interaction was moved out has none to copy from; the copy then keeps its fresh
  // one.
  if (other.toggle_interaction) {
    toggle_interaction->set_stroke(other.toggle_interaction->get_owner(), other.toggle_interaction->get_stroke_index());
    toggle_interaction->index_pairs = other.toggle_interaction->index_pairs;
    toggle_interaction->setEditCore(other.toggle_interaction->get_editcore());
  }
}

GFreehand::Stroke& GFreehand::Stroke::operator=(const Stroke& other) {
  if (this != &other) {
    // Copies first and moves after, so a failing copy leaves this stroke untouched. The move must
    // resolve to a move assignment, or it would call this operator again without end.
    Stroke copy(other);
    *this = std::move(copy);
  }
  return *this;
}

GFreehand::GFreehand() : drawn_change_counter_(get_change_counter()) {
  activate_interaction_.element = this;
  activate_interaction_.closed = false;
  activate_interaction_.pairs_given = true;
  move_rotate_interaction_.set_freehand(this);
}

GFreehand::~GFreehand() = default;

std::shared_ptr<GElement> GFreehand::new_instance() const { return std::make_shared<GFreehand>(); }

void GFreehand::setEditCore(ElementHost* host) {
  // The element has no labels; its own interactions take the document.
  EditCore* core = dynamic_cast<EditCore*>(host);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  GElement::setEditCore(host);
  activate_interaction_.setEditCore(core);
  move_rotate_interaction_.setEditCore(core);
  for (Stroke& s : strokes_) s.toggle_interaction->setEditCore(core);
}

// Prefers the style of the document's freehand prototype and falls back to this element's own when
// there is no document or no such prototype.
GFreehand::Stroke GFreehand::new_stroke_style() const {
  if (auto* core = dynamic_cast<EditCore*>(get_edit_core()))
    if (auto prototype = std::dynamic_pointer_cast<GFreehand>(core->get_element_prototypes().get("freehand")))
      return prototype->get_stroke_style_prototype();
  return get_stroke_style_prototype();
}

GFreehand::Stroke GFreehand::get_stroke_style_prototype() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return stroke_style_prototype_;
}

// The caller holds mutex_. Only the style fields are taken from the style stroke, not its
// selection or geometry. The curve is kept beside its flattened polyline, which serves the click
// areas, point access and distances.
void GFreehand::add_stroke_locked(const BezierPath& segments, const Stroke& style) {
  Stroke s;
  s.segments = segments;
  s.polyline = flatten_bezier_path(segments, flatten_tolerance_);
  s.color = style.color;
  s.line_width = style.line_width;
  s.outline_width = style.outline_width;
  s.line_pattern = style.line_pattern;
  s.toggle_interaction->setEditCore(dynamic_cast<EditCore*>(get_edit_core()));
  // The size before push_back is the index the new stroke will have.
  s.toggle_interaction->set_stroke(this, static_cast<int>(strokes_.size()));
  strokes_.push_back(std::move(s));
}

void GFreehand::add_stroke(const BezierPath& segments) {
  // Fetched before locking, because it may lock the prototype's mutex, and the two should not be
  // held together.
  const Stroke style = new_stroke_style();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    add_stroke_locked(segments, style);
    // The areas of the strokes before stay as they are: only the new one's are added.
    int32_t base = 0;
    // Click pairs number the points through all strokes. After strokes of 4 and 3 points the base
    // is 7, and a new stroke of 3 points adds the pairs (7,8) and (8,9).
    for (size_t i = 0; i + 1 < strokes_.size(); ++i) base += static_cast<int32_t>(strokes_[i].polyline.size());
    set_click_pairs_locked(strokes_.back(), base);
    activate_interaction_.use_element_points = true;
    activate_interaction_.pairs_given = true;
    auto& all = activate_interaction_.index_pairs;
    all.insert(all.end(), strokes_.back().click_pairs.begin(), strokes_.back().click_pairs.end());
  }
  needs_redraw();
}

// The caller holds mutex_. The pairs join neighbouring polyline points, using the numbering of
// get_point; a stroke with fewer than two points gets no pairs and so no area to click.
void GFreehand::set_click_pairs_locked(Stroke& s, int32_t base) {
  const int32_t n = static_cast<int32_t>(s.polyline.size());
  s.click_pairs.clear();
  for (int32_t j = 0; j + 1 < n; ++j) s.click_pairs.emplace_back(base + j, base + j + 1);
  s.toggle_interaction->use_element_points = true;
  s.toggle_interaction->pairs_given = true;
  s.toggle_interaction->index_pairs = s.click_pairs;
}

void GFreehand::update_click_areas() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  update_click_areas_locked();
}

// Rebuilds all pairs and stroke indexes from the beginning. This is needed whenever strokes are
// removed or replaced, since every later stroke then changes its index and its first point number.
// The caller holds mutex_.
void GFreehand::update_click_areas_locked() {
  std::vector<std::pair<int32_t, int32_t>> all;
  int32_t base = 0;
  for (size_t i = 0; i < strokes_.size(); ++i) {
    Stroke& s = strokes_[i];
    set_click_pairs_locked(s, base);
    all.insert(all.end(), s.click_pairs.begin(), s.click_pairs.end());
    base += static_cast<int32_t>(s.polyline.size());
    s.toggle_interaction->set_stroke(this, static_cast<int>(i));
  }
  activate_interaction_.use_element_points = true;
  activate_interaction_.pairs_given = true;
  activate_interaction_.index_pairs = std::move(all);
}

std::vector<GFreehand::Stroke> GFreehand::get_strokes() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return strokes_;
}

int GFreehand::get_num_strokes() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return static_cast<int>(strokes_.size());
}

uint32_t GFreehand::get_selection_mode() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return selection_mode_;
}

// Mode 0 means the element is selected as a whole, so activating marks all strokes and
// deactivating clears them. The base class is called after the lock is released.
void GFreehand::set_active(bool active) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    selection_mode_ = 0;
    for (Stroke& s : strokes_) s.selected = active;
  }
  GElement::set_active(active);
}

void GFreehand::toggle_stroke_selection(int index) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (index < 0 || index >= static_cast<int>(strokes_.size())) return;
    // The first toggle leaves whole-element mode and clears all marks, so it selects just the
    // given stroke. With three strokes marked, toggling 1 leaves only 1 selected, and toggling it
    // again leaves none; the mode stays 1 until set_active.
    if (selection_mode_ == 0) {
      selection_mode_ = 1;
      for (Stroke& s : strokes_) s.selected = false;
    }
    Stroke& s = strokes_[static_cast<size_t>(index)];
    s.selected = !s.selected;
  }
  // The user interface is told outside the lock, after the new selection is in place.
  if (ElementHost* host = get_edit_core())
    if (EditCoreUIControl* ui = host->get_ui_control()) ui->selection_changed();
  notify_changed();
}

// True when strokes are being picked one by one and at least one is left unselected, which
// includes the case that none is selected. When all are selected it is false, and delete_selection
// then declines.
bool GFreehand::has_selected_strokes() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (selection_mode_ == 0) return false;
  for (const Stroke& s : strokes_)
    if (!s.selected) return true;
  return false;
}

// In mode 0 the base class's answer is enough; in stroke mode at least one stroke must be marked
// as well.
bool GFreehand::has_selection() const {
  if (!GElement::has_selection()) return false;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (selection_mode_ == 0) return true;
  for (const Stroke& s : strokes_)
    if (s.selected) return true;
  return false;
}

// Ignores the mode, and is true for an element without strokes.
bool GFreehand::no_stroke_selected() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const Stroke& s : strokes_)
    if (s.selected) return false;
  return true;
}

void GFreehand::delete_selected_strokes() {
  bool removed = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<Stroke> kept;
    for (Stroke& s : strokes_) {
      if (s.selected) {
        // Retired rather than destroyed, because entries handed out by collect_interactions may
        // still point to it. The next collection frees it.
        retired_toggles_.push_back(std::move(s.toggle_interaction));
        removed = true;
      } else {
        kept.push_back(std::move(s));
      }
    }
    strokes_ = std::move(kept);
    // Strokes behind a removed one have moved up, so their indexes and point numbers must be
    // renewed before the lock is released.
    update_click_areas_locked();
  }
  if (removed) needs_redraw();
}

// False means that nothing was done here, as when the element is selected as a whole. Otherwise
// the result is true even if no stroke was selected, and the undo step is then marked as
// unchanged.
bool GFreehand::delete_selection() {
  if (!has_selected_strokes()) return false;
  UndoOp step = begin_undo_step("delete-element", 0);
  const int before = get_num_strokes();
  delete_selected_strokes();
  step.set_changed(get_num_strokes() != before);
  return true;
}

// Moves the curves, the flattened polylines and the drawn polygons alike, so nothing has to be
// flattened again. The caller holds mutex_, and also decides whether a new render is needed.
void GFreehand::transform_strokes(const AffineTransform& t, bool all) {
  const double s = t.scale_factor();
  for (size_t i = 0; i < strokes_.size(); ++i) {
    Stroke& stroke = strokes_[i];
    if (!all && !stroke.selected) continue;
    for (GPoint& p : stroke.polyline) p = t.apply(p);
    for (CubicBezier& b : stroke.segments) {
      b.p0 = t.apply(b.p0);
      b.p1 = t.apply(b.p1);
      b.p2 = t.apply(b.p2);
      b.p3 = t.apply(b.p3);
    }
    if (draw_data_) {
      // Each stroke owns two layers numbered from its index: stroke 3 has layers 6 and 7. The
      // strokes must therefore still be in the order in which they were drawn.
      draw_data_->transformLayer(t, static_cast<int32_t>(2 * i));
      draw_data_->transformLayer(t, static_cast<int32_t>(2 * i + 1));
    }
    // Widths are in the same units as the geometry and grow with it; a factor of 2 turns a width
    // of 3 into 6.
    stroke.line_width *= s;
    stroke.outline_width *= s;
  }
}

void GFreehand::apply_transform(const AffineTransform& transform) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    transform_strokes(transform, true);
  }
  needs_redraw();
}

void GFreehand::move_selected_strokes(const AffineTransform& t) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    transform_strokes(t, false);
  }
  // The drawn polygons moved with the strokes: a redraw, no new render.
  notify_changed();
}

void GFreehand::collect_interactions(std::vector<InteractionEntry>& entries) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A new list is about to replace the previous one, so the interactions of removed strokes can go
  // now.
  retired_toggles_.clear();
  // An inactive element offers only its activation; moving and stroke toggling need it to be
  // active.
  if (!is_active()) {
    entries.push_back(InteractionEntry{&activate_interaction_});
    return;
  }
  // Frames collect the interactions on their own thread: the counter kept under the lock.
  if (get_taken_counter() != drawn_change_counter_) return;
  // With the geometry locked, strokes can still be toggled but not moved.
  if (!is_locked(kLockGeometry)) entries.push_back(InteractionEntry{&move_rotate_interaction_});
  for (Stroke& s : strokes_) entries.push_back(InteractionEntry{s.toggle_interaction.get()});
}

// Walks the strokes, taking off their sizes. With strokes of 4 and 3 points, index 5 becomes 1 in
// the second stroke. An index outside the range gives (0, 0), which cannot be told from a real
// point there.
GPoint GFreehand::get_point(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index < 0) return GPoint(0, 0);
  size_t n = static_cast<size_t>(index);
  for (const Stroke& s : strokes_) {
    if (n < s.polyline.size()) return s.polyline[n];
    n -= s.polyline.size();
  }
  return GPoint(0, 0);
}

int GFreehand::get_num_points() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  size_t n = 0;
  for (const Stroke& s : strokes_) n += s.polyline.size();
  return static_cast<int>(n);
}

// Built from the curves' end points; control points and line widths do not count. Strokes without
// segments are skipped, and with none left the result is marked as not present.
OptionalBoundingBox GFreehand::get_bounding_box() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  OptionalBoundingBox result;
  for (const Stroke& s : strokes_) {
    if (s.segments.empty()) continue;
    BoundingBox box = BoundingBox::from_points(s.segments.front().p0, s.segments.front().p0);
    for (const CubicBezier& b : s.segments) box.add_point(b.p3);
    if (!result.present) {
      result.box = box;
      result.present = true;
    } else {
      result.box.add_box(box);
    }
  }
  return result;
}

// Measures to the centre line, without regard to line width. If no stroke has a segment, the
// largest double comes back, so comparing for the nearest element still works.
double GFreehand::distance_to(const GPoint& point) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  double best = std::numeric_limits<double>::max();
  for (const Stroke& s : strokes_) {
    if (s.polyline.size() == 1) continue;
    for (size_t i = 1; i < s.polyline.size(); ++i) {
      const double d = distance_point_to_segment(point, s.polyline[i - 1], s.polyline[i]);
      if (d < best) best = d;
    }
  }
  return best;
}

// ------------------------------------------------------------ style

const GFreehand::Stroke* GFreehand::first_style_stroke_locked() const {
  // Picks the first selected stroke, then the first stroke, then the prototype, so the result is
  // never null. The pointer is good only while the caller holds mutex_.
  for (const Stroke& s : strokes_)
    if (s.selected) return &s;
  if (!strokes_.empty()) return &strokes_.front();
  return &stroke_style_prototype_;
}

ElementColor GFreehand::get_color() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return first_style_stroke_locked()->color;
}

double GFreehand::get_line_width() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return first_style_stroke_locked()->line_width;
}

double GFreehand::get_outline_width() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return first_style_stroke_locked()->outline_width;
}

void GFreehand::set_color(const ElementColor& color) {
  // Only selected strokes are recoloured, and with none selected this does not fall back to all,
  // unlike set_stroke_value. The prototype takes the colour in any case, so later strokes can use
  // it.
  set_undoable({"freehand:color"}, mutex_, kFollowNotify, [&] {
    bool changed = false;
    for (Stroke& s : strokes_)
      if (s.selected && !(s.color == color)) {
        s.color = color;
        changed = true;
      }
    if (!(stroke_style_prototype_.color == color)) {
      stroke_style_prototype_.color = color;
      changed = true;
    }
    return changed;
  });
}

template <typename T>
void GFreehand::set_stroke_value(const char* step, bool apply_to_all, T Stroke::*field, const T& value) {
  // Kept outside the lambda because only changed strokes call for a redraw, while a changed
  // prototype alone still counts as an undoable change.
  bool stroke_changed = false;
  set_undoable({step}, mutex_, kFollowNone, [&] {
    bool all = apply_to_all;
    // With no stroke selected the value goes to all of them. If one of three is selected, only
    // that one changes.
    if (!all) {
      all = true;
      for (const Stroke& s : strokes_)
        if (s.selected) all = false;
    }
    for (Stroke& s : strokes_) {
      if (!all && !s.selected) continue;
      if (freehand_differs(s.*field, value)) {
        s.*field = value;
        stroke_changed = true;
      }
    }
    // The current style is written to the file: its change alone is a step too.
    const bool prototype_changed = freehand_differs(stroke_style_prototype_.*field, value);
    stroke_style_prototype_.*field = value;
    return stroke_changed || prototype_changed;
  });
  if (stroke_changed) needs_redraw();
}

void GFreehand::set_line_width(bool apply_to_all, double width) {
  // Widths are stored as the file reads them back: finite, not negative.
  if (!std::isfinite(width)) return;
  // The sign is dropped, so -3 is stored as 3.
  set_stroke_value("freehand:line-width", apply_to_all, &Stroke::line_width, std::fabs(width));
}

void GFreehand::set_outline_width(bool apply_to_all, double width) {
  if (!std::isfinite(width)) return;
  set_stroke_value("freehand:outline-width", apply_to_all, &Stroke::outline_width, std::fabs(width));
}

void GFreehand::set_line_pattern(const LinePattern& pattern, bool apply_to_all) {
  set_stroke_value("freehand:line-pattern", apply_to_all, &Stroke::line_pattern, pattern);
}

// Gives false when no stroke is selected or when the patterns differ. In the latter case out
// already holds the first selected pattern, so callers must not use it after false.
bool GFreehand::get_common_line_pattern(LinePattern& out) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  bool any = false;
  for (const Stroke& s : strokes_) {
    if (!s.selected) continue;
    if (!any) {
      out = s.line_pattern;
      any = true;
    } else if (s.line_pattern != out) {
      return false;
    }
  }
  return any;
}

std::vector<GFreehand::Stroke> GFreehand::selected_strokes() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<Stroke> out;
  for (const Stroke& s : strokes_)
    if (s.selected) out.push_back(s);
  return out;
}

namespace {

// Whether every selected stroke has the first selected stroke's value.
template <typename T>
bool freehand_selected_share(const std::vector<GFreehand::Stroke>& strokes, T GFreehand::Stroke::*field) {
  // With no stroke or one stroke selected there is nothing to disagree, and the answer is true.
  const GFreehand::Stroke* first = nullptr;
  for (const GFreehand::Stroke& s : strokes) {
    if (!s.selected) continue;
    if (!first) first = &s;
    else if (freehand_differs(s.*field, first->*field)) return false;
  }
  return true;
}

}  // namespace

bool GFreehand::selected_share_line_width() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return freehand_selected_share(strokes_, &Stroke::line_width);
}

bool GFreehand::selected_share_outline_width() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return freehand_selected_share(strokes_, &Stroke::outline_width);
}

bool GFreehand::selected_share_line_pattern() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return freehand_selected_share(strokes_, &Stroke::line_pattern);
}

// Bit 1 of flags copies the strokes themselves, and the bits in 0xe copy settings; both may be
// set. A source that is not a freehand is left entirely to the base class.
void GFreehand::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                   const std::set<std::string>& keys) {
  auto source = std::dynamic_pointer_cast<GFreehand>(other);
  if (!source) {
    GElement::copy_settings_from(other, flags, keys);
    return;
  }
  if (flags & 0xe) {
    // Bit 1 is masked out here, because the strokes are handled below.
    GElement::copy_settings_from(other, flags & 0xe, keys);
    const Stroke style = source->get_stroke_style_prototype();
    LinePattern pattern;
    // The pattern shared by the source's selected strokes wins over its prototype; if they share
    // none, the prototype's replaces whatever the call wrote.
    if (!source->get_common_line_pattern(pattern)) pattern = style.line_pattern;
    set_line_pattern(pattern, true);
    set_line_width(true, style.line_width);
    set_outline_width(true, style.outline_width);
  }
  if (flags & 1) {
    // Copied under the source's lock before this element's own is taken, so the two are not held
    // at once and copying from itself works too.
    std::vector<Stroke> copies = source->get_strokes();
    EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      // The old interactions may still be referenced by collected entries, so they are kept until
      // the next collection.
      for (Stroke& s : strokes_) retired_toggles_.push_back(std::move(s.toggle_interaction));
      strokes_ = std::move(copies);
      for (size_t i = 0; i < strokes_.size(); ++i) {
        strokes_[i].selected = false;
        // The copies still name the source as their owner; without this, a click would act on the
        // wrong element.
        strokes_[i].toggle_interaction->set_stroke(this, static_cast<int>(i));
        strokes_[i].toggle_interaction->setEditCore(core);
      }
      update_click_areas_locked();
    }
    needs_redraw();
  }
}
