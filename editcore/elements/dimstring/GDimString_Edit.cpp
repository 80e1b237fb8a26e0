// GDimString: the operations that place, move, take out and remove markers,
// set up, add, move and flip chains, toggle segments and crossings, and the
// edit preset and show-marks switch, each one undo step where it is a user's
// edit. The step opens before the mutex is taken and closes after it is
// released; the refresh runs under the mutex, the redraw request after it.

#include <algorithm>
#include <cmath>

#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/elements/dimstring/Interaction_Chain_MoveChain.h"
#include "editcore/elements/dimstring/Interaction_Chain_MoveMarker.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/labels/Label_Dimension.h"

namespace {

// A distance along the base line as a marker position. On a base line of no
// length every point is its start: 0, not the NaN the division gives, which
// would unsort the markers and take the base line with it when normalized.
double dimstring_position_along(double x, double base_length) {
  const double p = x / base_length;
  return std::isfinite(p) ? p : 0.0;
}

}  // namespace

void GDimString::recomputeSegmentsAfterRemovingMarker(int32_t m) {
  Lock lock(mutex_);
  for (auto& c : chains_) {
    Segment* E = nullptr;
    Segment* S = nullptr;
    for (auto& s : c.segments) {
      if (s.retired) continue;
      if (s.to_marker == m) E = &s;
      else if (s.from_marker == m) S = &s;
    }
    if (E && S) {
      E->to_marker = S->to_marker;
      S->retired = true;
    } else if (E) {
      E->retired = true;
    } else if (S) {
      S->retired = true;
    }
  }
  check_invariants("recomputeSegmentsAfterRemovingMarker end");
}

void GDimString::recomputeSegmentsAfterInsertingMarker(int k, bool revive_only) {
  Lock lock(mutex_);
  const int n = static_cast<int>(markers_.size());
  if (k < 0 || k >= n) return;
  const auto pos = [&](int32_t id) {
    const Marker* mk = find_marker(id);
    return mk ? mk->position : std::nan("");
  };
  const int32_t M = markers_[k].id;
  const double pm = markers_[k].position;
  for (auto& c : chains_) {
    if (c.segments.empty()) continue;
    if (k == n - 1 && n >= 2) {
      Segment& L = c.segments.back();
      if (L.retired) {
        L.retired = false;
        L.from_marker = markers_[n - 2].id;
        L.to_marker = M;
      } else if (!revive_only) {
        c.segments.emplace_back(*this, next_segment_id_++, markers_[n - 2].id, M);
      }
    } else if (k == 0 && n >= 2) {
      Segment& F = c.segments.front();
      if (F.retired) {
        F.retired = false;
        F.from_marker = M;
        F.to_marker = markers_[1].id;
      } else if (!revive_only) {
        c.segments.emplace(c.segments.begin(), *this, next_segment_id_++, M, markers_[1].id);
      }
    } else {
      size_t j = 0;
      for (; j < c.segments.size(); ++j) {
        const Segment& s = c.segments[j];
        if (!s.retired && pos(s.from_marker) <= pm && pm <= pos(s.to_marker)) break;
      }
      if (j == c.segments.size()) continue;
      if (j + 1 < c.segments.size() && c.segments[j + 1].retired) {
        Segment& next = c.segments[j + 1];
        next.retired = false;
        next.from_marker = M;
        next.to_marker = c.segments[j].to_marker;
        c.segments[j].to_marker = M;
      } else if (!revive_only) {
        const int32_t old_to = c.segments[j].to_marker;
        c.segments[j].to_marker = M;
        c.segments.emplace(c.segments.begin() + static_cast<std::ptrdiff_t>(j + 1), *this, next_segment_id_++, M,
                           old_to);
      }
    }
  }
  check_invariants("recomputeSegmentsAfterInsertingMarker end");
}

