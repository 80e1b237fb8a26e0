#pragma once
// A contour of corners: every corner is a circle (radius 0: a sharp corner)
// with a turning direction, and the contour runs along the common tangents
// of consecutive circles and around each circle between its tangent points.
// The geometry lives in the reference's plane (millimetres with a scale
// reference); a copy of the reference's transform maps it into the image.
// Each corner owns three labels: the side that leaves it, its radius and
// its turning angle. A reinforcing bar (sub-class rebar) measures its legs
// to the outer faces of the bar.
//
// Setters open their undo step before they take the element mutex; the
// corner labels' own steps are kept quiet, the element's step records them.
//
// Sides are measured in four modes, with edge, radius and angle labels inside
// or outside the arcs. Geometry, reinforcing-bar rules, JSON and editing
// (GRoundedPolyline_Edit.cpp: moving, turning, corner drags, adding, removing
// and cutting corners, offsetting, rectangle and bar layouts) have files of
// their own. The band is offset from the sampled centre line on the render
// workers (GRoundedPolylineRenderData) and written to DXF as lines and arcs.
// The tools are Interaction_NewRoundedPolyline_Rectangle and _Rebar; handles
// and modes are the Interaction_RoundedPolyline_* classes,
// Interaction_DragCorner and the corner-orientation toggle.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Styled.h"
#include "editcore/elements/polyline/Interaction_ToggleRoundedPolylineCornerOrientation.h"
#include "editcore/elements/polyline/RebarGeometry.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/PlaneTransform.h"
#include "editcore/interaction/Interaction_ActivateAlongPolygon.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/interaction/Interaction_EditText.h"
#include "editcore/style/ElementColor.h"

class ClipperDrawData;
class GRoundedPolylineRenderData;
class DimensionFormat;
struct ElementKind;
class Interaction_RoundedPolyline_AddPoint;
class Interaction_RoundedPolyline_DeletePoint;
class Interaction_RoundedPolyline_OpenContour;
class Interaction_RoundedPolyline_Rotate;
class Label_Dimension;

class GRoundedPolyline : public GElement_Styled {
 public:
  enum SubClass : int32_t { SubClass_Normal = 0, SubClass_Rebar = 1, SubClass_ImplicitRefRect = 2 };
  enum SideLengthMode : int32_t { Side_Tangent = 0, Side_TangentRadii = 1, Side_Miter = 2, Side_Rebar = 3 };
  enum EdgeLabelPosition : int32_t { Edge_None = 0, Edge_OutsideAlong = 1 };
  enum CornerLabelPosition : int32_t {
    Corner_None = 0,
    Corner_Inside = 1,
    Corner_OutsideAlong = 2,
    Corner_OutsideOrthogonal = 3
  };

  class Interaction_DragCorner;

  // One corner; a value in the element's vector, moved but never shared.
  struct Corner {
    // Takes its number from the element; with labels, three more numbers.
    Corner(GRoundedPolyline* element, bool create_labels);
    Corner(Corner&&) noexcept;
    Corner& operator=(Corner&&) noexcept;
    ~Corner();

    // The two directions (radians) from the centres to the tangent points
    // of the side from this corner to next.
    std::pair<double, double> tangent_angles_to(const Corner& next) const;
    // Signed arc angle: positive 0 … 2π for a right turn, negative for a left one.
    double sweep_angle() const;
    // The tangent point on this circle of a tangent through the outside plane point p.
    GPoint tangent_point_from(const GPoint& p, bool flag) const;
    // Anchor and alignment of a radius or angle label at a position.
    void place_corner_label(Label_Dimension& label, int32_t position, const GRoundedPolyline& element) const;

    uint32_t id = 0;
    GPoint center{0, 0};  // plane
    double radius = 0;    // plane; 0: sharp
    bool right_turn = true;
    GPoint arrival_point{0, 0};
    GPoint departure_point{0, 0};
    double arrival_angle = -1;
    double departure_angle = -1;
    GVector bisector{0, 0};
    std::shared_ptr<Label_Dimension> edge_label, radius_label, angle_label;
    std::shared_ptr<Interaction_EditText> edge_label_editor, radius_label_editor, angle_label_editor;
    int32_t edge_label_position = Edge_OutsideAlong;
    int32_t radius_label_position = Corner_Inside;
    int32_t angle_label_position = Corner_OutsideAlong;
    std::shared_ptr<Interaction_DragPoint> move_interaction;
    std::shared_ptr<Interaction_DragCorner> drag_corner_interaction;
    // Held by pointer: interactions cannot move, corners must.
    std::unique_ptr<Interaction_ToggleRoundedPolylineCornerOrientation> toggle_interaction;
  };

