/*
 * Carries the editing core's requests over to Qt widgets, the editor controller, modal dialogs and
 * an audio player. The call-backs fetch the core afresh through a weak pointer and return early
 * when what they need is gone, so they have no effect before attach. Repaints and render passes
 * may start on another thread and are posted to the canvas, carrying only the shared record or the
 * canvas itself. Dialog entries run inside one open undo step, and a playback lives in a player
 * that is replaced for the next one.
 */
#include "desktop/editor/EditCoreUIControl_QT.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <mutex>

#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "desktop/audio/AudioPlayer_Qt.h"
#include "desktop/audio/AudioPlayer_QtAvcodec.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/editor/TextBoxEntryDialog.h"
#include "desktop/mainwindow/EditorController.h"
#include "desktop/valueentry/ValueEntryDialog.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/labels/Label_Dimension.h"

// What posted calls and render workers reach: the canvas and the core
// behind one mutex, and the render-pass flag of this one core (a flag per
// process would drop the passes of other windows while one waits).
struct EditCoreUIControl_QT::Shared {
  std::mutex mutex;
  QPointer<QWidget> canvas;
  // Weak, so that neither the control nor a posted call still in the queue keeps a closed
  // document's core alive.
  std::weak_ptr<EditCore> core;
  // Atomic because issueRendering sets it before it takes the mutex.
  std::atomic<bool> render_pending{false};
  std::function<void(EditCore&)> render_pass;

  // Gives an owning pointer and lets go of the mutex before the caller uses it. The core thus
  // stays alive during the call and may call back into the control, which would deadlock if the
  // mutex, which is not recursive, were still held.
  std::shared_ptr<EditCore> get_core() {
    std::lock_guard<std::mutex> lock(mutex);
    return core.lock();
  }
};

namespace {

// False as well when no application object exists; needsRedraw then takes the posting path.
bool on_gui_thread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

double now_seconds() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

}  // namespace

EditCoreUIControl_QT::EditCoreUIControl_QT() : shared_(std::make_shared<Shared>()) {}

EditCoreUIControl_QT::~EditCoreUIControl_QT() {
  // Goes first, because the player's signal handlers capture this control. The shared record may
  // outlive the control, as posted calls hold it too; detach empties it for them.
  drop_player();
  detach();
}

void EditCoreUIControl_QT::attach(QWidget* canvas, const std::shared_ptr<EditCore>& core,
                                  EditorController* controller) {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->canvas = canvas;
    shared_->core = core;
  }
  // Kept outside the lock, since posted calls never read it; they see the shared record only.
  controller_ = controller;
}

void EditCoreUIControl_QT::set_render_pass(std::function<void(EditCore&)> pass) {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->render_pass = std::move(pass);
}

void EditCoreUIControl_QT::detach() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->canvas = nullptr;
  shared_->core.reset();
}

QWidget* EditCoreUIControl_QT::get_canvas() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->canvas.data();
}

std::shared_ptr<EditCore> EditCoreUIControl_QT::core() const { return shared_->get_core(); }

// Ignores a null error, so a caller may pass on a result's error untested.
void EditCoreUIControl_QT::report(const VNErrorPtr& error) const {
  if (!error) return;
  if (error_reporter_)
    error_reporter_(error);
  else
    report_error(error);
}

void EditCoreUIControl_QT::needsRedraw(int32_t) {
  if (on_gui_thread()) {
    // get_canvas has released the mutex again before update runs. On this thread nothing can
    // delete the canvas in between.
    if (QWidget* canvas = get_canvas()) canvas->update();
    return;
  }
  // The mutex keeps the canvas from going while the call is posted; the
  // canvas as context object drops the call when it is gone by then.
  std::lock_guard<std::mutex> lock(shared_->mutex);
  QWidget* canvas = shared_->canvas.data();
  if (!canvas) return;
  QMetaObject::invokeMethod(canvas, [canvas] { canvas->update(); }, Qt::QueuedConnection);
}

void EditCoreUIControl_QT::issueRendering() {
  // Merges requests: exchange returns the old value, so of ten calls made before the posted pass
  // runs, the first posts and the other nine return here.
  if (shared_->render_pending.exchange(true)) return;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  QWidget* canvas = shared_->canvas.data();
  if (!canvas) {
    // Without this reset the flag would stay set with nothing posted, and later requests would be
    // dropped even after a canvas is attached.
    shared_->render_pending = false;
    return;
  }
  // The posted call holds the record instead of this, because the control may be destroyed before
  // the event loop gets to it.
  std::shared_ptr<Shared> shared = shared_;
  QMetaObject::invokeMethod(
      canvas,
      [shared] {
        // Cleared before the pass runs, so that a request raised during the pass posts another one
        // instead of being lost.
        shared->render_pending = false;
        std::shared_ptr<EditCore> core = shared->get_core();
        if (!core) return;
        if (shared->render_pass)
          shared->render_pass(*core);
        else
          core->issueRendering();
      },
      Qt::QueuedConnection);
}