int32_t GDimString::add_marker(int32_t chain_id, double x) {
  UndoOp step = begin_undo_step("dimstring:add-marker", 0);
  const bool measuring = resolve_measuring();
  const int32_t id = locked([&] {
    const int32_t new_id = next_marker_id_++;
    Marker mk = make_marker(new_id);
    mk.position = dimstring_position_along(x, base_length_plane_);
    mk.length_top = marker_length_top_;
    mk.length_bottom = marker_length_bottom_;
    mk.first_chain = mk.last_chain = chain_id;
    auto at = std::find_if(markers_.begin(), markers_.end(),
                           [&](const Marker& o) { return o.position >= mk.position; });
    const int index = static_cast<int>(at - markers_.begin());
    markers_.insert(at, std::move(mk));
    recomputeSegmentsAfterInsertingMarker(index, false);
    compute_locked(measuring);
    layout_segment_labels();
    return new_id;
  });
  step.set_changed(true);
  needs_redraw();
  return id;
}

void GDimString::removeMarker(int32_t marker_id) {
  UndoOp step = begin_undo_step("dimstring:remove-marker", 0);
  const bool measuring = resolve_measuring();
  const bool changed = locked([&] {
    check_invariants("removeMarker begin");
    const int i = marker_index(marker_id);
    // A string keeps two markers at least: its file form cannot hold fewer.
    if (i < 0 || markers_.size() <= 2) return false;
    Marker& mk = markers_[static_cast<size_t>(i)];
    retired_interactions_.push_back(mk.move_interaction);
    retired_interactions_.push_back(mk.top_length_interaction);
    retired_interactions_.push_back(mk.bottom_length_interaction);
    markers_.erase(markers_.begin() + i);
    recomputeSegmentsAfterRemovingMarker(marker_id);
    compute_locked(measuring);
    layout_segment_labels();
    check_invariants("removeMarker end");
    return true;
  });
  step.set_changed(changed);
  if (changed) needs_redraw();
}

void GDimString::detach_marker(int32_t marker_id) {
  const bool measuring = resolve_measuring();
  const bool changed = locked([&] {
    Marker* mk = find_marker(marker_id);
    if (!mk) return false;
    mk->removed = true;
    recomputeSegmentsAfterRemovingMarker(marker_id);
    compute_locked(measuring);
    layout_segment_labels();
    return true;
  });
  if (changed) needs_redraw();
}

void GDimString::reinsert_marker(int32_t marker_id, int32_t, double x) {
  const bool measuring = resolve_measuring();
  const bool changed = locked([&] {
    int i = marker_index(marker_id);
    if (i < 0) return false;
    markers_[static_cast<size_t>(i)].removed = false;
    const double p = dimstring_position_along(x, base_length_plane_);
    markers_[static_cast<size_t>(i)].position = p;
    while (i > 0 && markers_[static_cast<size_t>(i - 1)].position > p) {
      std::swap(markers_[static_cast<size_t>(i - 1)], markers_[static_cast<size_t>(i)]);
      --i;
    }
    while (i + 1 < static_cast<int>(markers_.size()) && markers_[static_cast<size_t>(i + 1)].position < p) {
      std::swap(markers_[static_cast<size_t>(i + 1)], markers_[static_cast<size_t>(i)]);
      ++i;
    }
    recomputeSegmentsAfterInsertingMarker(i, true);
    compute_locked(measuring);
    layout_segment_labels();
    return true;
  });
  if (changed) needs_redraw();
}

void GDimString::swap_adjacent_markers(int32_t m, int32_t n) {
  Lock lock(mutex_);
  for (auto& c : chains_) {
    Segment *end_m = nullptr, *start_m = nullptr, *end_n = nullptr, *start_n = nullptr;
    for (auto& s : c.segments) {
      if (s.retired) continue;
      if (s.to_marker == m) end_m = &s;
      if (s.from_marker == m) start_m = &s;
      if (s.to_marker == n) end_n = &s;
      if (s.from_marker == n) start_n = &s;
    }
    if (!((end_m || start_m) && (end_n || start_n))) continue;
    const bool had_between = end_n && start_m && end_n == start_m;
    if (had_between) std::swap(end_n->from_marker, end_n->to_marker);
    if (end_m) {
      end_m->to_marker = n;
      if (start_n) start_n->from_marker = m;
      if (!had_between && !end_n && !start_m) {
        const auto at = c.segments.begin() + (end_m - c.segments.data()) + 1;
        c.segments.emplace(at, *this, next_segment_id_++, n, m);
      }
    } else if (start_n) {
      start_n->from_marker = m;
    }
  }
}

