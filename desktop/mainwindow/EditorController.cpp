/*
 * Owns the main window's menu actions and keeps them, the toolbars and the docks in step with the
 * active editor window. A triggered action looks up the active image, changes it and, where
 * availability may have changed, has the action states computed afresh. In the other direction,
 * notifications from an image arrive with its core and are passed on to docks, toolbars and
 * listeners. The active window pointer is the shared state behind all this: it is null while no
 * editor is active, and switching it refreshes everything that depends on it.
 */
#include "desktop/mainwindow/EditorController.h"

#include <QAction>
#include <QFile>
#include <QIcon>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/ClipboardPasteDialog.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/dialogs/ElementLockingDialog.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/imagesettings/DialogImageSettings.h"
#include "desktop/editor/ImageCommands.h"
#include "desktop/fileio/Actions.h"
#include "desktop/fileio/SaveImage.h"
#include "desktop/library/DialogRenumbering.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/toolbars/EditorContextToolbar.h"
#include "desktop/toolbars/ToolBarEditing.h"
#include "desktop/toolbars/ToolBarImageEditing.h"
#include "desktop/toolbars/ToolBarTools.h"
#include "editcore/clipboard/Clipboard.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "library/storage/ImageLibrary.h"

namespace {

// The actions end with the controller, which lives as long as the main window.
QAction* make_action(QObject* owner, const char* id, const char* icon) {
  // The id is looked up with the prefix "pc:", so "mainwindow:menu:edit:undo" becomes
  // "pc:mainwindow:menu:edit:undo".
  const QString caption = QString::fromStdString(translate(std::string("pc:") + id));
  // Icons that the build does not carry yet are left out.
  if (icon && QFile::exists(QString::fromLatin1(icon)))
    return new QAction(QIcon(QString::fromLatin1(icon)), caption, owner);
  return new QAction(caption, owner);
}

// Null without an image or when its background is not a camera, so the result serves both as the
// test for a live image and as the access to it. The background keeps ownership; callers hold on
// to the core while they use the pointer.
BkgImage_Camera* live_camera(EditCore* core) {
  return core ? dynamic_cast<BkgImage_Camera*>(core->get_background().get()) : nullptr;
}

}  // namespace

// The actions must exist before they are connected. The library listener comes last and is skipped
// when there is no library.
EditorController::EditorController(MainWindow* owner) : main_window(owner) {
  create_actions();
  connect_actions();
  library_path_listener = std::make_shared<std::function<void()>>([this] {
    if (main_window) main_window->file_actions().file_io.update_import_enabled();
  });
  if (ImageLibrary* library = ImageLibrary::get_instance()) {
    // The forwarder captures a weak pointer, not this, so a call that arrives after the
    // controller's listener is gone finds nothing to lock and does nothing.
    std::weak_ptr<std::function<void()>> weak = library_path_listener;
    // The library holds only a weak reference: the registration ends with us.
    auto forward = std::make_shared<std::function<void(Path)>>([weak](Path) {
      if (auto listener = weak.lock()) (*listener)();
    });
    library->path_changed_listeners.add_listener(forward);
    // Stored in a member because the library's weak reference does not keep the forwarder alive;
    // as a mere local it would end with this block, and the registration with it.
    path_forwarder_ = forward;
  }
}

EditorController::~EditorController() = default;