void EditCoreUIControl_QT::active_element_changed(const std::shared_ptr<GElement>& element) {
  std::shared_ptr<EditCore> c = core();
  if (!c || !controller_) return;
  // Only a new active element takes the activity from the other windows; a deselection (null)
  // leaves them as they are.
  if (element) controller_->deactivate_other_editor_windows(c.get());
  controller_->update_actions(c.get());
  controller_->on_active_element_changed(c.get(), element);
}

void EditCoreUIControl_QT::start_timer(double delay_seconds) {
  QWidget* canvas = get_canvas();
  if (!canvas) return;
  // Truncates to whole milliseconds: 0.25 s gives 250, and 0.0009 s gives 0, which fires on the
  // next turn of the event loop. Timers are not cancelled or merged, so two calls lead to two
  // on_timer calls while canvas and core live.
  const int ms = static_cast<int>(delay_seconds * 1000.0);
  std::shared_ptr<Shared> shared = shared_;
  // Qt picks the precision: coarse from two seconds up, precise below.
  QTimer::singleShot(ms, canvas, [shared] {
    if (std::shared_ptr<EditCore> core = shared->get_core()) core->on_timer(now_seconds());
  });
}

int32_t EditCoreUIControl_QT::open_magnifier_for_element(const std::shared_ptr<GElement>& element, int32_t index,
                                                         const GPoint&) {
  std::shared_ptr<EditCore> c = core();
  // -1 stands for no magnifier: without a core or its graphics there is nothing to open one in.
  // The view position is not used.
  if (!c || !c->get_graphics()) return -1;
  return c->get_graphics()->open_magnifier_for_element(element, index);
}

int32_t EditCoreUIControl_QT::open_magnifier_for_interaction(Interaction* interaction, int32_t index,
                                                             const GPoint&) {
  std::shared_ptr<EditCore> c = core();
  if (!c || !c->get_graphics()) return -1;
  return c->get_graphics()->open_magnifier_for_interaction(interaction, index);
}

// Ignores the delay and closes at once, letting go of the touch before the magnifier itself is
// closed.
void EditCoreUIControl_QT::close_magnifier(int32_t id, int32_t) {
  std::shared_ptr<EditCore> c = core();
  if (!c || !c->get_graphics()) return;
  c->get_graphics()->detach_magnifier_touch(id);
  c->get_graphics()->close_magnifier(id);
}

void EditCoreUIControl_QT::attach_mode_ended(bool) {
  std::shared_ptr<EditCore> c = core();
  if (!c || !controller_) return;
  controller_->update_reference_state(c->get_active_element());
  controller_->close_overlay_message_of_active_window();
}

void EditCoreUIControl_QT::active_element_updated() {
  std::shared_ptr<EditCore> c = core();
  if (c && controller_) controller_->update_context_toolbar(c.get());
}

void EditCoreUIControl_QT::undo_state_changed() {
  std::shared_ptr<EditCore> c = core();
  if (c && controller_) controller_->update_undo_actions(c.get());
}

void EditCoreUIControl_QT::saved_state_changed(bool) {
  std::shared_ptr<EditCore> c = core();
  if (c && controller_) controller_->on_modified_changed(c.get());
}

void EditCoreUIControl_QT::implicit_reference_changed(ImplicitReferenceAction action) {
  std::shared_ptr<EditCore> c = core();
  if (c && controller_) controller_->on_implicit_reference_changed(c.get(), action);
}

void EditCoreUIControl_QT::background_changed() {
  std::shared_ptr<EditCore> c = core();
  if (c && controller_) controller_->on_editcore_changed(c.get());
}

void EditCoreUIControl_QT::set_tool_checked(bool checked) {
  // Only unchecking acts: it falls back to the first tool. Checking needs nothing here.
  if (!checked && controller_) controller_->select_first_tool();
}

void EditCoreUIControl_QT::open_value_entry(int32_t element_id, int32_t label_index, int32_t dimension_index,
                                            uint32_t options) {
  // Only a dimension of a dimension label can be entered.
  std::shared_ptr<EditCore> c = core();
  std::shared_ptr<GElement> element = c ? c->get_element_by_id(element_id) : nullptr;
  if (!element) return;
  const auto label = std::dynamic_pointer_cast<Label_Dimension>(element->get_label(label_index));
  if (!label || dimension_index < 0 || !label->get_dimension(dimension_index)) return;
  run_entry_in_step("value-entry", element_id, [&](QWidget* canvas, const std::shared_ptr<EditCoreContext>& context) {
    return new ValueEntryDialog(canvas, context, element_id, label_index, dimension_index, options);
  });
}

