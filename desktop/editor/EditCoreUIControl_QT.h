#pragma once
// The editing core's call-backs in the Qt editor: repaints and render
// passes go to the GUI thread (the core's render workers call them too),
// the rest is handed to the editor controller, the canvas and the audio
// player on the GUI thread that calls it.
//
// Every posted call has the canvas as its context object, so it never runs
// after the canvas is gone, and reaches the control's state only through a
// shared record that the control's end marks as detached.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"
#include "editcore/element/EditCoreUIControl.h"

class AudioPlayer_Qt;
class EditCore;
class EditCoreContext;
class QDialog;
class EditorController;
class QWidget;

class EditCoreUIControl_QT : public EditCoreUIControl {
 public:
  using PlayerFactory = std::function<std::unique_ptr<AudioPlayer_Qt>()>;
  using ErrorReporter = std::function<void(VNErrorPtr)>;

  // Empty: no canvas, core or controller yet.
  EditCoreUIControl_QT();
  // Stops the player; calls already posted no longer reach the core.
  ~EditCoreUIControl_QT() override;
  EditCoreUIControl_QT(const EditCoreUIControl_QT&) = delete;
  EditCoreUIControl_QT& operator=(const EditCoreUIControl_QT&) = delete;

  // The canvas that shows core (repaints, context of posted calls) and the
  // controller told of the core's changes. Called once on the GUI thread.
  void attach(QWidget* canvas, const std::shared_ptr<EditCore>& core, EditorController* controller);
  // Forgets canvas and core: calls already posted do nothing. Safe against
  // a render worker calling in at the same time.
  void detach();

  // The context whose document the value entry edits (held weakly).
  void set_editcore_context(const std::shared_ptr<EditCoreContext>& context) { context_ = context; }

  QWidget* get_canvas() const;
  EditorController* get_controller() const { return controller_; }

  // Replaces how players are made (Qt Multimedia's by default).
  void set_player_factory(PlayerFactory factory) { player_factory_ = std::move(factory); }
  // Replaces what a render pass runs (the core's issueRendering by default).
  void set_render_pass(std::function<void(EditCore&)> pass);
  // Replaces how errors are shown (the error dialog by default).
  void set_error_reporter(ErrorReporter reporter) { error_reporter_ = std::move(reporter); }

  // EditCoreUIControl.
  void needsRedraw(int32_t flags) override;
  void issueRendering() override;
  void active_element_changed(const std::shared_ptr<GElement>& element) override;
  void start_timer(double delay_seconds) override;
  int32_t open_magnifier_for_element(const std::shared_ptr<GElement>& element, int32_t index,
                                     const GPoint& view_position) override;
  int32_t open_magnifier_for_interaction(Interaction* interaction, int32_t index,
                                         const GPoint& view_position) override;
  void close_magnifier(int32_t id, int32_t delay_ms) override;
  void attach_mode_ended(bool attached) override;
  void active_element_updated() override;
  void undo_state_changed() override;
  void saved_state_changed(bool saved) override;
  void implicit_reference_changed(ImplicitReferenceAction action) override;
  void background_changed() override;
  void set_tool_checked(bool checked) override;
  // Runs the value entry dialog over the canvas in one undo step
  // "value-entry", recorded only when the dialog changed something.
  void open_value_entry(int32_t element_id, int32_t label_index, int32_t dimension_index, uint32_t options) override;
  // Runs the text box entry over the canvas in one undo step "text-box",
  // recorded only when the entry changed something.
  void open_text_entry(int32_t element_id) override;

  // Plays the audio note file_name of the bundle; false (nothing shown) when
  // it is no audio note name of the bundle or no such file exists, false
  // after showing the error when the player refuses it. A playback running
  // is stopped first and announced to the core as stopped.
  bool play_audio(const std::string& file_name) override;
  // Stops the playback; the core is not told (it asked for the stop).
  void stop_audio(const std::string& file_name) override;
  // The audio note being played; empty when none.
  const std::string& get_current_audio_file() const { return current_audio_file_; }

  // Whether name can be an audio note of a bundle: one path part as the
  // bundle names its recordings ("audio-" ...), so that a name read from
  // an annotation file never reaches outside the bundle folder.
  static bool is_audio_note_name(const std::string& name);

 private:
  struct Shared;

  // Runs the dialog make_dialog builds over the canvas, modal, inside one
  // undo step step_name of element element_id, recorded only when the
  // dialog changed something; nothing without a document, canvas or element.
  void run_entry_in_step(const char* step_name, int32_t element_id,
                         const std::function<QDialog*(QWidget*, const std::shared_ptr<EditCoreContext>&)>& make_dialog);

  std::shared_ptr<EditCore> core() const;
  void report(const VNErrorPtr& error) const;
  void drop_player();

  std::shared_ptr<Shared> shared_;
  EditorController* controller_ = nullptr;
  std::weak_ptr<EditCoreContext> context_;
  std::unique_ptr<AudioPlayer_Qt> player_;
  std::string current_audio_file_;
  PlayerFactory player_factory_;
  ErrorReporter error_reporter_;
};