void GDimString::setMarkerPosition(int32_t marker_id, double x) {
  UndoOp step = begin_undo_step("dimstring:set-marker-pos", 1);
  const bool measuring = resolve_measuring();
  const bool changed = locked([&] {
    check_invariants("setMarkerPosition start");
    int i = marker_index(marker_id);
    if (i < 0) return false;
    const double p = dimstring_position_along(x, base_length_plane_);
    const double old = markers_[static_cast<size_t>(i)].position;
    if (p == old) return false;
    markers_[static_cast<size_t>(i)].position = p;
    const int n = static_cast<int>(markers_.size());
    if (p > old) {
      while (i + 1 < n && p > markers_[static_cast<size_t>(i + 1)].position) {
        const int32_t other = markers_[static_cast<size_t>(i + 1)].id;
        std::swap(markers_[static_cast<size_t>(i)], markers_[static_cast<size_t>(i + 1)]);
        ++i;
        swap_adjacent_markers(marker_id, other);
      }
    } else {
      while (i > 0 && p < markers_[static_cast<size_t>(i - 1)].position) {
        const int32_t other = markers_[static_cast<size_t>(i - 1)].id;
        std::swap(markers_[static_cast<size_t>(i)], markers_[static_cast<size_t>(i - 1)]);
        --i;
        swap_adjacent_markers(other, marker_id);
      }
    }
    check_invariants("setMarkerPosition end");
    if (i == 0 || i == n - 1) {
      normalize_marker_positions();
      update_chain_lines();
    }
    compute_locked(measuring);
    layout_segment_labels();
    return true;
  });
  step.set_changed(changed);
  if (changed) needs_redraw();
}

void GDimString::set_marker_position_from_point(int32_t marker_id, const GPoint& point) {
  {
    Lock lock(mutex_);
    if (!find_marker(marker_id)) return;
  }
  const auto hit = hit_chain(point, false);
  if (!hit) return;
  setMarkerPosition(marker_id, hit->position);
}

void GDimString::set_chain_to_point(int32_t chain_id, const GPoint& q) {
  UndoOp step = begin_undo_step("dimstring:set-chain-to-point", 1);
  const bool measuring = resolve_measuring();
  const bool changed = locked([&] {
    int i = chain_index(chain_id);
    if (i < 0) return false;
    const GPoint p0 = base_line_[0], p1 = base_line_[1];
    const GPoint m = midpoint(p0, p1);
    const GVector n_img = normalized(GVector(-(p1.y - p0.y), p1.x - p0.x));
    const double s = point_distance(transform_.image_to_plane(m), transform_.image_to_plane(m + n_img));
    const GPoint b0 = base_line_plane_[0], b1 = base_line_plane_[1];
    const GVector normal = normalized(GVector(-(b1.y - b0.y), b1.x - b0.x));
    const double d = (transform_.image_to_plane(q) - b0).dot(normal) / s;
    // A degenerate plane gives no distance.
    if (!std::isfinite(d)) return false;
    if (chains_[static_cast<size_t>(i)].distance_to_base == d) return false;
    chains_[static_cast<size_t>(i)].distance_to_base = d;
    while (i > 0 && chains_[static_cast<size_t>(i - 1)].distance_to_base > d) {
      std::swap(chains_[static_cast<size_t>(i - 1)], chains_[static_cast<size_t>(i)]);
      --i;
    }
    while (i + 1 < static_cast<int>(chains_.size()) && chains_[static_cast<size_t>(i + 1)].distance_to_base < d) {
      std::swap(chains_[static_cast<size_t>(i + 1)], chains_[static_cast<size_t>(i)]);
      ++i;
    }
    update_chain_lines();
    compute_locked(measuring);
    layout_segment_labels();
    return true;
  });
  step.set_changed(changed);
  if (changed) needs_redraw();
}

