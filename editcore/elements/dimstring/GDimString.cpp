// GDimString: construction, the records, lookups, invariants and the
// element slots of points, values and labels.

#include "editcore/elements/dimstring/GDimString.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/element/ElementHost.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/elements/dimstring/DimStringReport.h"
#include "editcore/elements/dimstring/Interaction_Chain_AddMarker.h"
#include "editcore/elements/dimstring/Interaction_Chain_MoveChain.h"
#include "editcore/elements/dimstring/Interaction_Chain_MoveMarker.h"
#include "editcore/elements/dimstring/Interaction_GChain_DoubleClick_Intersections.h"
#include "editcore/elements/dimstring/Interaction_GChain_DoubleClick_Segments.h"
#include "editcore/editor/EditCore.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/undo/UndoHistory.h"
#include "editcore/units/Dimension.h"

// Position is not compared, so two taps at different spots between the same pair of markers on one
// chain count as the same place. An argument of another kind fails the cast and compares unequal.
bool DoubleClickPosition_Segment::equals(const DoubleClickPosition& other) const {
  const auto* o = dynamic_cast<const DoubleClickPosition_Segment*>(&other);
  return o && o->chain_id == chain_id && o->from_marker == from_marker && o->to_marker == to_marker;
}

bool DoubleClickPosition_Intersection::equals(const DoubleClickPosition& other) const {
  const auto* o = dynamic_cast<const DoubleClickPosition_Intersection*>(&other);
  return o && o->chain_id == chain_id && o->marker_id == marker_id;
}

// ---------------------------------------------------------------- records

GDimString::Segment::Segment(GDimString& element, int32_t segment_id, int32_t from, int32_t to)
    : id(segment_id), from_marker(from), to_marker(to) {
  label = std::make_shared<Label_Dimension>(label_types().length);
  if (auto d = label->get_dimension(0)) d->set_format(DimensionFormat(d->format()));
  label->setEditCore(element.get_edit_core());
  label->set_parent(&element);
  // The prototype's style goes in while the label is being built, under the same mask that
  // copy_settings_from uses for the prototype. Without a prototype the label keeps its defaults.
  if (element.label_style_prototype_)
    label->copy_settings_from(element.label_style_prototype_, 0x670, {});
  edit_interaction = std::make_shared<Interaction_EditText>();
  edit_interaction->setEditCore(dynamic_cast<EditCore*>(element.get_edit_core()));
  edit_interaction->set_label(&element, segment_id);
  label->set_parent_edit_text_interaction(edit_interaction.get());
  label->set_id(segment_id);
  GDimString* owner = &element;
  // The listener holds the element by raw pointer, so it must not run after the element is gone.
  // It also ties the segment to one element: a Segment copied into another element would still
  // report to the first, which is why copy_settings_from constructs new ones.
  label_listener = std::make_shared<std::function<void(int)>>([owner](int code) { owner->on_label_changed(code); });
  label->label_listeners().add_listener(label_listener);
}

// The drag handles get point indices from 10 upwards, even for the bottom end and odd for the top.
// Marker 3 gets 16 and 17; set_point_ext and get_point_ext turn both back into 3 with (index - 10)
// / 2 and tell the ends apart by index % 2. The numbering must stay the same in all these places.
GDimString::Marker GDimString::make_marker(int32_t id) {
  Marker m(id);
  m.top_length_interaction = std::make_shared<Interaction_DragPoint>(this, 2 * id + 11);
  m.bottom_length_interaction = std::make_shared<Interaction_DragPoint>(this, 2 * id + 10);
  m.move_interaction = std::make_shared<Interaction_Chain_MoveMarker>(this, id);
  EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
  m.top_length_interaction->setEditCore(core);
  m.bottom_length_interaction->setEditCore(core);
  m.move_interaction->setEditCore(core);
  return m;
}

// The interaction is given the chain's id rather than a pointer, because records in chains_ move
// when the vector grows or is rebuilt.
std::shared_ptr<Interaction_Chain_MoveChain> GDimString::make_move_chain(int32_t chain_id) {
  auto i = std::make_shared<Interaction_Chain_MoveChain>(this, chain_id);
  i->setEditCore(dynamic_cast<EditCore*>(get_edit_core()));
  return i;
}

