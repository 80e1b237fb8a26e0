#pragma once
// The editing commands of the Edit and Image menus, which follow the
// active editor window and its active element, and the hand-over of the
// editing core's notices to the tool bars and the style docks. GUI thread
// only.

#include <functional>
#include <memory>

#include <QObject>

#include "base/core/EventDispatcher2.h"
#include "base/core/Path.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/style/ElementColor.h"

class EditCore;
class EditorContextToolbar;
class EditorWindow;
class GElement;
class MainWindow;
class QAction;
class ToolBarEditing;
class ToolBarImageEditing;

class EditorController : public QObject {
 public:
  // Creates the actions (they live as long as the program) and registers
  // the library path listener.
  explicit EditorController(MainWindow* main_window);
  ~EditorController() override;

  // The window whose image the actions edit (null: none).
  void set_active_editor_window(EditorWindow* window);
  EditorWindow* get_active_editor_window() const { return active_window; }
  // The active window's editing core; empty when none is active.
  std::shared_ptr<EditCore> get_active_editcore() const;

  // Enabled and visible states of the editing actions for core (null: no
  // image), then the three tool bars.
  void update_actions(EditCore* core);
  // Undo and redo for core, then the context tool bar.
  void update_undo_actions(EditCore* core);
  // The context tool bar reads its values from core again.
  void update_context_toolbar(EditCore* core);
  // The docks show element (empty: none) and its active label.
  void on_active_element_changed(EditCore* core, const std::shared_ptr<GElement>& element);
  // The label dock shows label label_index of element.
  void on_active_label_changed(EditCore* core, const std::shared_ptr<GElement>& element, int label_index);
  // The editing tool bar shows element's reference state.
  void update_reference_state(const std::shared_ptr<GElement>& element);
  void on_implicit_reference_changed(EditCore* core, EditCoreUIControl::ImplicitReferenceAction action);
  // The background of core announced a change.
  void on_editcore_changed(EditCore* core);
  // core became saved or unsaved: its window's title and the Save action.
  void on_modified_changed(EditCore* core);
  // Gives color to the active element of the active image.
  void set_active_element_color(const ElementColor& color);

  // Hand-overs of the UI controls to the main window.
  void deactivate_other_editor_windows(EditCore* keep);
  void select_first_tool();
  void close_overlay_message_of_active_window();

  QAction* action_delete_element = nullptr;
  QAction* action_undo = nullptr;
  QAction* action_redo = nullptr;
  QAction* action_cut = nullptr;
  QAction* action_copy = nullptr;
  QAction* action_paste = nullptr;
  QAction* action_lock_element = nullptr;
  QAction* action_unlock_element = nullptr;
  QAction* action_element_to_front = nullptr;
  QAction* action_element_to_back = nullptr;
  QAction* action_rotate_right = nullptr;
  QAction* action_rotate_left = nullptr;
  QAction* action_flip_horizontally = nullptr;
  QAction* action_play_video = nullptr;
  QAction* action_pause_video = nullptr;
  QAction* action_capture_video_frame = nullptr;
  QAction* action_image_settings = nullptr;
  QAction* action_element_locking = nullptr;
  QAction* action_use_dimformat_from_settings = nullptr;
  QAction* action_calibrate_camera = nullptr;
  QAction* action_preferences = nullptr;
  QAction* action_image_numbering = nullptr;

  MainWindow* main_window;
  EditorWindow* active_window = nullptr;
  // Set by the main window as it creates them; not owned.
  ToolBarEditing* editing_toolbar = nullptr;
  ToolBarImageEditing* image_editing_toolbar = nullptr;
  EditorContextToolbar* context_toolbar = nullptr;

  std::shared_ptr<std::function<void()>> library_path_listener;
  // The active editing core changed (null: none).
  EventDispatcher2<void(EditCore*)> editcore_changed;
  EventDispatcher2<void(EditCore*, EditCoreUIControl::ImplicitReferenceAction)> implicit_reference_changed;

 private:
  void create_actions();
  void connect_actions();
  // Copies the active element of core to the element clipboard; whether
  // the clipboard now holds it.
  bool copy_active_element(const std::shared_ptr<EditCore>& core);

  // Forwards the library's root changes; the library holds it weakly.
  std::shared_ptr<std::function<void(Path)>> path_forwarder_;
};
