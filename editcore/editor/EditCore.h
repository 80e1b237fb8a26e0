#pragma once
// The document being edited: the elements of one image in drawing order
// (first = bottom), its background, its image settings, the tools' default
// elements, the undo history over whole JSON snapshots, the interactions
// that turn touches into edits and the render queue. Always held through a
// shared pointer. Elements, backgrounds and the graphics reach it through
// the small interfaces it implements.
//
// Operations marked "locked" hold the recursive main mutex for their whole
// run; the others are called on the owning (GUI) thread only.
//
// Operations are split over files by concern: EditCore.cpp (lifecycle and
// element list), EditCore_Json.cpp (document JSON and undo snapshots),
// EditCore_Activation.cpp (activation, queries, keyboard commands, undo),
// EditCore_Attachment.cpp (references and attachment), EditCore_Input.cpp
// (touches, dispatch and arbitration), EditCore_View.cpp (zoom, view,
// rotation, flip and extents), EditCore_Rendering.cpp (render queue and
// workers), EditCore_Frame.cpp (frame drawing and the company logo),
// EditCore_Values.cpp (Bluetooth values and label styles).
//
// Besides EditCore this folder holds EditCoreContext (loading with state,
// fitting the image into the view and keeping the user's zoom across resizes,
// GL set-up and release, frames, saving with the content area and change
// notice; used by the editor, the DXF export and rendering tasks),
// EditCoreValueObserver for written Bluetooth values, the part of ImageSettings
// that works on a document, fix_inside for touches near the view, the editing
// core's errors, and the drawing tools with their starters, ToolHost and
// interaction makers.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/core/EventConsumer.h"
#include "base/core/EventDispatcher.h"
#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "editcore/fileformat/AuxiliaryFile.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/document/UnreadableElement.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/element/LabelDisplayMode.h"
#include "editcore/element/ElementHost.h"
#include "editcore/editor/ToolHost.h"
#include "editcore/undo/UndoHistory.h"
#include "editcore/document/ElementPrototypes.h"
#include "editcore/graphics/DrawnDocument.h"
#include "editcore/graphics/backgrounds/BackgroundOwner.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/interaction/Interaction_DeactivateAll.h"
#include "editcore/interaction/Interaction_GlobalActivation.h"
#include "editcore/interaction/Interaction_PinchAndMove.h"
#include "editcore/input/Touch.h"
#include "editcore/snapping/SnapSource.h"
#include "editcore/style/CompanyLogoSettings.h"
#include "editcore/style/ElementColor.h"
#include "editcore/units/DimensionValue.h"

class AnnotationBundle;
class AutoTexture;
class AutoTextureManager;
class EditCoreGraphics;
class EditCoreUIControl;
class EditCoreValueObserver;
class FontManager;
class EntityTemplate;
class GElement;
class GElementRenderData;
class GImplicitRef;
class GLBackgroundImage;
class Interaction;
class Interaction_withDefaultReference;
class Label;
class Dimension;
class VNMFile;

