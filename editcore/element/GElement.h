#pragma once
// The base of every annotation element and of every label: identity,
// reference, visibility, locks, preset name, typed properties, activity,
// change counters, listener lists and the owning document, and the virtual
// operations through which the editing core, the user interface, the
// document reader and writer and the render workers treat all elements
// alike. Elements live in shared ownership.
//
// The concrete classes add a mutex as their first member and lock it in
// their own operations; the base takes no lock but the one its undoable
// setter is handed.
//
// Also in this folder: GElement_Styled, the style block (colour, line width,
// magnification, outline) with the undoable setters most classes share,
// which locks the class's mutex it is handed; the render snapshot base, the
// reference, circle and distance interfaces, meta properties and the tag
// property descriptions
// (MetaPropertySpec with its text, enumeration and integer kinds), the
// fill-colour mixin, ElementHost (what an element sees of its document) and
// EditCoreUIControl (the call-backs to the user interface). The element kinds
// as the tables know them (ElementKind, element_kinds, defined in
// editcore/elements/), ElementClassTable that the annotation reader creates
// elements through, and ToolStarterMakers for the creating tools.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/core/EventDispatcher.h"
#include "base/core/VNResult.h"
#include "editcore/fileformat/AuxiliaryFile.h"
#include "editcore/fileformat/CoreVersion.h"
#include "editcore/undo/UndoOp.h"
#include "editcore/element/ActivationDistance.h"
#include "editcore/element/GElementRenderData.h"
#include "editcore/element/LabelDisplayMode.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/element/MultiValue.h"
#include "editcore/element/OptionalBoundingBox.h"
#include "editcore/element/PointFilterResult.h"
#include "editcore/element/TriState.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/PlaneTransform.h"
#include "editcore/graphics/MagnifierTarget.h"
#include "editcore/style/ElementColor.h"
#include "editcore/units/LabelType.h"

struct AffineTransform;
class AutoTextureManager;
class Dimension;
class DxfSink;
class EditCoreGraphics;
class ElementHost;
class FileVersionInfo;
class JsonParser;
class Label;
class Label_Dimension;
class MetaPropertySpec;
class SnapElementList;
class InteractionEntry;

class GElement : public std::enable_shared_from_this<GElement>, public MagnifierTarget {
 public:
  // Bits of the flags of writeJson and readJson.
  static constexpr uint32_t kJsonIdentity = 1;  // "id", "referenceID", "locks"
  static constexpr uint32_t kJsonActive = 4;    // "active"
  // What the last render pass computed, never read back (a text box's "height").
  static constexpr uint32_t kJsonLayoutResults = 8;
  // Lock bits.
  static constexpr uint8_t kLockGeometry = 1;
  static constexpr uint8_t kLockValue = 2;
  // The first file-format version, which stores older keys.
  static constexpr CoreVersion kFirstFormatVersion = 1;
  // The categories get_category answers.
  static constexpr int kCategoryAnnotation = 0;   // no measured value shown
  static constexpr int kCategoryMeasurement = 1;  // a length or area
  static constexpr int kCategoryMarker = 2;       // an angle, counter, point or perspective
  static constexpr int kCategoryReference = 3;
  // The class codes get_kind_code answers.
  static constexpr int kKindCodeOther = 0;
  static constexpr int kKindCodeMeasure = 1;
  static constexpr int kKindCodeArea = 2;
  static constexpr int kKindCodeText = 3;

  GElement();
  GElement(const GElement&) = delete;
  GElement& operator=(const GElement&) = delete;
  virtual ~GElement();