  // What a new corner is made of (plane).
  struct CornerShape {
    GPoint center;
    double radius = 0;
    bool right_turn = true;
  };

  GRoundedPolyline();
  ~GRoundedPolyline() override;

  // How the editing core's tables know the kind: its class only (no prototype, no tool yet).
  static ElementKind kind();

  // ------------------------------------------------------------ model
  // Appends corners and closes or opens the contour, then recomputes
  // everything, as undo step "rounded-polyline:add-corners".
  void add_corners(const std::vector<CornerShape>& shapes, bool closed);
  // "rounded-polyline:side-length-mode"; values outside the table measure 0.
  void set_side_length_mode(int32_t mode);
  // "rounded-polyline:sub-class"; an element that stops being a bar loses
  // its property "bar-diameter" and takes the default diameter.
  void set_subclass(int32_t subclass);
  // The bar diameter (plane millimetres) the geometry uses and its property
  // "bar-diameter", "rounded-polyline:bar-diameter"; the element becomes a bar.
  void set_bar_diameter(double diameter);
  // Element-wide label positions copied into new corners, "rounded-polyline:label-positions".
  void set_label_positions(int32_t edge, int32_t radius, int32_t angle);
  // Hands out the next point and label number.
  uint32_t take_point_id();

  // Index of the corner with that id, or -1.
  int corner_index(uint32_t id) const;
  // Image position of the corner's arc midpoint.
  GPoint corner_handle_point(int index) const;
  // Tangent points, angles and bisector of corner i and its neighbours' touching fields, then values.
  void update_corner_geometry(int index);
  // Values of side i's edge label and corner i's radius and angle labels, then their places.
  void update_corner_values(int index);
  // Positions, visibility and layout of corner i's labels.
  void update_corner_labels(int index);
  // Image box of every corner arc, and the centroid of the centres.
  void update_bounding_box();
  // Side i's length (plane) in the element's side length mode.
  double side_length(int index) const;
  // End of side k's miter measure at corner k (start: the side leaving k).
  GPoint miter_side_end(int k, bool start) const;
  double miter_side_length(int index) const;
  // End of a rebar leg at corner k: on the outer faces of the bar.
  GPoint rebar_side_end(int k, bool start) const;
  double rebar_side_length(int index) const;
  // (id, distance) of the corner whose handle point is nearest to the image point; (0, 0) without corners.
  std::pair<uint32_t, double> nearest_corner(double x, double y) const;
  // (id of its first corner, distance) of the side nearest to the image point; (0, large) without sides.
  std::pair<uint32_t, double> nearest_side(double x, double y) const;
  // A tap's image distance over the reach of the corner and side modes (4
  // display millimetres, through graphics): at most 1 within reach.
  static double tap_distance(double image_distance, const EditCoreGraphics* graphics);
  // (valid, plane point) where the straight sides around corner i meet.
  std::pair<bool, GPoint> corner_vertex(int index) const;
  // Unit plane direction in which corner i's radius handle moves.
  GVector radius_handle_direction(int index) const;
  static GPoint rotate_point_about(const GPoint& point, const GPoint& center, double angle);
  // The two tangent directions (radians) of the side from circle 0 to circle 1.
  static std::pair<double, double> tangent_angles(bool right0, bool right1, double x0, double y0, double r0,
                                                  double x1, double y1, double r1);