// The handle numbers 0, 1 and 2 are the point indices that set_point_ext understands: the two base
// line ends and the offset handle. Marker ends start at 10, so the two ranges cannot meet.
GDimString::GDimString() : GElement_Styled(&mutex_, make_style_steps("dimstring", kFollowNotify, kFollowRedraw, kFollowRedraw), 2.0, 0.6),
      base_point_0_(this, 0), base_point_1_(this, 1), offset_handle_interaction_(this, 2) {
  offset_handle_interaction_.magnifier = false;
  offset_handle_interaction_.handle_hook = [](EditCoreGraphics* g, const GPoint& p) {
    CrashLogContext context("GDimString");
    if (g) g->draw_default_motion_handle(p.x, p.y);
  };
  label_style_prototype_ = std::make_shared<Label_Dimension>(label_types().length);
  // Formatted as the segment labels are, so that a stored prototype reads back the same.
  if (auto d = label_style_prototype_->get_dimension(0)) d->set_format(DimensionFormat(d->format()));
  label_style_prototype_->set_parent(this);
  add_marker_interaction_ = std::make_shared<Interaction_Chain_AddMarker>(this);
  toggle_intersection_interaction_ = std::make_shared<Interaction_GChain_DoubleClick_Intersections>(this);
  toggle_segment_interaction_ = std::make_shared<Interaction_GChain_DoubleClick_Segments>(this);
  transform_.set_identity();
  line_width_ = 2.0;
  update_outline_width();
  set_marker_preset(4);
}

GDimString::~GDimString() = default;

std::shared_ptr<GElement> GDimString::new_instance() const { return std::make_shared<GDimString>(); }

// ---------------------------------------------------------------- locking helpers

void GDimString::on_label_changed(int) {
  {
    // While busy_ is above zero the event is only noted, and flush_pending later turns any number
    // of noted events into one dispatch. The inner scope releases this lock before the redraw and
    // the listeners run, since a listener may call back into the element.
    Lock lock(mutex_);
    if (busy_ > 0) {
      label_event_pending_ = true;
      return;
    }
  }
  needs_redraw();
  change_listeners().dispatch();
}

// Gives the undo history's suppression for the caller to hold while labels change. Without a host
// there is no history, and an empty UndoOp is returned.
UndoOp GDimString::quiet_label_steps() {
  ElementHost* host = get_edit_core();
  return host ? host->get_undo_history().suppress() : UndoOp();
}

void GDimString::flush_pending() {
  bool pending;
  {
    // The flag is cleared before the dispatch, not after it, so an event that arrives while the
    // listeners run is kept for the next flush.
    Lock lock(mutex_);
    pending = label_event_pending_;
    label_event_pending_ = false;
  }
  if (pending) change_listeners().dispatch();
}

// Looks up another element through the host, so callers run it before they enter locked() and pass
// the result in. Reference id 0 means no reference. An id that leads to no reference element is
// logged and treated as not measuring.
bool GDimString::resolve_measuring() const {
  const int32_t ref = get_reference_id();
  ElementHost* host = get_edit_core();
  if (ref == 0 || !host) return false;
  const auto element = host->get_element_by_id(ref);
  const auto* reference = dynamic_cast<const GElement_Reference*>(element.get());
  if (!reference) {
    crash_log_message("assert GDimString::computeMarkerAndSegmentDisplayPositions", "9873457638");
    return false;
  }
  return reference->is_valid();
}

// ---------------------------------------------------------------- lookups

GDimString::Chain* GDimString::find_chain(int32_t id) {
  // The find functions take no lock, so the caller must hold mutex_. The result points into the
  // vector and is valid only until chains_ is changed; keep the id when the record is needed for
  // longer.
  for (auto& c : chains_)
    if (c.id == id) return &c;
  return nullptr;
}
const GDimString::Chain* GDimString::find_chain(int32_t id) const {
  return const_cast<GDimString*>(this)->find_chain(id);
}
int GDimString::chain_index(int32_t id) const {
  for (size_t i = 0; i < chains_.size(); ++i)
    if (chains_[i].id == id) return static_cast<int>(i);
  return -1;
}
GDimString::Marker* GDimString::find_marker(int32_t id) {
  for (auto& m : markers_)
    if (m.id == id) return &m;
  return nullptr;
}
const GDimString::Marker* GDimString::find_marker(int32_t id) const {
  return const_cast<GDimString*>(this)->find_marker(id);
}
int GDimString::marker_index(int32_t id) const {
  for (size_t i = 0; i < markers_.size(); ++i)
    if (markers_[i].id == id) return static_cast<int>(i);
  return -1;
}
// An unknown id also gives false, so this answer alone does not prove that the marker exists.
bool GDimString::is_marker_removed(int32_t id) const {
  const Marker* m = find_marker(id);
  return m && m->removed;
}
// The search runs through all chains and takes the first match, so segment ids must be unique in
// the whole element and not just within one chain. Retired segments are found too.
GDimString::Segment* GDimString::find_segment(int32_t id) {
  for (auto& c : chains_)
    for (auto& s : c.segments)
      if (s.id == id) return &s;
  return nullptr;
}
const GDimString::Segment* GDimString::find_segment(int32_t id) const {
  return const_cast<GDimString*>(this)->find_segment(id);
}

