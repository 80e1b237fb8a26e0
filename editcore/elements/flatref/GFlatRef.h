#pragma once
// The flat reference: a bar between two image points whose real length the
// user enters. The square built on the bar maps onto a square of that side
// in the measuring plane, so the reference is a similarity; the elements
// attached to it measure through that plane. The bar is split into
// subdivisions drawn in two colours, with a label at each subdivision point
// and the length label at its end.
//
// This folder holds the element (subdivision labels above, below or
// alternating, bar, blocks, border ring and drag cross, its JSON), its snapshot
// GFlatRefRenderData, the tool Interaction_NewFlatRef,
// Interaction_SelectFlatRef, and PlaneGrid, the grid of a reference plane.

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/PlaneTransform.h"
#include "editcore/interaction/Interaction_ActivateAlongPolygon.h"
#include "editcore/interaction/Interaction_DragLine.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/interaction/Interaction_EditText.h"
#include "editcore/elements/flatref/Interaction_SelectFlatRef.h"
#include "editcore/style/ElementColor.h"

class ClipperDrawData;
struct ElementKind;
class Label_Dimension;

enum class FlatRefSubdivisionMode : int { FixedNumber = 0, FixedLength = 1, AutoNumberRounded = 2 };
enum class FlatRefBarWidthMode : int { FixedWidth = 0, RelativeWidth = 1 };
enum class FlatRefLabelMode : int { None = 0, OnlyEnd = 1, All = 2, Every2nd = 3 };
enum class FlatRefLabelPlacement : int { Above = 0, Below = 1, AlternatingEndAbove = 2, AlternatingEndBelow = 3 };

class GFlatRef : public GElement, public GElement_Reference {
 public:
  // The kind as the class tables, the tools' prototypes and the tool
  // starters know it (GFlatRef_Kind.cpp).
  static ElementKind kind();
  // Subdivision counts outside (0, kMaxSubdivisions] are never kept: the
  // count makes one label each, so a huge one would exhaust memory.
  static constexpr double kDefaultSubdivisions = 5;
  static constexpr double kMaxSubdivisions = 100;
  // Ends this close (image units) or closer give no reference.
  static constexpr double kMinLength = static_cast<double>(0.1f);

  GFlatRef();
  ~GFlatRef() override;

  // ------------------------------------------------------------ setters (undo steps, merged per element)
  // "flatref:subdiv-fixedNumber"; n is clamped (see kMaxSubdivisions); nothing when unchanged.
  void set_subdiv_fixed_number(double n);
  // "flatref:subdiv-labelmode".
  void set_subdiv_labelmode(FlatRefLabelMode mode);
  // "flatref:subdiv-label-placement".
  void set_subdiv_label_placement(FlatRefLabelPlacement placement);
  // "flatref:2nd-color": a chosen second bar colour.
  void set_secondary_color(const ElementColor& c);
  // "flatref:auto-2nd-color": the contrast colour of the main colour again.
  void set_auto_secondary_color();
  // "flatref:border-color": a chosen border colour (alpha 0: no border).
  void set_border_color(const ElementColor& c);
  // "flatref:auto-border-color".
  void set_auto_border_color();

  // ------------------------------------------------------------ geometry
  // Rebuilds the plane transform and tells the document that attached elements measure again.
  void update_plane_transform();
  // One label per started subdivision, showing its distance from point 0.
  void update_subdivision_labels();
  // The main label told of a change (Label event codes; 4 for a plain change).
  void on_label_changed(int flags);

  // ------------------------------------------------------------ state
  double get_num_subdivisions() const { return n_subdiv_; }
  FlatRefSubdivisionMode get_subdivision_mode() const { return subdivision_mode_; }
  FlatRefLabelMode get_label_mode() const { return label_mode_; }
  FlatRefLabelPlacement get_label_placement() const { return label_placement_; }
  bool is_flipped() const { return flipped_; }
  const ElementColor& get_secondary_color() const { return secondary_color_; }
  bool has_secondary_color() const { return has_secondary_color_; }
  const ElementColor& get_border_color() const { return border_color_; }
  bool has_border_color() const { return has_border_color_; }
  // Bar width in image units, as the last layout set it.
  double get_bar_width() const { return bar_width_; }
  const std::shared_ptr<Label_Dimension>& get_main_label() const { return label_; }
  const std::vector<std::shared_ptr<Label_Dimension>>& get_subdivision_labels() const { return subdivision_labels_; }
  bool are_labels_suppressed() const { return labels_suppressed_; }
  Interaction_DragPoint& get_drag_point(int index) { return index == 0 ? drag_point0_ : drag_point1_; }
  Interaction_DragLine& get_drag_line() { return drag_line_; }
  Interaction_ActivateAlongPolygon& get_activation() { return activate_; }
  Interaction_SelectFlatRef& get_select() { return select_; }
  // The bar's polygons of the last taken render results, or empty.
  std::shared_ptr<ClipperDrawData> get_bar_draw_data() const;

