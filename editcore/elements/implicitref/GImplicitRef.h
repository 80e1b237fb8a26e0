#pragma once
// The reference that takes its scale from the picture itself: a photo's
// resolution, a camera's calibration or a canvas's unit distance give the
// real length s of one image unit, and the element measures through the
// uniform scale by s. It has no points, labels or interactions; its overlay
// is a scale bar in the lower right of the view.
//
// The scale bar shows a rounded length, in exports too unless switched off
// there; GImplicitRefRenderData is its snapshot. EditCore_ImplicitRef.cpp in
// this folder finds, adds, removes and updates it in the document.

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/geometry/PlaneTransform.h"

struct ElementKind;

class GImplicitRef : public GElement, public GElement_Reference {
 public:
  // The kind as the class tables, the tools' prototypes and the tool
  // starters know it (GImplicitRef_Kind.cpp).
  static ElementKind kind();
  // Not valid until a background gives a scale; show_in_export from the
  // drawing-tools preferences.
  GImplicitRef();
  ~GImplicitRef() override;

  // Takes the scale (millimetres per image unit) from the document's
  // background and tells the document that this reference changed. Without
  // a document or a background the previous transform stays.
  void update_from_image();
  // Whether the scale bar is also drawn into exported and rendered images,
  // as undo step "gimplicitref:show-in-export" (never merged).
  void set_show_in_export(bool show);
  bool get_show_in_export() const { return show_in_export_; }
  // The scale the last update took (millimetres per image unit); NaN before.
  double get_scale() const { return scale_; }

  // The nearest of 1, 2, 2.5, 5, 7.5 and 10 times a power of ten; decimals,
  // when given, receives the decimals that number needs. 0, negative and
  // non-finite values come back as they are with decimals untouched.
  static double round_scale_value(double value, int* decimals);

  // GElement_Reference: valid while the scale is finite and above 0.
  bool is_valid() const override;
  DimensionValue measure_length(const GPoint& p, const GPoint& q) const override;
  DimensionValue measure_angle(const GPoint& p, const GPoint& q, const GPoint& r) const override;
  DimensionValue measure_area(const std::vector<GPoint>& polygon) const override;
  GPoint image_to_plane(double x, double y) const override;
  GPoint plane_to_image(double x, double y) const override;
  const PlaneTransform& get_plane_transform() const override;

  // GElement
  // "implicit-ref".
  std::string get_class_name() const override;
  // Stores the document, then takes the scale from its background.
  void setEditCore(ElementHost* host) override;
  std::shared_ptr<GElement> new_instance() const override;
  // 3: a reference.
  int get_category() const override;
  // From another implicit reference only the colour and line-width bits.
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  // An image rotation or flip leaves the scale alone.
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  bool is_reference() const override;
  bool can_attach_to_reference() const override;
  int get_num_points() const override;
  void update_label_layout() override;
  std::shared_ptr<GElementRenderData> create_render_data() override;
  bool has_changed_since_render() const override;
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  // The scale bar: never in the magnifier pass (flag 2), outside the editor
  // view (flag 8) only with show_in_export, never while the scale is unusable.
  void draw_overlay(EditCoreGraphics& graphics, uint64_t flags) override;
  void draw_drag_marker(EditCoreGraphics& graphics, const GPoint& point) override;
  // The common keys, "class" "implicit-ref" and "show-in-exported-image" when false.
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  // The common keys and "show-in-exported-image", then update_from_image.
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

 private:
  mutable std::recursive_mutex mutex_;
  PlaneTransform plane_transform_;
  bool show_in_export_ = true;
  double scale_;
};