// Markers must be sorted by position, which segment_position_at relies on; equal positions are
// allowed, so 0, 0.4, 0.4, 1 passes and 0.5, 0.4 fails. Each segment that is not retired must name
// two markers that exist, though they may be flagged as removed. The check stops at the first bad
// segment, after reporting both of its ends if both are missing.
bool GDimString::check_invariants(const std::string& context) const {
  for (size_t i = 1; i < markers_.size(); ++i)
    if (markers_[i - 1].position > markers_[i].position) {
      dimstring_report(858, context + " / check invariants (distance)");
      return false;
    }
  for (const auto& c : chains_)
    for (const auto& s : c.segments) {
      if (s.retired) continue;
      bool bad = false;
      if (!find_marker(s.from_marker)) {
        dimstring_report(873, context + " / check invariants (marker_p0)");
        bad = true;
      }
      if (!find_marker(s.to_marker)) {
        dimstring_report(874, context + " / check invariants (marker_p1)");
        bad = true;
      }
      if (bad) return false;
    }
  return true;
}

// ---------------------------------------------------------------- state

using BaseLine = std::array<GPoint, 2>;
using EditFlags = std::array<bool, 7>;
// Each getter returns a copy made while the lock is held. The copy is shallow: labels,
// interactions and the render cache inside it are shared pointers to the element's own objects.
// Array types need the aliases above, because the comma in std::array<GPoint, 2> would split the
// macro argument.
#define DIMSTRING_GETTER(type, name, expr) \
  type GDimString::name() const {          \
    Lock lock(mutex_);                     \
    return expr;                           \
  }
DIMSTRING_GETTER(std::vector<GDimString::Chain>, get_chains, chains_)
DIMSTRING_GETTER(std::vector<GDimString::Marker>, get_markers, markers_)
DIMSTRING_GETTER(std::vector<GDimString::Intersection>, get_intersections, intersections_)
DIMSTRING_GETTER(std::vector<GDimString::Intersection>, get_display_intersections, display_intersections_)
DIMSTRING_GETTER(BaseLine, get_base_line, base_line_)
DIMSTRING_GETTER(BaseLine, get_base_line_plane, base_line_plane_)
DIMSTRING_GETTER(double, get_base_length_plane, base_length_plane_)
DIMSTRING_GETTER(GVector, get_pixel_along, pixel_along_)
DIMSTRING_GETTER(GVector, get_pixel_across, pixel_across_)
DIMSTRING_GETTER(bool, is_geometry_valid, geometry_valid_)
DIMSTRING_GETTER(bool, get_show_marks, show_marks_)
DIMSTRING_GETTER(int32_t, get_edit_preset, edit_preset_)
DIMSTRING_GETTER(EditFlags, get_edit_flags, edit_flags_)
DIMSTRING_GETTER(bool, get_markers_extend_at_top_side, markers_extend_at_top_side_)
DIMSTRING_GETTER(double, get_marker_length_top, marker_length_top_)
DIMSTRING_GETTER(double, get_marker_length_bottom, marker_length_bottom_)
DIMSTRING_GETTER(double, get_initial_marker_length_long, initial_marker_length_long_)
DIMSTRING_GETTER(double, get_initial_marker_length_short, initial_marker_length_short_)
DIMSTRING_GETTER(int32_t, get_active_segment, active_segment_)
DIMSTRING_GETTER(std::shared_ptr<ClipperDrawData>, get_render_cache, render_cache_)
DIMSTRING_GETTER(std::shared_ptr<Label_Dimension>, get_label_style_prototype, label_style_prototype_)
#undef DIMSTRING_GETTER

// ---------------------------------------------------------------- element slots

void GDimString::setEditCore(ElementHost* host) {
  locked([&] {
    GElement::setEditCore(host);
    // Labels take the host as it is, while interactions need an EditCore and get null when the
    // host is not one. Everything built before the element had a host receives it here; records
    // created later get it in make_marker, make_move_chain and the Segment constructor.
    EditCore* core = dynamic_cast<EditCore*>(host);
    label_style_prototype_->setEditCore(host);
    base_point_0_.setEditCore(core);
    base_point_1_.setEditCore(core);
    offset_handle_interaction_.setEditCore(core);
    add_marker_interaction_->setEditCore(core);
    toggle_intersection_interaction_->setEditCore(core);
    toggle_segment_interaction_->setEditCore(core);
    for (auto& c : chains_) {
      if (c.move_interaction) c.move_interaction->setEditCore(core);
      for (auto& s : c.segments) {
        s.label->setEditCore(host);
        s.edit_interaction->setEditCore(core);
      }
    }
    for (auto& m : markers_) {
      m.move_interaction->setEditCore(core);
      m.top_length_interaction->setEditCore(core);
      m.bottom_length_interaction->setEditCore(core);
    }
    layout_segment_labels();
  });
}

