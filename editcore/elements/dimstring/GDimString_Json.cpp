// GDimString: its "dimension-string" object in the annotation file, which
// the tools' prototypes use as well (style only).

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/enums/EnumNames_Elements.h"
#include "base/json/JsonParser.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/elements/dimstring/Interaction_Chain_MoveChain.h"
#include "editcore/elements/dimstring/Interaction_Chain_MoveMarker.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/labels/Label_Dimension.h"

namespace {

// Marker ids name the points 2 id + 10 and 2 id + 11, which must stay
// above the base line's and the handle's and within 32 bits.
constexpr int64_t kMaxMarkerId = (int64_t{std::numeric_limits<int32_t>::max()} - 11) / 2;
// Chain and segment ids: the next free id is one more.
constexpr int64_t kMaxChainOrSegmentId = int64_t{std::numeric_limits<int32_t>::max()} - 1;

// A stored marker length that is not a usable number.
double usable_marker_length(double v) { return std::isnan(v) || v > 1e10 || v < -1e10 ? 20 : v; }

// Reads an id in 64 bits, so that one beyond 32 bits is seen and not cut.
int32_t read_dimstring_id(JsonParser& parser, const char* name, int64_t min, int64_t max, bool& usable) {
  int64_t id = 0;
  if (!parser.read_int64(id, name, true) || id < min || id > max) {
    usable = false;
    return 0;
  }
  return static_cast<int32_t>(id);
}

}  // namespace

nlohmann::json GDimString::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  nlohmann::json j = GElement::writeJson(version_info, flags);
  Lock lock(mutex_);
  j["class"] = "dimension-string";
  if (flags & 1) {
    j["base-line"] = nlohmann::json::array({GPoint::writeJson(base_line_[0]), GPoint::writeJson(base_line_[1])});
    if (!markers_extend_at_top_side_) j["markers-extend-at-top-side"] = false;
    j["marker-length-top"] = marker_length_top_;
    j["marker-length-bottom"] = marker_length_bottom_;
    nlohmann::json markers = nlohmann::json::array();
    for (const Marker& m : markers_)
      markers.push_back({{"id", m.id}, {"distance", m.position}, {"length-top", m.length_top},
                         {"length-bottom", m.length_bottom}});
    j["markers"] = std::move(markers);
    nlohmann::json chains = nlohmann::json::array();
    for (const Chain& c : chains_) {
      nlohmann::json o = nlohmann::json::object();
      o["id"] = c.id;
      if (c.mode != Segments) o["mode"] = enum_to_string(enum_names::dim_string_mode(), c.mode);
      if (c.distance_to_base != 0) o["distance-to-base"] = c.distance_to_base;
      nlohmann::json segments = nlohmann::json::array();
      // A retired segment is kept only for a gesture to revive; it may name
      // a marker that is gone, and read back it would be live again.
      for (const Segment& s : c.segments)
        if (!s.retired)
          segments.push_back({{"id", s.id},
                              {"from-marker", s.from_marker},
                              {"to-marker", s.to_marker},
                              {"label", s.label->writeJson(version_info, flags)}});
      o["segments"] = std::move(segments);
      chains.push_back(std::move(o));
    }
    j["chains"] = std::move(chains);
  }
  if (flags & 2) {
    nlohmann::json style = nlohmann::json::object();
    style["color"] = color_.writeJson();
    style["line-width"] = line_width_;
    if (line_width_magnification_ != 1) style["line-width-magnification"] = line_width_magnification_;
    style["outline-width"] = outline_width_;
    j["style"] = std::move(style);
    j["label-style-prototype"] = label_style_prototype_->writeJson(version_info, flags);
  }
  j["config-initial-marker-length-long"] = initial_marker_length_long_;
  j["config-initial-marker-length-short"] = initial_marker_length_short_;
  return j;
}