// Creates the actions as children of the controller, then sets shortcuts and the state for a
// window without an open image. Later states come from update_actions and update_undo_actions.
void EditorController::create_actions() {
  action_delete_element = make_action(this, "mainwindow:menu:edit:delete-element", ":/icons/common/trashcan.svg");
  action_undo = make_action(this, "mainwindow:menu:edit:undo", ":/icons/common/icon24_undo.svg");
  action_redo = make_action(this, "mainwindow:menu:edit:redo", ":/icons/common/icon24_redo.svg");
  // This icon comes from the desktop's icon theme instead of the compiled resources, so it does
  // not go through make_action.
  action_preferences = new QAction(QIcon::fromTheme("preferences-other"),
                                   QString::fromStdString(translate("pc:mainwindow:menu:edit:preferences")), this);
  action_image_numbering = make_action(this, "mainwindow:menu:edit:image-numbering", nullptr);
  action_copy = make_action(this, "mainwindow:menu:edit:copy", nullptr);
  action_paste = make_action(this, "mainwindow:menu:edit:paste", nullptr);
  action_cut = make_action(this, "mainwindow:menu:edit:cut", nullptr);
  action_lock_element = make_action(this, "mainwindow:menu:edit:lock-element", nullptr);
  action_unlock_element = make_action(this, "mainwindow:menu:edit:unlock-element", nullptr);
  action_element_to_front = make_action(this, "mainwindow:menu:edit:element-to-front", nullptr);
  action_element_to_back = make_action(this, "mainwindow:menu:edit:element-to-back", nullptr);
  action_rotate_left = make_action(this, "mainwindow:menu:image:rotate-left", ":/icons/editor/rotate_image_ccw.svg");
  action_rotate_right = make_action(this, "mainwindow:menu:image:rotate-right", ":/icons/editor/rotate_image_cw.svg");
  action_flip_horizontally =
      make_action(this, "mainwindow:menu:image:flip-horizontally", ":/icons/editor/flip_image_horizontally.svg");
  action_pause_video = make_action(this, "mainwindow:menu:image:pause-video", ":/icons/common/icon24_media_pause.svg");
  action_play_video = make_action(this, "mainwindow:menu:image:play-video", ":/icons/common/icon24_media_play.svg");
  action_capture_video_frame =
      make_action(this, "mainwindow:menu:image:capture-video-frame", ":/icons/common/icon24_media_record.svg");
  action_image_settings = make_action(this, "mainwindow:menu:image:image-settings", nullptr);
  action_element_locking = make_action(this, "mainwindow:menu:image:element-locking", nullptr);
  action_use_dimformat_from_settings = make_action(this, "mainwindow:menu:image:use-dimformat-from-settings", nullptr);
  action_calibrate_camera = make_action(this, "mainwindow:menu:image:calibrate-camera-from-image", nullptr);

  action_delete_element->setShortcut(QKeySequence(Qt::Key_Delete));
  // Delete acts on what has the focus: the key deletes an element only in a
  // canvas (each editor window adds the action to its canvas), so that in
  // the library's views it reaches them. The menu entry works anywhere.
  action_delete_element->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // A standard key stands for the platform's own bindings, of which there may be several, hence
  // setShortcuts rather than setShortcut.
  action_undo->setShortcuts(QKeySequence::Undo);
  action_redo->setShortcuts(QKeySequence::Redo);
  action_preferences->setShortcuts(QKeySequence::Preferences);
  action_copy->setShortcuts(QKeySequence::Copy);
  action_paste->setShortcuts(QKeySequence::Paste);
  action_cut->setShortcuts(QKeySequence::Cut);
  // Qt maps Qt::CTRL to the Command key on macOS.
  action_element_to_front->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
  action_element_to_back->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));

  // These wait for an image, an element or clipboard content. Preferences and image numbering are
  // not in the list, as their handlers work without an open image; the capture action is governed
  // by visibility alone.
  for (QAction* a : {action_delete_element, action_undo, action_redo, action_copy, action_paste, action_cut,
                     action_lock_element, action_unlock_element, action_element_to_front, action_element_to_back,
                     action_rotate_left, action_rotate_right, action_flip_horizontally, action_pause_video,
                     action_play_video, action_image_settings, action_element_locking,
                     action_use_dimformat_from_settings, action_calibrate_camera})
    a->setEnabled(false);
  // These make sense only for a live camera, so they are hidden and not merely greyed until one is
  // active.
  for (QAction* a : {action_flip_horizontally, action_pause_video, action_play_video, action_capture_video_frame})
    a->setVisible(false);
}

