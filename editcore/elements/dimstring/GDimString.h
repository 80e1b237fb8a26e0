#pragma once
// A dimension string: a base line with markers along it and one or more
// chains parallel to it in the plane of the element's reference. Each chain
// is cut into segments between markers; a segment's label shows the plane
// length between its markers ("segments") or the running length from the
// chain's start ("cumulative"). Without a valid reference the user types
// the values, one segment after the other.
//
// Every field is guarded by the element mutex. Operations open their undo
// step before they take the mutex and look up or notify other elements only
// after releasing it. The render worker reads only the snapshot that
// create_render_data copies, segment label snapshots included.
//
// Editing repairs segments and follows the edit presets, which also decide
// which gestures are offered (Interaction_Chain_AddMarker, _MoveMarker,
// _MoveChain and the segment and intersection double taps). Strokes, ticks,
// arrowheads and diamonds make one united polygon set rendered from
// GChainRenderData, with guide lines and toggle crosses. It is stored as the
// "dimension-string" object.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <string>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Styled.h"
#include "editcore/element/GElement_WithDistance.h"
#include "editcore/interaction/DoubleClickPosition.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/interaction/Interaction_EditText.h"

class ClipperDrawData;
struct ElementKind;
class Interaction;
class Interaction_Chain_AddMarker;
class Interaction_Chain_MoveChain;
class Interaction_Chain_MoveMarker;
class Interaction_GChain_DoubleClick_Intersections;
class Interaction_GChain_DoubleClick_Segments;

// A double tap on a chain between two markers; -1 for a side without marker.
struct DoubleClickPosition_Segment : DoubleClickPosition {
  int32_t chain_id = -1;
  int32_t from_marker = -1;
  int32_t to_marker = -1;
  double position = 0;  // on the scale of marker positions
  // Same chain and markers; the position is not compared.
  bool equals(const DoubleClickPosition& other) const override;
};

// A double tap where a marker crosses a chain.
struct DoubleClickPosition_Intersection : DoubleClickPosition {
  int32_t chain_id = -1;
  int32_t marker_id = -1;
  bool equals(const DoubleClickPosition& other) const override;
};

class GDimString : public GElement_Styled, public GElement_WithDistance {
 public:
  enum ChainMode : int32_t { Segments = 0, Cumulative = 1 };

  struct Marker {
    explicit Marker(int32_t marker_id = 0) : id(marker_id) {}
    int32_t id;
    double position = 0;  // 0 at p0, 1 at p1 of the base line
    bool removed = false;
    double length_top = 0;     // beyond the top anchor, in pixel_across units
    double length_bottom = 0;  // beyond the bottom anchor
    int32_t first_chain = 0, last_chain = 0;
    GPoint top_end_plane, bottom_end_plane;
    GPoint top_anchor_plane, bottom_anchor_plane;
    GPoint top_end, bottom_end;  // image
    // As the last render placed them: top and bottom in the plane, then in the image.
    std::array<GPoint, 4> display_ends{};
    std::shared_ptr<Interaction_Chain_MoveMarker> move_interaction;
    std::shared_ptr<Interaction_DragPoint> top_length_interaction;     // point 2 id + 11
    std::shared_ptr<Interaction_DragPoint> bottom_length_interaction;  // point 2 id + 10
  };

  struct Segment {
    // A new label of type length styled after the element's prototype, its
    // edit interaction and its listener.
    Segment(GDimString& element, int32_t segment_id, int32_t from, int32_t to);
    int32_t id;
    int32_t from_marker, to_marker;
    bool retired = false;
    std::shared_ptr<Label_Dimension> label;
    std::shared_ptr<Interaction_EditText> edit_interaction;
    std::shared_ptr<std::function<void(int)>> label_listener;
    GPoint start, end;  // image, on the chain line
  };

  struct Chain {
    int32_t id = 0;
    double distance_to_base = 0;  // image units at the base line's middle; the sign picks the side
    ChainMode mode = Segments;
    std::vector<Segment> segments;
    std::shared_ptr<Interaction_Chain_MoveChain> move_interaction;
    std::array<GPoint, 2> line{};        // image, positions 0 and 1
    std::array<GPoint, 2> line_plane{};  // plane
  };

  struct Intersection {
    int32_t marker_id = 0;
    int32_t chain_id = 0;
    GPoint point, point_plane;
    // 0 no live segment ends there, 1 a segments chain's, 2 a cumulative
    // chain's, 3 the same at the first marker.
    int32_t kind = 0;
    uint8_t not_on_chain = 0;
    uint8_t on_chain = 0;
  };