void GDimString::set_active(bool active) {
  GElement::set_active(active);
}

void GDimString::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                    const std::set<std::string>& keys) {
  // A source of another kind has no chains or markers to offer. The base class copies what it can,
  // and the source's length label, if it has one, styles the prototype only; the existing segment
  // labels are left as they are.
  auto source = std::dynamic_pointer_cast<GDimString>(other);
  if (!source) {
    GElement::copy_settings_from(other, flags, keys);
    if ((flags & 0x4fe) && other) {
      if (auto label = other->get_label_by_type(label_types().length)) {
        const auto proto = get_label_style_prototype();
        proto->copy_settings_from(label, flags & 0x4fe, keys);
      }
    }
    return;
  }
  if (source.get() == this) return;
  // Bit 1 replaces the whole structure of chains, markers and segments. Without it only styles,
  // settings and the initial marker lengths are taken over.
  if (flags & 1) {
    // Copied from the source under its own lock, then rebuilt here under ours.
    std::vector<Chain> chains;
    std::vector<Marker> markers;
    std::array<GPoint, 2> base{};
    int32_t nm, ns, nc;
    double mt, mb;
    {
      // This lock ends before locked() below begins, so two elements copying from each other at
      // the same time do not wait on each other's mutex here.
      Lock lock(source->mutex_);
      chains = source->chains_;
      markers = source->markers_;
      base = source->base_line_;
      nm = source->next_marker_id_;
      ns = source->next_segment_id_;
      nc = source->next_chain_id_;
      mt = source->marker_length_top_;
      mb = source->marker_length_bottom_;
    }
    locked([&] {
      base_line_ = base;
      // Marker, segment and chain ids are kept as they are in the source, so the counters must
      // come along; otherwise the next new record could get an id that is already in use.
      next_marker_id_ = nm;
      next_segment_id_ = ns;
      next_chain_id_ = nc;
      marker_length_top_ = mt;
      marker_length_bottom_ = mb;
      markers_.clear();
      for (const auto& m : markers) {
        // The interactions from make_marker belong to this element. Assigning the whole record
        // overwrites them with the source's, which would drag the source's markers, so they are
        // set aside first and put back afterwards. Plain fields added to Marker are carried over
        // by the assignment.
        Marker copy = make_marker(m.id);
        auto move = copy.move_interaction;
        auto top = copy.top_length_interaction;
        auto bottom = copy.bottom_length_interaction;
        copy = m;
        copy.move_interaction = move;
        copy.top_length_interaction = top;
        copy.bottom_length_interaction = bottom;
        markers_.push_back(std::move(copy));
      }
      chains_.clear();
      for (const auto& c : chains) {
        // Chains and segments are filled field by field, unlike markers, so a field added to
        // either record must be added here as well.
        Chain copy;
        copy.id = c.id;
        copy.distance_to_base = c.distance_to_base;
        copy.mode = c.mode;
        copy.line = c.line;
        copy.line_plane = c.line_plane;
        copy.move_interaction = make_move_chain(c.id);
        for (const auto& s : c.segments) {
          Segment seg(*this, s.id, s.from_marker, s.to_marker);
          seg.retired = s.retired;
          seg.start = s.start;
          seg.end = s.end;
          seg.label->copy_settings_from(s.label, flags, keys);
          // The dimension is cloned so that a value entered later in one element does not appear
          // in the other.
          if (auto d = s.label->get_dimension(0)) seg.label->set_dimension(0, std::make_shared<Dimension>(*d));
          copy.segments.push_back(std::move(seg));
        }
        chains_.push_back(std::move(copy));
      }
    });
  }
  if (flags & 0xe) {
    GElement::copy_settings_from(other, flags & 0xe, keys);
    set_show_marks(source->get_show_marks());
  }
  if (flags & 0x670) {
    const auto proto = source->get_label_style_prototype();
    label_style_prototype_->copy_settings_from(proto, flags & 0x670, keys);
  }
  // The initial marker lengths are copied whatever the flags say. Each mutex is again held in a
  // scope of its own.
  double lon, sho;
  {
    Lock lock(source->mutex_);
    lon = source->initial_marker_length_long_;
    sho = source->initial_marker_length_short_;
  }
  {
    Lock lock(mutex_);
    initial_marker_length_long_ = lon;
    initial_marker_length_short_ = sho;
  }
  GElement::copy_settings_from(other, flags, keys);
  const bool measuring = resolve_measuring();
  locked([&] { refresh_locked(measuring); });
  needs_redraw();
}