void GDimString::toggle_orientation() {
  UndoOp step = begin_undo_step("dimstring:toggle-orientation", 1);
  const bool measuring = resolve_measuring();
  locked([&] {
    for (auto& mk : markers_) std::swap(mk.length_top, mk.length_bottom);
    markers_extend_at_top_side_ = !markers_extend_at_top_side_;
    std::swap(marker_length_top_, marker_length_bottom_);
    for (auto& c : chains_) c.distance_to_base = -c.distance_to_base;
    std::reverse(chains_.begin(), chains_.end());
    update_chain_lines();
    compute_locked(measuring);
    layout_segment_labels();
  });
  step.set_changed(true);
  needs_redraw();
}

void GDimString::init_first_chain(bool cumulative) {
  locked([&] {
    if (chains_.empty()) chains_.emplace_back();
    chains_.resize(1);
    Chain& c = chains_.front();
    c.id = next_chain_id_++;
    c.segments.clear();
    c.move_interaction = make_move_chain(c.id);
    if (cumulative) c.mode = Cumulative;
    const double f = line_width_ * line_width_magnification_;
    marker_length_top_ = initial_marker_length_long_ * f;
    marker_length_bottom_ = initial_marker_length_short_ * f;
    markers_.clear();
    for (int i = 0; i < 2; ++i) {
      Marker mk = make_marker(next_marker_id_++);
      mk.first_chain = mk.last_chain = c.id;
      mk.length_top = marker_length_top_;
      mk.length_bottom = marker_length_bottom_;
      markers_.push_back(std::move(mk));
    }
    c.segments.emplace_back(*this, next_segment_id_++, markers_[0].id, markers_[1].id);
  });
}

void GDimString::set_base_line(const GPoint& p0, const GPoint& p1) {
  const bool measuring = resolve_measuring();
  locked([&] {
    base_line_ = {p0, p1};
    if (markers_.size() >= 1) markers_[0].position = 0;
    if (markers_.size() >= 2) markers_[1].position = 1;
    refresh_locked(measuring);
  });
  needs_redraw();
}

int32_t GDimString::add_chain(bool cumulative) {
  UndoOp step = begin_undo_step("dimstring:add-chain", 0);
  const bool measuring = resolve_measuring();
  const int32_t id = locked([&] {
    // A chain needs two markers to span.
    if (markers_.size() < 2) return -1;
    Chain c;
    c.id = next_chain_id_++;
    c.distance_to_base = chain_spacing_ * line_width_ * line_width_magnification_ +
                         (chains_.empty() ? 0.0 : chains_.back().distance_to_base);
    c.mode = cumulative ? Cumulative : Segments;
    c.segments.emplace_back(*this, next_segment_id_++, markers_.front().id, markers_.back().id);
    c.move_interaction = make_move_chain(c.id);
    markers_.front().last_chain = c.id;
    markers_.back().last_chain = c.id;
    chains_.push_back(std::move(c));
    update_chain_lines();
    compute_locked(measuring);
    layout_segment_labels();
    return chains_.back().id;
  });
  step.set_changed(id != -1);
  if (id != -1) needs_redraw();
  return id;
}

