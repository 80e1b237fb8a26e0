#pragma once
// A counting mark: a small symbol with a number inside. Counters of one
// identity form a group within their EditCore, numbered without gaps from the
// group's start value in the order they were numbered; colour, shape, draw
// mode and the two magnifications are the group's, line width and font base
// size each counter's own.
//
// Group operations visit the other members only while this counter is in its
// EditCore's element list; a counter that is merely bound (a dialog's
// template) reads its group but changes only itself. Every operation opens
// its undo step before it takes the mutex, holds the mutex only around its
// own fields, and visits other members, dispatches events and asks for
// redraws without it. The render worker reads only the snapshot.
//
// Seven shapes. The group helpers are
// collect_counters_with_identity, collect_counter_tags and
// rename_counter_group. Interaction_NewCounter places one snapped counter per
// press, numbered and styled like its group; the image's first counter brings a
// results list.

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Styled.h"
#include "editcore/elements/counter/CounterTag.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/style/ElementColor.h"

class ClipperDrawData;
class EditCore;
struct ElementKind;

class GCounter : public GElement_Styled {
 public:
  enum Shape : int32_t {
    kCircle = 0,
    kSquare = 1,
    kTriangleUp = 2,
    kTriangleDown = 3,
    kDot = 4,
    kPentagon = 5,
    kStar5 = 6,
  };
  enum IdType : int32_t { kIdUndefined = 0, kIdTag = 1, kIdName = 2 };
  enum DrawMode : int32_t { kModeOutline = 0, kModeFilledBkgColor = 1 };
  // copy_settings_from flags: joining a group takes its look; the prototype's
  // settings; the dialog's template counter (the prototype's and properties).
  static constexpr uint32_t kGroupLookFlags = 14;
  static constexpr uint32_t kPrototypeFlags = 1790;
  static constexpr uint32_t kTemplateFlags = 5886;
  // First part of the counter's own mark in its draw data.
  static constexpr int32_t kOwnBasePart = 1;

  GCounter();
  ~GCounter() override;

  // How the editing core's tables know the kind: its class, its default and its tool.
  static ElementKind kind();

  // ------------------------------------------------------------ identity
  // The identity; a tag text still empty is computed first.
  CounterTag get_counter_tag();
  // Recomputes the tag text from the identity and the bundle's templates;
  // nothing without an EditCore.
  void update_tag();
  // The listed counters of this counter's group in element order; this
  // counter included when asked (also when it is not listed).
  std::vector<std::shared_ptr<GCounter>> get_group_members(bool include_self);
  // Whether this counter's identity is t's (the tag text is not looked at).
  bool has_identity(const CounterTag& t) const;
  // The key of the template's tag property taken when bound; "" before.
  std::string get_tag_property_key() const;

  // ------------------------------------------------------------ numbering
  int32_t get_number() const;
  // Stores n; tells the EditCore's element-changed listeners when bound.
  void set_number(int32_t n);
  // Numbers a counter just added in its group, taking the group's start value.
  void on_added();
  // The group's next number with this counter's own start value.
  void take_next_number();
  // Lowers the numbers above this counter's by one (listed members only).
  void close_number_gap();
  // The number of members the group's numbers span: highest − start + 1, at
  // least 1; 1 without an EditCore.
  int32_t count_in_group();
  int32_t get_start_value() const;
  // Shifts the group's numbers with its new start value, as step "gcounter-start-value".
  void set_start_value(int32_t v);

  // ------------------------------------------------------------ groups
  // Moves into the group of t, numbered last there with its start value and
  // look, as step "gcounter-change-id"; a tag identity also sets the
  // template tag property.
  void change_id(const CounterTag& t);
  // Makes the identity the typed name without renumbering or restyling (no step).
  void set_group_name(const std::string& name);

  // ------------------------------------------------------------ style
  int32_t get_shape() const;
  // Group-wide, step "counter:shape".
  void set_shape(int32_t shape);
  int32_t get_mode() const;
  // Group-wide, step "counter:mode".
  void set_mode(int32_t mode);
  // The draw modes a shape offers: {0, 1}, {0} for the dot, none for an unknown shape.
  static std::set<int32_t> allowed_draw_modes(int32_t shape);
  // A counter bound to core, styled like its prototype and the image, not
  // added: the new-counter dialog's template.
  static std::shared_ptr<GCounter> create_for_dialog(EditCore* core);