void GDimString::apply_transform(const AffineTransform& transform) {
  const bool measuring = resolve_measuring();
  locked([&] {
    // Only the two base points are transformed; the rest is left to refresh_locked, which works
    // from them. The render cache is dropped because it was drawn for the old position.
    base_line_[0] = transform.apply(base_line_[0]);
    base_line_[1] = transform.apply(base_line_[1]);
    refresh_locked(measuring);
    render_cache_.reset();
  });
  needs_redraw();
}

void GDimString::collect_interactions(std::vector<InteractionEntry>& entries) {
  // Declared outside the locked scope on purpose: the retired interactions are released when the
  // function returns, so their destructors run without the mutex.
  std::vector<std::shared_ptr<Interaction>> retired;
  {
    Lock lock(mutex_);
    retired.swap(retired_interactions_);
    // The edit flags choose the tools: 1 adds markers, 2 moves them, 3 toggles intersections, 4
    // toggles segments, 5 moves chains and 6 sets marker lengths. The base points and the offset
    // handle depend on no flag. These three are members passed as raw pointers, so their entries
    // must not outlive the element.
    if (is_active() && !is_locked(kLockGeometry)) {
      const auto& f = edit_flags_;
      if (f[1]) entries.emplace_back(std::static_pointer_cast<Interaction>(add_marker_interaction_));
      entries.emplace_back(static_cast<Interaction*>(&base_point_0_));
      entries.emplace_back(static_cast<Interaction*>(&base_point_1_));
      if (f[2])
        for (auto& m : markers_) entries.emplace_back(std::static_pointer_cast<Interaction>(m.move_interaction));
      if (f[6])
        for (auto& m : markers_) {
          entries.emplace_back(std::static_pointer_cast<Interaction>(m.top_length_interaction));
          entries.emplace_back(std::static_pointer_cast<Interaction>(m.bottom_length_interaction));
        }
      if (f[5])
        for (auto& c : chains_) entries.emplace_back(std::static_pointer_cast<Interaction>(c.move_interaction));
      if (f[3]) entries.emplace_back(std::static_pointer_cast<Interaction>(toggle_intersection_interaction_));
      if (f[4]) entries.emplace_back(std::static_pointer_cast<Interaction>(toggle_segment_interaction_));
      entries.emplace_back(static_cast<Interaction*>(&offset_handle_interaction_));
    }
    // Label interactions are offered even when the element is inactive or its geometry is locked.
    for (auto& c : chains_)
      for (auto& s : c.segments) s.label->collect_interactions(entries);
  }
}

void GDimString::on_reference_changed(int32_t id) {
  ElementHost* host = get_edit_core();
  if (!host || id != get_reference_id()) return;
  // The transform and the measuring state are fetched before locked() because both involve the
  // reference element.
  const PlaneTransform t = get_reference_transform();
  const bool measuring = resolve_measuring();
  locked([&] {
    transform_ = t;
    refresh_locked(measuring);
  });
  needs_redraw();
}

void GDimString::set_point_ext(int index, int mode, const GPoint& point) {
  ElementHost* host = get_edit_core();
  // The distance from a base point to its handle. Without graphics to convert it, the millimetre
  // figure is used unchanged.
  double h = end_handle_mm_;
  if (host)
    if (EditCore* core = dynamic_cast<EditCore*>(host))
      if (const auto& g = core->get_graphics()) h = g->convertLength_DisplayMMToNorm(end_handle_mm_);
  const bool measuring = resolve_measuring();
  const bool changed = locked([&] {
    if (index == 2) {
      offset_handle_ = point;
      offset_handle_plane_ = transform_.image_to_plane(point);
      // The base points keep their stored plane offsets from the handle, so the line moves without
      // turning or changing length in the plane. The image points are then derived from the plane
      // points, which keeps this true under perspective.
      for (int i = 0; i < 2; ++i) {
        base_line_plane_[i] = offset_handle_plane_ + base_offsets_plane_[i];
        base_line_[i] = transform_.plane_to_image(base_line_plane_[i]);
      }
    } else if (index >= 10) {
      Marker* m = find_marker((index - 10) / 2);
      if (!m) return false;
      set_marker_length_from_point(*m, (index % 2) == 1, point);
    } else if (index == 0 || index == 1) {
      if (mode == 0) {
        base_line_[index] = point;
      } else if (mode == 2) {
        // Mode 2 means the handle that sits h beyond the end, so the end is placed h short of the
        // touch. With the other end at (0,0) and h = 1, a handle dragged to (15,0) puts the end at
        // (14,0), and get_point_ext then returns (15,0) again. Index 0 mirrors this.
        if (index == 1) {
          base_line_[1] = point - h * normalized(point - base_line_[0]);
        } else {
          base_line_[0] = point + h * normalized(base_line_[1] - point);
        }
      } else {
        return false;
      }
    } else {
      return false;
    }
    refresh_locked(measuring);
    return true;
  });
  if (changed) needs_redraw();
}