  // The nearest chain of a point: distance in display millimetres, position
  // in plane units along the chain from its plane start.
  struct ChainHit {
    int32_t chain_id = -1;
    double distance = 0;
    double position = 0;
  };

  class GChainRenderData;

  GDimString();
  ~GDimString() override;

  // The kind as the class tables and the tools' prototypes know it (GDimString_Kind.cpp).
  static ElementKind kind();
  static void register_class();

  // ------------------------------------------------------------ lookups (under the mutex)
  Chain* find_chain(int32_t id);
  const Chain* find_chain(int32_t id) const;
  int chain_index(int32_t id) const;
  Marker* find_marker(int32_t id);
  const Marker* find_marker(int32_t id) const;
  int marker_index(int32_t id) const;
  // The marker must exist.
  bool is_marker_removed(int32_t id) const;
  // Reports a broken order or a missing segment marker; false then.
  bool check_invariants(const std::string& context) const;

  // ------------------------------------------------------------ layout (under the mutex)
  void update_plane_base_line();
  void normalize_marker_positions();
  void update_chain_lines();
  void computeMarkerAndSegmentDisplayPositions();
  void set_marker_length_from_point(Marker& marker, bool top, const GPoint& point);
  void layout_segment_labels();

  // ------------------------------------------------------------ editing operations
  int32_t add_marker(int32_t chain_id, double x);
  void removeMarker(int32_t marker_id);
  void setMarkerPosition(int32_t marker_id, double x);
  void set_marker_position_from_point(int32_t marker_id, const GPoint& point);
  void detach_marker(int32_t marker_id);
  void reinsert_marker(int32_t marker_id, int32_t chain_id, double x);
  void set_chain_to_point(int32_t chain_id, const GPoint& point);
  void toggle_orientation();
  void init_first_chain(bool cumulative);
  void set_base_line(const GPoint& p0, const GPoint& p1);
  int32_t add_chain(bool cumulative);
  void toggle_segment(const std::shared_ptr<DoubleClickPosition_Segment>& position);
  void toggle_intersection(const std::shared_ptr<DoubleClickPosition_Intersection>& position);
  void split_segment_at_marker(Chain& chain, int32_t segment_id, int32_t marker_id);
  void swap_adjacent_markers(int32_t m, int32_t n);
  void recomputeSegmentsAfterRemovingMarker(int32_t marker_id);
  void recomputeSegmentsAfterInsertingMarker(int marker_index, bool revive_only);
  void purge_removed();
  // Ends a marker gesture: the ends onto the outer markers when asked, then
  // the purge, as one merged "dimstring:set-marker-pos" step when they change anything.
  void end_marker_gesture(bool normalize);
  void set_marker_preset(int32_t preset);
  void set_show_marks(bool show);
  void on_label_changed(int ignored);

  // ------------------------------------------------------------ hit measures
  std::optional<ChainHit> hit_chain(const GPoint& point, bool to_segment) const;
  // {chain id, image distance} of the nearest infinite chain line; none without chains.
  std::optional<std::pair<int32_t, double>> nearest_chain_line(const GPoint& point) const;
  double distance_to_marker_line(int32_t marker_id, const GPoint& point) const;
  double distance_to_chain_segments(int32_t chain_id, const GPoint& point) const;
  bool can_remove_marker(int32_t marker_id) const;
  // The image distance of a miss of the marker and double-tap hit tests.
  static constexpr double kMissedDistance = 99999.8984375;
  // Whether a marker of that id exists.
  bool has_marker(int32_t marker_id) const;
  // Where a double tap at q lands on the nearest chain that is not
  // cumulative, and its image distance from that chain's line; no position
  // beside the stretch between p0 and p1 or without such a chain.
  std::pair<std::shared_ptr<DoubleClickPosition_Segment>, double> segment_position_at(const GPoint& q) const;
  // Display millimetres in image units through graphics, else the document's; unchanged without either.
  double display_mm_to_image(const EditCoreGraphics* graphics, double mm) const;