  // ------------------------------------------------------------ rendering
  // Builds a mark of shape centred on (cx, cy) into parts base, base + 1
  // (contrast border outline_width wide) and base + 2 (inside). A mark whose
  // numbers are not finite or leave the polygon range gets empty parts.
  static void render_symbol(std::shared_ptr<ClipperDrawData>& target, int32_t base, int32_t shape,
                            double outline_width, double cx, double cy, float size, float line_width);
  // The same with this counter's shape and outline width.
  void render_symbol(std::shared_ptr<ClipperDrawData>& target, int32_t base, double cx, double cy, float size,
                     float line_width) const;
  // Colours and draws a mark built by render_symbol in this counter's colours.
  void draw_symbol(std::shared_ptr<ClipperDrawData>& target, int32_t base, bool with_background) const;
  // The parts of the last taken render; empty before.
  std::shared_ptr<ClipperDrawData> get_draw_data() const;
  // The EditCore behind the host, or null.
  EditCore* editcore() const;

  // ------------------------------------------------------------ GElement
  void setEditCore(ElementHost* host) override;
  std::string get_class_name() const override { return "counter"; }
  std::shared_ptr<GElement> new_instance() const override;
  // Numbers the pasted counter in its group.
  void on_pasted() override;
  int get_category() const override { return kCategoryMarker; }
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_active(bool active) override;
  // Closes the number gap while the counter is still listed.
  void on_removing() override;
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  bool is_reference() const override { return false; }
  bool can_attach_to_reference() const override { return false; }
  void set_point(int index, const GPoint& point) override;
  GPoint get_point(int index) const override;
  GPoint get_display_point(int index) const override;
  int get_num_points() const override { return 1; }
  void add_snap_elements(SnapElementList& list, int index) override;
  void set_point_drag_state(int index, bool dragged) override;
  bool get_point_drag_state(int index) const override;
  // The 30 × 30 box around the position, whatever the mark's size.
  OptionalBoundingBox get_bounding_box() const override;
  ActivationDistance get_activation_distance(int32_t mode, const GPoint& touch) const override;
  // Group-wide, step "counter:color".
  void set_color(const ElementColor& color) override;
  // This counter only, step "counter:line-width".
  void set_line_width(double width) override;
  // Group-wide, step "counter:line-width-magnification".
  void set_line_width_magnification(double factor) override;
  bool has_font() const override { return true; }
  // This counter only, step "counter:font-base-size".
  bool set_font_base_size(double size) override;
  // Group-wide, step "counter:font-magnification".
  bool set_font_magnification(double factor) override;
  // A counter has no labels.
  void update_label_layout() override {}
  std::shared_ptr<GElementRenderData> create_render_data() override;
  bool has_changed_since_render() const override;
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  // Setting the template tag property moves the counter into that tag's
  // group, within the same step "element:set-property".
  void set_property(const MetaProperty& p) override;
  // Removing the template tag property of a tag counter moves it into the
  // generic group, within the same step "element:remove-property".
  void remove_property(const std::string& id) override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

 private:
  // Group-wide setters: opens step_name, stores value with store() on this
  // counter and, when it changed and the counter is listed, on every member;
  // after() runs per changed member without any mutex held.
  template <typename Store, typename After>
  bool set_group_wide(const char* step_name, Store&& store, After&& after);
  // The listed members that a group operation may change: the other members
  // when this counter is listed, none otherwise.
  std::vector<std::shared_ptr<GCounter>> members_to_change();
  // Tells the EditCore's element-changed listeners about this counter.
  void tell_changed();
  // change_id without the tag property; returns whether the identity changed.
  bool move_to_group(const CounterTag& t);
  // Numbers this counter after the others of its group; take_start: first
  // take the start value of the group's first other member.
  void number_in_group(bool take_start);
  // number_in_group with the other members already collected.
  void number_after(const std::vector<std::shared_ptr<GCounter>>& others, bool take_start);
  // The other listed members of the group, and whether this counter is listed.
  std::vector<std::shared_ptr<GCounter>> other_members(bool* listed);

  mutable std::recursive_mutex mutex_;
  std::string tag_property_key_;
  int32_t number_ = 1;
  int32_t shape_ = kCircle;
  CounterTag counter_tag_;
  int32_t start_value_ = 1;
  GPoint position_{0, 0};
  int32_t draw_mode_ = kModeFilledBkgColor;
  std::shared_ptr<ClipperDrawData> draw_data_;
  GPoint display_position_{0, 0};
  Interaction_DragPoint drag_interaction_;
  bool drag_state_ = false;
  int32_t snapshot_counter_ = 0;
};