GPoint GDimString::get_point_ext(int index, int mode) const {
  double h = end_handle_mm_;
  if (EditCore* core = dynamic_cast<EditCore*>(get_edit_core()))
    if (const auto& g = core->get_graphics()) h = g->convertLength_DisplayMMToNorm(end_handle_mm_);
  Lock lock(mutex_);
  if (index == 2) return offset_handle_;
  if (index >= 10) {
    const Marker* m = find_marker((index - 10) / 2);
    if (!m) return GPoint(0, 0);
    return index % 2 == 1 ? m->top_end : m->bottom_end;
  }
  if (index == 0 || index == 1) {
    // Modes 0 and 1 read the same point, but set_point_ext accepts only modes 0 and 2 for a base
    // point. Unknown indices, modes and markers read as (0,0).
    if (mode == 0 || mode == 1) return base_line_[index];
    if (mode == 2) {
      const GVector u = normalized(base_line_[1] - base_line_[0]);
      return index == 0 ? base_line_[0] - h * u : base_line_[1] + h * u;
    }
  }
  return GPoint(0, 0);
}

GPoint GDimString::get_display_point_ext(int index, int mode) const {
  Lock lock(mutex_);
  // Slot 2 is the offset handle. Of a marker's display_ends, slot 2 is the top and slot 3 the
  // bottom. The outer handles of mode 2 have no display position and give (0,0).
  if (index == 2) return display_base_line_[2];
  if (index >= 10) {
    const Marker* m = find_marker((index - 10) / 2);
    if (!m) return GPoint(0, 0);
    return index % 2 == 1 ? m->display_ends[2] : m->display_ends[3];
  }
  if ((index == 0 || index == 1) && (mode == 0 || mode == 1)) return display_base_line_[index];
  return GPoint(0, 0);
}

void GDimString::add_snap_elements(SnapElementList& list, int index) {
  list.clear();
  EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
  if (!core || (index != 0 && index != 1)) return;
  const std::array<GPoint, 2> b = get_base_line();
  // The last argument is the opposite end, which stays put while this one is dragged. For the
  // other handles the list has been cleared and stays empty.
  list.add_hv_orientation_snaps(*core, this, {midpoint(b[0], b[1]), b[0], b[1]}, b[1 - index]);
}

void GDimString::prepare_line_drag_snapping(SnapElementList& list) { list.clear(); }
void GDimString::set_point_drag_state(int, bool) {}
bool GDimString::get_point_drag_state(int) const { return false; }

// The two base points are added unconditionally, so the box is present even without markers. Chain
// lines and labels are not included.
OptionalBoundingBox GDimString::get_bounding_box() const {
  Lock lock(mutex_);
  OptionalBoundingBox out;
  out.present = true;
  out.box = BoundingBox();
  out.box.add_point(base_line_[0]);
  out.box.add_point(base_line_[1]);
  for (const auto& m : markers_) {
    out.box.add_point(m.top_end);
    out.box.add_point(m.bottom_end);
  }
  return out;
}

double GDimString::distance_to(const GPoint& point) const {
  Lock lock(mutex_);
  // With neither segments nor markers the result stays at the largest double, so the element loses
  // any comparison by distance.
  double d = std::numeric_limits<double>::max();
  for (const auto& c : chains_)
    for (const auto& s : c.segments) d = std::min(d, distance_point_to_segment(point, s.start, s.end));
  for (const auto& m : markers_) d = std::min(d, distance_point_to_segment(point, m.top_end, m.bottom_end));
  return d;
}

ActivationDistance GDimString::get_activation_distance(int32_t, const GPoint& touch) const {
  ActivationDistance d;
  d.priority = 2;
  const double w = get_line_width() * get_line_width_magnification();
  // The drawn line width is subtracted, so a touch on the line gives a negative distance: 1.5 away
  // with width 2 and magnification 1 gives -0.5.
  d.distance = distance_to(touch) - w;
  return d;
}

int GDimString::get_num_dimensions() const {
  Lock lock(mutex_);
  int n = 0;
  for (const auto& c : chains_) n += static_cast<int>(c.segments.size());
  return n;
}

std::shared_ptr<Dimension> GDimString::get_dimension(int index) const {
  Lock lock(mutex_);
  // The index is a segment id, not a position below get_num_dimensions(). The same holds for
  // set_dimension and the label lookups.
  const Segment* s = find_segment(index);
  return s && s->label ? s->label->get_dimension(0) : nullptr;
}