class EditCore : public ElementHost,
                 public ToolHost,
                 public DrawnDocument,
                 public BackgroundOwner,
                 public SnapSource {
 public:
  // Most undo snapshots kept (49 undo steps).
  static constexpr int32_t kMaxUndoSnapshots = 50;
  // Most touches stored at once.
  static constexpr int32_t kMaxTouches = 5;

  // Attach modes.
  enum AttachMode : int32_t {
    AttachMode_Normal = 0,           // a click activates
    AttachMode_AttachActive = 1,     // a click on a reference attaches the active element
    AttachMode_AttachToActive = 2,   // a click on an element attaches it to the active reference
    AttachMode_ArmingTool = 3,       // a tool starter runs; a click activates
  };

  // Attach hint kinds (attach_hint_text gives their messages).
  enum AttachHint : uint8_t {
    AttachHint_NoReference = 0,            // no reference to attach to
    AttachHint_NoElementForReference = 1,  // the reference is accepted by no element
    AttachHint_AttachedToSingle = 2,       // attached at once to the only reference
    AttachHint_ClickReference = 3,         // attach mode 1 entered
    AttachHint_ClickElements = 4,          // attach mode 2 entered
  };

  // Accepted by load_from_vnm; it does not change how a file is loaded.
  enum class LoadMode : int32_t { Editor = 0 };

  // Load status of a successful load.
  static constexpr int32_t kLoadedNewerFormat = 2;  // the file needs a newer format than this program's
  static constexpr int32_t kLoadedSupported = 3;

  // One queued render snapshot of an element.
  struct RenderingQueueEntry {
    std::shared_ptr<GElement> element;
    std::shared_ptr<GElementRenderData> render_data;
    int32_t state = 0;  // 0 pending, 1 superseded, 2 being rendered, 3 done
    bool quick_first = false;  // a quick pass precedes the full one
  };

  // An empty document: no graphics, control, background or render workers;
  // the undo history holds nothing yet. Starts no thread.
  EditCore();
  // Waits for a texture-loaded call in progress and takes no later one,
  // stops the render workers; detaches the elements, the background
  // and the interactions (so that ones kept elsewhere never reach this
  // document again), then releases them.
  ~EditCore() override;
  EditCore(const EditCore&) = delete;
  EditCore& operator=(const EditCore&) = delete;

  // ------------------------------------------------------------ set-up (EditCore.cpp)
  // The bundle whose annotation is edited (may stay empty).
  void set_data_bundle(std::shared_ptr<AnnotationBundle> bundle);
  std::shared_ptr<AnnotationBundle> get_data_bundle() const { return data_bundle_; }
  // The renderer; empty in documents that render nothing.
  void set_graphics(std::shared_ptr<EditCoreGraphics> graphics);
  const std::shared_ptr<EditCoreGraphics>& get_graphics() const { return graphics_; }
  // The user interface's call-backs (not owned; null: none).
  // Installs the user interface call-backs (null removes them); waits for a
  // render worker still calling the old ones.
  void set_ui_control(EditCoreUIControl* control);
  void set_font_manager(std::shared_ptr<FontManager> fonts) { font_manager_ = std::move(fonts); }

  // ------------------------------------------------------------ element list (EditCore.cpp)
  // The elements, bottom first (drawing, Tab and JSON order).
  const std::vector<std::shared_ptr<GElement>>& get_elements() const override { return elements_; }
  // Locked. Gives the element this document and the smallest free id (any
  // id it had is replaced), appends it on top, lays out its labels, issues
  // rendering and tells the element-added listeners. The new id.
  int32_t add_element(const std::shared_ptr<GElement>& element);
  // Adds a results list styled by its prototype whose outer box ends at the
  // background's bottom-right corner, as one undo step; nothing on an
  // unbounded background (the blank canvas). Defined with the results list.
  void add_results_list_in_corner();
  // Locked. Removes the first element with the id, keeping the order of the
  // others: its running interactions end, it is told, elements attached to it (when it is a
  // reference) are detached, it stops being active without telling the user
  // interface, the removed listeners are told and it is detached from this
  // document. An id no element has changes nothing and gives empty.
  std::shared_ptr<GElement> remove_element_by_id(int32_t id);
  // Locked. Removes that very element (by identity) as remove_element_by_id
  // does; an element that is not in the list changes nothing.
  void remove_element(const std::shared_ptr<GElement>& element);
  // Locked. The Delete command when the active element's own handler
  // declined: ends running interactions, and when none keeps running,
  // removes the active element as undo step "delete-element". Nothing
  // without an active element.
  void delete_active_element();
  // Locked. A copy of the active element, 10 display millimetres to the
  // right and up, added and activated, as undo step
  // "editcore:copy-active-element". Nothing without an active element.
  void duplicate_active_element();
  // Moves a new element by the duplicate offset, adds, activates it and
  // issues rendering.
  void add_offset_copy(const std::shared_ptr<GElement>& element);
  // Makes the element the top (to_front) or bottom (to_back) one, as undo
  // step "editcore:to-front" or "editcore:to-back" merging per element.
  // Nothing for an empty pointer or an element that is not in the list.
  void to_front(const std::shared_ptr<GElement>& element);
  void to_back(const std::shared_ptr<GElement>& element);
  // to_front or to_back with the active element; nothing without one.
  void active_element_to_front();
  void active_element_to_back();
  // Locked. Every reference element, ordered by address.
  std::set<std::shared_ptr<GElement>> get_references();
  // Locked. Every reference the active element accepts; empty without one.
  std::set<std::shared_ptr<GElement>> get_attachable_references();
  // The files of every element, in list order.
  std::vector<AuxiliaryFile> get_auxiliary_files() const;
  // Deletes the audio notes and detail images of the bundle folder that
  // neither the loaded annotation, this document nor the annotation file as
  // it is on disk now refers to, of those this document knew: in the folder
  // when the annotation was loaded, or held by an element that left the
  // document; a file that came in since stays. Nothing is deleted when a
  // full file list cannot be had (VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles
  // with the reason); backups and temporaries of safe writes stay. Without
  // a bundle: success.
  VNResult<void> purge_unused_auxiliary_files();

  // ------------------------------------------------------------ interactions (EditCore.cpp)
  // Locked. The interactions offered input now: those of the shown
  // elements, the armed tool's, the built-in ones (global activation, then
  // deactivate-all), the global ones; each gets this document.
  // In attach modes 1 and 2 only those with category bit 1 or 16.
  std::vector<InteractionEntry> collect_interactions();
  // Locked. Marks the interaction as running (once).
  void register_interaction(Interaction* interaction);
  // Locked. Adds an interaction owned by this document; redraws.
  void add_global_interaction(const std::shared_ptr<Interaction>& interaction);
  // Locked. Removes the first entry of that interaction; redraws.
  void remove_global_interaction(const std::shared_ptr<Interaction>& interaction);
  // Interactions owned by this document besides the built-in ones.
  const std::vector<std::shared_ptr<Interaction>>& get_global_interactions() const { return global_interactions; }
  // The running interactions.
  const std::vector<Interaction*>& get_registered_interactions() const { return registered_interactions; }
  // The built-in tap interactions.
  Interaction_GlobalActivation& get_global_activation() { return global_activation_; }
  Interaction_DeactivateAll& get_deactivate_all() { return deactivate_all_; }
  // The built-in view gestures (pan and pinch).
  Interaction_PinchAndMove& get_pinch_and_move() { return pinch_and_move_; }
  // Arms a tool with its interaction (empty: none), which gets this
  // document. The previous one is forgotten without being deactivated.
  void set_tool_interaction(std::shared_ptr<Interaction> interaction);
  std::shared_ptr<Interaction> get_tool_interaction() const { return tool_interaction; }
  bool get_keep_tool_armed() const { return keep_tool_armed; }
  void set_keep_tool_armed(bool keep) { keep_tool_armed = keep; }

  // ------------------------------------------------------------ tools (EditCore_Tools.cpp)
  // Locked. Arms a prepared creating interaction: the previous tool and
  // every running interaction end, every element is deactivated, the
  // interaction gets this document and, when it takes a default reference,
  // the one picked for it; keep_armed is stored.
  void start_tool_interaction(std::shared_ptr<Interaction> interaction, bool keep_armed) override;
  // Locked. The tool starters: each ends the previous tool and the running
  // interactions, deactivates every element first where its tool asks for
  // it, arms the interaction that its registered maker (ToolStarterMakers)
  // makes, picks the default reference where its tool takes one and stores
  // what its tool makes of keep_armed. Without a maker nothing is armed.
  void start_measure_tool(bool keep_armed, const std::string& prototype_name) override;
  void start_angle_tool(bool keep_armed) override;
  void start_area_tool(bool keep_armed) override;
  void start_circle_tool(bool keep_armed) override;
  void start_rectangle_tool(bool keep_armed) override;
  void start_measurement_point_tool(bool keep_armed) override;
  void start_text_tool(bool keep_armed) override;
  void start_ellipse_tool(bool keep_armed) override;
  void start_flatref_tool() override;
  void start_rectref_tool() override;
  void start_perspective_line_tool() override;
  void start_freehand_tool() override;
  void start_chain_tool(bool cumulative) override;
  // Locked. An active reference stays active and becomes the interaction's
  // default reference; otherwise every element is deactivated and the only
  // reference, when there is exactly one, is the default.
  void apply_default_reference(const std::shared_ptr<Interaction_withDefaultReference>& interaction);
  // Locked. The armed tool made the element with the id (0: none). The user
  // interface is told; a tool kept armed is reset for the next element,
  // otherwise the tool ends, the element (none for an unknown id) becomes
  // active and the tool bar returns to its pointer.
  void new_element_finished(int32_t id);
  // Locked. Whether the editor keeps producing animation frames: a pressed
  // tool or global interaction, or a shown element that animates or hands
  // out a pressed interaction.
  bool on_animation_frame();

  // ------------------------------------------------------------ touch input (EditCore_Input.cpp)
  // Locked. A press: stored (a sixth one while five are down is ignored),
  // offered to every interaction with its position clamped near the view
  // (fix_inside), then arbitrated; the own graphics get the touch points.
  void touchDown(EditCoreGraphics* graphics, const Touch& touch);
  // Locked. A move of a stored touch (others are ignored), offered and arbitrated.
  void touchMove(EditCoreGraphics* graphics, const Touch& touch);
  // Locked. A release of a stored touch, offered and arbitrated; the touch
  // is then removed, the later ones keeping their order.
  void touchUp(EditCoreGraphics* graphics, const Touch& touch);
  // Locked. A withdrawn stored touch: offered as a cancel, no arbitration; removed.
  void touchCancel(EditCoreGraphics* graphics, const Touch& touch);
  // Locked. Cancels every stored touch in order; none is stored afterwards.
  void cancel_all_touches(EditCoreGraphics* graphics);
  // Locked. The timer asked for through request_timer fired; now in seconds
  // on the clock of touch times. Offered to every interaction, then arbitrated.
  void on_timer(double now);
  // Locked. Cancels the touch at every interaction that is not running.
  void cancel_touch_for_others(int32_t touch_id);
  // Locked. Picks at most one winner among the ready interactions of entries
  // (the highest class, then the smallest distance in single precision, the
  // later of equals), unless a running interaction is exclusive or one in
  // attention has an equal or higher class; registers and activates it and
  // cancels its touches at the interactions that are not running.
  void arbitrate_interactions(std::vector<InteractionEntry> entries);
  // Locked. The dispatch steps of one stored touch, by index. An index that
  // is not stored changes nothing (dispatch_touch_up reports it first).
  void dispatch_touch_down(EditCoreGraphics* graphics, int32_t index);
  void dispatch_touch_move(EditCoreGraphics* graphics, int32_t index);
  void dispatch_touch_up(EditCoreGraphics* graphics, int32_t index);
  void dispatch_touch_cancel(EditCoreGraphics* graphics, int32_t index);
  // Locked. Index of the first stored touch with the id; -1 when none.
  int32_t find_touch_index(int32_t touch_id);
  // Number of stored touches (0 to 5) and one of them by index.
  int32_t get_touch_count() const { return touch_count_; }
  const Touch& get_touch(int32_t index) const { return touches_[static_cast<size_t>(index)]; }

  // ------------------------------------------------------------ view (EditCore_View.cpp)
  // Zooms by factor about the view point (x, y) (pixels from the view
  // centre), the factor clamped to the zoom limits, keeping the view over the
  // image; tells the view-changed listeners. Nothing without graphics, while
  // the view scale is 0 or not finite, or for a clamped factor of 0.
  void zoom_at(double x, double y, double factor);
  // Wheel forward and back: the factor 1.1 in single precision and its inverse.
  void zoom_in_at(double x, double y);
  void zoom_out_at(double x, double y);
  // Zooms towards the view scale target (device pixels per image unit).
  void zoom_to_scale_at(double x, double y, double target_scale);
  // Device pixels per image unit; 0 without graphics.
  double get_view_scale() const;
  // (fit scale of the background extent in the view, 100).
  std::pair<double, double> get_scale_limits() const;
  // The scale limits over the view scale (rounded to single precision);
  // (0, 0) while the view scale is 0 or not finite.
  std::pair<double, double> get_zoom_factor_limits() const;
  // Moves the view change t (view to view) just far enough that the point
  // under the view centre lies on the background extent. Nothing without
  // graphics or with an empty extent.
  void keep_view_on_image(AffineTransform& t) const;
  // Brings the image origin to the view centre, kept over the image.
  void reset_view_offset();
  // Turns background and elements by degrees (multiples of 90) as undo step
  // "image-rotation"; the rotation stays in [0, 360) and the picture turns
  // about the view centre.
  void rotate_image(int32_t degrees);
  // Mirrors a live camera picture and the elements left to right as undo
  // step "image-flip"; nothing with any other background.
  void flip_image();
  // Locked. Applies t (image coordinates) to every element, lets every
  // element measure again against every reference, redraws.
  void transform_elements(const AffineTransform& t);
  // Union of the boxes of the shown elements; empty when none has one.
  BoundingBox get_elements_bounding_box() const;
  // A bounded picture's extent; else the elements' box grown by the content
  // margin, or the background extent without elements.
  BoundingBox get_content_bounding_box() const;
  // The area a document export covers (see the image settings' margins).
  BoundingBox get_document_extent() const;
  // The background extent; empty without a background.
  BoundingBox get_background_rect() const;

  // ------------------------------------------------------------ rendering (EditCore_Rendering.cpp)
  // Locked. Queues a render snapshot of every changed element, in list
  // order, and redraws when the background has a new picture; nothing while
  // no render workers run.
  void issueRendering();
  // Snapshots one element and queues it; the element counts as rendered
  // until it changes again.
  void queue_rendering(const std::shared_ptr<GElement>& element);
  // Queues an entry, superseding every queued entry of the same element, and
  // wakes one worker.
  void enqueue_rendering(const std::shared_ptr<RenderingQueueEntry>& entry);
  // Supersedes the queued, not yet started entries of elements that are no
  // longer in the document.
  void drop_renderings_of_departed_elements();
  // Starts the three render workers; nothing while they run.
  void start_render_threads();
  // Ends and joins the render workers (each finishes the render it is in),
  // drops the entries they will never render and wakes every waiter;
  // nothing when none run.
  void stop_render_threads();
  // Blocks until every queued entry is rendered or superseded; returns at
  // once without running workers and when they are being stopped.
  void wait_until_render_queue_empty();
  // Number of running render workers (0 or 3).
  int32_t get_render_thread_count() const { return static_cast<int32_t>(render_threads_.size()); }
  // Starts loading the auxiliary textures of every element; the last error
  // an element reported.
  VNResult<void> request_auxiliary_textures();
  AutoTextureManager& get_texture_manager() { return *texture_manager_; }

  // ------------------------------------------------------------ frames and the company logo (EditCore_Frame.cpp)
  // Tells every element that the GL context was made anew.
  void reset_element_gl_resources();
  // Lays out the labels of every element, recording no undo step.
  void update_all_label_layouts();
  // Draws the logo texture into its box; true when there is none to draw or
  // it was drawn, false while it is loading or when it cannot be read.
  bool draw_company_logo(EditCoreGraphics& graphics);
  // While the logo is shown: copies the preferences' logo settings, leaves
  // any fixed position and requests their texture. Whether a texture is held.
  bool load_company_logo_settings();
  // Shows or hides the logo; the first show loads the settings. Redraws.
  void set_show_company_logo(bool show);
  bool get_show_company_logo() const { return show_company_logo_; }
  std::shared_ptr<AutoTexture> get_company_logo_texture() const { return company_logo_texture_; }
  // The texture's width and height in pixels; (0, 0) without one.
  std::pair<int32_t, int32_t> get_company_logo_texture_size() const;
  CompanyLogoSettings get_company_logo_settings() const { return company_logo_settings_; }
  // Centres the logo at (x, y) in image coordinates instead of aligning it; redraws.
  void set_company_logo_position(double x, double y);
  // The box the logo is drawn into, in image coordinates: it covers
  // (size / 100)² of the content box in the texture's aspect, each side
  // clamped to the box's, aligned in it or centred at the fixed position.
  // None without a texture or while its size is unknown.
  std::optional<BoundingBox> get_company_logo_box() const;

  // ------------------------------------------------------------ JSON (EditCore_Json.cpp)
  // Writes "elements", "background" (when there is one) and "image-settings"
  // into the annotation object, with a fresh version block raised by what
  // elements and background need. Nothing goes to disk.
  void write_json(const std::shared_ptr<VNMFile>& file);
  // The entries of the loaded file that could not be read, in file order:
  // neither shown nor edited, and written back unchanged by write_json.
  const std::vector<UnreadableElement>& get_unreadable_elements() const { return unreadable_elements_; }
  // The undo snapshot: the same three members, versioned as the current format.
  nlohmann::json get_undo_state();
  // Loads elements, background (reading the picture in bundle_folder) and
  // image settings, recording no undo step; entries that do not read are
  // kept aside (get_unreadable_elements). kLoadedSupported, or
  // kLoadedNewerFormat for a file of a newer format. Failures give
  // VNError_DataBundle_CannotReadVNMFile with the reason: an element list
  // that does not read changes nothing; an unreadable background leaves the new
  // elements with the old background; unreadable image settings leave
  // elements and background loaded.
  VNResult<int32_t> load_from_vnm(const std::shared_ptr<VNMFile>& file, const Path& bundle_folder, LoadMode mode);
  // Re-links the elements, lets attached elements measure again, derives
  // missing base sizes, passes them to the prototypes, lays labels out and
  // issues rendering.
  void refresh_after_load();
  // Replaces elements, background settings and image settings by a
  // snapshot (the undo history's restore hook), then re-activates the
  // element stored active. Running interactions end first.
  void restore_state(const nlohmann::json& snapshot);
  // The background; empty before a load.
  std::shared_ptr<GLBackgroundImage> get_background() const override { return background_; }
  // Makes background the document's background (adopting it, detaching the
  // previous one) without an undo step.
  void set_background(std::shared_ptr<GLBackgroundImage> background);
  ImageSettings& get_image_settings() { return image_settings_; }
  void set_image_settings(const ImageSettings& settings) { image_settings_ = settings; }
  ElementPrototypes& get_element_prototypes() { return prototypes_; }

  // ------------------------------------------------------------ activation (EditCore_Activation.cpp)
  // Locked. Makes the element with the id the active one (none for an
  // unknown id or 0) and tells the user interface when it changed. The
  // active element afterwards.
  std::shared_ptr<GElement> activateGElement(int32_t id);
  // Locked. Every element inactive; tells the user interface when notify.
  void deactivateAllGElements(bool notify);
  std::shared_ptr<GElement> get_active_element() const { return active_element; }
  // Tab and Backtab: the next or previous element in list order (wrapping)
  // becomes active; nothing and empty without an active element.
  std::shared_ptr<GElement> activate_next_element();
  std::shared_ptr<GElement> activate_previous_element();
  // Locked. A click on an element: activates it in attach modes 0 and 3,
  // completes an attachment in modes 1 and 2. An unknown id changes nothing.
  void on_element_clicked(int32_t id);
  // Locked. Escape's first half: ends the armed tool and every running interaction.
  void cancel_interactions();
  // Locked. Ends every running interaction (the armed tool stays armed);
  // running ones no element or tool hands out any more are forgotten
  // without being called.
  void cancel_running_interactions();
  // Locked. Leaves attach mode 1 or 2 (telling the user interface); mode 0 afterwards.
  void cancel_attach_mode();
  // Locked. Deactivates the armed tool's interaction, when there is one.
  void end_tool_interaction();
  // Locked. Removes the interaction from the running ones; with end_tool,
  // the armed tool's interaction is also forgotten.
  void unregister_interaction(Interaction* interaction, bool end_tool);
  bool has_registered_interactions() const { return !registered_interactions.empty(); }
  // Whether the interaction is running.
  bool is_registered(const Interaction* interaction) const;
  // The Escape key: ends running interactions and disarms the armed tool
  // (the user interface returns to its pointer tool), then leaves the
  // attach mode or deactivates the active element.
  void on_escape_key();
  // The Delete key: the active element's own handler, else delete_active_element.
  void on_delete_key();
  // Return: the active element's confirm; nothing without one.
  void confirm_active_element();
  // The arrow keys (0 up, 1 down, 2 left, 3 right) on the active element.
  void nudge_active_element(int direction);
  // Locked lookup of the first element with the id (for other threads' callers).
  std::shared_ptr<GElement> find_element_by_id(int32_t id);
  // Locked. Whether an element has the id.
  bool has_element_with_id(int32_t id);
  // The smallest id of 1 or more that no element and no unreadable entry carries.
  int32_t get_unused_element_id() const;
  // Whether the element is the top (last) or bottom (first) one.
  bool is_top_element(const std::shared_ptr<GElement>& element) const;
  bool is_bottom_element(const std::shared_ptr<GElement>& element) const;
  // Number of reference elements.
  int32_t count_references() const override;
  // 0 no references, 1 at least one shown, 2 all hidden.
  int32_t references_visibility_state() const;
  // Shows or hides every reference as one undo step "references-visibility";
  // nothing when they already are as asked.
  void set_references_visible(bool visible);
  // Locked. One step back or forward, a running drag ended first (its step
  // is then the one undone); nothing while a step is still open or at the
  // oldest or newest snapshot.
  void undo();
  void redo();
  void truncate_redo();
  // Whether the document equals its saved state; with count_live_background
  // a live picture counts as modified.
  bool is_unmodified(bool count_live_background) const;
  UndoHistory& get_undo_history() override { return undo_history_; }
  // Locked. Asks the user interface for one timer call after delay_seconds.
  void request_timer(double delay_seconds);
  int32_t get_attach_mode() const { return attach_mode; }
  // Used by the tool starters.
  void set_attach_mode(int32_t mode) { attach_mode = mode; }

  // ------------------------------------------------------------ attachment (EditCore_Attachment.cpp)
  // Locked. Attaches element to the reference as undo step
  // "attach-to-reference"; attach mode 0 afterwards.
  void attach_to_reference(const std::shared_ptr<GElement>& element, int32_t reference_id);
  // Locked. What an attach request for element does (an AttachHint): with
  // one reference it attaches at once (undo step "attach-to-reference"),
  // with more it enters attach mode 1, for a reference mode 2.
  uint8_t attach_hint_for_element(const std::shared_ptr<GElement>& element);
  uint8_t attach_hint_for_active_element();
  // The translated message of a hint kind; empty for other kinds.
  static std::string attach_hint_text(uint8_t kind);
  // Locked. Reference id 0 and tells element and user interface; opens no
  // undo step (for callers that hold one).
  void detach_from_reference(const std::shared_ptr<GElement>& element);
  // Locked. Detaches the active element as undo step "attach-to-reference";
  // nothing without one.
  void detach_active_element();
  // Attaches every unattached non-reference element without a fixed value
  // of its own to a reference just created.
  void attach_elements_to_new_reference(int32_t reference_id);
  // Locked. Tells every element that the reference changed; nothing for 0.
  void notify_reference_changed(int32_t reference_id);
  // Locked. Number of references the active element accepts.
  int32_t count_attachable_references();
  // Locked. 0 no active element or nothing to attach to, 1 attachable, 2 attached.
  int32_t get_attach_state();
  // Stores whether the attach hint is shown; tells the user interface on a change.
  void set_attach_hint_shown(bool shown);
  bool is_attach_hint_shown() const { return attach_hint_shown_; }

  // ------------------------------------------------------------ values and styles (EditCore_Values.cpp)
  // Locked. Writes a measured value into the active element's editable
  // dimension as one undo step "bluetooth-value" (a label showing free text
  // shows the value again) and tells the value observer. Refused, changing
  // nothing, with VNError_BluetoothError: 1 no active element, 2 no
  // dimension, 3 measured through a reference, 4 another unit class (or no
  // value), 5 value locked.
  VNResult<void> set_bluetooth_value(const std::shared_ptr<Dimension>& value);
  // Told after every written Bluetooth value (not owned; null: none).
  void set_value_observer(EditCoreValueObserver* observer) { value_observer_ = observer; }
  // Locked. Copies the source label's settings selected by mask (1136 the
  // label style) to every label of every element but the source itself,
  // hidden ones when include_hidden; redraws.
  void apply_label_style_to_elements(const std::shared_ptr<Label>& source, bool include_hidden, uint32_t mask,
                                     const std::set<std::string>& excluded);
  // Locked. The active element's style (colour, line and font settings) on
  // every other element; redraws. Nothing without an active element.
  void copy_active_style_to_all();
  // A new element of the active element's class with all its settings, not
  // added; empty without an active element or when it makes none.
  std::shared_ptr<GElement> make_copy_of_active();
  // Locked. The active element's colour; nothing without one.
  void set_active_color(const ElementColor& color);
  // The line width (image units) or the font base size of every element.
  void set_all_line_widths(float width);
  void set_all_font_sizes(float size);
  // The label display mode of every element.
  void set_all_label_display_modes(LabelDisplayModeForStyleDialog mode);
  // The mode the elements' labels share; kLabelDisplayModeMixed when they
  // differ, kLabelDisplayModeNoLabels without any label.
  LabelDisplayModeForStyleDialog get_common_label_display_mode() const;
  // A playback of the audio file ended; every element is told.
  void audio_playback_stopped(const std::string& filename);
  // Locked. Releases every element; no undo step, event or redraw.
  void clear_elements();

  // ------------------------------------------------------------ listeners
  EventDispatcher<void(std::shared_ptr<GElement>)>& element_changed_listeners() { return element_changed_; }
  EventDispatcher<void(std::shared_ptr<GElement>)>& element_added_listeners() { return element_added_; }
  EventDispatcher<void(std::shared_ptr<GElement>)>& element_removed_listeners() { return element_removed_; }
  EventDispatcher<void(double)>& view_changed_listeners() { return view_changed_; }

  // ------------------------------------------------------------ ElementHost, DrawnDocument, BackgroundOwner
  // Forwards to the user interface; nothing without one. Any thread.
  void needsRedraw(int32_t flags) override;
  EditCoreUIControl* get_ui_control() override { return ui_control_; }
  // The first element in list order with the id; empty when none.
  std::shared_ptr<GElement> get_element_by_id(int32_t id) override;
  // Whether the data bundle has a template in effect.
  bool templates_apply_to(const GElement& element) override;
  // The first template's description of its tag property for element,
  // when it is an enumeration; null for an empty key or an expired element.
  std::shared_ptr<MetaPropertySpec> get_tag_property_spec(const std::weak_ptr<GElement>& element) override;
  // The first template's tag property key; "" without a template.
  std::string get_tag_label_type() override;
  std::shared_ptr<FontManager> get_font_manager() override { return font_manager_; }
  bool shows_primary_unit_label(uint64_t draw_flags, bool active) override;
  bool shows_alternative_unit_label(uint64_t draw_flags, bool active) override;
  std::mutex& get_render_mutex() override { return render_mutex_; }
  std::recursive_mutex& get_main_mutex() override { return mutex_; }
  // Background, elements (dimmed during an attach request when they are no
  // partner of it), overlays and interactions; 1 when complete.
  int32_t draw_frame(EditCoreGraphics& graphics, uint64_t pass) override;
  // The bundle's content area (image coordinates); (-500, -500, 1000, 1000)
  // without a bundle or when its area is not positive and finite.
  BoundingBox get_content_area() override;
  UndoOp begin_undo_step(const char* label, bool merge, const void* key) override;
  // Whether an element is an implicit reference.
  bool has_implicit_reference() override;
  // The first implicit reference in list order; empty when none.
  std::shared_ptr<GImplicitRef> get_implicit_reference() const;
  // A new implicit reference with this document's scale, added on top as
  // undo step "add-implicit-ref"; the user interface is told. Returns it.
  std::shared_ptr<GElement> add_implicit_reference() override;
  // Removes the first implicit reference as undo step "remove-implicit-ref",
  // detaching the elements attached to it; nothing without one.
  void remove_implicit_reference() override;
  // Locked. Every implicit reference takes the background's scale again
  // and the elements measure again; nothing without one.
  void update_implicit_reference() override;

 private:
  // Removes the element at index (see remove_element_by_id).
  std::shared_ptr<GElement> remove_element_at(size_t index);
  // Adds the files of element, which leaves the document, to released_files_.
  void note_released_files(const GElement& element);
  // Tells the user interface of the active element; a UILayerException is
  // reported with tag and swallowed.
  void tell_active_element_changed(const char* tag);
  // Gives every element whose id a former element holds already (or one
  // below 1) the smallest free id, with a crash-log warning. The unreadable
  // entries hold their ids in their places (they are never renumbered).
  // References keep the element they named: the first one holding the id. A
  // reference that names its own element or closes a loop of references is
  // dropped, so that what is saved reads again.
  static void make_ids_unique(std::vector<std::shared_ptr<GElement>>& elements,
                              const std::vector<UnreadableElement>& unreadable);
  // Detaches and releases the current element list, installing elements.
  void replace_elements(std::vector<std::shared_ptr<GElement>> elements);
  // The starter of a tool type (see the tool starters).
  void start_tool_of_type(int32_t type, bool keep_armed, const std::string& prototype_name, bool cumulative);
  // Ends the previous tool for a new one: what still refers to it is cleared.
  void release_previous_tool(const std::shared_ptr<Interaction>& previous);
  // Ends the running interactions that element hands out and forgets them,
  // so that none outlives it as a running one.
  void end_interactions_of(const std::shared_ptr<GElement>& element);
  // Whether index names a stored touch.
  bool is_stored_touch_index(int32_t index) const;
  // Removes the stored touch at index, the later ones moving down.
  void remove_touch_at(int32_t index);
  // Hands the stored touches to the own graphics.
  void update_touch_points();
  // Whether element is a partner of the running attach request (drawn undimmed).
  bool is_attach_partner(const std::shared_ptr<GElement>& element) const;
  // The loop of one render worker.
  void render_worker(int32_t index);
  // The data bundle's first template; null without a bundle or template.
  std::shared_ptr<EntityTemplate> first_template() const;
  // The area the company logo is placed in: the picture's rectangle, or on
  // a canvas the elements' box with the content margin (the canvas when no
  // element has a box).
  BoundingBox get_logo_area() const;

  // Members in construction order; they are released in reverse.
  std::recursive_mutex mutex_;
  std::shared_ptr<AnnotationBundle> data_bundle_;
  std::shared_ptr<EditCoreGraphics> graphics_;
  EditCoreUIControl* ui_control_ = nullptr;
  // Held around the render workers' calls of the control and while it is
  // replaced, so that a control being taken away is never called afterwards.
  std::recursive_mutex ui_control_mutex_;
  ElementPrototypes prototypes_;
  int32_t label_display_level_active_ = 1;  // 1 glyphs, 2 glyphs and alternative layer
  int32_t label_display_level_other_ = 1;
  ImageSettings image_settings_;
  std::vector<std::shared_ptr<GElement>> elements_;
  // The loaded file's entries that did not read, and its version block.
  std::vector<UnreadableElement> unreadable_elements_;
  // The files of the elements that left the document (removed or replaced),
  // which the purge may take once nothing names them.
  std::set<std::string> released_files_;
  FileVersionInfo unreadable_version_;
  std::shared_ptr<GLBackgroundImage> background_;
  std::shared_ptr<FontManager> font_manager_;
  std::unique_ptr<AutoTextureManager> texture_manager_;
  CompanyLogoSettings company_logo_settings_;
  std::shared_ptr<AutoTexture> company_logo_texture_;
  std::optional<GPoint> company_logo_fixed_center_;  // set: centred there instead of aligned
  std::shared_ptr<std::function<void(std::shared_ptr<AutoTexture>)>> texture_listener_;
  std::shared_ptr<GElement> active_element;
  bool attach_hint_shown_ = false;
  std::deque<std::shared_ptr<RenderingQueueEntry>> render_queue_;
  std::set<std::shared_ptr<GElement>> rendering_set_;
  std::vector<std::thread> render_threads_;
  bool stop_flag_ = false;
  bool workers_running_ = false;  // guarded by the queue mutex, like the stop flag
  std::mutex queue_mutex_;
  std::condition_variable work_condition_;
  std::condition_variable idle_condition_;
  bool show_company_logo_ = false;
  std::mutex render_mutex_;
  EditCoreValueObserver* value_observer_ = nullptr;
  EventDispatcher<void(std::shared_ptr<GElement>)> element_changed_;
  EventDispatcher<void(std::shared_ptr<GElement>)> element_added_;
  EventDispatcher<void(std::shared_ptr<GElement>)> element_removed_;
  EventDispatcher<void(double)> view_changed_;
  EventConsumer background_subscription_;
  UndoHistory undo_history_;
  int32_t attach_mode = AttachMode_Normal;
  bool keep_tool_armed = false;
  std::shared_ptr<Interaction> tool_interaction;
  Interaction_PinchAndMove pinch_and_move_;
  Interaction_DeactivateAll deactivate_all_;
  Interaction_GlobalActivation global_activation_;
  std::vector<std::shared_ptr<Interaction>> global_interactions;
  std::vector<Interaction*> registered_interactions;
  std::array<Touch, kMaxTouches> touches_{};
  int32_t touch_count_ = 0;
  // Length of the last interaction list, reserved for the next one.
  size_t collected_size_hint_ = 0;
};

// Whether the round-length step of the snapping preferences is defined.
bool is_snap_distance_defined();
// A copy of that step (millimetres); undefined without preferences.
DimensionValue get_snap_distance();