  // ------------------------------------------------------------ state, copied under the mutex
  std::vector<Chain> get_chains() const;
  std::vector<Marker> get_markers() const;
  std::vector<Intersection> get_intersections() const;
  std::vector<Intersection> get_display_intersections() const;
  std::array<GPoint, 2> get_base_line() const;
  std::array<GPoint, 2> get_base_line_plane() const;
  double get_base_length_plane() const;
  GVector get_pixel_along() const;
  GVector get_pixel_across() const;
  bool is_geometry_valid() const;
  bool get_show_marks() const;
  int32_t get_edit_preset() const;
  // drag_remove_marker, add_marker, move_markers, toggle_intersections,
  // toggle_segments, move_chains, drag_marker_lengths.
  std::array<bool, 7> get_edit_flags() const;
  bool get_markers_extend_at_top_side() const;
  double get_marker_length_top() const;
  double get_marker_length_bottom() const;
  // The top and bottom marker lengths of a new chain, in multiples of its
  // line width times the line-width magnification (defaults 15 and 7.5).
  double get_initial_marker_length_long() const;
  double get_initial_marker_length_short() const;
  void set_initial_marker_length_long(double length);
  void set_initial_marker_length_short(double length);
  int32_t get_active_segment() const;
  std::shared_ptr<ClipperDrawData> get_render_cache() const;
  std::shared_ptr<Label_Dimension> get_label_style_prototype() const;
  Interaction_DragPoint& get_base_point_interaction(int i) { return i == 0 ? base_point_0_ : base_point_1_; }
  Interaction_DragPoint& get_offset_handle_interaction() { return offset_handle_interaction_; }

  // ------------------------------------------------------------ GElement
  void setEditCore(ElementHost* host) override;
  // The "dimension-string" object (GDimString_Json.cpp): flag 1 the geometry,
  // 2 the style. A string whose invariants or ids are broken reads as false.
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;
  std::string get_class_name() const override { return "dimension-string"; }
  std::shared_ptr<GElement> new_instance() const override;
  int get_category() const override { return kCategoryMeasurement; }
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_active(bool active) override;
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  bool can_attach_to_reference() const override { return true; }
  void on_reference_changed(int32_t id) override;
  void set_point_ext(int index, int mode, const GPoint& point) override;
  void set_point(int index, const GPoint& point) override { set_point_ext(index, 0, point); }
  GPoint get_point(int index) const override { return get_point_ext(index, 0); }
  GPoint get_point_ext(int index, int mode) const override;
  GPoint get_display_point(int index) const override { return get_display_point_ext(index, 0); }
  GPoint get_display_point_ext(int index, int mode) const override;
  int get_num_points() const override { return 3; }
  void add_snap_elements(SnapElementList& list, int index) override;
  void prepare_line_drag_snapping(SnapElementList& list) override;
  void set_point_drag_state(int index, bool dragged) override;
  bool get_point_drag_state(int index) const override;
  OptionalBoundingBox get_bounding_box() const override;
  ActivationDistance get_activation_distance(int32_t mode, const GPoint& touch) const override;
  int get_num_dimensions() const override;
  std::shared_ptr<Dimension> get_dimension(int index) const override;
  void set_dimension(int index, const std::shared_ptr<Dimension>& dimension) override;
  int get_editable_dimension_index() const override;
  void on_dimension_value_set() override;
  std::shared_ptr<Label> get_label(int index) const override;
  std::shared_ptr<Label_Dimension> get_label_dimension(int index) const override;
  std::vector<std::shared_ptr<Label>> get_labels(LabelType mask, bool include_hidden) const override;
  void request_value_entry(int index) override;
  void activate_label(int index) override;
  bool has_font() const override { return true; }
  MultiValue get_font_magnification_multi() const override;
  bool set_font_base_size(double size) override;
  bool set_font_magnification(double factor) override;
  void update_label_layout() override;
  std::shared_ptr<GElementRenderData> create_render_data() override;
  bool has_changed_since_render() const override;
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  void draw_drag_marker(EditCoreGraphics&, const GPoint&) override {}

  // GElement_WithDistance: the nearest segment or marker line (image units).
  double distance_to(const GPoint& point) const override;

 protected:
  // The stored model as a file reader fills it, unchecked; under the mutex.
  std::vector<Marker>& stored_markers() { return markers_; }
  std::vector<Chain>& stored_chains() { return chains_; }
  std::recursive_mutex& element_mutex() const { return mutex_; }

 private:
  // The style block's hooks.
  bool accepts_style_value(StyleField field, double value) const override;
  // The font getters answer with the label style prototype.
  const GElement* style_font_label_locked() const override;
  void follow_style_color_locked(const ElementColor& color) override;
  friend struct Segment;
  using Lock = std::lock_guard<std::recursive_mutex>;