void GDimString::set_dimension(int index, const std::shared_ptr<Dimension>& dimension) {
  locked([&] {
    for (auto& c : chains_)
      for (auto& s : c.segments)
        if (s.id == index && s.label) s.label->set_dimension(0, dimension);
  });
}

bool GDimString::has_value(const Dimension& d) {
  // An undefined value counts as missing only while the value is the master. Otherwise the
  // displayed value decides, so an entered text can count as a value too.
  if (d.value_is_master() && d.value().undefined) return false;
  return d.displayed_value().string_format != DisplayedValueStyle::Undefined;
}

int GDimString::get_editable_dimension_index() const {
  // A string with a reference offers nothing to edit. Otherwise the active segment wins, then the
  // first one without a value in chain order; -99999 means none.
  if (get_reference_id() != 0) return -99999;
  Lock lock(mutex_);
  if (active_segment_ >= 0) return active_segment_;
  for (const auto& c : chains_)
    for (const auto& s : c.segments) {
      const auto d = s.label ? s.label->get_dimension(0) : nullptr;
      if (d && !has_value(*d)) return s.id;
    }
  return -99999;
}

void GDimString::on_dimension_value_set() {
  locked([&] {
    // Moves on to the next segment without a value, searching only behind the active one. With
    // segments 3, 4, 5, 6, where 4 is active and 5 has a value, 4 is deactivated and 6 activated.
    // There is no wrap to the start: when nothing follows, active_segment_ becomes -1. If it was
    // -1 already, the search begins at the first segment.
    bool passed = active_segment_ == -1;
    int32_t next = -1;
    for (auto& c : chains_) {
      for (auto& s : c.segments) {
        if (!passed) {
          if (s.id == active_segment_) {
            passed = true;
            s.label->set_active(false);
          }
          continue;
        }
        const auto d = s.label->get_dimension(0);
        if (d && !has_value(*d)) {
          next = s.id;
          s.label->set_active(true);
          break;
        }
      }
      if (next != -1) break;
    }
    active_segment_ = next;
  });
}

std::shared_ptr<Label> GDimString::get_label(int index) const { return get_label_dimension(index); }

std::shared_ptr<Label_Dimension> GDimString::get_label_dimension(int index) const {
  Lock lock(mutex_);
  const Segment* s = find_segment(index);
  return s ? s->label : nullptr;
}

std::vector<std::shared_ptr<Label>> GDimString::get_labels(LabelType mask, bool include_hidden) const {
  Lock lock(mutex_);
  std::vector<std::shared_ptr<Label>> out;
  // A mask that asks for any other kind besides length labels gets an empty list.
  if ((label_types().length & mask) != mask) return out;
  for (const auto& c : chains_)
    for (const auto& s : c.segments) out.push_back(s.label);
  if (include_hidden) out.push_back(label_style_prototype_);
  return out;
}

void GDimString::request_value_entry(int index) {
  ElementHost* host = get_edit_core();
  if (!host) return;
  if (EditCoreUIControl* ui = host->get_ui_control()) ui->open_value_entry(get_id(), index, 0, 2u);
}

void GDimString::activate_label(int index) {
  locked([&] {
    // Activating the active label again leaves the labels alone but still notifies and tells the
    // UI. An index of -1 matches no segment and so just deactivates the current label. The
    // callbacks come after locked() has ended.
    if (index != active_segment_) {
      if (Segment* old = find_segment(active_segment_)) old->label->set_active(false);
      if (Segment* s = find_segment(index)) s->label->set_active(true);
    }
    active_segment_ = index;
  });
  notify_changed();
  ElementHost* host = get_edit_core();
  if (!host) return;
  if (EditCoreUIControl* ui = host->get_ui_control()) ui->label_activated(shared_from_this(), index);
}

// ---------------------------------------------------------------- hit measures

std::optional<GDimString::ChainHit> GDimString::hit_chain(const GPoint& q, bool to_segment) const {
  // The nearest chain is chosen by image distance, with the earlier one winning a tie. The
  // position is a length in plane units from the start of the chain, not a fraction: for a chain
  // from (0,0) to (10,0), a touch at (4,3) gives 4. It can be negative or exceed the chain's
  // length. The distance is in display millimetres, or in image units without graphics.
  double to_mm = 1;
  bool convert = false;
  EditCoreGraphics* graphics = nullptr;
  if (EditCore* core = dynamic_cast<EditCore*>(get_edit_core()))
    if (const auto& g = core->get_graphics()) {
      graphics = g.get();
      convert = true;
    }
  Lock lock(mutex_);
  const Chain* best = nullptr;
  double best_d = 0;
  for (const auto& c : chains_) {
    const double d = to_segment ? distance_point_to_segment(q, c.line[0], c.line[1])
                                : distance_point_to_line(q, c.line[0], c.line[1]);
    if (!best || d < best_d) {
      best = &c;
      best_d = d;
    }
  }
  if (!best) return std::nullopt;
  const GPoint Q = transform_.image_to_plane(q);
  const GPoint a = best->line_plane[0], b = best->line_plane[1];
  const GVector u = normalized(b - a);
  ChainHit hit;
  hit.chain_id = best->id;
  hit.position = (Q - a).x * u.x + (Q - a).y * u.y;
  hit.distance = convert ? graphics->convertLength_NormToDisplayMM(best_d) : best_d * to_mm;
  return hit;
}