  // ------------------------------------------------------------ GElement_Reference
  bool is_valid() const override;
  DimensionValue measure_length(const GPoint& p, const GPoint& q) const override;
  DimensionValue measure_angle(const GPoint& p, const GPoint& q, const GPoint& r) const override;
  DimensionValue measure_area(const std::vector<GPoint>& polygon) const override;
  GPoint image_to_plane(double x, double y) const override;
  GPoint plane_to_image(double x, double y) const override;
  const PlaneTransform& get_plane_transform() const override { return plane_transform_; }
  // The grid of whole subdivisions over the plane, in the main colour.
  void draw_grid(EditCoreGraphics& graphics, uint64_t flags) override;

  // ------------------------------------------------------------ GElement
  void setEditCore(ElementHost* host) override;
  std::string get_class_name() const override { return "flatref"; }
  std::shared_ptr<GElement> new_instance() const override;
  // 3: a reference.
  int get_category() const override { return kCategoryReference; }
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_active(bool active) override;
  // Moves both ends; a mirroring transform flips the plane's second axis.
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  bool is_reference() const override { return true; }
  bool can_attach_to_reference() const override { return false; }
  void set_point(int index, const GPoint& point) override;
  GPoint get_point(int index) const override;
  GPoint get_display_point(int index) const override;
  int get_num_points() const override { return 2; }
  // The image axes through the other end.
  void add_snap_elements(SnapElementList& list, int index) override;
  void set_point_drag_state(int index, bool dragged) override;
  bool get_point_drag_state(int index) const override;
  OptionalBoundingBox get_bounding_box() const override;
  int get_num_dimensions() const override { return 1; }
  std::shared_ptr<Dimension> get_dimension(int index) const override;
  void set_dimension(int index, const std::shared_ptr<Dimension>& dimension) override;
  // 0; -99999 (none) while the bar is itself attached to a reference.
  int get_editable_dimension_index() const override;
  std::shared_ptr<Label> get_label(int index) const override;
  std::shared_ptr<Label_Dimension> get_label_dimension(int index) const override;
  // The main label when its type holds every bit of mask.
  std::vector<std::shared_ptr<Label>> get_labels(LabelType mask, bool include_hidden) const override;
  void hide_value_labels() override { labels_suppressed_ = true; }
  void replace_label(const std::shared_ptr<Label>& label) override;
  // Opens the value entry for the length.
  void request_value_entry(int index) override;
  ElementColor get_color() const override { return color_; }
  // "flatref:color".
  void set_color(const ElementColor& c) override;
  double get_outline_width() const override { return outline_width_; }
  void set_outline_width(double width) override;
  bool has_font() const override { return true; }
  double get_font_size() const override;
  double get_font_base_size() const override;
  double get_font_magnification() const override;
  bool set_font_base_size(double size) override;
  // "flatref:font-magnification", on every label.
  bool set_font_magnification(double factor) override;
  void update_label_layout() override;
  std::shared_ptr<GElementRenderData> create_render_data() override;
  bool has_changed_since_render() const override;
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  MagnifierDirection get_magnifier_direction(int index) const override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

  // A subdivision count as it may be kept: the default for one that is not a
  // finite number above 0, at most kMaxSubdivisions.
  static double clamp_subdivisions(double n);

 private:
  void init_label();
  GPoint& point_ref(int index) { return index == 0 ? a_ : b_; }

  mutable std::mutex mutex_;
  GPoint a_{0, 0};
  GPoint b_{0, 0};
  PlaneTransform plane_transform_;
  bool flipped_ = false;
  double n_subdiv_ = kDefaultSubdivisions;
  FlatRefSubdivisionMode subdivision_mode_ = FlatRefSubdivisionMode::FixedNumber;
  ElementColor color_ = ElementColor::from_index(0);
  ElementColor secondary_color_ = ElementColor::from_index(0);
  bool has_secondary_color_ = false;
  ElementColor border_color_ = ElementColor::from_index(0);
  bool has_border_color_ = false;
  double outline_width_ = 1;
  FlatRefBarWidthMode bar_width_mode_ = FlatRefBarWidthMode::RelativeWidth;
  double fixed_bar_width_ = 0;
  double relative_bar_width_ = static_cast<double>(0.03f);
  FlatRefLabelMode label_mode_ = FlatRefLabelMode::All;
  FlatRefLabelPlacement label_placement_ = FlatRefLabelPlacement::Above;
  double bar_width_ = 4;
  std::shared_ptr<ClipperDrawData> bar_draw_data_;
  std::array<GPoint, 2> display_points_{};
  std::shared_ptr<Label_Dimension> label_;
  Interaction_EditText edit_text_;
  Interaction_SelectFlatRef select_;
  std::shared_ptr<std::function<void(int)>> label_event_listener_;
  std::shared_ptr<std::function<void()>> label_change_listener_;
  std::vector<std::shared_ptr<Label_Dimension>> subdivision_labels_;
  bool labels_suppressed_ = false;
  Interaction_DragPoint drag_point0_;
  Interaction_DragPoint drag_point1_;
  Interaction_DragLine drag_line_;
  Interaction_ActivateAlongPolygon activate_;
  std::array<uint8_t, 2> drag_states_{};
};

// Names of the stored enumerations.
const std::map<int, std::string>& flatref_label_mode_names();
const std::map<int, std::string>& flatref_label_placement_names();
