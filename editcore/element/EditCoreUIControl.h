#pragma once
// The editing core's connection to the user interface. Every call-back does
// nothing by default, so a document without a window needs no control of
// its own. Call-backs marked so may throw UILayerException; the editing
// core catches it at the call and reports it.

#include <cstdint>
#include <memory>
#include <string>

#include "editcore/geometry/GPoint.h"

class GElement;
class Interaction;

class EditCoreUIControl {
 public:
  // What happened to the implicit reference.
  enum ImplicitReferenceAction : int32_t { ImplicitReference_Added = 0, ImplicitReference_Removed = 1 };

  virtual ~EditCoreUIControl() = default;

  // Schedules a repaint of the canvas; called from any thread.
  virtual void needsRedraw(int32_t flags) { (void)flags; }
  // Starts a rendering pass of the document's changed elements.
  virtual void issueRendering() {}
  // The active element changed (empty: none); may throw UILayerException.
  virtual void active_element_changed(const std::shared_ptr<GElement>& element) { (void)element; }
  // Calls the editing core's timer entry once after delay_seconds.
  virtual void start_timer(double delay_seconds) { (void)delay_seconds; }
  // Opens a magnifier on point index of element at view_position (view
  // pixels); its id, or -1 when none could be opened.
  virtual int32_t open_magnifier_for_element(const std::shared_ptr<GElement>& element, int32_t index,
                                             const GPoint& view_position) {
    (void)element;
    (void)index;
    (void)view_position;
    return -1;
  }
  // Opens a magnifier that follows interaction (index: the interaction's
  // point) at view_position (view pixels); its id, or -1 when none could be
  // opened. -1, not 0: the interaction later closes the id it got, and 0 may
  // be a magnifier that an element drag opened.
  virtual int32_t open_magnifier_for_interaction(Interaction* interaction, int32_t index,
                                                 const GPoint& view_position) {
    (void)interaction;
    (void)index;
    (void)view_position;
    return -1;
  }
  // Label index of element became the active label.
  virtual void label_activated(const std::shared_ptr<GElement>& element, int32_t index) {
    (void)element;
    (void)index;
  }
  // Closes magnifier id after delay_ms milliseconds.
  virtual void close_magnifier(int32_t id, int32_t delay_ms) {
    (void)id;
    (void)delay_ms;
  }
  // Moves magnifier id to an image position and a view position (pixels).
  virtual void move_magnifier(int32_t id, const GPoint& image_position, const GPoint& view_position) {
    (void)id;
    (void)image_position;
    (void)view_position;
  }
  // The attach mode ended, with an attachment or without.
  virtual void attach_mode_ended(bool attached) { (void)attached; }
  // The active element's settings changed; tool bars refresh.
  virtual void active_element_updated() {}
  // The selected parts of the active element changed.
  virtual void selection_changed() {}
  // Undo or redo may have become available or unavailable.
  virtual void undo_state_changed() {}
  // The attach hint was shown or hidden.
  virtual void attach_hint_state_changed() {}
  // The document became equal to (true) or different from its saved state.
  virtual void saved_state_changed(bool saved) { (void)saved; }
  // A creating interaction made a new element.
  virtual void new_element_started(const std::shared_ptr<GElement>& element) { (void)element; }
  // A creating tool finished, with the new element's id when created.
  virtual void new_element_finished(bool created, int32_t element_id) {
    (void)created;
    (void)element_id;
  }
  // The implicit reference was added or removed.
  virtual void implicit_reference_changed(ImplicitReferenceAction action) { (void)action; }
  // The background told of a change.
  virtual void background_changed() {}
  // false: the tool bar selects its pointer button.
  virtual void set_tool_checked(bool checked) { (void)checked; }
  // Opens the value entry for dimension dimension_index of label label_index
  // of element element_id. flags: the lowest byte is the unit class, bits
  // 8-15 start attached, 16-23 allow a lone zero (0: a reference's own
  // length, which must not be 0), 24-31 allow a sign.
  virtual void open_value_entry(int32_t element_id, int32_t label_index, int32_t dimension_index, uint32_t flags) {
    (void)element_id;
    (void)label_index;
    (void)dimension_index;
    (void)flags;
  }
  // An element's option flag changed to value.
  virtual void on_option_flag_changed(bool value) { (void)value; }
  // Opens the text entry of the text box element id.
  virtual void open_text_entry(int32_t element_id) { (void)element_id; }
  // Plays the audio note file filename of the data bundle; whether playback started.
  virtual bool play_audio(const std::string& filename) {
    (void)filename;
    return false;
  }
  // Stops the playback of filename.
  virtual void stop_audio(const std::string& filename) { (void)filename; }
};