// Each handler that works on an image asks for the active core when it runs instead of capturing
// one, so a change of window needs no reconnecting. The local shared pointer also keeps that core
// alive while a modal dialog is open, even if its window closes meanwhile.
void EditorController::connect_actions() {
  connect(action_image_settings, &QAction::triggered, this,
          [this] { show_image_settings_dialog(main_window, get_active_editcore()); });
  connect(action_preferences, &QAction::triggered, this, [this] {
    QtDialogPreferences dialog(main_window);
    dialog.exec();
  });
  connect(action_delete_element, &QAction::triggered, this, [this] {
    std::shared_ptr<EditCore> core = get_active_editcore();
    if (!core || !core->get_active_element()) return;
    // The element gets the first chance to delete just what is selected within it; only when it
    // reports false is the whole element deleted.
    if (!core->get_active_element()->delete_selection()) core->delete_active_element();
  });
  connect(action_undo, &QAction::triggered, this, [this] {
    std::shared_ptr<EditCore> core = get_active_editcore();
    if (!core) return;
    core->undo();
    // The step may have changed style values that the toolbar displays, so they are read again.
    if (image_editing_toolbar) image_editing_toolbar->show_style_values();
  });
  connect(action_redo, &QAction::triggered, this, [this] {
    std::shared_ptr<EditCore> core = get_active_editcore();
    if (!core) return;
    core->redo();
    if (image_editing_toolbar) image_editing_toolbar->show_style_values();
  });
  connect(action_copy, &QAction::triggered, this, [this] {
    std::shared_ptr<EditCore> core = get_active_editcore();
    if (!core || !core->get_active_element()) return;
    copy_active_element(core);
    // Needed although the image is unchanged: the clipboard now has content, which is what enables
    // Paste.
    update_actions(core.get());
  });
  connect(action_cut, &QAction::triggered, this, [this] {
    std::shared_ptr<EditCore> core = get_active_editcore();
    if (!core || !core->get_active_element()) return;
    // The element goes only once the clipboard holds it: a failed copy
    // must not turn a cut into a plain delete.
    if (copy_active_element(core)) core->delete_active_element();
    update_actions(core.get());
  });
  connect(action_paste, &QAction::triggered, this, [this] {
    std::shared_ptr<EditCore> core = get_active_editcore();
    if (!core) return;
    {
      // The inner block destroys the dialog before the actions are updated, so they reflect
      // whatever its destructor still does.
      ClipboardPasteDialog dialog(core, nullptr);
      dialog.exec();
    }
    update_actions(core.get());
  });
  connect(action_lock_element, &QAction::triggered, this, [this] {
    std::shared_ptr<EditCore> core = get_active_editcore();
    if (!core || !core->get_active_element()) return;
    core->get_active_element()->set_locks(3, true);
    // Locking swaps which of the lock and unlock actions is available and affects Delete, so the
    // states are computed again at once.
    update_actions(core.get());
  });
  connect(action_unlock_element, &QAction::triggered, this, [this] {
    std::shared_ptr<EditCore> core = get_active_editcore();
    if (!core || !core->get_active_element()) return;
    core->get_active_element()->set_locks(3, false);
    update_actions(core.get());
  });
  connect(action_element_locking, &QAction::triggered, this, [this] {
    std::shared_ptr<EditCore> core = get_active_editcore();
    if (!core) return;
    {
      ElementLockingDialog dialog(core, main_window);
      dialog.exec();
    }  // the dialog's undo step ends with it
    update_actions(core.get());
  });
  connect(action_image_numbering, &QAction::triggered, this, [this] {
    // The folder the library dock shows.
    FileBrowserWidget* browser = main_window ? main_window->library_browser() : nullptr;
    if (!browser) return;
    std::shared_ptr<ProjectFolder> folder = browser->image_model()->content.get_folder();
    if (!folder) return;
    // The main window is the dialog's parent, so without the delete below each closed dialog would
    // stay in memory until the main window ends.
    auto* dialog = new DialogRenumbering(main_window, folder);
    dialog->exec();
    delete dialog;
  });
  connect(action_element_to_front, &QAction::triggered, this, [this] {
    std::shared_ptr<EditCore> core = get_active_editcore();
    if (!core) return;
    core->active_element_to_front();
    // The new position decides both ordering actions: an element that has just become the topmost
    // one can no longer be moved to the front.
    update_actions(core.get());
  });
  connect(action_element_to_back, &QAction::triggered, this, [this] {
    std::shared_ptr<EditCore> core = get_active_editcore();
    if (!core) return;
    core->active_element_to_back();
    update_actions(core.get());
  });
  connect(action_use_dimformat_from_settings, &QAction::triggered, this, [this] {
    if (std::shared_ptr<EditCore> core = get_active_editcore()) use_dimformat_from_settings(*core);
  });
  connect(action_calibrate_camera, &QAction::triggered, this, [this] {
    if (std::shared_ptr<EditCore> core = get_active_editcore()) store_camera_calibration(main_window, *core);
  });
  connect(action_rotate_left, &QAction::triggered, this, [this] {
    // Degrees count clockwise: -90 turns the image left, 90 turns it right.
    if (std::shared_ptr<EditCore> core = get_active_editcore()) core->rotate_image(-90);
  });
  connect(action_rotate_right, &QAction::triggered, this, [this] {
    if (std::shared_ptr<EditCore> core = get_active_editcore()) core->rotate_image(90);
  });
  connect(action_flip_horizontally, &QAction::triggered, this, [this] {
    if (std::shared_ptr<EditCore> core = get_active_editcore()) core->flip_image();
  });
  connect(action_pause_video, &QAction::triggered, this, [this] {
    std::shared_ptr<EditCore> core = get_active_editcore();
    // The camera is looked up again on each trigger, as the active image may have none by now;
    // then nothing happens. On success the pause and play actions swap directly, without a full
    // update.
    if (BkgImage_Camera* camera = live_camera(core.get())) {
      camera->set_paused(true);
      action_pause_video->setEnabled(false);
      action_play_video->setEnabled(true);
    }
  });
  connect(action_capture_video_frame, &QAction::triggered, this, [this] {
    std::shared_ptr<EditCore> core = get_active_editcore();
    // The camera check covers the image, the window check the context that saving needs.
    if (!live_camera(core.get()) || !active_window) return;
    // The frame on screen becomes a still image in the library; the live window stays.
    VNResult<bool> captured = save_live_camera_image(active_window->get_context(), LiveSave_CapturedImage);
    // Only a failure is reported; a successful capture shows no message here.
    if (!captured.ok()) report_error(captured.get_error());
  });
  connect(action_play_video, &QAction::triggered, this, [this] {
    std::shared_ptr<EditCore> core = get_active_editcore();
    if (BkgImage_Camera* camera = live_camera(core.get())) {
      camera->set_paused(false);
      action_pause_video->setEnabled(true);
      action_play_video->setEnabled(false);
    }
  });
}