  // Sub-class rebar: a reinforcing bar.
  bool is_rebar() const;
  // Width (image units) the contour is drawn with; a rebar at its true thickness.
  double display_line_width() const;
  // Gives the three prototypes this format; new corner labels take it from them.
  void apply_dimension_format(const DimensionFormat& format);
  // A closed contour over a valid reference.
  bool closed_state() const;
  // As closed_state; the distance is not looked at.
  bool can_expand_by(double distance) const;
  // Whether the first corner's edge label is shown.
  bool edge_labels_shown() const;
  // Shows or hides every edge label, "rectangle:show-edge-lengths"; a
  // change only when a label's hidden state changed.
  void show_edge_lengths(bool show);
  // The element-wide edge position when every corner has it, else 2 (mixed).
  int32_t common_edge_label_position() const;
  // The element-wide radius or angle position when every corner has it, else 4 (mixed).
  int32_t common_radius_label_position() const;
  int32_t common_angle_label_position() const;
  // The legs and bends of the bar.
  RebarGeometry get_rebar_geometry() const;
  // Rings around the first four image centres, shown while the contour cannot be drawn.
  std::shared_ptr<ClipperDrawData> add_degenerate_markers(EditCoreGraphics& graphics,
                                                          const std::vector<GPoint>& image_centers) const;
  // The same rings for a line width and an outline width (image units), as a render worker builds them.
  static std::shared_ptr<ClipperDrawData> degenerate_markers(EditCoreGraphics& graphics,
                                                             const std::vector<GPoint>& image_centers,
                                                             double line_width, double outline_width);
  // The centre line of a snapshot in image coordinates: every arc sampled
  // every 3 degrees, then its side. False when a point is no finite number.
  static bool sample_center_line(const GRoundedPolylineRenderData& data, std::vector<GPoint>& points);

  // ------------------------------------------------------------ editing (GRoundedPolyline_Edit.cpp)
  // Opens or closes the contour, "set-closed"; the corners stay where they are.
  void set_closed(bool closed);
  // Reverses the turn of the corner with that point number, "toggle-corner-orientation".
  void toggle_corner_orientation(uint32_t id);
  // Offsets a closed contour by distance (plane units, outward when
  // positive), "expand"; radii that would become negative turn sharp.
  // 0 records nothing.
  void expand(double distance);
  // Cuts the side that starts at the corner with that point number, "open-contour".
  void open_contour(uint32_t id);
  // Removes the corner with that point number, "remove-corner"; refused
  // below three corners.
  void remove_corner(uint32_t id);
  // Inserts a corner after the corner id at an image point, inside the
  // caller's step; new_id gets its point number. Its drag, or empty for an
  // unknown id.
  std::shared_ptr<Interaction_DragPoint> add_corner(uint32_t id, const GPoint& image_point, uint32_t& new_id);
  // Lays the contour out as the sharp rectangle with the diagonal q0-q1
  // (image points), inside the caller's step; the point number of the
  // corner at q1.
  uint32_t make_rectangle(const GPoint& q0, const GPoint& q1);
  // Lays the element out as the bent bar of geometry, centred on an image
  // point (use_point) or from its first corner, "rounded-polyline:set-rebar-geometry".
  // A geometry without a leg of finite non-zero length, or with a value
  // that is no finite number, is refused: false, and nothing changes.
  bool set_rebar_geometry(const RebarGeometry& geometry, const GPoint& image_point, bool use_point);
  // Puts the arc midpoint of the corner id at an image point; its turn
  // follows the side of its neighbours the point lies on.
  void drag_corner_to(uint32_t id, const GPoint& image_point);
  // Turns every corner about a plane point by angle (radians, counter-clockwise in the plane).
  void rotate_about(const GPoint& pivot, double angle);
  // Alpha of the band, "rounded-polyline:opacity".
  void set_opacity(uint8_t opacity);
  uint8_t get_opacity() const;
  // Element-wide label positions, passed on to every corner,
  // "rounded-polyline:edge-label", ":radius-label", ":angle-label".
  void set_edge_label(int32_t position);
  void set_radius_label(int32_t position);
  void set_angle_label(int32_t position);
  // What the element's handles do: 0 move corner, 1 corner radius, 2 delete
  // corner, 3 add corner, 4 open the contour. No undo step.
  void set_edit_mode(int32_t mode);
  int32_t get_edit_mode() const;
  // Point numbers of the move and rotate handles.
  uint32_t get_move_point_id() const { return move_point_id_; }
  uint32_t get_rotate_point_id() const { return rotate_point_id_; }
  Interaction_DragPoint& get_move_interaction() { return move_interaction_; }
  Interaction_RoundedPolyline_Rotate& get_rotate_interaction() { return *rotate_interaction_; }
  Interaction_RoundedPolyline_AddPoint& get_add_point_interaction() { return *add_point_interaction_; }
  Interaction_RoundedPolyline_DeletePoint& get_delete_point_interaction() { return *delete_point_interaction_; }
  Interaction_RoundedPolyline_OpenContour& get_open_contour_interaction() { return *open_contour_interaction_; }