  // ------------------------------------------------------------ virtual operations
  // Stores the owning document (null: none); classes pass it on to their labels.
  virtual void setEditCore(ElementHost* host);
  // Always true; no class overrides it.
  virtual bool reserved_query_3() const;
  // kKindCodeOther; the measure, the area and the text their own codes.
  virtual int get_kind_code() const;
  // The class name under which the annotation file stores the element
  // ("measure", "flatref"); empty in the base. Snapping tells the classes
  // apart by it.
  virtual std::string get_class_name() const;
  // A new default element of the element's own class; empty in the base.
  virtual std::shared_ptr<GElement> new_instance() const;
  // Called after a copy of the element was pasted into a document.
  virtual void on_pasted();
  // One of the kCategory values: 0 annotation, 1 length or area, 2 angle,
  // counter, point or perspective, 3 reference.
  virtual int get_category() const = 0;
  // Copies other's settings by groups of flag bits (see the .cpp); keys are for the overrides.
  virtual void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                  const std::set<std::string>& keys);
  // Stores the active flag and asks for a redraw, changed or not.
  virtual void set_active(bool active);
  // Whether the element has a selection that actions apply to: the option
  // flag, true by default.
  virtual bool has_selection() const;
  // Called by the editing core before it removes the element.
  virtual void on_removing();
  // The lock bits the element supports (geometry and value).
  virtual uint8_t get_lockable_flags() const;
  // Locks (set) or unlocks the supported bits of mask, as undo step "element:locks".
  virtual void set_locks(uint8_t mask, bool set);
  // Whether a bit of mask is locked; mask 0: whether any bit is.
  virtual bool is_locked(uint8_t mask) const;
  // Moves the geometry with an image rotation or flip; nothing in the base.
  virtual void apply_transform(const AffineTransform& transform);
  // Moves the element by an offset in image units, as a duplicate is moved;
  // apply_transform with that translation in the base.
  virtual void move_by_image_offset(const GVector& offset);
  // Appends the element's interactions.
  virtual void collect_interactions(std::vector<InteractionEntry>& entries) = 0;
  // The Return key on the active element.
  virtual void confirm();
  // The Delete key: true when the element deleted a selected part of itself.
  virtual bool delete_selection();
  // True for the reference elements.
  virtual bool is_reference() const;
  // Whether the element can measure in a reference's plane.
  virtual bool can_attach_to_reference() const;
  // Stores a new reference id and calls on_reference_changed.
  virtual void set_reference_id(int32_t id);
  // The id of the reference element; 0 for none.
  virtual int32_t get_reference_id() const;
  // Called when the reference id changed.
  virtual void on_reference_changed(int32_t id);
  // Sets control point index (image coordinates); forwards to set_point_ext with mode 0.
  virtual void set_point(int index, const GPoint& point);
  // Forwards to set_point; every class with points overrides one of the two.
  // A class that overrides neither moves no point.
  virtual void set_point_ext(int index, int mode, const GPoint& point);
  // set_point for every entry, in ascending index order.
  virtual void set_points(const std::map<int, GPoint>& points);
  // Control point index; (0, 0) in the base.
  virtual GPoint get_point(int index) const;
  // Where control point index is drawn; get_point in the base.
  virtual GPoint get_display_point(int index) const;
  // get_point in the base.
  virtual GPoint get_point_ext(int index, int mode) const;
  // get_display_point in the base; the magnifier asks with mode 1.
  virtual GPoint get_display_point_ext(int index, int mode) const;
  // get_point of every index below get_num_points.
  virtual std::vector<GPoint> get_points() const;
  // The number of control points; 0 in the base.
  virtual int get_num_points() const;
  // Always false; no class overrides it.
  virtual bool reserved_query_33() const;
  // Fills list with the snapping targets for point index, which is about to move.
  virtual void add_snap_elements(SnapElementList& list, int index);
  // Called when a line of the element starts to be dragged.
  virtual void prepare_line_drag_snapping(SnapElementList& list);
  // { false, point }; no class overrides it.
  virtual PointFilterResult filter_point_a(const GPoint& point);
  virtual PointFilterResult filter_point_b(const GPoint& point);
  // Tells the element whether point index is being dragged.
  virtual void set_point_drag_state(int index, bool dragged);
  virtual bool get_point_drag_state(int index) const;
  // The bounding box in image coordinates; absent in the base.
  virtual OptionalBoundingBox get_bounding_box() const;
  // How near the touch (image coordinates) is; mode 1 quick, 2 precise.
  virtual ActivationDistance get_activation_distance(int32_t mode, const GPoint& touch) const;
  // False; no class overrides it.
  virtual TriState get_tristate_option() const;
  // The number of measured values.
  virtual int get_num_dimensions() const;
  virtual std::shared_ptr<Dimension> get_dimension(int index) const;
  virtual void set_dimension(int index, const std::shared_ptr<Dimension>& dimension);
  // Called when dimension index was replaced.
  virtual void on_dimension_replaced(int index);
  // The index of the dimension a typed value goes to.
  virtual int get_editable_dimension_index() const;
  // Called after an entered or received value was stored.
  virtual void on_dimension_value_set();
  // The arrow keys: direction 0 to 3.
  virtual void nudge(int direction);
  virtual std::shared_ptr<Label> get_label(int index) const;
  virtual std::shared_ptr<Label_Dimension> get_label_dimension(int index) const;
  // The labels whose type holds every bit of mask; hidden ones only when asked.
  virtual std::vector<std::shared_ptr<Label>> get_labels(LabelType mask, bool include_hidden) const;
  // Hides every visible value label that is not in text mode, one undo step each.
  virtual void hide_value_labels();
  virtual void replace_label(const std::shared_ptr<Label>& label);
  // Asks the user interface to open the value entry for dimension index.
  virtual void request_value_entry(int index);
  virtual void activate_label(int index);
  // While active: the index of the first visible active label; else none.
  virtual std::optional<int> get_active_label() const;
  // Passes a named bool style to every label, hidden ones included.
  virtual void set_bool_style(const std::string& name, bool value);
  // The line colour; indexed colour 0 in the base.
  virtual ElementColor get_color() const;
  virtual void set_color(const ElementColor& color);
  virtual bool has_line_width() const;
  // Line width in display millimetres.
  virtual double get_line_width() const;
  virtual void set_line_width(double width);
  // Factor on the line width; 1 in the base.
  virtual double get_line_width_magnification() const;
  virtual void set_line_width_magnification(double factor);
  // Outline width in display millimetres.
  virtual double get_outline_width() const;
  virtual void set_outline_width(double width);
  virtual bool has_font() const;
  // get_font_base_size × get_font_magnification.
  virtual double get_font_size() const;
  virtual double get_font_base_size() const;
  virtual double get_font_magnification() const;
  // The font magnification and whether the visible labels agree on it.
  virtual MultiValue get_font_magnification_multi() const;
  // Return whether the value changed; false in the base.
  virtual bool set_font_base_size(double size);
  virtual bool set_font_magnification(double factor);
  // Places the labels again.
  virtual void update_label_layout();
  // Raises the change counter and asks the user interface for a rendering pass.
  virtual void needs_redraw();
  // A snapshot for the render workers.
  virtual std::shared_ptr<GElementRenderData> create_render_data();
  // Queues the textures of the element's auxiliary images.
  virtual VNResult<void> request_auxiliary_textures(AutoTextureManager& textures);
  virtual void reset_auxiliary_textures();
  // Whether the element changed since its last snapshot was queued.
  virtual bool has_changed_since_render() const;
  // Renders a snapshot on a render worker; reads and writes only the snapshot.
  virtual void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag);
  // Takes a rendered snapshot's results back, under the render mutex.
  virtual void take_render_results(std::shared_ptr<GElementRenderData>& data);
  // Draws one frame; flag bit 4: not the active element.
  virtual void draw(EditCoreGraphics& graphics, uint64_t flags) = 0;
  // A second pass after all elements, hidden ones included, with the frame's
  // drawing flags (2 the magnifier pass, 8 the interactive editor view).
  virtual void draw_overlay(EditCoreGraphics& graphics, uint64_t flags);
  // The marker while point is dragged.
  virtual void draw_drag_marker(EditCoreGraphics& graphics, const GPoint& point);
  // The side on which a magnifier for point index opens; none in the base.
  MagnifierDirection get_magnifier_direction(int index) const override;
  // The point a magnifier for point index shows: its display point.
  GPoint get_magnifier_center(int32_t index) const override;
  // 99.99 in the base.
  virtual double get_size_limit() const;
  // Whether the editor keeps animating for this element.
  virtual bool needs_animation() const;
  // Told when a move-and-rotate interaction starts (true) and ends (false).
  virtual void set_being_transformed(bool transformed);
  // Stores p under its id, as undo step "element:set-property"; nothing when equal.
  virtual void set_property(const MetaProperty& p);
  // Removes every property with that id, as undo step "element:remove-property".
  virtual void remove_property(const std::string& id);
  // The common keys selected by flags (kJsonIdentity, kJsonActive).
  virtual nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const;
  // Reads the common keys of the element object the parser stands on; always true.
  virtual bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags);
  // The reference id stored under the key of that version, when not 0.
  virtual std::vector<int32_t> read_reference_ids(JsonParser& parser, CoreVersion version);
  // "id", 0 when absent.
  virtual int32_t read_id(JsonParser& parser);
  // Adds the element's geometry to a DXF drawing; tolerance is the largest
  // deviation (plane units) allowed where curves become lines. Nothing in the base.
  virtual void write_dxf(DxfSink& sink, double tolerance) const;
  // The files of the data bundle the element owns.
  virtual std::vector<AuxiliaryFile> get_auxiliary_files() const;
  // The audio playback of that file finished.
  virtual void on_audio_playback_stopped(const std::string& filename);
  // Nothing in every class.
  virtual void reserved_hook_99();

  // ------------------------------------------------------------ state
  // The element's number in its document; 0 until it is added.
  int32_t get_id() const { return id_; }
  void set_id(int32_t id) { id_ = id; }
  // The document, or null.
  ElementHost* get_edit_core() const { return host_; }
  bool is_hidden() const { return hidden_.load(std::memory_order_relaxed); }
  bool is_active() const { return active_.load(std::memory_order_relaxed); }
  uint8_t get_lock_bits() const { return lock_bits_; }
  // The style preset the element was made from ("" for none).
  const std::string& get_preset() const { return preset_; }
  void set_preset(const std::string& preset) { preset_ = preset; }

  // Expires when the element is destroyed: its labels hold it to know that
  // their parent still exists.
  std::weak_ptr<void> liveness();

  // Tells the document to redraw from the existing results; nothing without one.
  void notify_changed();
  // Opens an undo step on the document's history with the element as merge
  // key; label must outlive the history. Without a document: a passive op.
  UndoOp begin_undo_step(const char* label, int merge);
  // Shows or hides the element, as undo step "elem:hidden".
  void set_hidden(bool hidden);
  // mask != 0: whether every bit of mask is lockable; 0: whether any bit is.
  bool can_lock(uint8_t mask) const;
  // set_locks(mask, false).
  void unlock(uint8_t mask);
  const std::vector<MetaProperty>& get_properties() const { return properties_; }
  // A copy of the first property with that id, or an empty property.
  MetaProperty get_property(const std::string& id) const;
  bool has_property(const std::string& id) const;
  // Stores the option flag and tells the user interface when it changed.
  void set_option_flag(bool value);
  // The first visible label of the type of mask, else of its parents up to
  // the root type; empty when there is none.
  std::shared_ptr<Label> get_label_by_type(LabelType mask) const;
  // copy_settings_from(source, flags, keys) on every label of mask but the source itself.
  void copy_label_style(LabelType mask, const std::shared_ptr<Label>& source, bool include_hidden, uint32_t flags,
                        const std::set<std::string>& keys);
  // Sets the background of every text label: 0 none, 1 solid rectangle; others change nothing.
  void set_label_display_mode(LabelDisplayModeForStyleDialog mode);
  // The common background mode of the text labels; 2 when they differ, 3 without any.
  LabelDisplayModeForStyleDialog get_label_display_mode() const;
  // Whether the reference id names a valid reference of the document.
  bool has_valid_reference() const;
  // While the element is active: the grid of its reference when that is a
  // rectangle reference (other references draw no grid for their elements).
  void draw_reference_grid(EditCoreGraphics& graphics, uint64_t flags);
  // The reference's transform; identity without document or reference, invalid for a bad id.
  PlaneTransform get_reference_transform() const;
  // Whether dragged lengths snap: a document, a reference and a defined step.
  bool should_snap_lengths() const;
  // A plane length (millimetres) rounded to the snap step, never to 0.
  double round_length_to_snap_step(double length) const;
  // moving, moved along the line from fixed so that the plane distance is rounded.
  GPoint snap_point_to_round_length(const GPoint& moving, const GPoint& fixed) const;
  // The tag property description the document's first template gives for the element.
  std::shared_ptr<MetaPropertySpec> get_tag_property_spec() const;
  // The tag property's text formatted by its description; "" without one.
  std::string get_tag_display_text() const;
  // The tag property's text; "" without one.
  std::string get_tag_value_text() const;
  // The label type the first template gives tag labels; "" without one.
  std::string get_tag_label_type() const;

  // ------------------------------------------------------------ render cycle counters
  int32_t get_change_counter() const { return change_counter_; }
  // Set by the editing core when it queues a snapshot.
  int32_t get_issued_counter() const { return issued_counter_; }
  void set_issued_counter(int32_t c) { issued_counter_ = c; }
  // Set by the classes' take_render_results on a render worker, read when
  // the next snapshot is taken on the owning thread.
  int32_t get_taken_counter() const { return taken_counter_; }
  void set_taken_counter(int32_t c) { taken_counter_ = c; }

  // ------------------------------------------------------------ listeners
  EventDispatcher<void()>& change_listeners() { return change_listeners_; }
  EventDispatcher<void()>& label_set_listeners() { return label_set_listeners_; }
  EventDispatcher<void(const MetaProperty&)>& property_listeners() { return property_listeners_; }
  EventDispatcher<void()>& contour_listeners() { return contour_listeners_; }

 protected:
  // ------------------------------------------------------------ undoable setters
  // What an undoable setter runs after a change, in this order, once the
  // element's mutex is released.
  enum SetterFollowUp : uint32_t {
    kFollowNone = 0,
    kFollowLabelLayout = 1,  // update_label_layout()
    kFollowListeners = 2,    // change_listeners().dispatch()
    kFollowNotify = 4,       // notify_changed(): the document redraws
    kFollowRedraw = 8,       // needs_redraw(): the element renders again
    kFollowProperties = 16,  // property_listeners().dispatch(MetaProperty())
  };
  // An undo step's name (it must outlive the history) and whether it merges
  // with the element's previous step of that name (1, the usual) or not (0).
  struct UndoStepName {
    UndoStepName(const char* step, int merge_with_previous = 1) : name(step), merge(merge_with_previous) {}
    const char* name;
    int merge;
  };
  // For changes that the labels make under their own locks.
  struct NoElementLock {
    void lock() {}
    void unlock() {}
  };
  // The one undoable setter. Opens the step before mutex is taken; change()
  // runs under mutex and returns whether it changed anything (false leaves
  // the step unchanged; a change that returns nothing leaves the verdict to
  // the history's snapshots); after mutex is released a change runs the
  // follow_up bits, and the step closes last. Returns whether it changed
  // (true when change() gives no verdict).
  template <typename Mutex, typename Change>
  bool set_undoable(UndoStepName step_name, Mutex& mutex, uint32_t follow_up, Change&& change) {
    UndoOp step = begin_undo_step(step_name.name, step_name.merge);
    bool changed = true;
    {
      std::lock_guard<Mutex> lock(mutex);
      if constexpr (std::is_void_v<decltype(change())>) {
        change();
      } else {
        changed = change();
      }
    }
    if constexpr (!std::is_void_v<decltype(change())>) step.set_changed(changed);
    if (changed) run_follow_up(follow_up);
    return changed;
  }
  // The usual form: field becomes value unless the two compare equal (==).
  template <typename Mutex, typename T, typename U>
  bool set_undoable(UndoStepName step_name, Mutex& mutex, T& field, const U& value, uint32_t follow_up) {
    return set_undoable(step_name, mutex, follow_up, [&] {
      if (field == value) return false;
      field = value;
      return true;
    });
  }

 private:
  // Runs the follow-up bits of an undoable setter, in their order.
  void run_follow_up(uint32_t follow_up);

  int32_t id_ = 0;
  int32_t reference_id_ = 0;
  // Read by frames under their own element's lock while the element's
  // setter runs under none: one atomic flag.
  std::atomic<bool> hidden_{false};
  uint8_t lock_bits_ = 0;
  bool option_flag_ = true;
  std::string preset_;
  std::vector<MetaProperty> properties_;
  // Written by tools and undo on the GUI thread while frames draw: atomic
  // like the hidden flag.
  std::atomic<bool> active_{false};
  // Raised by needs_redraw, which setters call after releasing the
  // element's mutex, while a snapshot may read it under that mutex.
  std::atomic<int32_t> change_counter_{2};
  int32_t issued_counter_ = 1;
  std::atomic<int32_t> taken_counter_{0};
  EventDispatcher<void()> change_listeners_;
  EventDispatcher<void()> label_set_listeners_;
  EventDispatcher<void(const MetaProperty&)> property_listeners_;
  EventDispatcher<void()> contour_listeners_;
  ElementHost* host_ = nullptr;
  std::shared_ptr<char> liveness_;  // made on first request
};