// Returns true only when the clipboard afterwards holds this very element. Comparing ids keeps
// older content from passing as success: if it still holds element 4 after a failed copy of
// element 7, the result is false and a cut deletes nothing.
bool EditorController::copy_active_element(const std::shared_ptr<EditCore>& core) {
  Clipboard* clipboard = Clipboard::instance();
  const std::shared_ptr<GElement> element = core->get_active_element();
  if (!clipboard || !element) return false;
  clipboard->copy_from_editcore(core, element->get_id());
  return clipboard->content_state() == Clipboard::Content_Element && clipboard->get_element_id() == element->get_id();
}

std::shared_ptr<EditCore> EditorController::get_active_editcore() const {
  return active_window ? active_window->get_editcore() : nullptr;
}

// Derives the states from the given core, the clipboard and the active element without relying on
// earlier states, so it may be called after any change. A null core means no open image and
// disables what needs one.
void EditorController::update_actions(EditCore* core) {
  const std::shared_ptr<GElement> element = core ? core->get_active_element() : nullptr;
  BkgImage_Camera* camera = live_camera(core);
  const bool live = camera != nullptr;
  // A camera background that currently counts as a still image is treated as paused.
  const bool paused = live && camera->is_still_image();
  // One lock test drives three actions: a locked element offers Unlock, an unlocked one Delete and
  // Lock, and no element offers none of them.
  const bool geometry_locked = element && element->is_locked(1);

  action_delete_element->setEnabled(element && !geometry_locked);
  action_lock_element->setEnabled(element && !geometry_locked);
  action_unlock_element->setEnabled(element && geometry_locked);
  action_copy->setEnabled(element != nullptr);
  action_cut->setEnabled(element != nullptr);
  const Clipboard* clipboard = Clipboard::instance();
  // Depends on the clipboard alone, so content copied in one image can be pasted into another.
  action_paste->setEnabled(clipboard && clipboard->content_state() != Clipboard::Content_Empty);
  // element can be set only when core is, so testing it first also guards the call through core.
  action_element_to_front->setEnabled(element && !core->is_top_element(element));
  action_element_to_back->setEnabled(element && !core->is_bottom_element(element));
  action_rotate_right->setEnabled(core != nullptr);
  action_rotate_left->setEnabled(core != nullptr);
  action_flip_horizontally->setEnabled(live);
  for (QAction* a : {action_flip_horizontally, action_pause_video, action_play_video, action_capture_video_frame})
    a->setVisible(live);
  // At most one of the two is enabled: a running camera offers Pause, a paused one Play, and an
  // image without a camera neither.
  action_pause_video->setEnabled(live && !paused);
  action_play_video->setEnabled(live && paused);
  action_image_settings->setEnabled(core != nullptr);
  action_element_locking->setEnabled(core != nullptr);
  action_use_dimformat_from_settings->setEnabled(core != nullptr);
  // Needs exactly one reference: with none or with two the action stays disabled. live implies a
  // core, which guards the call.
  action_calibrate_camera->setEnabled(live && core->count_references() == 1);

  // Each toolbar may be absent. They get the same element the actions were computed from, null
  // included, which clears what they show for it.
  if (editing_toolbar) editing_toolbar->refresh(element);
  if (image_editing_toolbar) image_editing_toolbar->setButtonStates();
  if (context_toolbar) context_toolbar->set_element(element);
}