bool GDimString::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  UndoOp quiet = quiet_label_steps();
  GElement::readJson(parser, version, flags);
  const bool geometry = (flags & 1) != 0;
  // Ids that would take over other points, overflow or repeat.
  bool ids_usable = true;
  {
    Lock lock(mutex_);
    ++busy_;
    if (geometry) {
      if (JsonParserScopePtr array = parser.enter_array_min_size("chains", 1)) {
        chains_.clear();
        const int n = static_cast<int>(parser.current_node().size());
        for (int i = 0; i < n; ++i) {
          JsonParserScopePtr object = parser.enter_element(i);
          if (!object) continue;
          Chain c;
          c.id = read_dimstring_id(parser, "id", 1, kMaxChainOrSegmentId, ids_usable);
          parser.read_double(c.distance_to_base, "distance-to-base", false, 0.0);
          parser.read_enum(c.mode, "mode", false, std::optional<ChainMode>(Segments), enum_names::dim_string_mode());
          c.move_interaction = make_move_chain(c.id);
          // A chain without segments is written as an empty array.
          if (JsonParserScopePtr segments = parser.enter_array("segments")) {
            const int m = static_cast<int>(parser.current_node().size());
            for (int k = 0; k < m; ++k) {
              JsonParserScopePtr entry = parser.enter_element(k);
              if (!entry) continue;
              const int32_t id = read_dimstring_id(parser, "id", 1, kMaxChainOrSegmentId, ids_usable);
              // Any 32-bit number: one that names no marker breaks the invariants.
              const int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
              const int32_t from = read_dimstring_id(parser, "from-marker", lo, hi, ids_usable);
              const int32_t to = read_dimstring_id(parser, "to-marker", lo, hi, ids_usable);
              Segment s(*this, id, from, to);
              if (JsonParserScopePtr label = parser.enter("label")) {
                s.label->readJson(parser, version, flags);
                s.label->set_id(id);
              }
              s.label->set_active(false);
              if (next_segment_id_ < id + 1) next_segment_id_ = id + 1;
              c.segments.push_back(std::move(s));
            }
          }
          if (next_chain_id_ < c.id + 1) next_chain_id_ = c.id + 1;
          chains_.push_back(std::move(c));
        }
      }
      if (JsonParserScopePtr array = parser.enter_array_min_size("markers", 2)) {
        // Undo and redo read into the live element: the list is replaced,
        // as the chains are.
        markers_.clear();
        const int32_t first_chain = chains_.empty() ? 0 : chains_.front().id;
        const int n = static_cast<int>(parser.current_node().size());
        for (int i = 0; i < n; ++i) {
          JsonParserScopePtr object = parser.enter_element(i);
          if (!object) continue;
          const int32_t id = read_dimstring_id(parser, "id", 1, kMaxMarkerId, ids_usable);
          Marker m = make_marker(id);
          parser.read_double(m.position, "distance", true);
          parser.read_double(m.length_top, "length-top", true);
          parser.read_double(m.length_bottom, "length-bottom", true);
          m.first_chain = m.last_chain = first_chain;
          if (next_marker_id_ < id + 1) next_marker_id_ = id + 1;
          markers_.push_back(std::move(m));
        }
      }
      if (JsonParserScopePtr array = parser.enter_array_of_size("base-line", 2)) {
        for (int i = 0; i < 2; ++i) {
          JsonParserScopePtr point = parser.enter_element(i);
          GPoint p(0, 0);
          if (point && parser.read_raw(parser.current_node(), p)) base_line_[static_cast<size_t>(i)] = p;
        }
      }
      parser.read_bool(markers_extend_at_top_side_, "markers-extend-at-top-side", false, true);
      parser.read_double(marker_length_top_, "marker-length-top");
      parser.read_double(marker_length_bottom_, "marker-length-bottom");
      marker_length_top_ = usable_marker_length(marker_length_top_);
      marker_length_bottom_ = usable_marker_length(marker_length_bottom_);
      // Lookups take the first of equal ids.
      std::set<int32_t> markers, chains, segments;
      for (const Marker& m : markers_) ids_usable = markers.insert(m.id).second && ids_usable;
      for (const Chain& c : chains_) {
        ids_usable = chains.insert(c.id).second && ids_usable;
        for (const Segment& s : c.segments) ids_usable = segments.insert(s.id).second && ids_usable;
      }
    }
    if (JsonParserScopePtr style = parser.enter_optional("style")) {
      if (parser.has_member("color")) {
        ElementColor c = color_;
        if (JsonParserScopePtr color = parser.enter("color")) c.readJson(parser, version);
        // As set_color takes it, without a step of its own under the lock.
        color_ = c;
        for (auto& chain : chains_)
          for (auto& s : chain.segments) s.label->follow_element_color(c);
        label_style_prototype_->follow_element_color(c);
      }
      parser.read_double(line_width_, "line-width");
      parser.read_double(line_width_magnification_, "line-width-magnification");
      // A stored outline width wins over the derived one; the reader's caller draws it.
      (void)derive_outline_width_locked();
      parser.read_double(outline_width_, "outline-width");
    }
    if (JsonParserScopePtr prototype = parser.enter_optional("label-style-prototype"))
      label_style_prototype_->readJson(parser, version, flags);
    parser.read_double(initial_marker_length_long_, "config-initial-marker-length-long");
    parser.read_double(initial_marker_length_short_, "config-initial-marker-length-short");
    --busy_;
  }
  if (!geometry) return true;
  bool valid;
  {
    Lock lock(mutex_);
    valid = check_invariants("readJson") && ids_usable;
  }
  if (!valid) {
    crash_log_data("GDimString read invalid", parser.current_node().dump());
    return false;
  }
  if (get_edit_core() && get_reference_id() != 0) {
    const PlaneTransform t = get_reference_transform();
    Lock lock(mutex_);
    transform_ = t;
  }
  const bool measuring = resolve_measuring();
  locked([&] { refresh_locked(measuring); });
  needs_redraw();
  return true;
}