void GDimString::toggle_segment(const std::shared_ptr<DoubleClickPosition_Segment>& P) {
  UndoOp step = begin_undo_step("dimstring:toggle-segment", 1);
  if (!P || P->from_marker == -1 || P->to_marker == -1) {
    step.set_changed(false);
    return;
  }
  const bool measuring = resolve_measuring();
  bool found = false;
  const bool changed = locked([&] {
    Chain* c = find_chain(P->chain_id);
    const int ia = marker_index(P->from_marker), ib = marker_index(P->to_marker);
    if (!c || ia < 0 || ib < 0) return false;
    found = true;
    const auto pos = [&](int32_t id) {
      const Marker* mk = find_marker(id);
      return mk ? mk->position : std::nan("");
    };
    bool did = false;
    bool inside = false;
    for (size_t j = 0; j < c->segments.size(); ++j) {
      const Segment& s = c->segments[j];
      if (pos(s.from_marker) <= P->position && P->position < pos(s.to_marker)) {
        inside = true;
        if (c->segments.size() == 1 && chains_.size() == 1) break;
        retired_interactions_.push_back(s.edit_interaction);
        c->segments.erase(c->segments.begin() + static_cast<std::ptrdiff_t>(j));
        if (c->segments.empty()) chains_.erase(chains_.begin() + chain_index(c->id));
        did = true;
        break;
      }
    }
    if (!inside) {
      const auto ends_at = [&](int32_t id) {
        for (size_t j = 0; j < c->segments.size(); ++j)
          if (c->segments[j].to_marker == id) return static_cast<int>(j);
        return -1;
      };
      const auto starts_at = [&](int32_t id) {
        for (size_t j = 0; j < c->segments.size(); ++j)
          if (c->segments[j].from_marker == id) return static_cast<int>(j);
        return -1;
      };
      int from = 0, insert_at = -1;
      for (int k = ia; k >= 1; --k) {
        const int j = ends_at(markers_[static_cast<size_t>(k)].id);
        if (j >= 0) {
          from = k;
          insert_at = j + 1;
          break;
        }
      }
      const int last = static_cast<int>(markers_.size()) - 1;
      int to = last;
      for (int k = ib; k <= last - 1; ++k) {
        const int j = starts_at(markers_[static_cast<size_t>(k)].id);
        if (j >= 0) {
          to = k;
          insert_at = j;
          break;
        }
      }
      if (insert_at < 0) insert_at = 0;
      if (from < to) {
        c->segments.emplace(c->segments.begin() + insert_at, *this, next_segment_id_++,
                            markers_[static_cast<size_t>(from)].id, markers_[static_cast<size_t>(to)].id);
        did = true;
      }
    }
    compute_locked(measuring);
    layout_segment_labels();
    return did;
  });
  step.set_changed(changed);
  if (found) needs_redraw();
}

void GDimString::split_segment_at_marker(Chain& chain, int32_t segment_id, int32_t marker_id) {
  Lock lock(mutex_);
  for (size_t j = 0; j < chain.segments.size(); ++j) {
    if (chain.segments[j].id != segment_id) continue;
    const int32_t old_to = chain.segments[j].to_marker;
    chain.segments[j].to_marker = marker_id;
    chain.segments.emplace(chain.segments.begin() + static_cast<std::ptrdiff_t>(j + 1), *this, next_segment_id_++,
                           marker_id, old_to);
    return;
  }
}

void GDimString::toggle_intersection(const std::shared_ptr<DoubleClickPosition_Intersection>& P) {
  UndoOp step = begin_undo_step("dimstring:toggle-intersection", 1);
  if (!P) {
    step.set_changed(false);
    return;
  }
  const bool measuring = resolve_measuring();
  const bool changed = locked([&] {
    Chain* c = find_chain(P->chain_id);
    const int32_t m = P->marker_id;
    const int im = marker_index(m);
    if (!c || im < 0) return false;
    int e = -1, s = -1;
    for (size_t j = 0; j < c->segments.size(); ++j) {
      if (c->segments[j].to_marker == m) e = static_cast<int>(j);
      if (c->segments[j].from_marker == m) s = static_cast<int>(j);
    }
    const auto erase = [&](int j) {
      retired_interactions_.push_back(c->segments[static_cast<size_t>(j)].edit_interaction);
      c->segments.erase(c->segments.begin() + j);
    };
    if (e >= 0 && s >= 0) {
      c->segments[static_cast<size_t>(e)].to_marker = c->segments[static_cast<size_t>(s)].to_marker;
      erase(s);
    } else if (e >= 0 || s >= 0) {
      if (c->segments.size() == 1 && chains_.size() == 1) return false;
      erase(e >= 0 ? e : s);
      if (c->segments.empty()) chains_.erase(chains_.begin() + chain_index(c->id));
    } else {
      const double pm = markers_[static_cast<size_t>(im)].position;
      const auto pos = [&](int32_t id) {
        const Marker* mk = find_marker(id);
        return mk ? mk->position : std::nan("");
      };
      int inside = -1;
      for (size_t j = 0; j < c->segments.size(); ++j)
        if (marker_index(c->segments[j].from_marker) < im && im < marker_index(c->segments[j].to_marker))
          inside = static_cast<int>(j);
      if (inside >= 0) {
        split_segment_at_marker(*c, c->segments[static_cast<size_t>(inside)].id, m);
      } else {
        bool any = false;
        for (size_t j = 0; j < c->segments.size(); ++j)
          if (pos(c->segments[j].from_marker) > pm) {
            const int32_t to = c->segments[j].from_marker;
            c->segments.emplace(c->segments.begin() + static_cast<std::ptrdiff_t>(j), *this, next_segment_id_++,
                                m, to);
            any = true;
            break;
          }
        for (size_t j = c->segments.size(); j-- > 0;)
          if (pos(c->segments[j].to_marker) < pm) {
            const int32_t from = c->segments[j].to_marker;
            c->segments.emplace(c->segments.begin() + static_cast<std::ptrdiff_t>(j + 1), *this,
                                next_segment_id_++, from, m);
            any = true;
            break;
          }
        if (!any) return false;
      }
    }
    compute_locked(measuring);
    layout_segment_labels();
    return true;
  });
  step.set_changed(changed);
  if (changed) needs_redraw();
}