void EditCoreUIControl_QT::open_text_entry(int32_t element_id) {
  run_entry_in_step("text-box", element_id, [&](QWidget* canvas, const std::shared_ptr<EditCoreContext>& context) {
    return new TextBoxEntryDialog(canvas, context, element_id);
  });
}

void EditCoreUIControl_QT::run_entry_in_step(
    const char* step_name, int32_t element_id,
    const std::function<QDialog*(QWidget*, const std::shared_ptr<EditCoreContext>&)>& make_dialog) {
  // These owning pointers keep core and context alive through the dialog's nested event loop, in
  // which the window may be closed; the undo step is still closed afterwards.
  std::shared_ptr<EditCore> c = core();
  std::shared_ptr<EditCoreContext> context = context_.lock();
  QWidget* canvas = get_canvas();
  if (!c || !context || !canvas) return;
  std::shared_ptr<GElement> element = c->get_element_by_id(element_id);
  if (!element) return;
  // Begun before the dialog is built, so that a change made by its constructor belongs to the step
  // too.
  UndoOp step = c->get_undo_history().begin_step(false, step_name, element.get());
  QDialog* dialog = make_dialog(canvas, context);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const QPointer<QWidget> back = canvas;  // the window may close meanwhile
  dialog->exec();  // deletes the dialog
  // The canvas takes the keys back, so that a function key right after the
  // entry picks its tool and the next drag draws instead of panning (with
  // no window manager nobody else would hand the focus back).
  if (back) {
    back->window()->activateWindow();
    back->setFocus(Qt::OtherFocusReason);
  }
  // Recorded only when a change inside the dialog marked the step changed.
  step.set_changed(false);
  step.close();
}

bool EditCoreUIControl_QT::is_audio_note_name(const std::string& name) {
  // rfind with position 0 matches at the start only: "my-audio-1" is rejected although it contains
  // the prefix. The backslash is tested because it separates folders on Windows.
  return is_safe_path_part(name) && name.find('\\') == std::string::npos && name.rfind("audio-", 0) == 0;
}

void EditCoreUIControl_QT::drop_player() {
  if (!player_) return;
  // Disconnected before stop, so that the stop cannot run the update handler and tell the core of
  // an end that the caller handles itself.
  QObject::disconnect(player_.get(), nullptr, nullptr, nullptr);
  player_->stop();
  player_.reset();
}

bool EditCoreUIControl_QT::play_audio(const std::string& file_name) {
  std::shared_ptr<EditCore> c = core();
  if (player_) {
    drop_player();
    // Copied and cleared before the core is told, so that the core already finds no current note
    // if it asks during the call.
    const std::string stopped = current_audio_file_;
    current_audio_file_.clear();
    if (c) c->audio_playback_stopped(stopped);
  }
  if (!c || !c->get_data_bundle() || !is_audio_note_name(file_name)) return false;
  const Path path = c->get_data_bundle()->get_path() / file_name;
  if (!is_regular_file(path)) return false;

  player_ = player_factory_ ? player_factory_() : std::make_unique<AudioPlayer_QtAvcodec>();
  std::weak_ptr<Shared> weak = shared_;
  QObject::connect(player_.get(), &AudioPlayer_Qt::update, player_.get(),
                   [this, weak](int64_t, AudioPlayer::State state) {
                     // Other states are mere progress. The handler leaves player_ in place, as it
                     // is the sender of this very signal; the next play_audio, stop_audio or the
                     // destructor frees it.
                     if (state != AudioPlayer::Stopped || weak.expired()) return;
                     const std::string stopped = current_audio_file_;
                     current_audio_file_.clear();
                     if (std::shared_ptr<EditCore> core = this->core()) core->audio_playback_stopped(stopped);
                   });
  QObject::connect(player_.get(), &AudioPlayer_Qt::error, player_.get(), [this](VNErrorPtr error) { report(error); });
  if (VNResult<void> played = player_->play(path.to_string()); !played.ok()) {
    report(played.get_error());
    return false;
  }
  // Set only once the player has accepted the file, so a refused file never shows as the current
  // note.
  current_audio_file_ = file_name;
  return true;
}

// The name is not compared: there is one player at most, and whatever it plays is stopped.
void EditCoreUIControl_QT::stop_audio(const std::string&) {
  drop_player();
  current_audio_file_.clear();
}