  // Whether the values are measured: a reference id, a document and a valid
  // reference. Looked up without the mutex; reports a missing reference.
  bool resolve_measuring() const;
  // The four layout steps; measuring as resolve_measuring answered.
  void refresh_locked(bool measuring);
  void compute_locked(bool measuring);
  Marker make_marker(int32_t id);
  std::shared_ptr<Interaction_Chain_MoveChain> make_move_chain(int32_t chain_id);
  // The segment with that id, or null.
  Segment* find_segment(int32_t id);
  const Segment* find_segment(int32_t id) const;
  static bool has_value(const Dimension& d);
  // A scope in which the labels' own undo steps record nothing.
  UndoOp quiet_label_steps();
  void flush_pending();
  // Runs change under the mutex; label events meanwhile are told afterwards.
  template <typename F>
  auto locked(F&& change) -> decltype(change());

  mutable std::recursive_mutex mutex_;
  std::array<GPoint, 2> base_line_{};
  GPoint offset_handle_;
  GPoint offset_handle_plane_;
  std::array<GVector, 2> base_offsets_plane_{};
  std::array<GPoint, 2> base_line_plane_{};
  double base_length_plane_ = 0;
  GVector pixel_along_;
  GVector pixel_across_;
  int32_t next_marker_id_ = 1, next_segment_id_ = 1, next_chain_id_ = 1;
  double end_handle_mm_ = 5.0;
  std::vector<Marker> markers_;
  std::vector<std::shared_ptr<Interaction>> retired_interactions_;
  bool show_marks_ = true;
  PlaneTransform transform_;
  std::vector<Chain> chains_;
  std::vector<Intersection> intersections_;
  // Buffers compute_locked fills again at every call (under the mutex), kept
  // so that a pointer move allocates nothing: markers by id, each live
  // marker's crossing of each chain (plane and image), markers a chain's
  // segments touch.
  struct RefreshScratch {
    std::vector<int> index_of;
    std::vector<GPoint> crossing_plane, crossing_image;
    std::vector<char> touched;
  };
  RefreshScratch scratch_;
  int32_t active_segment_ = -1;
  bool markers_extend_at_top_side_ = true;
  double size_factor_ = 1.0;
  double marker_length_top_ = 20, marker_length_bottom_ = 20;
  double initial_marker_length_long_ = 15.0, initial_marker_length_short_ = 7.5;
  double chain_spacing_ = 12.5;
  double origin_mark_size_ = 3.0;
  double tick_size_ = 3.0;
  double intersection_mark_size_ = 4.0;
  bool geometry_valid_ = false;
  std::shared_ptr<ClipperDrawData> render_cache_;
  std::array<GPoint, 3> display_base_line_{};
  std::vector<Intersection> display_intersections_;
  std::shared_ptr<Label_Dimension> label_style_prototype_;
  Interaction_DragPoint base_point_0_;
  Interaction_DragPoint base_point_1_;
  Interaction_DragPoint offset_handle_interaction_;
  int32_t edit_preset_ = 4;
  std::array<bool, 7> edit_flags_{};
  std::shared_ptr<Interaction_Chain_AddMarker> add_marker_interaction_;
  std::shared_ptr<Interaction_GChain_DoubleClick_Intersections> toggle_intersection_interaction_;
  std::shared_ptr<Interaction_GChain_DoubleClick_Segments> toggle_segment_interaction_;
  int32_t snapshot_counter_ = 0;
  // Label events that arrived while an operation held the mutex (GUI thread only).
  int busy_ = 0;
  bool label_event_pending_ = false;
};

template <typename F>
inline auto GDimString::locked(F&& change) -> decltype(change()) {
  struct Busy {
    GDimString& e;
    explicit Busy(GDimString& s) : e(s) { ++e.busy_; }
    ~Busy() { --e.busy_; }
  };
  // Label texts follow their values inside; their own steps would close
  // (and snapshot the document) while the mutex is held.
  UndoOp quiet = quiet_label_steps();
  std::unique_lock<std::recursive_mutex> lock(mutex_);
  Busy busy(*this);
  if constexpr (std::is_void_v<decltype(change())>) {
    change();
    lock.unlock();
    if (busy_ == 1) flush_pending();
  } else {
    auto result = change();
    lock.unlock();
    if (busy_ == 1) flush_pending();
    return result;
  }
}