void GDimString::purge_removed() {
  locked([&] {
    for (auto it = markers_.begin(); it != markers_.end();) {
      if (!it->removed) {
        ++it;
        continue;
      }
      retired_interactions_.push_back(it->move_interaction);
      retired_interactions_.push_back(it->top_length_interaction);
      retired_interactions_.push_back(it->bottom_length_interaction);
      it = markers_.erase(it);
    }
    for (auto& c : chains_)
      for (auto it = c.segments.begin(); it != c.segments.end();) {
        if (!it->retired) {
          ++it;
          continue;
        }
        retired_interactions_.push_back(it->edit_interaction);
        it = c.segments.erase(it);
      }
  });
  normalize_marker_positions();
}

void GDimString::end_marker_gesture(bool normalize) {
  UndoOp step = begin_undo_step("dimstring:set-marker-pos", 1);
  // What normalizing and purging may change.
  const auto shape = [this] {
    Lock lock(mutex_);
    std::vector<double> v{base_line_[0].x, base_line_[0].y, base_line_[1].x, base_line_[1].y};
    for (const auto& m : markers_) v.insert(v.end(), {double(m.id), m.position, m.removed ? 1.0 : 0.0});
    for (const auto& c : chains_)
      for (const auto& seg : c.segments) v.insert(v.end(), {double(seg.id), seg.retired ? 1.0 : 0.0});
    return v;
  };
  const std::vector<double> before = shape();
  if (normalize) normalize_marker_positions();
  purge_removed();
  step.set_changed(shape() != before);
}

void GDimString::set_marker_preset(int32_t preset) {
  Lock lock(mutex_);
  edit_preset_ = preset;
  auto& f = edit_flags_;
  // drag_remove_marker, add_marker, move_markers, toggle_intersections,
  // toggle_segments, move_chains, drag_marker_lengths; -1 keeps.
  static const int table[6][7] = {{1, 1, 1, 1, 1, 0, 0},  {0, 0, 1, 1, 1, 0, 0},  {-1, 0, 0, 1, 1, 0, 0},
                                  {-1, 0, 0, 1, 1, 1, 0}, {-1, 0, 0, 0, 0, 0, 0}, {-1, 0, 0, 0, 0, 0, 1}};
  if (preset < 0 || preset > 5) return;
  for (size_t i = 0; i < 7; ++i)
    if (table[preset][i] >= 0) f[i] = table[preset][i] != 0;
}

void GDimString::set_show_marks(bool show) {
  set_undoable("dimstring:show-marks", mutex_, show_marks_, show, kFollowRedraw);
}

void GDimString::set_initial_marker_length_long(double length) {
  set_undoable("dimstring:initial-marker-length-long", mutex_, initial_marker_length_long_, length, kFollowNone);
}

void GDimString::set_initial_marker_length_short(double length) {
  set_undoable("dimstring:initial-marker-length-short", mutex_, initial_marker_length_short_, length, kFollowNone);
}