// Measures to the endless line through each chain, in image units, so a point far beyond the ends
// can still be close. Empty only when there are no chains.
std::optional<std::pair<int32_t, double>> GDimString::nearest_chain_line(const GPoint& q) const {
  Lock lock(mutex_);
  std::optional<std::pair<int32_t, double>> best;
  for (const auto& c : chains_) {
    const double d = distance_point_to_line(q, c.line[0], c.line[1]);
    if (!best || d < best->second) best = std::make_pair(c.id, d);
  }
  return best;
}

bool GDimString::has_marker(int32_t marker_id) const {
  Lock lock(mutex_);
  return find_marker(marker_id) != nullptr;
}

// Graphics passed by the caller take precedence over the editor's own. With neither, the
// millimetre value comes back unconverted.
double GDimString::display_mm_to_image(const EditCoreGraphics* graphics, double mm) const {
  if (!graphics)
    if (EditCore* core = dynamic_cast<EditCore*>(get_edit_core())) graphics = core->get_graphics().get();
  return graphics ? graphics->convertLength_DisplayMMToNorm(mm) : mm;
}

std::pair<std::shared_ptr<DoubleClickPosition_Segment>, double> GDimString::segment_position_at(
    const GPoint& q) const {
  Lock lock(mutex_);
  // A touch beside the base line's span is a miss, however close it is to a chain. Cumulative
  // chains are skipped below, so a string with no others also misses.
  if (!is_projection_on_segment(q, base_line_[0], base_line_[1])) return {nullptr, kMissedDistance};
  const Chain* best = nullptr;
  double best_d = 0;
  for (const auto& c : chains_) {
    if (c.mode == Cumulative) continue;
    const double d = distance_point_to_segment(q, c.line[0], c.line[1]);
    if (!best || d < best_d) {
      best = &c;
      best_d = d;
    }
  }
  if (!best) return {nullptr, kMissedDistance};
  auto p = std::make_shared<DoubleClickPosition_Segment>();
  p->chain_id = best->id;
  p->from_marker = p->to_marker = -1;
  const GPoint Q = transform_.image_to_plane(q);
  const GPoint a = best->line_plane[0], b = best->line_plane[1];
  const GVector ab = b - a;
  const double k = ab.dot(ab);
  // Here the position is a fraction of the chain's length, the scale of the marker positions. A
  // chain of zero length gives 0 instead of a division by zero.
  p->position = k > 0 ? (Q - a).dot(ab) / k : 0;
  // Relies on the markers being sorted. With markers at 0, 0.3 and 1, a position of 0.5 lies from
  // the second to the third, and one of exactly 0.3 counts as behind the second. Before the first
  // marker from_marker stays -1; behind the last, to_marker does.
  for (const auto& m : markers_) {
    if (m.position > p->position) {
      p->to_marker = m.id;
      break;
    }
    p->from_marker = m.id;
  }
  return {p, best_d};
}

double GDimString::distance_to_marker_line(int32_t marker_id, const GPoint& q) const {
  Lock lock(mutex_);
  const Marker* m = find_marker(marker_id);
  // An unknown marker gives kMissedDistance, while distance_to_chain_segments answers the largest
  // double for an unknown or empty chain.
  if (!m) return kMissedDistance;
  return distance_point_to_segment(q, m->top_end, m->bottom_end);
}

double GDimString::distance_to_chain_segments(int32_t chain_id, const GPoint& q) const {
  Lock lock(mutex_);
  const Chain* c = find_chain(chain_id);
  double d = std::numeric_limits<double>::max();
  if (!c) return d;
  for (const auto& s : c->segments) d = std::min(d, distance_point_to_segment(q, s.start, s.end));
  return d;
}

bool GDimString::can_remove_marker(int32_t marker_id) const {
  // A marker must stay while it bounds the only segment of some chain, since removing it would
  // leave that chain with none. If a chain has just one segment from marker 1 to 2, both are kept,
  // while marker 3 may go.
  Lock lock(mutex_);
  for (const auto& c : chains_)
    if (c.segments.size() == 1 &&
        (c.segments[0].from_marker == marker_id || c.segments[0].to_marker == marker_id))
      return false;
  return true;
}
