#pragma once
// The free-hand element: strokes of cubic Bezier segments fitted to the
// pointer paths of the drawing tool, each with its own colour, widths and
// dash pattern. It measures nothing. On the active element single strokes
// can be selected; style changes, moving and deleting then apply to the
// selected strokes only. The selection lives in memory only.
//
// The element's points are the flattened points of all strokes, one after
// the other in stroke order. Setters open their undo step before they take
// the element mutex; the render worker reads a copy of the strokes taken
// under it, and drawing holds it.
//
// DXF drawings get one open polyline per stroke in the plane of the only
// reference. Strokes render as dashes and outline ring from
// GFreehandRenderData, after a quick pass without them.
// Interaction_GFreehandToggleStrokeSelection and
// Interaction_GFreehandMoveRotate work on the strokes; Interaction_NewFreehand
// draws runs of strokes ended by a tap, the release delay, Escape or another
// tool.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_WithDistance.h"
#include "editcore/elements/freehand/Interaction_GFreehandMoveRotate.h"
#include "editcore/elements/freehand/Interaction_GFreehandToggleStrokeSelection.h"
#include "editcore/geometry/CubicBezier.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction_ActivateAlongPolygon.h"
#include "editcore/style/ElementColor.h"
#include "editcore/style/LinePattern.h"

class ClipperDrawData;
struct ElementKind;

class GFreehand : public GElement, public GElement_WithDistance {
 public:
  // One stroke. A copy carries a toggle interaction of its own in the same state.
  struct Stroke {
    Stroke();
    Stroke(const Stroke& other);
    Stroke& operator=(const Stroke& other);
    Stroke(Stroke&&) noexcept = default;
    Stroke& operator=(Stroke&&) noexcept = default;

    BezierPath segments;          // the fitted curve, image coordinates
    std::vector<GPoint> polyline; // the segments flattened; moved together with them
    ElementColor color = ElementColor::from_index(0);
    double line_width = 4.0;      // image units
    double outline_width = 1.0;   // the contrast ring around the stroke, image units
    LinePattern line_pattern;
    bool selected = false;
    // The stroke's click target; held by pointer so that its address stays
    // while the stroke list grows.
    std::unique_ptr<Interaction_GFreehandToggleStrokeSelection> toggle_interaction;
    // The pairs of element point numbers of the stroke's click segments.
    std::vector<std::pair<int32_t, int32_t>> click_pairs;
  };
  class GFreehandRenderData;
  // A stroke colour recorded by the last render, for the polygon part it colours.
  struct RenderedColor {
    int part;
    ElementColor color;
  };

  GFreehand();
  ~GFreehand() override;

  // How the editing core's tables know the kind: its class, tool default and tool.
  static ElementKind kind();

  // ------------------------------------------------------------ strokes
  // Appends a stroke of these segments, flattened at the element's tolerance,
  // not selected, in the style of the document's free-hand default (the
  // element's own current style without one).
  void add_stroke(const BezierPath& segments);
  // Rebuilds every click area from the strokes' points.
  void update_click_areas();
  // Copies of the strokes.
  std::vector<Stroke> get_strokes() const;
  int get_num_strokes() const;
  // The first click on a stroke enters selection mode with only that
  // stroke selected; later clicks add or remove single strokes.
  void toggle_stroke_selection(int index);
  // In selection mode with at least one stroke not selected.
  bool has_selected_strokes() const;
  // Removes the selected strokes; no undo step of its own.
  void delete_selected_strokes();
  bool no_stroke_selected() const;
  // 0 off, 1 single-stroke selection.
  uint32_t get_selection_mode() const;
  // Every stroke (all) or the selected ones moved by t, widths scaled with
  // it; the drawn polygons follow. Takes no lock and opens no step.
  void transform_strokes(const AffineTransform& t, bool all);
  // The move-rotate gesture's move: the selected strokes under the mutex.
  void move_selected_strokes(const AffineTransform& t);
  double get_flatten_tolerance() const { return flatten_tolerance_; }