  // ------------------------------------------------------------ drawing (GRoundedPolyline_Render.cpp)
  // The drawing built by the last render taken back; empty before.
  std::shared_ptr<ClipperDrawData> get_rendered_outline() const;
  // Whether that drawing is the band (false: the degenerate markers).
  bool rendered_outline_valid() const;

  // ------------------------------------------------------------ state
  // The number of corners.
  size_t corner_count() const;
  // Corner i, read on the GUI thread, which alone changes the corners.
  const Corner& corner(int index) const { return corners_.at(static_cast<size_t>(index)); }
  // The last corner joins the first.
  bool is_closed() const;
  int32_t get_subclass() const;
  int32_t get_side_length_mode() const;
  // Plane millimetres.
  double get_bar_diameter() const;
  // Radians in the image: where the rotate handle sits from the box centre.
  double get_rotation_angle() const;
  // Mean of the corner centres (plane).
  GPoint get_centroid() const;
  // The element-wide label positions that new corners take.
  int32_t get_edge_label_position() const;
  int32_t get_radius_label_position() const;
  int32_t get_angle_label_position() const;
  // The copy of the reference's plane transform the image points come from.
  const PlaneTransform& get_cached_reference_transform() const { return reference_transform_; }
  // Style templates of the corner labels; never shown.
  std::shared_ptr<Label_Dimension> get_side_label_prototype() const { return side_label_prototype_; }
  std::shared_ptr<Label_Dimension> get_radius_label_prototype() const { return radius_label_prototype_; }
  std::shared_ptr<Label_Dimension> get_angle_label_prototype() const { return angle_label_prototype_; }
  // Set once render results were taken; get_display_point answers (0, 0) before.
  void set_has_render_results(bool has) { has_render_results_ = has; }
  // The image points of the corner centres as last rendered.
  std::vector<GPoint> get_rendered_centers() const;

