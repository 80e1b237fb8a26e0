#pragma once
// A framed box on the image with one line per counted group: the template's
// tag values that only counters carry and the named counter groups, each as
// "name: count", sorted by name, with the group's mark in front. The lines
// are rebuilt whenever a counter changes, an element comes or goes or a
// counted element's properties change. The box keeps its bottom-right
// corner (the anchor) where it was put, so it grows up and to the left.
//
// Fields are written on the GUI thread under the list's mutex; the render
// worker reads only the snapshot taken under it, the GL thread draws under it.
//
// The box is measured with the font manager. Interaction_NewResultsList is its
// tool, and EditCore::add_results_list_in_corner places one.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/core/EventDispatcher.h"
#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Styled.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction_ActivateAlongPolygon.h"
#include "editcore/interaction/Interaction_DragRectangle.h"
#include "editcore/style/ElementColor.h"

class ClipperDrawData;
class EditCore;
struct ElementKind;
struct TextStyle;

class GResultsList : public GElement_Styled {
 public:
  // One line of the list. Copies share the listeners once more and refer to
  // the same element; destroying the last copy drops the listeners.
  struct Row {
    std::string name;                       // the text before ": "
    std::string value;                      // the count, in decimal
    std::weak_ptr<GElement> symbol_element; // the counter whose mark is drawn before the line
    std::shared_ptr<EventDispatcher<void()>::Listener> change_subscription;
    std::vector<std::shared_ptr<EventDispatcher<void(const MetaProperty&)>::Listener>> property_subscriptions;
  };

  // First part of row i's mark is kFirstMarkPart + 3i.
  static constexpr int32_t kFirstMarkPart = 5;

  GResultsList();
  ~GResultsList() override;

  // How the editing core's tables know the kind: its class, its default and its tool.
  static ElementKind kind();

  // ------------------------------------------------------------ rows
  // Rebuilds the rows from the document; nothing without an EditCore.
  void fill_shown_values();
  // Appends the row of one template tag value when only tag counters carry it.
  void add_line_for_tag_value_if_nonambiguous_type(const std::string& id, const std::string& display_name);
  // count_in_group of the first counter whose tag property value is id; 0 for none.
  int count_for_tag_value(const std::string& id);
  // The rows' order: ASCII letters folded to small ones, bytes from 0x80 up
  // before every ASCII byte, a prefix before its extensions.
  static bool row_name_less(const Row& a, const Row& b);
  // name + ": " + value.
  static std::string row_text(const Row& row);
  // A copy of the rows.
  std::vector<Row> get_rows() const;

  // ------------------------------------------------------------ layout
  // The extent of the line texts (image units), the mark column included;
  // empty without a font manager.
  BoundingBox measure_text_block();
  // (box width + 2 outline + line width, box height + 2 outline + line width).
  GPoint outer_size() const;
  // Puts the outer box's bottom-right corner at (x, y).
  void set_anchor(const GPoint& anchor);
  GPoint get_anchor() const;
  // The box relative to the position.
  BoundingBox get_box() const;
  // From the position to the first text line's origin.
  GPoint get_text_offset() const;
  double get_line_height() const;

  // ------------------------------------------------------------ style
  // Step "results-list:background-color"; sets the explicit background.
  bool set_background_color(const ElementColor& color);
  // Step "results-list:auto-background-color"; the stored colour stays.
  bool set_auto_background_color();
  // The explicit background, or the contrast colour of the list colour.
  ElementColor get_background_color() const;
  bool has_explicit_background_color() const;
  // Step "results-list:show-symbols".
  bool set_show_symbols(bool show);
  bool get_show_symbols() const;
  // The polygons of the last taken render; empty before.
  std::shared_ptr<ClipperDrawData> get_draw_data() const;
  Interaction_DragRectangle& get_drag_interaction() { return drag_interaction_; }
  Interaction_ActivateAlongPolygon& get_activate_interaction() { return activate_interaction_; }

  // ------------------------------------------------------------ GElement
  // Null detaches: the subscriptions go and both interactions forget the core.
  void setEditCore(ElementHost* host) override;
  std::string get_class_name() const override { return "results-list"; }
  std::shared_ptr<GElement> new_instance() const override;
  int get_category() const override { return kCategoryAnnotation; }
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_active(bool active) override;
  // Moves the centre; the box stays axis-parallel and keeps its size.
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  bool is_reference() const override { return false; }
  bool can_attach_to_reference() const override { return false; }
  // Moves the centre, whatever index; the anchor follows.
  void set_point(int index, const GPoint& point) override;
  GPoint get_point(int index) const override;
  GPoint get_display_point(int index) const override;
  int get_num_points() const override { return 1; }
  // A results list offers nothing to snap to.
  void add_snap_elements(SnapElementList& list, int index) override;
  void set_point_drag_state(int index, bool dragged) override;
  bool get_point_drag_state(int index) const override;
  OptionalBoundingBox get_bounding_box() const override;
  // Hides the whole list.
  void hide_value_labels() override;
  bool has_font() const override { return true; }
  // Step "results-list:font-base-size".
  bool set_font_base_size(double size) override;
  // Step "results-list:font-magnification".
  bool set_font_magnification(double factor) override;
  // Rebuilds the rows, measures them and places the box.
  void update_label_layout() override;
  std::shared_ptr<GElementRenderData> create_render_data() override;
  bool has_changed_since_render() const override;
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

 private:
  EditCore* editcore() const;
  // The list's text style for measuring: size and outline width, default colours.
  TextStyle text_style() const;
  // Under the mutex: the position from the anchor and the current box.
  void place_from_anchor();
  // A property listener and a change listener of this list.
  std::shared_ptr<EventDispatcher<void(const MetaProperty&)>::Listener> make_property_listener();
  std::shared_ptr<EventDispatcher<void()>::Listener> make_change_listener();

  mutable std::recursive_mutex mutex_;
  std::string tag_property_key_;
  std::vector<Row> rows_;
  BoundingBox box_;
  GPoint text_offset_{0, 0};
  double line_height_ = 0;
  GPoint position_{0, 0};
  GPoint anchor_{0, 0};
  bool show_symbols_ = true;
  ElementColor background_color_ = ElementColor::from_index(0);
  bool explicit_background_ = false;
  std::shared_ptr<ClipperDrawData> draw_data_;
  GPoint drawn_position_{0, 0};
  Interaction_DragRectangle drag_interaction_;
  Interaction_ActivateAlongPolygon activate_interaction_;
  bool drag_state_ = false;
  int32_t snapshot_counter_ = 0;
  std::shared_ptr<EventDispatcher<void(std::shared_ptr<GElement>)>::Listener> counter_subscription_;
  std::shared_ptr<EventDispatcher<void(std::shared_ptr<GElement>)>::Listener> added_subscription_;
  std::shared_ptr<EventDispatcher<void(std::shared_ptr<GElement>)>::Listener> removed_subscription_;
};