// Kept apart from update_actions because it depends on the undo history alone. The history belongs
// to the core, and the pointer is not kept beyond this call.
void EditorController::update_undo_actions(EditCore* core) {
  const UndoHistory* history = core ? &core->get_undo_history() : nullptr;
  action_undo->setEnabled(history && history->can_undo());
  action_redo->setEnabled(history && history->can_redo());
  if (context_toolbar) context_toolbar->refresh();
}

// The toolbar already knows its element from update_actions, so it is only refreshed and the core
// is not needed.
void EditorController::update_context_toolbar(EditCore*) {
  if (context_toolbar) context_toolbar->refresh();
}

// Switches the active editor; null means that none is left. Choosing the same window again returns
// early, so it neither cancels interactions nor notifies listeners.
void EditorController::set_active_editor_window(EditorWindow* window) {
  if (window == active_window) return;
  // Must come before the assignment: get_active_editcore reads active_window, and afterwards it
  // would return the new image instead of the one being left.
  if (std::shared_ptr<EditCore> left = get_active_editcore()) left->cancel_interactions();
  active_window = window;
  std::shared_ptr<EditCoreContext> context = window ? window->get_editcore_context() : nullptr;
  // The toolbars get the new context before update_actions refreshes them; in the other order they
  // would refresh against the image just left.
  if (editing_toolbar) editing_toolbar->set_context(context);
  if (image_editing_toolbar) image_editing_toolbar->set_context(context);
  std::shared_ptr<EditCore> core = get_active_editcore();
  update_actions(core.get());
  update_undo_actions(core.get());
  // Listeners are told once the window, toolbars and actions agree, so a listener that asks for
  // the active core gets the new one.
  editcore_changed.dispatch(core.get());
  if (main_window) main_window->file_actions().file_io.set_current_editor(window);
}

// Brings the element dock and the label dock up to date together, so the label dock never keeps a
// label of the element shown before.
void EditorController::on_active_element_changed(EditCore* core, const std::shared_ptr<GElement>& element) {
  if (!main_window) return;
  main_window->show_element_in_docks(core, element);
  const std::optional<int> label = element ? element->get_active_label() : std::nullopt;
  // Tests whether there is a label, not its value: label 0 is a valid index and is shown with its
  // element, whereas no label passes a null element, with 0 as a mere filler.
  if (label)
    main_window->show_label_in_dock(core, element, *label);
  else
    main_window->show_label_in_dock(core, nullptr, 0);
}

void EditorController::on_active_label_changed(EditCore* core, const std::shared_ptr<GElement>& element,
                                               int label_index) {
  if (main_window) main_window->show_label_in_dock(core, element, label_index);
}

void EditorController::update_reference_state(const std::shared_ptr<GElement>& element) {
  if (editing_toolbar) editing_toolbar->refresh(element);
}

void EditorController::on_implicit_reference_changed(EditCore* core,
                                                     EditCoreUIControl::ImplicitReferenceAction action) {
  implicit_reference_changed.dispatch(core, action);
}

// Shares its dispatcher with set_active_editor_window, so listeners are called for a switch of
// window as well as for a change reported here.
void EditorController::on_editcore_changed(EditCore* core) { editcore_changed.dispatch(core); }

// The change may come from an image in the background, so its window is searched by core. The
// title is updated for any window found, the Save action only for the active one.
void EditorController::on_modified_changed(EditCore* core) {
  if (!main_window) return;
  EditorWindow* window = main_window->find_editor_window(core);
  if (!window) return;
  window->update_title();
  // Save belongs to the active image; another window's change leaves it alone.
  if (window == active_window) main_window->file_actions().file_io.action_save->setEnabled(window->is_modified());
}

// Without an open image or an active element the colour is dropped; it is not remembered for the
// next element.
void EditorController::set_active_element_color(const ElementColor& color) {
  std::shared_ptr<EditCore> core = get_active_editcore();
  if (!core || !core->get_active_element()) return;
  core->get_active_element()->set_color(color);
}

void EditorController::deactivate_other_editor_windows(EditCore* keep) {
  if (main_window) main_window->deactivate_other_editor_windows(keep);
}

// The tools toolbar is checked on its own, since a main window can exist without one.
void EditorController::select_first_tool() {
  if (main_window && main_window->tools_toolbar()) main_window->tools_toolbar()->select_pointer();
}

void EditorController::close_overlay_message_of_active_window() {
  if (active_window) active_window->close_overlay_message();
}