  // ------------------------------------------------------------ style
  // "freehand:line-width", "freehand:outline-width", "freehand:line-pattern":
  // the selected strokes, every stroke when apply_to_all or none is selected,
  // and the element's current style.
  void set_line_width(bool apply_to_all, double width);
  void set_outline_width(bool apply_to_all, double width);
  void set_line_pattern(const LinePattern& pattern, bool apply_to_all);
  // The pattern every selected stroke shares; false when none is selected or they differ.
  bool get_common_line_pattern(LinePattern& out) const;
  // The selected strokes, in order (copies).
  std::vector<Stroke> selected_strokes() const;
  // Whether fewer than two strokes are selected or they share the value.
  bool selected_share_line_width() const;
  bool selected_share_outline_width() const;
  bool selected_share_line_pattern() const;
  // The element's current style (only its style fields count).
  Stroke get_stroke_style_prototype() const;
  // The style object of one stroke in the annotation file.
  static nlohmann::json write_stroke_style(const Stroke& stroke);
  static void read_stroke_style(Stroke& stroke, JsonParser& parser, CoreVersion version);

  // ------------------------------------------------------------ render results
  std::shared_ptr<ClipperDrawData> get_draw_data() const;
  std::vector<RenderedColor> get_rendered_colors() const;

  // ------------------------------------------------------------ GElement
  void setEditCore(ElementHost* host) override;
  std::string get_class_name() const override { return "freehand"; }
  std::shared_ptr<GElement> new_instance() const override;
  int get_category() const override { return kCategoryAnnotation; }
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  // Every stroke selected while active, none while not; selection mode off.
  void set_active(bool active) override;
  // The base's flag; in selection mode only while a stroke is selected.
  bool has_selection() const override;
  uint8_t get_lockable_flags() const override { return kLockGeometry; }
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  // The Delete key: the selected strokes as step "delete-element", when the
  // element is in selection mode with a stroke not selected.
  bool delete_selection() override;
  bool can_attach_to_reference() const override { return true; }
  void set_point(int, const GPoint&) override {}
  // Point n of the strokes' points; (0, 0) for a number out of range.
  GPoint get_point(int index) const override;
  int get_num_points() const override;
  void set_point_drag_state(int, bool) override {}
  bool get_point_drag_state(int) const override { return false; }
  // The strokes' segment end points.
  OptionalBoundingBox get_bounding_box() const override;
  // The first selected stroke's, else the first stroke's, else the current style's.
  ElementColor get_color() const override;
  // "freehand:color": the selected strokes and the current style.
  void set_color(const ElementColor& color) override;
  bool has_line_width() const override { return false; }
  // The generic slot changes no stroke.
  using GElement::set_line_width;
  double get_line_width() const override;
  void set_line_width_magnification(double) override {}
  double get_outline_width() const override;
  void set_outline_width(double width) override { set_outline_width(true, width); }
  // Also keeps the change counter where drawing, on another thread, reads it.
  void needs_redraw() override;
  std::shared_ptr<GElementRenderData> create_render_data() override;
  // quick: the default pattern and no outlines.
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool quick) override;
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;
  // Each stroke as an open polyline in the plane of the document's only
  // reference, when that one is valid; nothing otherwise.
  void write_dxf(DxfSink& sink, double tolerance) const override;

  // ------------------------------------------------------------ GElement_WithDistance
  // The least distance from the strokes' flattened points; the largest double without any.
  double distance_to(const GPoint& point) const override;

 private:
  // The style a new stroke takes: the document's free-hand default's, else the element's own.
  Stroke new_stroke_style() const;
  // Under the mutex.
  const Stroke* first_style_stroke_locked() const;
  void update_click_areas_locked();
  // The stroke's click pairs, its first point being element point base.
  static void set_click_pairs_locked(Stroke& s, int32_t base);
  void add_stroke_locked(const BezierPath& segments, const Stroke& style);
  // A width or pattern for the selected strokes (all of them when none is
  // selected or apply_to_all) and the current style, as undo step step.
  template <typename T>
  void set_stroke_value(const char* step, bool apply_to_all, T Stroke::*field, const T& value);

  mutable std::recursive_mutex mutex_;
  Stroke stroke_style_prototype_;
  std::vector<Stroke> strokes_;
  double flatten_tolerance_ = 0.1;
  uint32_t selection_mode_ = 0;
  Interaction_ActivateAlongPolygon activate_interaction_;
  Interaction_GFreehandMoveRotate move_rotate_interaction_;
  std::vector<RenderedColor> rendered_colors_;
  std::shared_ptr<ClipperDrawData> draw_data_;
  // The change counter as of the last needs_redraw, guarded by the mutex.
  int32_t drawn_change_counter_ = 0;
  // Toggles of removed strokes, kept until the next interaction list so that
  // nothing the editor still holds is freed under it.
  std::vector<std::unique_ptr<Interaction_GFreehandToggleStrokeSelection>> retired_toggles_;
};