  // ------------------------------------------------------------ GElement
  void setEditCore(ElementHost* host) override;
  std::string get_class_name() const override { return "rounded-polyline"; }
  std::shared_ptr<GElement> new_instance() const override;
  int get_category() const override { return kCategoryMeasurement; }
  // With flag 1 the corners too. Never takes the source's document.
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_active(bool active) override;
  uint8_t get_lockable_flags() const override { return 3; }
  // Without a reference the plane is the image: the corners follow the
  // transform. With one, the reference's change moves the element.
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  bool can_attach_to_reference() const override { return true; }
  void on_reference_changed(int32_t id) override;
  // (0, 0) for an unknown number or an element without corners.
  GPoint get_point(int index) const override;
  // The move handle moves the contour, the rotate handle turns it, a corner's number drags that corner.
  void set_point(int index, const GPoint& point) override;
  // The whole contour moves as its move handle moves it, also when attached.
  void move_by_image_offset(const GVector& offset) override;
  GPoint get_display_point(int index) const override;
  int get_num_points() const override { return 6; }
  void add_snap_elements(SnapElementList& list, int index) override;
  void set_point_drag_state(int index, bool dragged) override;
  bool get_point_drag_state(int index) const override;
  OptionalBoundingBox get_bounding_box() const override;
  int get_num_dimensions() const override { return 2; }
  std::shared_ptr<Dimension> get_dimension(int index) const override;
  void set_dimension(int index, const std::shared_ptr<Dimension>& dimension) override;
  int get_editable_dimension_index() const override { return -99999; }
  void on_dimension_value_set() override {}
  std::shared_ptr<Label> get_label(int index) const override;
  std::shared_ptr<Label_Dimension> get_label_dimension(int index) const override;
  std::vector<std::shared_ptr<Label>> get_labels(LabelType mask, bool include_hidden) const override;
  void replace_label(const std::shared_ptr<Label>&) override {}
  void request_value_entry(int index) override;
  void activate_label(int index) override;
  bool has_font() const override { return true; }
  // The side label prototype's size.
  double get_font_size() const override;
  void update_label_layout() override;
  bool has_changed_since_render() const override;
  std::shared_ptr<GElementRenderData> create_render_data() override;
  // The band (or the degenerate markers) and the labels; reads only the snapshot.
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool quick) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;
  // The band, its contrast ring, the guide lines of a dragged corner and the labels.
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  // Every arc (also of radius 0) and straight side, in plane units.
  void write_dxf(DxfSink& sink, double tolerance) const override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

 private:
  // The style block's hooks.
  void follow_style_color_locked(const ElementColor& color) override;
  std::vector<GElement*> style_font_labels_locked() const override;
  // The font getters answer with the first corner's edge label, without corners the side label prototype, which new corners copy.
  const GElement* style_font_label_locked() const override;
  // What an element read from a file without a bar diameter has (plane millimetres).
  static constexpr double kDefaultBarDiameter = 24;
  // The diameter the geometry uses, without its property; whether it changed.
  bool set_bar_diameter_field(double diameter);
  // A passive op that keeps the labels' own steps quiet.
  UndoOp quiet_label_steps();
  // The document's mutex, held while corners come and go: a frame draws
  // their interactions under it. Empty without a document.
  std::unique_lock<std::recursive_mutex> lock_document() const;
  // The document's mutex, then this element's, as one lock for the setters
  // that add or remove corners.
  struct CornerListLock {
    GRoundedPolyline& owner;
    std::unique_lock<std::recursive_mutex> document;
    void lock();
    void unlock();
  };
  bool side_exists(int index) const;
  // The first or last corner of an open contour: its sides end at its centre.
  bool is_open_end(int k) const;
  int prev_index(int index) const;
  int next_index(int index) const;
  GPoint to_image(const GPoint& plane) const { return reference_transform_.plane_to_image(plane); }
  void refresh_reference_transform() const;
  // The corner labels with automatic text colour take the element's colour.
  void labels_follow_color();
  void recompute_all();
  void make_corner_labels(Corner& corner);
  // Corners (numbered afresh), contour and measuring mode of source; the
  // corner labels take its labels' style bits of label_flags.
  void copy_geometry_from(const GRoundedPolyline& source, uint32_t label_flags);
  // Moves every corner centre by d (plane); the tangent points follow.
  void translate_plane(const GVector& d);
  // The plane point of an image point through the cached transform.
  GPoint to_plane(const GPoint& image) const { return reference_transform_.image_to_plane(image); }
  // The element-wide position of a label kind and every corner's copy of it.
  bool set_label_kind_position(const char* step, int32_t Corner::*field, int32_t& element_field, int32_t position);

  mutable std::recursive_mutex mutex_;
  double rotation_angle_ = 0;
  int32_t subclass_ = SubClass_Normal;
  uint32_t next_point_id_ = 0;
  std::vector<Corner> corners_;
  bool closed_ = true;
  int32_t edge_label_position_ = Edge_OutsideAlong;
  int32_t radius_label_position_ = Corner_Inside;
  int32_t angle_label_position_ = Corner_OutsideAlong;
  std::shared_ptr<Label_Dimension> side_label_prototype_, radius_label_prototype_, angle_label_prototype_;
  double bar_diameter_ = kDefaultBarDiameter;
  mutable PlaneTransform reference_transform_;
  mutable bool reference_transform_cached_ = false;
  BoundingBox bounding_box_;
  GPoint centroid_{0, 0};
  uint8_t overall_opacity_ = 255;
  uint32_t move_point_id_ = 0;
  Interaction_DragPoint move_interaction_;
  Interaction_ActivateAlongPolygon activate_interaction_;
  uint32_t rotate_point_id_ = 1;
  std::unique_ptr<Interaction_RoundedPolyline_Rotate> rotate_interaction_;
  std::unique_ptr<Interaction_RoundedPolyline_AddPoint> add_point_interaction_;
  std::unique_ptr<Interaction_RoundedPolyline_DeletePoint> delete_point_interaction_;
  std::unique_ptr<Interaction_RoundedPolyline_OpenContour> open_contour_interaction_;
  uint8_t point_drag_state_ = 0;
  int32_t edit_mode_ = 0;
  int32_t side_length_mode_ = Side_TangentRadii;
  bool has_render_results_ = false;
  std::vector<GPoint> rendered_centers_;
  std::shared_ptr<ClipperDrawData> rendered_outline_;
  bool rendered_outline_flag_ = false;
};
